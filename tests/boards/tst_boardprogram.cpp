// What each program type answers the boards: every program installs its own
// answers for its type code as the programs' library loads; a code with
// none (no program, a code out of range) answers no to everything.

#include "testmain.h"
#include "programanswerlist.h"

#include "boards/boardprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The questions a program answers yes to, by name.
QStringList yesAnswers(const BoardProgram &answers)
{
    // The names of the yes answers come out in the order of these calls, and the test compares
    // whole lists. The expected lists below must therefore keep this order, as in racesTwoTracks,
    // decidesTrackByLaps, keepsTimeAfterFinish for the dual timer. A question that is not added
    // here is not checked.
    return DravoTest::ProgramAnswerList()
        .add("racesTwoTracks", answers.racesTwoTracks(), false)
        .add("decidesTrackByLaps", answers.decidesTrackByLaps(), false)
        .add("carriesTimesWithoutStart", answers.carriesTimesWithoutStart(), false)
        .add("showsLanes", answers.showsLanes(), false)
        .add("showsPenalties", answers.showsPenalties(), false)
        .add("runsStopwatch", answers.runsStopwatch(), false)
        .add("takesPartnerTimes", answers.takesPartnerTimes(), false)
        .add("startsFromList", answers.startsFromList(), false)
        .add("startsInGroups", answers.startsInGroups(), false)
        .add("trains", answers.trains(), false)
        .add("keepsTimeAfterFinish", answers.keepsTimeAfterFinish(), false)
        .list();
}

} // namespace

// Needs no open race: the answers are looked up by type code alone, and each data row checks one
// code against its complete list of yes answers.
class TestBoardProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        // The column is an int because some rows pass codes that belong to no program. The
        // enumerators are cast to match, since Qt Test insists on the exact column type.
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("yes");
        QTest::newRow("single start") << int(RunningRace::SINGLE_START) << QStringList{"startsFromList"};
        QTest::newRow("group start") << int(RunningRace::GROUP_START)
                                     << QStringList{"startsFromList", "startsInGroups"};
        QTest::newRow("simple stopwatch") << int(RunningRace::SIMPLE_STOPWATCH)
                                          << QStringList{"runsStopwatch", "keepsTimeAfterFinish"};
        QTest::newRow("parallel slalom")
            << int(RunningRace::PARALLEL_SLALOM)
            << QStringList{"racesTwoTracks", "carriesTimesWithoutStart", "keepsTimeAfterFinish"};
        QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING)
                                      << QStringList{"showsPenalties", "keepsTimeAfterFinish"};
        QTest::newRow("swimming") << int(RunningRace::SWIMMING) << QStringList{"showsLanes"};
        // Shares racesTwoTracks and keepsTimeAfterFinish with the parallel slalom. The two differ
        // in the middle answer, decidesTrackByLaps here and carriesTimesWithoutStart there.
        QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER)
                                    << QStringList{"racesTwoTracks", "decidesTrackByLaps", "keepsTimeAfterFinish"};
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE) << QStringList{"takesPartnerTimes"};
        QTest::newRow("training light") << int(RunningRace::TRAINING_LIGHT) << QStringList{"trains"};
        QTest::newRow("vintage cars training") << int(RunningRace::VINTAGE_CARS_TRAINING) << QStringList{"trains"};
        QTest::newRow("no program") << RunningRace::NO_PROGRAM << QStringList();
        // This code and the two after it, one negative and one far too large, must give an empty
        // list and must not read outside the table.
        QTest::newRow("unknown code") << 42 << QStringList();
        QTest::newRow("negative code") << -1 << QStringList();
        QTest::newRow("code above the table") << 4096 << QStringList();
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, yes);
        // Comparing the whole list makes an unexpected yes fail just as a missing one does.
        QCOMPARE(yesAnswers(BoardProgram::of(programType)), yes);
    }
};

template struct DravoTest::Registration<TestBoardProgram>;

#include "tst_boardprogram.moc"
