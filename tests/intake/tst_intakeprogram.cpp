// What each program type answers the intake: every program installs its
// own answers for its type code as the programs' library loads; a code with
// none (no program) answers no to everything.

#include "testmain.h"
#include "programanswerlist.h"

#include "intake/intakeprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Puts the nine answers into one list of names so that a single comparison checks them together.
// Only names of answers that are yes are expected in the rows, and a QStringList compares in
// order, so the add calls and the names in a row must follow the same sequence: show jumping lists
// "locksBufferPerLine", then "numberedPassagesKeepRunningTime", then "runsInPhases".
QStringList answersOf(const IntakeProgram &a)
{
    return DravoTest::ProgramAnswerList()
        .add("locksBufferPerLine", a.locksBufferPerLine(), false)
        .add("racesTwoTracks", a.racesTwoTracks(), false)
        .add("decidesTrackByLaps", a.decidesTrackByLaps(), false)
        .add("falseStartsOnLanes", a.falseStartsOnLanes(), false)
        .add("showsEveryTouchOnStatusLine", a.showsEveryTouchOnStatusLine(), false)
        .add("leavesRunningTimesToProgram", a.leavesRunningTimesToProgram(), false)
        .add("leavesBoardRunningTime", a.leavesBoardRunningTime(), false)
        .add("numberedPassagesKeepRunningTime", a.numberedPassagesKeepRunningTime(), false)
        .add("runsInPhases", a.runsInPhases(), false)
        .list();
}

} // namespace

class TestIntakeProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("single start") << int(RunningRace::SINGLE_START) << QStringList{"locksBufferPerLine"};
        QTest::newRow("group start") << int(RunningRace::GROUP_START) << QStringList{"locksBufferPerLine"};
        QTest::newRow("parallel slalom") << int(RunningRace::PARALLEL_SLALOM) << QStringList{"racesTwoTracks"};
        QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING)
                                      << QStringList{"locksBufferPerLine", "numberedPassagesKeepRunningTime",
                                                     "runsInPhases"};
        QTest::newRow("swimming") << int(RunningRace::SWIMMING)
                                  << QStringList{"falseStartsOnLanes", "showsEveryTouchOnStatusLine",
                                                 "leavesRunningTimesToProgram"};
        QTest::newRow("dual timer") << int(RunningRace::DUAL_TIMER)
                                    << QStringList{"racesTwoTracks", "decidesTrackByLaps"};
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE) << QStringList{"leavesBoardRunningTime"};
        // These five codes expect an empty list, so a program among them that starts to answer yes
        // to something fails here until it gets a row of its own. The number goes into the row
        // name, which keeps the five rows distinct.
        for (const int type : {int(RunningRace::SIMPLE_STOPWATCH), int(RunningRace::TRAINING_LIGHT),
                               int(RunningRace::VINTAGE_CARS_TRAINING), RunningRace::NO_PROGRAM, 42})
            QTest::addRow("type %d", type) << type << QStringList();
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, answers);
        // The lookup takes the type code alone. No race and no program object is created in this
        // test, so the answers have to be in place before it runs.
        QCOMPARE(answersOf(IntakeProgram::of(programType)), answers);
    }
};

// There is no main function here; this explicit instantiation is what hands the class to the test
// program.
template struct DravoTest::Registration<TestIntakeProgram>;

#include "tst_intakeprogram.moc"
