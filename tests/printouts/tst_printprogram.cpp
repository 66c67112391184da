// What each program type answers the printer: every program installs its
// own answers for its type code as the programs' library loads; a code with
// none (no program, a code out of range) answers the neutral ones and
// prints no program section in the configuration.

#include "testmain.h"
#include "programanswerlist.h"

#include "printouts/printprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Joins short section names in the order configSections() gives them, so a row pins the order as
// well as the set. No sections give an empty string, which answersOf() takes as the neutral
// answer.
QString sectionsOf(const PrintProgram &a)
{
    using Section = PrintProgram::ConfigSection;
    QStringList names;
    for (const Section section : a.configSections()) {
        // The switch has no default: a section without a case here adds nothing to the string, so
        // its presence would not show in any row.
        switch (section) {
        case Section::PsegSoftware: names << "pseg"; break;
        case Section::NamePrintout: names << "names"; break;
        case Section::RunForTotalTime: names << "total"; break;
        case Section::SpeedBases: names << "speed"; break;
        case Section::Displayboard: names << "board"; break;
        case Section::StopwatchSettings: names << "stopwatch"; break;
        case Section::ParallelSlalomSettings: names << "slalom"; break;
        case Section::ShowJumpingSettings: names << "jumping"; break;
        case Section::DualTimerSettings: names << "dual"; break;
        case Section::PcOnlineSettings: names << "online"; break;
        case Section::TrainingLightSettings: names << "training"; break;
        }
    }
    return names.join(QLatin1Char(','));
}

// Sets each answer of a beside its neutral one; the rows expect just those that differ, in the
// order of the add() calls. A differing flag stands as its bare name, such as startsInGroups, and
// the other two answers as name=value.
QStringList answersOf(const PrintProgram &a)
{
    // The flags are measured against what the no-program code answers, while the sections and
    // timesLeaveOut are measured against a fixed empty string and 0. The empty rows at the end of
    // the table therefore pin those two neutral values directly.
    const PrintProgram &n = PrintProgram::of(RunningRace::NO_PROGRAM);
    return DravoTest::ProgramAnswerList()
        .add("configSections", sectionsOf(a), QString())
        .add("timesLeaveOut", a.timesLeaveOut(), qint64(0))
        .add("runsInPhases", a.runsInPhases(), n.runsInPhases())
        .add("printsAbsencesAsChannels", a.printsAbsencesAsChannels(), n.printsAbsencesAsChannels())
        .add("startsInGroups", a.startsInGroups(), n.startsInGroups())
        .add("callsLapsTrials", a.callsLapsTrials(), n.callsLapsTrials())
        .add("printsPenaltyLayout", a.printsPenaltyLayout(), n.printsPenaltyLayout())
        .add("racesTwoTracks", a.racesTwoTracks(), n.racesTwoTracks())
        .add("startsHeats", a.startsHeats(), n.startsHeats())
        .add("printsPassagesWithoutBib", a.printsPassagesWithoutBib(), n.printsPassagesWithoutBib())
        .list();
}

} // namespace

class TestPrintProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        // The column is a plain int and not an enum value, because the table also asks for codes
        // no program has, such as 42 and -1.
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("single start") << int(RunningRace::SINGLE_START)
                                      << QStringList{"configSections=pseg,names,total,speed,board"};
        QTest::newRow("group start") << int(RunningRace::GROUP_START)
                                     << QStringList{"configSections=pseg,names,total,speed,board", "startsInGroups"};
        QTest::newRow("simple stopwatch") << int(RunningRace::SIMPLE_STOPWATCH)
                                          << QStringList{"configSections=stopwatch,speed,board"};
        QTest::newRow("parallel slalom") << int(RunningRace::PARALLEL_SLALOM)
                                         << QStringList{"configSections=slalom,speed,board", "racesTwoTracks"};
        QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING)
                                      << QStringList{"configSections=jumping,board", "runsInPhases",
                                                     "printsAbsencesAsChannels"};
        // timesLeaveOut is a number and not a flag, so it is expected with its decimal value,
        // between the sections and the flags as in answersOf().
        QTest::newRow("swimming") << int(RunningRace::SWIMMING)
                                  << QStringList{"configSections=board", "timesLeaveOut=33554432", "startsHeats"};
        QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER)
                                    << QStringList{"configSections=dual,speed,board", "racesTwoTracks"};
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE)
                                   << QStringList{"configSections=online", "printsPassagesWithoutBib"};
        QTest::newRow("training light") << int(RunningRace::TRAINING_LIGHT)
                                        << QStringList{"configSections=training,speed,board"};
        // No configSections entry is expected: this type has no sections, which equals the neutral
        // answer, and differs from it in two flags alone.
        QTest::newRow("vintage cars training") << int(RunningRace::VINTAGE_CARS_TRAINING)
                                               << QStringList{"callsLapsTrials", "printsPenaltyLayout"};
        QTest::newRow("no program") << RunningRace::NO_PROGRAM << QStringList();
        QTest::newRow("unknown code") << 42 << QStringList();
        QTest::newRow("negative code") << -1 << QStringList();
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, answers);
        // Whole lists are compared, so an answer too many, one missing or one out of order fails
        // the row just as a wrong value does.
        QCOMPARE(answersOf(PrintProgram::of(programType)), answers);
    }
};

template struct DravoTest::Registration<TestPrintProgram>;

#include "tst_printprogram.moc"
