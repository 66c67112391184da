// A dual-timer race through the real main window, keys only: a new race
// file, the timing page from the main menu, the bibs of a couple typed and
// one start, laps and arrivals from the event generator's keys, the run
// confirmed; the stored events are read back from the race.

#include "appfixture.h"
#include "eventrecorder.h"
#include "operatorrace.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"
#include "testmain.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using UiTest::IMPULSE_STEP_TICKS;
using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 10000;
constexpr qint64 HALF_SECOND = UiTest::TICKS_PER_SECOND / 2;

RunningRace *openRace()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return race.data();
}

// "bib/channel/aux" of the race's events that are not skipped, row order.
QStringList storedRows()
{
    QStringList out;
    RunningRace *race = openRace();
    if (!race || !race->eventsModel)
        return out;
    for (int row = 0;; ++row) {
        const auto event = race->eventsModel->get(row);
        if (!event)
            break;
        if (event->getFlag() & Vek3Enum::QSKIPPED)
            continue;
        out << QStringLiteral("%1/%2/%3")
                   .arg(event->getBibNumber())
                   .arg(event->getLogicalChannel())
                   .arg(event->getAux() ? QString::number(*event->getAux()) : QStringLiteral("-"));
    }
    return out;
}

// The ticks of bib's passage on channel (0: none).
qint64 ticksOf(int bib, qint64 channel)
{
    RunningRace *race = openRace();
    for (int row = 0; race && race->eventsModel; ++row) {
        const auto event = race->eventsModel->get(row);
        if (!event)
            break;
        if (event->getBibNumber() == bib && event->getLogicalChannel() == channel
            && !(event->getFlag() & Vek3Enum::QSKIPPED))
            return event->getTicks().value_or(0);
    }
    return 0;
}

// The entry field that holds the keyboard focus ("txt..."), or "".
QString focusedField(UiTest::WindowDriver &window)
{
    for (QQuickItem *item = window.window()->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().startsWith(QLatin1String("txt")))
            return item->objectName();
    }
    return QString();
}

// The worker runs its loop and has gone round after its last message.
bool workerGoes()
{
    constexpr int SENTINEL = 99;
    for (int round = 0; round < 2; ++round) {
        Utils::postMessage(DualTimerThread::QUEUE, SENTINEL);
        QVariant first;
        QVariant second;
        if (!QTest::qWaitFor(
                [&] { return !Utils::findMessage(DualTimerThread::QUEUE, SENTINEL, first, second, false); },
                WAIT_MS))
            return false;
    }
    QCoreApplication::processEvents();
    return true;
}

// Waits until track index's icon heads a before list and presses that list's
// line: the up line (Ctrl+4) or the down line, the stop line (Ctrl+3).
bool passLine(UiTest::WindowDriver &window, PrgDualTimer &program, int index)
{
    bool up = false;
    const bool heads = QTest::qWaitFor(
        [&] {
            if (program.listBeforeUp && program.listBeforeUp->indexOfItemIndex(index) == 0)
                up = true;
            else if (!(program.listBeforeDown && program.listBeforeDown->indexOfItemIndex(index) == 0))
                return false;
            return true;
        },
        WAIT_MS);
    if (!heads)
        return false;
    window.press(up ? Qt::Key_4 : Qt::Key_3, Qt::ControlModifier);
    return true;
}

} // namespace

class TestDualTimerRun : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_session = std::make_unique<UiTest::OperatorSession>(); }
    void cleanup() { m_session.reset(); }
    void coupleTimedByKeys();

private:
    std::unique_ptr<UiTest::OperatorSession> m_session;
};

void TestDualTimerRun::coupleTimedByKeys()
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    run.createRace(QStringLiteral("Couples"), QStringLiteral("Skating"), QStringLiteral("DT_SK"), true);
    if (QTest::currentTestFailed())
        return;
    RunningRace *race = openRace();
    QVERIFY(race && race->prgDualTimer);
    // The usual lines leave the up line without a channel: the aux input
    // takes it (a preparation step, not what this test is about).
    race->physic2logic.insert(4, uint(Vek3Enum::QLAP2));
    // The serial outputs, the printer and the displayboard commands.
    EventRecorder recorder(m_session->fixture().app(), race->displayboard.load());
    run.openMenuEntry(Qt::Key_F7, "prgDualTimer");
    QTRY_VERIFY_WITH_TIMEOUT(race->prgDualTimer->worker(), WAIT_MS);
    DualTimerThread &worker = *race->prgDualTimer->worker();
    QVERIFY(workerGoes());
    QTRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber1"), WAIT_MS);

    window.type(QStringLiteral("12"));
    window.press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber2"), WAIT_MS);
    QSignalSpy shown(&m_session->fixture().app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    window.type(QStringLiteral("34"));
    window.press(Qt::Key_Return);
    // The couple's second bib announces the new pair.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), WAIT_MS);
    QCOMPARE(shown.first().first().toString(), QStringLiteral("Chronometer ready"));
    QTRY_COMPARE_WITH_TIMEOUT(worker.getBibNumber2(), QStringLiteral("34"), WAIT_MS);
    QCOMPARE(worker.getBibNumber1(), QStringLiteral("12"));

    // One start impulse starts both tracks.
    run.passTime(IMPULSE_STEP_TICKS);
    window.press(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::RUNNING_STATE
                                 && worker.trackStatus[1] == DTEnum::RUNNING_STATE,
                             WAIT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(storedRows().size(), 2, WAIT_MS);
    const QStringList starts = storedRows();
    QVERIFY2(starts.at(0).startsWith(QStringLiteral("12/0/")) && starts.at(1).startsWith(QStringLiteral("34/0/")),
             qPrintable(starts.join(QLatin1Char(' '))));
    // Both starts carry the couple's challenge.
    QCOMPARE(starts.at(0).section(QLatin1Char('/'), 2), starts.at(1).section(QLatin1Char('/'), 2));

    // Laps 1 to 3 and the arrival of both, track 2 half a second behind.
    PrgDualTimer &program = *race->prgDualTimer;
    for (int passage = 1; passage <= 4; ++passage) {
        run.passTime(IMPULSE_STEP_TICKS);
        QVERIFY(passLine(window, program, 0));
        QTRY_COMPARE_WITH_TIMEOUT(storedRows().size(), 2 * passage + 1, WAIT_MS);
        run.passTime(HALF_SECOND);
        QVERIFY(passLine(window, program, 1));
        QTRY_COMPARE_WITH_TIMEOUT(storedRows().size(), 2 * passage + 2, WAIT_MS);
    }
    const QString aux = starts.at(0).section(QLatin1Char('/'), 2);
    QStringList expected = starts;
    for (int lap = 1; lap <= 3; ++lap)
        expected << QStringLiteral("12/%1/%2").arg(lap).arg(aux) << QStringLiteral("34/%1/%2").arg(lap).arg(aux);
    expected << QStringLiteral("12/65535/%1").arg(aux) << QStringLiteral("34/65535/%1").arg(aux);
    QCOMPARE(storedRows().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    for (qint64 channel : {qint64(1), qint64(2), qint64(3), qint64(Vek3Enum::QSTOP)})
        QCOMPARE(ticksOf(34, channel) - ticksOf(12, channel), HALF_SECOND);
    QTRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::STOPPED_STATE
                                 && worker.trackStatus[1] == DTEnum::STOPPED_STATE,
                             WAIT_MS);
    QCOMPARE(worker.winnerA.load(), int(Vek3Enum::QPISTA_R));
    const QString printed = recorder.printedText();
    QVERIFY2(printed.contains(QStringLiteral("STOP")) && printed.contains(QStringLiteral("GAP"))
                 && printed.contains(QStringLiteral("0.50")),
             qPrintable(printed));
    // Both starts went to the boards' groups with their bibs.
    const QString boards = recorder.boardSequence().join(QLatin1Char(' '));
    QVERIFY2(boards.contains(QStringLiteral("512:12/")) && boards.contains(QStringLiteral("512:34/")),
             qPrintable(boards));

    // The operator confirms the run: the couple's result, a new pair.
    window.press(Qt::Key_F7);
    QVERIFY(window.boxes().waitForOpenBox());
    window.boxes().press(Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::RESET_STATE
                                 && worker.trackStatus[1] == DTEnum::RESET_STATE,
                             WAIT_MS);
    QCOMPARE(worker.getBibNumber1(), QString());
    QCOMPARE(worker.getBibNumber2(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber1"), WAIT_MS);

    // A second pair started; closing the race while the worker asks whether
    // to delete track 1 ends the worker at once.
    window.type(QStringLiteral("56"));
    window.press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber2"), WAIT_MS);
    window.type(QStringLiteral("78"));
    window.press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(worker.getBibNumber2(), QStringLiteral("78"), WAIT_MS);
    run.passTime(IMPULSE_STEP_TICKS);
    window.press(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::RUNNING_STATE, WAIT_MS);
    QTRY_COMPARE_WITH_TIMEOUT(focusedField(window).isEmpty(), false, WAIT_MS);
    window.press(Qt::Key_F4);
    QVERIFY(window.boxes().waitForOpenBox());
    QPointer<QThread> thread = worker.thread();
    m_session->fixture().app().closeRace();
    QTRY_VERIFY_WITH_TIMEOUT(!thread || !thread->isRunning(), 2000);
    QVERIFY(!openRace());
}

template struct DravoTest::Registration<TestDualTimerRun>;
#include "tst_dualtimerrun.moc"
