// The PC-online page's showings: the first init makes one paused worker on
// "PcOnlineThread", a later one resumes it and arms the 100 ms refresh as
// cyclic event 7; what the refresh shows (waiting inputs, confirm gauge,
// start light), each only on change and nothing while the page is left;
// leaving the page, closing the race, and the next-to-start selection.

#include "testmain.h"
#include "trywait.h"

#include "eventrecorder.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/event.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "programs/singlestart/setdata.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// clearBuffers() empties the buffers 0 to 5, so inputs left by one test are not counted in the
// next one's memory text.
constexpr int BUFFERS = 6;
// Inputs put in this buffer make the part of the memory text after the "#": two in buffer 0 and
// one here read "2#1".
constexpr int LOCKED_BUFFER = 3;
// The message code under which onNextItemSelected() posts its record, which takeSelections() looks
// for.
constexpr int SELECTED_ITEM = 0;

void clearBuffers()
{
    for (int n = 0; n < BUFFERS; ++n)
        RawEventsListModel::clearSafe(n);
}

// Puts count inputs with rising times into a buffer: a count of 3 gives ticks 50000, 100000 and
// 150000. A count of 0 puts nothing, which the memory rows use for an empty buffer.
void putEvents(RunningRace &race, int buffer, int count)
{
    for (int i = 0; i < count; ++i) {
        auto event = RaceTest::makeEvent(race, 0, 0, 0, 50000 * (i + 1));
        RawEventsListModel::putEventSafe(buffer, event);
    }
}

// The code-0 messages of queue 3, taken; their records.
QList<SetDataPtr> takeSelections()
{
    QList<SetDataPtr> found;
    // The loop runs until no message comes back, so the queue is drained as well as read; init()
    // calls it for that alone and ignores the result. A message with another code would be taken
    // too and left out of the list.
    while (const boost::optional<QueueMessage> message = Utils::takeMessage(PcOnlineThread::QUEUE, 0)) {
        if (message->code == SELECTED_ITEM)
            found << message->value1.value<SetDataPtr>();
    }
    return found;
}

} // namespace

// Each test gets a newly opened race and a cyclic handler of its own from init(), and cleanup()
// takes both down again. The tests drive the page's program directly: they show it with
// program().init(), refresh it by calling cyclicRefresh() or by stepping the handler, and read the
// outcome from signal spies and the worker's state. The worker runs on a real thread, so what it
// does by itself is waited for, while what a call sets before it returns is checked at once.
class TestPcOnlinePage : public QObject
{
    Q_OBJECT

private slots:
    // Made once for the whole class, while the race and the handler are made anew for each test.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void firstInitMakesOnePausedWorker();
    void laterInitResumesAndRefreshesEvery100Ms();
    void memory_data();
    void memory();
    void gaugeFollowsTheConfirmThenTheEntryTimer();
    void startLightLampsTextAndPixels();
    void nothingIsRefreshedWhileThePageIsLeft();
    void intervalsFollowTheStartLight();
    void leavingPausesStoresTheBibAndStopsTheRefresh();
    void closingEndsTheWorker();
    void nextItemSelected_data();
    void nextItemSelected();

private:
    // These helpers reach through m_open without a check, so they hold only between init() and the
    // reset of m_open in cleanup().
    PrgPcOnline &program() { return *m_open->race()->prgPcOnline; }
    RunningRace &race() { return *m_open->race(); }
    Sema &light() { return *race().sema.load(); }
    // Shows the page twice: the worker made, then resumed.
    void showTwice()
    {
        program().init(&m_form);
        program().init(&m_form);
    }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<CyclicHandlerEx> m_handler;
    // A bare object given as the page. The tests watch the program's signals, so it needs no
    // fields of its own.
    QObject m_form;
};

void TestPcOnlinePage::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PC_ST"));
    // A scheduler of the test's own: nothing runs on it unless stepped.
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    // Must come before the page is shown: the refresh is armed on this handler, and the tests look
    // for REFRESH_EVENT here.
    program().useCyclicHandler(m_handler.get());
    clearBuffers();
    // Drops selections still queued from an earlier test, which nextItemSelected() would otherwise
    // count as its own.
    takeSelections();
}

void TestPcOnlinePage::cleanup()
{
    // The worker is ended while its race is still open, since the program is reached through the
    // race. A test that has closed it already does no harm, as a second closeThreads() does
    // nothing more. The handler goes last because the program was given a bare pointer to it.
    if (m_open && m_open->race() && m_open->race()->prgPcOnline)
        program().closeThreads();
    clearBuffers();
    m_open.reset();
    m_handler->quitHandler();
    m_handler.reset();
}

void TestPcOnlinePage::firstInitMakesOnePausedWorker()
{
    // Made before the page is shown, so that it hears the board commands sent during init().
    EventRecorder recorder(m_open->app(), race().displayboard.load());
    QCOMPARE(race().isNewRace(), Vek3Enum::NEW_RACE);
    // Set against the expected value, so that the check below proves init() itself clears the
    // flag.
    race().setIsExitProgram(true);
    program().init(&m_form);
    PcOnlineThread *worker = program().worker;
    QVERIFY(worker);
    QCOMPARE(worker->thread()->objectName(), QStringLiteral("PcOnlineThread"));
    QVERIFY(worker->thread()->isRunning());
    QVERIFY(worker->isPaused());
    // The pause is set when init() returns, but the worker comes to its wait on its own thread, so
    // this is polled.
    DRAVO_TRY_VERIFY(worker->isWaiting());
    QCOMPARE(program().form.data(), &m_form);
    QCOMPARE(race().isNewRace(), Vek3Enum::OLD_RACE);
    QVERIFY(!race().isExitProgram());
    QVERIFY(!race().isJustOpened);
    // No refresh before the page is shown again.
    QVERIFY(!m_handler->cyclicEvent(PrgPcOnline::REFRESH_EVENT));
    // The board of group 0 is told the program is ready.
    const QString board = recorder.boardCommands().join(QLatin1Char(' '));
    QVERIFY2(board.contains(QStringLiteral("512:")), qPrintable(board));
}

void TestPcOnlinePage::laterInitResumesAndRefreshesEvery100Ms()
{
    program().init(&m_form);
    PcOnlineThread *worker = program().worker;
    // The worker has come to its wait before the second showing, so the resume is tried on one
    // that really stands still.
    DRAVO_TRY_VERIFY(worker->isWaiting());
    program().init(&m_form);
    QCOMPARE(program().worker, worker);
    QVERIFY(!worker->isPaused());
    QVERIFY(m_handler->cyclicEvent(PrgPcOnline::REFRESH_EVENT));
    // A third showing keeps the one worker and the one refresh.
    program().init(&m_form);
    QCOMPARE(program().worker, worker);

    // Stepped 100 ms at a time, the armed event refreshes the page.
    SteppedTickClock clock(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    QSignalSpy memory(&program(), &PrgPcOnline::memoryChanged);
    QSignalSpy gauge(&program(), &PrgPcOnline::timerGaugeChanged);
    // 50000 ticks are one second, so a step of 5000 is 100 ms. Four steps give four chances to
    // refresh but one signal of each kind, because the values stay the same after the first.
    for (int tick = 0; tick < 4; ++tick) {
        clock.advance(5000);
        m_handler->handleCyclicEvents();
    }
    DRAVO_TRY_COMPARE(gauge.count(), 1);
    QCOMPARE(memory.count(), 1);
}

void TestPcOnlinePage::memory_data()
{
    // A row gives the inputs in buffer 0, the inputs in LOCKED_BUFFER and the state of the start
    // line. The "#" part appears when either of the last two is set, so a locked line without
    // inputs still reads "#0". With nothing to show the text is empty, yet the first refresh after
    // a showing signals it once.
    QTest::addColumn<int>("waiting");
    QTest::addColumn<int>("locked");
    QTest::addColumn<bool>("lineLocked");
    QTest::addColumn<QString>("text");

    QTest::newRow("waiting") << 3 << 0 << false << "3";
    QTest::newRow("line locked") << 0 << 0 << true << "#0";
    QTest::newRow("waiting and locked") << 2 << 1 << false << "2#1";
    QTest::newRow("nothing") << 0 << 0 << false << "";
}

void TestPcOnlinePage::memory()
{
    QFETCH(int, waiting);
    QFETCH(int, locked);
    QFETCH(bool, lineLocked);
    QFETCH(QString, text);

    SystemHw &hardware = *m_open->app().systemHw();
    program().init(&m_form);
    putEvents(race(), 0, waiting);
    putEvents(race(), LOCKED_BUFFER, locked);
    hardware.setLineStatusStartLocked(lineLocked);
    QSignalSpy memory(&program(), &PrgPcOnline::memoryChanged);
    program().cyclicRefresh(0);
    QCOMPARE(memory.count(), 1);
    QCOMPARE(memory.last().at(0).toString(), text);
    // Unchanged: nothing.
    program().cyclicRefresh(0);
    // Unlocked only after the second refresh: in the "line locked" row a refresh without the lock
    // would find "" in place of "#0" and signal a change.
    hardware.setLineStatusStartLocked(false);
    QCOMPARE(memory.count(), 1);
    // A showing of the page shows it again (inputs put back after it: a
    // showing with waiting inputs asks the operator about them).
    clearBuffers();
    program().init(&m_form);
    putEvents(race(), 0, waiting);
    putEvents(race(), LOCKED_BUFFER, locked);
    hardware.setLineStatusStartLocked(lineLocked);
    program().cyclicRefresh(0);
    hardware.setLineStatusStartLocked(false);
    // The text is the same as before, so the second signal comes from init() having forgotten what
    // was last shown.
    QCOMPARE(memory.count(), 2);
    QCOMPARE(memory.last().at(0).toString(), text);
}

void TestPcOnlinePage::gaugeFollowsTheConfirmThenTheEntryTimer()
{
    Application &app = m_open->app();
    TimerSoftware &editTimer = app.softwareTimer(PrgPcOnline::EDIT_TIMER);
    TimerSoftware &entryTimer = app.softwareTimer(PrgPcOnline::ENTRY_TIMER);
    // The entry time is in seconds and the gauge in hundredths: 5 becomes the full value 500
    // expected below.
    program().setTimeToInsertNumber(5);
    program().init(&m_form);
    QSignalSpy gauge(&program(), &PrgPcOnline::timerGaugeChanged);
    // The last signal as a pair: the time left, then the full value of the gauge.
    const auto last = [&gauge] { return qMakePair(gauge.last().at(0).toInt(), gauge.last().at(1).toInt()); };

    program().cyclicRefresh(0);
    QCOMPARE(gauge.count(), 1);
    // With neither timer running the gauge is empty, and its full value is the confirm window's
    // 600.
    QCOMPARE(last(), qMakePair(0, 600));
    program().cyclicRefresh(0);
    QCOMPARE(gauge.count(), 1);

    // Both timers have time left, and the confirm timer wins: 250 of 600. The entry timer's 120 of
    // 500 shows only once the confirm timer is stopped.
    entryTimer.counter() = 120;
    editTimer.counter() = 250;
    program().cyclicRefresh(0);
    QCOMPARE(last(), qMakePair(250, 600));
    editTimer.stop();
    program().cyclicRefresh(0);
    QCOMPARE(last(), qMakePair(120, 500));
    entryTimer.stop();
    program().cyclicRefresh(0);
    QCOMPARE(last(), qMakePair(0, 600));
    // One signal for each of the four different pairs; the repeated refresh at the start added
    // none.
    QCOMPARE(gauge.count(), 4);
}

void TestPcOnlinePage::startLightLampsTextAndPixels()
{
    // Set before the page is shown, so the first refresh finds a red light at "00:10" and signals
    // lamps, text and pixels together.
    light().setSemaTime(QStringLiteral("00:10"), SemaEnum::SEMA_COLOR_RED);
    program().init(&m_form);
    QSignalSpy red(&program(), &PrgPcOnline::semaRedChanged);
    QSignalSpy yellow(&program(), &PrgPcOnline::semaYellowChanged);
    QSignalSpy green(&program(), &PrgPcOnline::semaGreenChanged);
    QSignalSpy text(&program(), &PrgPcOnline::semaTimeChanged);
    QSignalSpy pixels(&program(), &PrgPcOnline::semaPixelsChanged);
    program().cyclicRefresh(0);
    QCOMPARE(red.count(), 1);
    QVERIFY(red.last().at(0).toBool());
    QVERIFY(!yellow.last().at(0).toBool() && !green.last().at(0).toBool());
    QCOMPARE(text.last().at(0).toString(), QStringLiteral("00:10"));
    QCOMPARE(pixels.count(), 1);
    QCOMPARE(pixels.last().at(0).toInt(), light().numOfPixels());

    // Only the colour changed: the lamps, not the text.
    light().setSemaTime(QStringLiteral("00:10"), SemaEnum::SEMA_COLOR_YELLOW_PIXEL);
    program().cyclicRefresh(0);
    QVERIFY(yellow.last().at(0).toBool());
    QVERIFY(!red.last().at(0).toBool());
    QCOMPARE(text.count(), 1);
    // Nothing changed: nothing.
    program().cyclicRefresh(0);
    // The three lamps are signalled together, also the one whose state stays the same: twice each
    // for the two colours. Text and pixels came once each, which makes 8.
    QCOMPARE(red.count() + yellow.count() + green.count() + text.count() + pixels.count(), 2 + 2 + 2 + 1 + 1);
}

void TestPcOnlinePage::nothingIsRefreshedWhileThePageIsLeft()
{
    program().init(&m_form);
    QSignalSpy memory(&program(), &PrgPcOnline::memoryChanged);
    QSignalSpy gauge(&program(), &PrgPcOnline::timerGaugeChanged);
    QSignalSpy text(&program(), &PrgPcOnline::semaTimeChanged);
    race().setIsExitProgram(true);
    program().cyclicRefresh(0);
    QCOMPARE(memory.count() + gauge.count() + text.count(), 0);
    race().setIsExitProgram(false);
    program().cyclicRefresh(0);
    // The first refresh after the return signals all three, one each, so nothing was marked as
    // shown while the page was left.
    QCOMPARE(memory.count() + gauge.count() + text.count(), 3);
}

void TestPcOnlinePage::intervalsFollowTheStartLight()
{
    program().init(&m_form);
    QSignalSpy first(&program(), &PrgPcOnline::availableInterval1Changed);
    QSignalSpy third(&program(), &PrgPcOnline::availableInterval3Changed);
    // Emitted by hand: the intervals follow the light's own signal, without a cyclicRefresh(). The
    // spies are made after init(), so they count only what this signal causes.
    emit light().lastMinRepetitionTimeChanged();
    QCOMPARE(first.count(), 1);
    QCOMPARE(third.count(), 1);
}

void TestPcOnlinePage::leavingPausesStoresTheBibAndStopsTheRefresh()
{
    showTwice();
    PcOnlineThread *worker = program().worker;
    QVERIFY(m_handler->cyclicEvent(PrgPcOnline::REFRESH_EVENT));
    // Given to the running worker so that leaving has a bib to store; onSetQuit() writes it to the
    // race as the text "25".
    worker->setCurrentBib(25u);
    QSignalSpy closing(&program(), &PrgPcOnline::closing);
    QVERIFY(program().checkQuit());
    program().onSetQuit();
    QCOMPARE(closing.count(), 1);
    QVERIFY(worker->isPaused());
    DRAVO_TRY_VERIFY(worker->isWaiting());
    QVERIFY(race().isExitProgram());
    QVERIFY(!m_handler->cyclicEvent(PrgPcOnline::REFRESH_EVENT));
    QCOMPARE(race().loadStringValue(race().getIdRace(), QStringLiteral("CurrentBibNumber"), QString()),
             QStringLiteral("25"));
    // No bib: an empty text.
    worker->setCurrentBib(boost::none);
    program().saveCurrentValues();
    // The default "-" differs from the expected empty text, so a value missing from the race would
    // not pass for a stored empty one.
    QCOMPARE(race().loadStringValue(race().getIdRace(), QStringLiteral("CurrentBibNumber"), QStringLiteral("-")),
             QString());
    // The next showing resumes the same worker.
    program().init(&m_form);
    QCOMPARE(program().worker, worker);
    QVERIFY(!worker->isPaused());
}

void TestPcOnlinePage::closingEndsTheWorker()
{
    showTwice();
    // Guarded pointers turn null when their object is deleted, which is how the test sees the
    // worker and its thread go. The worker must be gone when closeThreads() returns; the thread
    // may follow a little later and is waited for.
    QPointer<PcOnlineThread> worker = program().worker;
    QPointer<QThread> thread = worker->thread();
    worker->setCurrentBib(7u);
    // A paused worker ends too.
    program().onSetQuit();
    DRAVO_TRY_VERIFY(worker->isWaiting());
    program().closeThreads();
    QVERIFY(!program().worker);
    QVERIFY(!worker);
    DRAVO_TRY_VERIFY(!thread);
    QVERIFY(!m_handler->cyclicEvent(PrgPcOnline::REFRESH_EVENT));
    // The bib is still in the race after the worker that held it was deleted.
    QCOMPARE(race().loadStringValue(race().getIdRace(), QStringLiteral("CurrentBibNumber"), QString()),
             QStringLiteral("7"));
    // Closing twice does nothing more.
    program().closeThreads();
}

void TestPcOnlinePage::nextItemSelected_data()
{
    // Only an existing event with the check switched off keeps the selection from being posted.
    // With the check on it is posted although the event exists.
    QTest::addColumn<bool>("checkEventExist");
    QTest::addColumn<bool>("eventExists");
    QTest::addColumn<bool>("posted");

    QTest::newRow("new entry") << false << false << true;
    QTest::newRow("entry with its event") << false << true << false;
    // The worker checks and reports then.
    QTest::newRow("checked by the worker") << true << true << true;
}

void TestPcOnlinePage::nextItemSelected()
{
    QFETCH(bool, checkEventExist);
    QFETCH(bool, eventExists);
    QFETCH(bool, posted);

    // The first showing only: the worker stays paused and takes nothing.
    program().init(&m_form);
    if (eventExists)
        QVERIFY(race().eventsModel->add(RaceTest::makeEvent(race(), 12, 2, 1, 50000)));
    program().setCheckEventExist(checkEventExist);
    program().onNextItemSelected(12, 2, 1);
    const QList<SetDataPtr> selections = takeSelections();
    QCOMPARE(selections.size(), posted ? 1 : 0);
    if (posted) {
        const SetData &data = *selections.first();
        // Compared as optionals, so a field left unset fails as well as a wrong one. The arguments
        // 12, 2, 1 arrive as bib, run and value.
        QCOMPARE(data.bibNumber, boost::optional<qint32>(12));
        QCOMPARE(data.value, boost::optional<qint32>(1));
        QCOMPARE(data.run, boost::optional<qint32>(2));
    }
}

template struct DravoTest::Registration<TestPcOnlinePage>;

#include "tst_pconlinepage.moc"
