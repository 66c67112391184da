// A dual-timer race through the real main window, keys only: a new race
// file, the timing page from the main menu, the bibs of a couple typed and
// one start, laps and arrivals from the event generator's keys, the run
// confirmed; a second couple whose late arrival is brought to the maximum
// gap and whose first track is deleted. The stored events are read back from
// the race; a partner on the serial hub and a board on the board link read
// what they are sent.

#include "appfixture.h"
#include "boardclient.h"
#include "eventrecorder.h"
#include "hubclient.h"
#include "operatorrace.h"
#include "programwindow.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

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

// The ticks of bib's valid passage on channel (0: none).
qint64 ticksOf(int bib, qint64 channel)
{
    constexpr qint64 NOT_VALID = Vek3Enum::QSKIPPED | Vek3Enum::QANN | Vek3Enum::QSQ;
    RunningRace *race = openRace();
    for (int row = 0; race && race->eventsModel; ++row) {
        const auto event = race->eventsModel->get(row);
        if (!event)
            break;
        if (event->getBibNumber() == bib && event->getLogicalChannel() == channel
            && !(event->getFlag() & NOT_VALID))
            return event->getTicks().value_or(0);
    }
    return 0;
}

// "channel:marks" of bib's events, row order; marks: 'A' annulled, 'Q'
// deleted, '-' valid.
QStringList marksOf(int bib)
{
    QStringList out;
    RunningRace *race = openRace();
    for (int row = 0; race && race->eventsModel; ++row) {
        const auto event = race->eventsModel->get(row);
        if (!event)
            break;
        if (event->getBibNumber() != bib || (event->getFlag() & Vek3Enum::QSKIPPED))
            continue;
        QString marks;
        if (event->getFlag() & Vek3Enum::QANN)
            marks += QLatin1Char('A');
        if (event->getFlag() & Vek3Enum::QSQ)
            marks += QLatin1Char('Q');
        out << QStringLiteral("%1:%2").arg(event->getLogicalChannel()).arg(marks.isEmpty() ? QStringLiteral("-") : marks);
    }
    return out;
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

// The text shown by the entry field that holds the keyboard focus.
QString focusedText(UiTest::WindowDriver &window)
{
    for (QQuickItem *item = window.window()->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().startsWith(QLatin1String("txt")))
            return item->property("displayText").toString();
    }
    return QString();
}

// The entry field that holds the keyboard focus, or null.
QQuickItem *focusedEntry(UiTest::WindowDriver &window)
{
    for (QQuickItem *item = window.window()->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName().startsWith(QLatin1String("txt")))
            return item;
    }
    return nullptr;
}

// Types text into the focused field once the worker has opened its entry,
// and ends it with Return once the field shows all of it (a busy machine may
// still be opening the entry).
bool enter(UiTest::WindowDriver &window, const QString &text)
{
    if (!DravoTest::waitFor(
            [&] {
                QQuickItem *field = focusedEntry(window);
                return field && field->property("isEditActive").toBool();
            },
            WAIT_MS))
        return false;
    window.type(text);
    if (!DravoTest::waitFor([&] { return focusedText(window) == text; }, WAIT_MS))
        return false;
    window.press(Qt::Key_Return);
    return true;
}

// The worker runs its loop and has gone round after its last message.
bool workerGoes()
{
    constexpr int SENTINEL = 99;
    for (int round = 0; round < 2; ++round) {
        Utils::postMessage(DualTimerThread::QUEUE, SENTINEL);
        QVariant first;
        QVariant second;
        if (!DravoTest::waitFor(
                [&] { return !Utils::findMessage(DualTimerThread::QUEUE, SENTINEL, first, second, false); },
                WAIT_MS))
            return false;
    }
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class TestDualTimerRun : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_session = std::make_unique<UiTest::OperatorSession>(); }
    void cleanup()
    {
        m_board.reset();
        m_hub.reset();
        m_session.reset();
    }
    void coupleTimedByKeys();

private:
    // Types the couple's bibs and starts both tracks with one impulse.
    void startCouple(const QString &first, const QString &second);
    // Laps 1 to 3 and the arrivals, track 2 half a second behind on the laps
    // and arrivalGap behind on the arrival.
    void timeCouple(qint64 arrivalGap);
    QStringList hubRecords()
    {
        m_hubReceived += m_hub->readAll();
        return DravoTest::hubEventRecords(m_hubReceived);
    }

    std::unique_ptr<UiTest::OperatorSession> m_session;
    std::unique_ptr<QTcpSocket> m_hub;
    QByteArray m_hubReceived;
    std::unique_ptr<DravoTest::BoardLink> m_board;
};

void TestDualTimerRun::startCouple(const QString &first, const QString &second)
{
    UiTest::WindowDriver &window = m_session->window();
    DualTimerThread &worker = *openRace()->prgDualTimer->worker();
    // The worker has handed out every focus request of the last run.
    QVERIFY(workerGoes());
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber1"), WAIT_MS);
    QVERIFY(enter(window, first));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber2"), WAIT_MS);
    QVERIFY(enter(window, second));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(worker.getBibNumber2(), second, WAIT_MS);
    QCOMPARE(worker.getBibNumber1(), first);
    m_session->run().passTime(IMPULSE_STEP_TICKS);
    window.press(Qt::Key_F10);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::RUNNING_STATE
                                 && worker.trackStatus[1] == DTEnum::RUNNING_STATE,
                             WAIT_MS);
}

void TestDualTimerRun::timeCouple(qint64 arrivalGap)
{
    PrgDualTimer &program = *openRace()->prgDualTimer;
    for (int passage = 1; passage <= 4; ++passage) {
        const int before = storedRows().size();
        m_session->run().passTime(IMPULSE_STEP_TICKS);
        QVERIFY(UiTest::passDualTimerLine(m_session->window(), program, 0));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(storedRows().size(), before + 1, WAIT_MS);
        m_session->run().passTime(passage == 4 ? arrivalGap : HALF_SECOND);
        QVERIFY(UiTest::passDualTimerLine(m_session->window(), program, 1));
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(storedRows().size() >= before + 2, WAIT_MS);
    }
}

void TestDualTimerRun::coupleTimedByKeys()
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    run.createRace(QStringLiteral("Couples"), QStringLiteral("Skating"), QStringLiteral("DT_SK"), true);
    if (QTest::currentTestFailed())
        return;
    RunningRace *race = openRace();
    QVERIFY(race && race->prgDualTimer);
    // The lines the new race took: the aux line is the up line.
    QCOMPARE(race->getPhysic2Logic(Vek3Enum::QAUX_LINE), uint(Vek3Enum::QLAP2));
    // The serial outputs, the printer and the displayboard commands; a
    // partner on the hub and a character board on the board link.
    EventRecorder recorder(m_session->fixture().app(), race->displayboard.load());
    m_session->fixture().app().startDevices();
    m_hub = DravoTest::connectHubClient(*m_session->fixture().app().serial());
    QVERIFY(m_hub);
    QVERIFY(race->displayboard.load()->setVisualizations({0}, true));
    m_board = std::make_unique<DravoTest::BoardLink>(*race->displayboard.load());
    QVERIFY(m_board->isConnected());
    run.openMenuEntry(Qt::Key_F7, "prgDualTimer");
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(race->prgDualTimer->worker(), WAIT_MS);
    DualTimerThread &worker = *race->prgDualTimer->worker();
    QVERIFY(workerGoes());
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber1"), WAIT_MS);

    QVERIFY(enter(window, QStringLiteral("12")));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber2"), WAIT_MS);
    QSignalSpy shown(&m_session->fixture().app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    QVERIFY(enter(window, QStringLiteral("34")));
    // The couple's second bib announces the new pair.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), WAIT_MS);
    QCOMPARE(shown.first().first().toString(), QStringLiteral("Chronometer ready"));
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(worker.getBibNumber2(), QStringLiteral("34"), WAIT_MS);
    QCOMPARE(worker.getBibNumber1(), QStringLiteral("12"));

    // One start impulse starts both tracks.
    run.passTime(IMPULSE_STEP_TICKS);
    window.press(Qt::Key_F10);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::RUNNING_STATE
                                 && worker.trackStatus[1] == DTEnum::RUNNING_STATE,
                             WAIT_MS);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(storedRows().size(), 2, WAIT_MS);
    const QStringList starts = storedRows();
    QVERIFY2(starts.at(0).startsWith(QStringLiteral("12/0/")) && starts.at(1).startsWith(QStringLiteral("34/0/")),
             qPrintable(starts.join(QLatin1Char(' '))));
    // Both starts carry the couple's challenge.
    QCOMPARE(starts.at(0).section(QLatin1Char('/'), 2), starts.at(1).section(QLatin1Char('/'), 2));

    // Laps 1 to 3 and the arrival of both, track 2 half a second behind.
    PrgDualTimer &program = *race->prgDualTimer;
    for (int passage = 1; passage <= 4; ++passage) {
        run.passTime(IMPULSE_STEP_TICKS);
        QVERIFY(UiTest::passDualTimerLine(window, program, 0));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(storedRows().size(), 2 * passage + 1, WAIT_MS);
        run.passTime(HALF_SECOND);
        QVERIFY(UiTest::passDualTimerLine(window, program, 1));
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(storedRows().size(), 2 * passage + 2, WAIT_MS);
    }
    const QString aux = starts.at(0).section(QLatin1Char('/'), 2);
    QStringList expected = starts;
    for (int lap = 1; lap <= 3; ++lap)
        expected << QStringLiteral("12/%1/%2").arg(lap).arg(aux) << QStringLiteral("34/%1/%2").arg(lap).arg(aux);
    expected << QStringLiteral("12/65535/%1").arg(aux) << QStringLiteral("34/65535/%1").arg(aux);
    QCOMPARE(storedRows().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    for (qint64 channel : {qint64(1), qint64(2), qint64(3), qint64(Vek3Enum::QSTOP)})
        QCOMPARE(ticksOf(34, channel) - ticksOf(12, channel), HALF_SECOND);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::STOPPED_STATE
                                 && worker.trackStatus[1] == DTEnum::STOPPED_STATE,
                             WAIT_MS);
    // The arrival's pass goes on after the status: the winner, the printout.
    QVERIFY(workerGoes());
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
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::RESET_STATE
                                 && worker.trackStatus[1] == DTEnum::RESET_STATE,
                             WAIT_MS);
    QCOMPARE(worker.getBibNumber1(), QString());
    QCOMPARE(worker.getBibNumber2(), QString());
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(focusedField(window), QStringLiteral("txtBibNumber1"), WAIT_MS);

    // The partner read the couple's records in the order of the passages:
    // both starts, then each passage with its two result records.
    QStringList records{QStringLiteral("00012:0"), QStringLiteral("00034:0")};
    for (int passage = 1; passage <= 4; ++passage) {
        for (const QString &bib : {QStringLiteral("00012"), QStringLiteral("00034")})
            records << bib + QStringLiteral(":0") << bib + QStringLiteral(":1") << bib + QStringLiteral(":2");
    }
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(hubRecords(), records, WAIT_MS);

    // The second couple with an automatic maximum gap of one second: the
    // arrival three seconds behind is annulled and brought to the gap.
    program.setMaxGap(UiTest::TICKS_PER_SECOND);
    program.setIsAutoMaxGap(true);
    startCouple(QStringLiteral("56"), QStringLiteral("78"));
    if (QTest::currentTestFailed())
        return;
    timeCouple(3 * UiTest::TICKS_PER_SECOND);
    if (QTest::currentTestFailed())
        return;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(worker.trackStatus[0] == DTEnum::STOPPED_STATE
                                 && worker.trackStatus[1] == DTEnum::STOPPED_STATE,
                             WAIT_MS);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(marksOf(78).join(QLatin1Char(' ')),
                              QStringLiteral("0:- 1:- 2:- 3:- 65535:A 65535:-"), WAIT_MS);
    QVERIFY(workerGoes());
    QCOMPARE(ticksOf(78, Vek3Enum::QSTOP) - ticksOf(56, Vek3Enum::QSTOP), UiTest::TICKS_PER_SECOND);
    QVERIFY2(recorder.printedText().contains(QStringLiteral("overflow")), qPrintable(recorder.printedText()));

    // F4 deletes the current track after asking: its athlete's events are
    // marked deleted and a deleted stop is stored; the partner wins.
    window.press(Qt::Key_F4);
    QVERIFY(window.boxes().waitForOpenBox());
    window.boxes().press(Qt::Key_F2);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(int(worker.trackStatus[0]), int(DTEnum::RESET_STATE), WAIT_MS);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(marksOf(56).join(QLatin1Char(' ')),
                              QStringLiteral("0:Q 1:Q 2:Q 3:Q 65535:Q 65535:Q"), WAIT_MS);
    QVERIFY(workerGoes());
    QCOMPARE(worker.winnerA.load(), int(Vek3Enum::QPISTA_B));

    // Every frame the boards made reached the board link, in order.
    QVERIFY(!m_board->sent().isEmpty());
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(m_board->received(), m_board->sent(), WAIT_MS);

    // Closing the race while the worker asks to confirm ends it at once.
    window.press(Qt::Key_F7);
    QVERIFY(window.boxes().waitForOpenBox());
    QPointer<QThread> thread = worker.thread();
    m_session->fixture().app().closeRace();
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!thread || !thread->isRunning(), 2000);
    QVERIFY(!openRace());
}

template struct DravoTest::Registration<TestDualTimerRun>;
#include "tst_dualtimerrun.moc"
