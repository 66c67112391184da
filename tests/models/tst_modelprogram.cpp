// What each program type answers the event and ranking models: every program
// installs its own answers for its type code as the programs' library loads;
// a code with none (no program, a code out of range) answers no to
// everything.

#include "testmain.h"
#include "programanswerlist.h"

#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The questions a program answers yes to, by name.
QStringList yesAnswers(const ModelProgram &answers)
{
    // The names come out in the order of this chain, and QCOMPARE on string lists minds the order,
    // so the expected lists below must follow it. A question added to ModelProgram needs a line
    // here too, or no row can notice a wrong answer to it.
    return DravoTest::ProgramAnswerList()
        .add("startsFromList", answers.startsFromList(), false)
        .add("startsOneByOne", answers.startsOneByOne(), false)
        .add("startsInGroups", answers.startsInGroups(), false)
        .add("runsStopwatch", answers.runsStopwatch(), false)
        .add("racesTwoTracks", answers.racesTwoTracks(), false)
        .add("countsOutOfRacePassages", answers.countsOutOfRacePassages(), false)
        .add("racesHeats", answers.racesHeats(), false)
        .add("takesPartnerTimes", answers.takesPartnerTimes(), false)
        .add("keepsMarkedEvents", answers.keepsMarkedEvents(), false)
        .add("runsInPhases", answers.runsInPhases(), false)
        .add("judgesPenalties", answers.judgesPenalties(), false)
        .add("ordersItsOwnRuns", answers.ordersItsOwnRuns(), false)
        .add("subtractsAuxTimes", answers.subtractsAuxTimes(), false)
        .add("announcesAuxEvents", answers.announcesAuxEvents(), false)
        .add("trainsWithJudge", answers.trainsWithJudge(), false)
        .add("measuresSectorSpeeds", answers.measuresSectorSpeeds(), false)
        .add("listsEveryRunsNotStarted", answers.listsEveryRunsNotStarted(), false)
        .add("keepsNextToList", answers.keepsNextToList(), false)
        .list();
}

} // namespace

// Compares complete lists of yes answers, so a program that starts to answer yes to one question
// too many fails just like one that misses an answer.
class TestModelProgram : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds a type code, the questions answered yes, and the event flags the program
    // reports as quiet. The codes are cast to int because the column is declared as int and QTest
    // checks the type of each value.
    void answersOfEachProgramType_data()
    {
        using namespace EventBits;
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("yes");
        QTest::addColumn<qint64>("quietFlags");
        QTest::newRow("single start") << int(RunningRace::SINGLE_START)
                                      << QStringList{"startsFromList", "startsOneByOne", "keepsNextToList"} << qint64(0);
        QTest::newRow("group start") << int(RunningRace::GROUP_START)
                                     << QStringList{"startsFromList", "startsInGroups", "keepsNextToList"} << qint64(0);
        QTest::newRow("simple stopwatch") << int(RunningRace::SIMPLE_STOPWATCH)
                                          << QStringList{"runsStopwatch", "subtractsAuxTimes"} << qint64(0);
        QTest::newRow("parallel slalom") << int(RunningRace::PARALLEL_SLALOM)
                                         << QStringList{"racesTwoTracks", "countsOutOfRacePassages"} << qint64(0);
        // One of two types here with a quiet flag: show jumping reports the auxiliary bit,
        // swimming the manual one. The other rows expect 0.
        QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING)
                                      << QStringList{"keepsMarkedEvents", "runsInPhases", "judgesPenalties",
                                                     "ordersItsOwnRuns", "subtractsAuxTimes", "announcesAuxEvents"}
                                      << AUX_BIT_FLAG;
        QTest::newRow("swimming") << int(RunningRace::SWIMMING)
                                  << QStringList{"countsOutOfRacePassages", "racesHeats", "ordersItsOwnRuns"}
                                  << SWIMMING_MANUAL_FLAG;
        QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER)
                                    << QStringList{"racesTwoTracks", "countsOutOfRacePassages", "announcesAuxEvents"}
                                    << qint64(0);
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE)
                                   << QStringList{"takesPartnerTimes", "listsEveryRunsNotStarted", "keepsNextToList"}
                                   << qint64(0);
        QTest::newRow("training light") << int(RunningRace::TRAINING_LIGHT) << QStringList{"trainsWithJudge"}
                                        << qint64(0);
        QTest::newRow("vintage cars training")
            << int(RunningRace::VINTAGE_CARS_TRAINING) << QStringList{"measuresSectorSpeeds"} << qint64(0);
        // From here on no program has installed answers. 42 is an unused code, -1 and 4096 lie
        // outside the table, so of() has to cope with any int and not index by it unchecked.
        QTest::newRow("no program") << RunningRace::NO_PROGRAM << QStringList() << qint64(0);
        QTest::newRow("unknown code") << 42 << QStringList() << qint64(0);
        QTest::newRow("negative code") << -1 << QStringList() << qint64(0);
        QTest::newRow("code above the table") << 4096 << QStringList() << qint64(0);
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, yes);
        QFETCH(qint64, quietFlags);
        // of() is asked by code alone, without a race, so the answers must already be installed
        // when the test starts.
        QCOMPARE(yesAnswers(ModelProgram::of(programType)), yes);
        QCOMPARE(ModelProgram::of(programType).quietFlags(), quietFlags);
    }

    // A model without a race asks the defaults.
    void noRaceAnswersTheDefaults()
    {
        // The cast gives the null pointer its type and so selects the overload that takes a race.
        // That overload must check for null before it reads the program type, and then answers no
        // to every question.
        QCOMPARE(yesAnswers(ModelProgram::of(static_cast<const RunningRace *>(nullptr))), QStringList());
    }
};

// Registers this class with the test program in the same way as the other test classes do.
template struct DravoTest::Registration<TestModelProgram>;

#include "tst_modelprogram.moc"
