// Which line has the operator's edit: the three activate operations over the
// statuses of the other lines, and the statuses the workers ask for.

#include "testmain.h"

#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// Statuses as offsets from a line's DISABLED status.
constexpr int D = 0;
constexpr int E = 1;
constexpr int A = 2;
constexpr int S = 3;

// A program with its three workers, without threads.
struct Lines
{
    // Each worker starts out resumed, so one found paused later was paused by the test itself or
    // by the operation under test.
    explicit Lines(RunningRace *race)
        : program(race)
    {
        program.startThread = new StartThread(&program);
        program.lapThread = new LapThread(&program);
        program.stopThread = new StopThread(&program);
        for (SingleStartWorker *worker : workers())
            worker->resume();
    }
    // The body runs before the member program is destroyed, so the workers go while the program
    // they were given still exists.
    ~Lines()
    {
        delete program.startThread;
        delete program.lapThread;
        delete program.stopThread;
    }
    // The order start, lap, stop is fixed: the tests index this array in step with the letters of
    // "slt".
    std::array<SingleStartWorker *, 3> workers() const
    {
        return {program.startThread, program.lapThread, program.stopThread};
    }
    // Adds each offset to that line's own DISABLED value, which needs the enum to list enabled,
    // active and suspended right after it for all three lines. Only the status changes: a line set
    // to 3 here is suspended by status, but its worker is not paused.
    void set(int start, int lap, int stop)
    {
        program.startThread->setEditStatus(SIEnum::EditStatus(SIEnum::START_EDIT_DISABLED + start));
        program.lapThread->setEditStatus(SIEnum::EditStatus(SIEnum::LAP_EDIT_DISABLED + lap));
        program.stopThread->setEditStatus(SIEnum::EditStatus(SIEnum::STOP_EDIT_DISABLED + stop));
    }
    // The inverse of set: "1 0 3" reads start enabled, lap disabled, stop suspended.
    QString statuses() const
    {
        return QStringLiteral("%1 %2 %3")
            .arg(int(program.startThread->editStatus()) - SIEnum::START_EDIT_DISABLED)
            .arg(int(program.lapThread->editStatus()) - SIEnum::LAP_EDIT_DISABLED)
            .arg(int(program.stopThread->editStatus()) - SIEnum::STOP_EDIT_DISABLED);
    }

    PrgSingleStart program;
};

} // namespace

class TestSingleStartEdit : public QObject
{
    Q_OBJECT

private slots:
    void oneLineHasTheEdit_data();
    void oneLineHasTheEdit();
    void workerAsksForAStatus_data();
    void workerAsksForAStatus();
};

void TestSingleStartEdit::oneLineHasTheEdit_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<QString>("before"); // start lap stop
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("pausedBefore"); // lines paused first: "s", "l", "t"
    QTest::addColumn<QString>("after");
    // One activation is expected to signal at most once, however many lines it changes.
    QTest::addColumn<int>("uiSignals");
    QTest::addColumn<QString>("pausedAfter");

    // Start goes 0 to 1, the enabled lap 1 to 0, the active stop 2 to 3. Only the line that was
    // active gets its worker paused, hence "t".
    QTest::newRow("start: active stop suspended, enabled lap disabled")
        << 0 << "0 1 2" << "start" << "" << "1 0 3" << 1 << "t";
    // The suspended start returns to 2, not 1, and its worker is resumed. The lap keeps its 3 and
    // was never paused, so no letter remains.
    QTest::newRow("start: suspended start active again, suspended lap kept")
        << 0 << "3 3 1" << "start" << "s" << "2 3 0" << 1 << "";
    QTest::newRow("lap: active start suspended") << 0 << "2 0 0" << "lap" << "" << "3 1 0" << 1 << "s";
    QTest::newRow("stop: suspended lines kept") << 0 << "3 3 0" << "stop" << "" << "3 3 1" << 1 << "";
    // The status is already 1, so nothing is signalled, yet the paused worker must still be
    // resumed.
    QTest::newRow("stop: paused enabled stop resumed, no status signal")
        << 0 << "0 0 1" << "stop" << "t" << "0 0 1" << 0 << "";
    QTest::newRow("group start: lap ignored") << 1 << "2 0 1" << "lap" << "" << "2 0 1" << 0 << "";
}

void TestSingleStartEdit::oneLineHasTheEdit()
{
    QFETCH(int, programType);
    QFETCH(QString, before);
    QFETCH(QString, line);
    QFETCH(QString, pausedBefore);
    QFETCH(QString, after);
    QFETCH(int, uiSignals);
    QFETCH(QString, pausedAfter);

    RunningRace race(nullptr, {}, true);
    race.setProgramType(programType);
    // Declared after the race, so it is destroyed first and the program never outlives the race it
    // points to.
    Lines lines(&race);
    const QStringList statuses = before.split(QLatin1Char(' '));
    lines.set(statuses[0].toInt(), statuses[1].toInt(), statuses[2].toInt());
    const QString names = QStringLiteral("slt");
    for (int n = 0; n < 3; ++n) {
        if (pausedBefore.contains(names[n]))
            lines.workers()[std::size_t(n)]->suspend();
    }
    // Created after the statuses are set, so that signals from the setup are not counted.
    QSignalSpy ui(&lines.program, &PrgSingleStart::uiStatusChanged);
    if (line == QLatin1String("start"))
        lines.program.activateStartEdit();
    else if (line == QLatin1String("lap"))
        lines.program.activateLapEdit();
    else
        lines.program.activateStopEdit();
    QCOMPARE(lines.statuses(), after);
    QCOMPARE(ui.count(), uiSignals);
    QString paused;
    for (int n = 0; n < 3; ++n) {
        if (lines.workers()[std::size_t(n)]->isPaused())
            paused += names[n];
    }
    // The letters are gathered in the order s, l, t, so an expected value naming several lines
    // must keep that order.
    QCOMPARE(paused, pausedAfter);
}

// Each row starts from "0 1 2": start disabled, lap enabled, stop active.
void TestSingleStartEdit::workerAsksForAStatus_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus");
    // Asking for enabled touches the one line only, unlike activateStartEdit, which turns the same
    // "0 1 2" into "1 0 3".
    QTest::newRow("start enabled") << int(SIEnum::START_EDIT_ENABLED) << "1 1 2" << "";
    // Asking for active does move the others: the enabled lap drops to 0 and the active stop to 3.
    QTest::newRow("start active") << int(SIEnum::START_EDIT_ACTIVE) << "2 0 3" << "start";
    QTest::newRow("lap active") << int(SIEnum::LAP_EDIT_ACTIVE) << "0 2 3" << "lap";
    QTest::newRow("stop disabled") << int(SIEnum::STOP_EDIT_DISABLED) << "0 1 0" << "";
    QTest::newRow("suspended asked: nothing") << int(SIEnum::LAP_EDIT_SUSPENDED) << "0 1 2" << "";
}

void TestSingleStartEdit::workerAsksForAStatus()
{
    QFETCH(int, asked);
    QFETCH(QString, after);
    QFETCH(QString, focus);
    RunningRace race(nullptr, {}, true);
    Lines lines(&race);
    lines.set(D, E, A);
    lines.program.startThread->setUiStatus(SIEnum::STATUS_START_NUMBER_EDIT);
    lines.program.lapThread->setUiStatus(SIEnum::STATUS_LAP_EDIT);
    QSignalSpy startFocus(&lines.program, &PrgSingleStart::forceFocusTxtStartNumber);
    QSignalSpy lapFocus(&lines.program, &PrgSingleStart::forceFocusTxtLap);
    lines.program.onSiEditStatusChanged(SIEnum::EditStatus(asked));
    QCOMPARE(lines.statuses(), after);
    // Both counts are checked in every row, so a focus sent to the wrong field fails as well as a
    // missing one.
    QCOMPARE(startFocus.count(), focus == QLatin1String("start") ? 1 : 0);
    QCOMPARE(lapFocus.count(), focus == QLatin1String("lap") ? 1 : 0);
    Q_UNUSED(S)
}

template struct DravoTest::Registration<TestSingleStartEdit>;

#include "tst_singlestartedit.moc"
