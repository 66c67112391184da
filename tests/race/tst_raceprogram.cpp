// What each program type answers the race layer itself: every program
// installs its own answers for its type code as the programs' library loads;
// a code with none answers no to everything.

#include "testmain.h"
#include "programanswerlist.h"

#include "race/raceprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

// Looks up each program type code of a table through RaceProgram::of and compares the questions
// its object answers yes to with the names expected for that code. The data slot fills the rows,
// and the slot of the same base name runs once per row. An empty list stands for a program that
// answers no to both questions.
class TestRaceProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("simple stopwatch") << int(RunningRace::SIMPLE_STOPWATCH) << QStringList{"runsStopwatch"};
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE) << QStringList{"showsEveryDecimal"};
        // The enumerators are cast to int because a braced list in a range-for must deduce a
        // single element type. 42 and -1 show that the lookup must return a usable object for
        // unknown codes too.
        for (const int type : {int(RunningRace::SINGLE_START), int(RunningRace::GROUP_START),
                               int(RunningRace::PARALLEL_SLALOM), int(RunningRace::SHOW_JUMPING),
                               int(RunningRace::SWIMMING), int(RunningRace::DUAL_TIMER),
                               int(RunningRace::TRAINING_LIGHT), int(RunningRace::VINTAGE_CARS_TRAINING),
                               RunningRace::NO_PROGRAM, 42, -1})
            QTest::addRow("type %d", type) << type << QStringList();
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, answers);
        const RaceProgram &race = RaceProgram::of(programType);
        QCOMPARE(DravoTest::ProgramAnswerList()
                     .add("runsStopwatch", race.runsStopwatch(), false)
                     .add("showsEveryDecimal", race.showsEveryDecimal(), false)
                     .list(),
                 answers);
    }
};

template struct DravoTest::Registration<TestRaceProgram>;

#include "tst_raceprogram.moc"
