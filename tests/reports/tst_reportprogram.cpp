// What each program type answers the reports and exports: every program
// installs its own answers for its type code as the programs' library
// loads; a code with none (no program) answers the neutral ones.

#include "testmain.h"
#include "programanswerlist.h"

#include "race/runningrace.h"
#include "reports/reportprogram.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The last argument of each add() is the neutral answer. Judging by the rows below, the list holds
// only the answers that differ from it, in the order of these calls, and a false one carries a
// leading "!".
QStringList answersOf(const ReportProgram &a)
{
    return DravoTest::ProgramAnswerList()
        .add("runsInPhases", a.runsInPhases(), false)
        .add("showsResultGaps", a.showsResultGaps(), true)
        .add("listsStartTimesAndGaps", a.listsStartTimesAndGaps(), true)
        .add("exportsPenaltyColumn", a.exportsPenaltyColumn(), false)
        .list();
}

} // namespace

class TestReportProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<QStringList>("answers");
        // These rows expect an empty list, so every answer must equal its neutral value, for the
        // two codes at the end as well as for the listed programs.
        for (const int type : {int(RunningRace::SINGLE_START), int(RunningRace::GROUP_START),
                               int(RunningRace::SIMPLE_STOPWATCH), int(RunningRace::PARALLEL_SLALOM),
                               int(RunningRace::SWIMMING), int(RunningRace::DUAL_TIMER),
                               int(RunningRace::TRAINING_LIGHT), RunningRace::NO_PROGRAM, 42})
            QTest::addRow("type %d", type) << type << QStringList();
        // Two answers turn true and showsResultGaps turns false, hence its "!".
        // listsStartTimesAndGaps stays at its neutral true and is left out.
        QTest::newRow("show jumping") << int(RunningRace::SHOW_JUMPING)
                                      << QStringList{"runsInPhases", "!showsResultGaps", "exportsPenaltyColumn"};
        QTest::newRow("pc online") << int(RunningRace::PC_ONLINE) << QStringList{"!listsStartTimesAndGaps"};
        QTest::newRow("vintage cars training") << int(RunningRace::VINTAGE_CARS_TRAINING)
                                               << QStringList{"exportsPenaltyColumn"};
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(QStringList, answers);
        // The whole list is compared, order included, so an answer that departs from neutral
        // without being expected fails just as a missing one does.
        QCOMPARE(answersOf(ReportProgram::of(programType)), answers);
    }
};

template struct DravoTest::Registration<TestReportProgram>;

#include "tst_reportprogram.moc"
