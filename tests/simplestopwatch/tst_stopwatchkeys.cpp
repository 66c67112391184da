// The operator's keys on the stopwatch's timing page, opened from the main
// menu and typed on the window as the operator types them, with impulses
// from the event generator and the boxes answered on the window: the bib
// entry by status, a bib without a free run, the time modes, pause and
// continue, the last lap set, the run entry's three answers, the latest
// event deleted, the start time corrected (and a time that does not read),
// the next competitor, the heats one after the other and the race reopened
// in a heat, keys that do nothing, and a quit while a box waits.

#include "testmain.h"
#include "trywait.h"
#include "waitfor.h"

#include "boxdriver.h"
#include "stopwatchloop.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/keyemitter.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace StopwatchTest;

namespace {

constexpr int PROGRAM_QUEUE = 3;
// The run of the current bib and run rebuilt from its stored events.
constexpr int RELOAD = 13;
constexpr qint64 TICKS_PER_DAY = 4320000000LL;

using Prepare = std::function<void(PrgSimpleStopwatch &, RunningRace &)>;

Prepare plain(int lapToBeStop)
{
    return [lapToBeStop](PrgSimpleStopwatch &program, RunningRace &race) {
        race.setLapToBeStop(uint(lapToBeStop));
        program.currentLapToBeStop = lapToBeStop;
        program.timeLapBlocked = 0;
        program.stopTimeAfterArrival = 0;
        program.isNewRaceAfterStop = false;
        program.isHandleBibNumber = false;
        program.isFollowTimeOfDay = false;
        program.isPrintAllNetTimesAtStop = false;
        program.baseTime = 0;
    };
}

// Holds back the presses and releases of one key on their way to an item
// (the page), and lets them through on release, in their order.
class KeyHold : public QObject
{
public:
    KeyHold(QObject *target, int key)
        : m_target(target)
        , m_key(key)
    {
        target->installEventFilter(this);
    }
    ~KeyHold() override { release(); }
    bool isHolding() const { return !m_held.isEmpty(); }
    // The held events, sent now: the page's keyPressed has been emitted for
    // each on return.
    void release()
    {
        if (!m_target)
            return;
        m_target->removeEventFilter(this);
        for (const auto &event : qAsConst(m_held)) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QCoreApplication::sendEvent(m_target, &copy);
        }
        m_held.clear();
        m_target = nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_target || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (keyEvent->key() != m_key)
            return false;
        m_held.append(std::make_shared<QKeyEvent>(keyEvent->type(), keyEvent->key(), keyEvent->modifiers(),
                                                  keyEvent->text()));
        return true;
    }

private:
    QPointer<QObject> m_target;
    const int m_key;
    QList<std::shared_ptr<QKeyEvent>> m_held;
};

// Types ahead of an entry on the timing page; false when it could not.
using Typing = std::function<bool(StopwatchLoop &)>;

int savedInt(RunningRace &race, const char *key)
{
    return race.loadIntValue(race.getIdRace(), QLatin1String(key), -12345);
}

} // namespace

Q_DECLARE_METATYPE(Typing)

class TestStopwatchKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init()
    {
        while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
        }
    }
    void bibTypedAtReset();
    void bibFieldFocusKeyEndsNoEntry();
    void bibEntryTakesWhatWasTypedAhead_data();
    void bibEntryTakesWhatWasTypedAhead();
    void digitsWhileTimingChangeNothing();
    void bibWithoutAFreeRun();
    void presetTime_data();
    void presetTime();
    void timeOfDayLockToggles();
    void startTimeTyped();
    void pauseAndContinue();
    void lastLapSetWithoutALap();
    void runEntry_data();
    void runEntry();
    void runFieldKeyAfterAReload();
    void latestEventDeleted();
    void startTimeCorrected_data();
    void startTimeCorrected();
    void arrivalTimeRetypedInAHippodromePause();
    void startDateRetyped();
    void nextCompetitor();
    void nextCompetitorWithoutARunLeft();
    void whatComesAsTheNextCompetitorsBoxCloses_data();
    void whatComesAsTheNextCompetitorsBoxCloses();
    void altKeysThatDoNothing();
    void heatsFollowEachOtherAndReopened();
    // Last: the worker it quits leaves the application's page behind.
    void quitEndsTheAlreadyPresentBox();

private:
    // The page open and its worker running, the window active.
    static bool ready(StopwatchLoop &loop) { return loop.isRunning() && loop.timingPage(); }
    static QQuickWindow &window(StopwatchLoop &loop) { return *loop.open().app().getMainWindow(); }
    static void key(StopwatchLoop &loop, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window(loop), Qt::Key(key), modifiers);
    }
    static void type(StopwatchLoop &loop, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&window(loop), c.toLatin1());
    }
    // The entry that the page's focus opens (when the focus moved to the bib
    // field, or back to the run field after a box), ended with Escape: the
    // loop runs again. One that opens while the worker settles is ended
    // too; the worker is settled once it handled the focus without one.
    static bool closeBibEntry(StopwatchLoop &loop)
    {
        const auto inEntry = [&] { return loop.waitForEntry("txtBibNumber", 0) || loop.waitForEntry("txtRun", 0); };
        for (int attempt = 0; attempt < 3; ++attempt) {
            const bool ended = DravoTest::waitFor([&] {
                if (inEntry()) {
                    // Once: a second Escape would leave the page.
                    key(loop, Qt::Key_Escape);
                    DravoTest::waitFor([&] { return !loop.worker().getKeyControl().isWaitingForKey(); });
                    return false;
                }
                return loop.worker().getUiStatus() == SSEnum::STATUS_DEFAULT
                    && !loop.worker().getKeyControl().isBusy();
            });
            if (ended && loop.settle() && !loop.entryOpens("txtBibNumber") && !inEntry())
                return true;
        }
        return false;
    }
    // A start impulse timed: the run under way. The loop times nothing while
    // an entry is open, so a bib entry that a box's focus opened is ended.
    static bool started(StopwatchLoop &loop)
    {
        if (loop.worker().getUiStatus() == SSEnum::STATUS_EDIT_BIB_NUMBER && !closeBibEntry(loop))
            return false;
        const int before = loop.events().size();
        loop.press(START_LINE, SECOND);
        return loop.waitForEvents(before + 1)
            && DravoTest::waitFor([&] { return loop.status() == SSEnum::RUNNING_STATE; });
    }
    // A run started and ended on the stop line 10 s later: stopped.
    static bool startedAndStopped(StopwatchLoop &loop)
    {
        if (!started(loop))
            return false;
        loop.press(STOP_LINE, 10 * SECOND);
        return loop.waitForEvents(2)
            && DravoTest::waitFor([&] { return loop.status() == SSEnum::STOPPED_STATE; });
    }
    // The worker back at its default editing state, every message handled;
    // first what was typed reached it (the call queued behind the keys on
    // its thread ran; the settling wakes its wait for a message).
    static bool idle(StopwatchLoop &loop)
    {
        const auto reached = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(&loop.worker(), [reached] { *reached = true; }, Qt::QueuedConnection);
        return loop.settle() && DravoTest::waitFor([&] { return reached->load(); }) && DravoTest::waitFor([&] {
                   return loop.worker().getUiStatus() == SSEnum::STATUS_DEFAULT
                       && !loop.worker().getKeyControl().isBusy();
               })
            && loop.settle();
    }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchKeys::bibTypedAtReset()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    RunningRace &race = loop.race();
    const int savedRun = savedInt(race, "CurrentRun");
    QVERIFY(closeBibEntry(loop));
    // The digit opens the entry and is its first.
    type(loop, QStringLiteral("2"));
    key(loop, Qt::Key_Return);
    DRAVO_TRY_COMPARE(loop.worker().currentBibNumber.load(), 2u);
    QVERIFY(idle(loop));
    QCOMPARE(savedInt(race, "CurrentBibNumber"), 2);
    QCOMPARE(savedInt(race, "CurrentRun"), savedRun);
    QCOMPARE(race.currentRun(), 1u);
    // The bib that is timed.
    QVERIFY(started(loop));
    QCOMPARE(loop.describe(), QStringList{QStringLiteral("2/1:0:S")});
}

// The Return the bib field's focus sends comes back through the page after
// the operator's digit opened the bib entry: it ends nothing, and the bib
// typed on is the one confirmed.
void TestStopwatchKeys::bibFieldFocusKeyEndsNoEntry()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    QVERIFY(closeBibEntry(loop));
    {
        KeyHold hold(loop.timingPage(), Qt::Key_Return);
        QVERIFY(QMetaObject::invokeMethod(&loop.worker(), "onBibNumberCheckFocus", Qt::QueuedConnection));
        QVERIFY(DravoTest::waitFor([&] { return hold.isHolding(); }));
        type(loop, QStringLiteral("2"));
        QVERIFY(loop.waitForEntry("txtBibNumber"));
        hold.release();
    }
    // Once the worker took the focus's key, whatever it handed to the key
    // control is posted here: delivered now, before the worker is looked at
    // again.
    QVERIFY(loop.entryOpens("txtBibNumber"));
    QCoreApplication::processEvents();
    QVERIFY(loop.entryOpens("txtBibNumber"));
    type(loop, QStringLiteral("3"));
    key(loop, Qt::Key_Return);
    DRAVO_TRY_COMPARE(loop.worker().currentBibNumber.load(), 23u);
    QVERIFY(idle(loop));
}

// What reaches the bib entry other than typed into it at rest: after a
// refused bib 0 the entry waits on, and what was typed after its Enter is
// its own again, in order; digits an ended entry left in the key emitter's
// buffer open the entry once a key has acted at rest (Alt+F5 does nothing
// else there), and are its first.
void TestStopwatchKeys::bibEntryTakesWhatWasTypedAhead_data()
{
    QTest::addColumn<Typing>("typing");
    QTest::addColumn<uint>("bib");
    QTest::newRow("typed on after a refused bib") << Typing([](StopwatchLoop &loop) {
        key(loop, Qt::Key_Return);
        if (!loop.waitForEntry("txtBibNumber"))
            return false;
        type(loop, QStringLiteral("0"));
        key(loop, Qt::Key_Return);
        type(loop, QStringLiteral("4"));
        return true;
    }) << 4u;
    QTest::newRow("left in the key buffer") << Typing([](StopwatchLoop &loop) {
        loop.open().app().keyEmitter().pushTimedFromControl(Qt::Key_6);
        key(loop, Qt::Key_F5, Qt::AltModifier);
        return loop.waitForEntry("txtBibNumber");
    }) << 6u;
}

void TestStopwatchKeys::bibEntryTakesWhatWasTypedAhead()
{
    QFETCH(Typing, typing);
    QFETCH(uint, bib);
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    QVERIFY(closeBibEntry(loop));
    QVERIFY(typing(loop));
    key(loop, Qt::Key_Return);
    DRAVO_TRY_COMPARE(loop.worker().currentBibNumber.load(), bib);
    QVERIFY(idle(loop));
}

void TestStopwatchKeys::digitsWhileTimingChangeNothing()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(2), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    type(loop, QStringLiteral("5"));
    key(loop, Qt::Key_Return);
    QVERIFY(idle(loop));
    QCOMPARE(loop.worker().currentBibNumber.load(), 1u);
    QCOMPARE(loop.worker().getUiStatus(), SSEnum::STATUS_DEFAULT);
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    // The special key opens the bib entry in any status. It has no text,
    // so it is sent as the keyboard sends it.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent special(type, Vek3Enum::QKEY_SPECIAL, Qt::NoModifier);
        QGuiApplication::sendEvent(&window(loop), &special);
    }
    QVERIFY(loop.waitForEntry("txtBibNumber"));
    QCOMPARE(loop.worker().getUiStatus(), SSEnum::STATUS_EDIT_BIB_NUMBER);
    key(loop, Qt::Key_Escape);
    QVERIFY(idle(loop));
    QCOMPARE(loop.worker().currentBibNumber.load(), 1u);
}

void TestStopwatchKeys::bibWithoutAFreeRun()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    QVERIFY(closeBibEntry(loop));
    // Bib 7 has used its last run.
    loop.open().store(7, Vek3Enum::QMAX_RUN_NUMBER, 0, loop.now(), EventBits::START_BIT_FLAG);
    type(loop, QStringLiteral("7"));
    key(loop, Qt::Key_Return);
    QVERIFY(idle(loop));
    QCOMPARE(loop.worker().currentBibNumber.load(), 1u);
    QCOMPARE(loop.race().currentRun(), 1u);
    QVERIFY(savedInt(loop.race(), "CurrentBibNumber") != 7);
}

void TestStopwatchKeys::presetTime_data()
{
    QTest::addColumn<int>("ending");
    QTest::addColumn<qint64>("baseTime");
    QTest::addColumn<int>("followTimeOfDay");

    QTest::newRow("Enter: counted up from 5 s") << int(Qt::Key_Return) << 5 * SECOND << 0;
    QTest::newRow("F3: counted down from 5 s") << int(Qt::Key_F3) << -5 * SECOND << 0;
    QTest::newRow("Escape: the old preset stays") << int(Qt::Key_Escape) << 2 * SECOND << 1;
}

void TestStopwatchKeys::presetTime()
{
    QFETCH(int, ending);
    QFETCH(qint64, baseTime);
    QFETCH(int, followTimeOfDay);
    StopwatchLoop loop(QStringLiteral("SS_AT"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        plain(1)(program, race);
        program.baseTime = 2 * SECOND;
        program.isFollowTimeOfDay = true;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    key(loop, Qt::Key_F2);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F1);
    DRAVO_TRY_COMPARE(loop.worker().getUiStatus(), SSEnum::STATUS_EDIT_TIME);
    QVERIFY(loop.waitForEntry("txtTime"));
    // Hundredths: 00:00:05.00.
    type(loop, QStringLiteral("00000500"));
    key(loop, ending);
    QVERIFY(idle(loop));
    QCOMPARE(loop.program().baseTime.load(), baseTime);
    QCOMPARE(loop.race().loadValue(loop.race().getIdRace(), QStringLiteral("BaseTime")).toString(),
             QString::number(baseTime));
    QCOMPARE(loop.program().isFollowTimeOfDay.load(), followTimeOfDay != 0);
}

void TestStopwatchKeys::timeOfDayLockToggles()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        plain(1)(program, race);
        program.baseTime = 2 * SECOND;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    for (const int locked : {1, 0}) {
        key(loop, Qt::Key_F2);
        QVERIFY(boxes.waitForOpenBox());
        boxes.press(Qt::Key_F3);
        QVERIFY(closeBibEntry(loop));
        QCOMPARE(loop.program().isFollowTimeOfDay.load(), locked != 0);
        QCOMPARE(savedInt(loop.race(), "IsFollowTimeOfDay"), locked);
        QCOMPARE(loop.program().baseTime.load(), qint64(0));
        DRAVO_TRY_VERIFY(!boxes.openBox());
    }
}

void TestStopwatchKeys::startTimeTyped()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    key(loop, Qt::Key_F2);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    QVERIFY(loop.waitForEntry("txtTime"));
    type(loop, QStringLiteral("09300000"));
    key(loop, Qt::Key_Return);
    QVERIFY(loop.waitForEvents(1));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    const QVector<EventPtr> events = loop.events();
    QCOMPARE(loop.describe(), QStringList{QStringLiteral("1/1:0:S")});
    QCOMPARE(DateTime::getOnlyTime(*events.first()->getTicks()), qint64(9 * 3600 + 30 * 60) * SECOND);
    QCOMPARE(*events.first()->getTicks() / TICKS_PER_DAY, DateTime::getDate() / TICKS_PER_DAY);
    // Journaled before the loop took it: a crash in between replays it.
    bool journaled = false;
    for (const EventPtr &row : Biz::RawEventsBiz().list(false))
        journaled = journaled || (row->getTicks() == events.first()->getTicks() && row->getPhysicalChannel() == 0);
    QVERIFY(journaled);
}

void TestStopwatchKeys::pauseAndContinue()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(2), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    key(loop, Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
    key(loop, Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    // A lap and the stop: paused and continued as stopped.
    loop.press(STOP_LINE, SECOND);
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(3));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    key(loop, Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
    key(loop, Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
}

void TestStopwatchKeys::lastLapSetWithoutALap()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(0), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    key(loop, Qt::Key_F3);
    DRAVO_TRY_COMPARE(loop.program().currentLapToBeStop.load(), 1);
    QVERIFY(loop.settle());
    QCOMPARE(savedInt(loop.race(), "CurrentLapToBeStop"), 1);
    // The next stop-line impulse is the stop.
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(2));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(), (QStringList{QStringLiteral("1/1:0:S"), QStringLiteral("1/1:65535:P#1")}));
}

void TestStopwatchKeys::runEntry_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<uint>("run");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("status");

    QTest::newRow("Delete: run 2 annulled, made current")
        << int(Qt::Key_F1) << 2u << QStringList{QStringLiteral("1/2:0:S:a"), QStringLiteral("1/2:1:L:a")}
        << int(SSEnum::RESET_STATE);
    QTest::newRow("Continue: run 2 taken over")
        << int(Qt::Key_F2) << 2u << QStringList{QStringLiteral("1/2:0:S"), QStringLiteral("1/2:1:L")}
        << int(SSEnum::RUNNING_STATE);
    QTest::newRow("Quit: the run stays")
        << int(Qt::Key_F3) << 3u << QStringList{QStringLiteral("1/2:0:S"), QStringLiteral("1/2:1:L")}
        << int(SSEnum::RESET_STATE);
}

void TestStopwatchKeys::runEntry()
{
    QFETCH(int, answer);
    QFETCH(uint, run);
    QFETCH(QStringList, stored);
    QFETCH(int, status);
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(3), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    // Bib 1 has timed runs 1 and 2; run 3 is its next.
    loop.open().store(1, 1, 0, loop.now(), EventBits::START_BIT_FLAG);
    loop.open().store(1, 2, 0, loop.now() + SECOND, EventBits::START_BIT_FLAG);
    loop.open().store(1, 2, 1, loop.now() + 20 * SECOND, EventBits::LAP_BIT_FLAG);
    QVERIFY(closeBibEntry(loop));
    loop.race().setCurrentRun(3);
    key(loop, Qt::Key_F4);
    DRAVO_TRY_COMPARE(loop.worker().getUiStatus(), SSEnum::STATUS_EDIT_RUN);
    QVERIFY(loop.waitForEntry("txtRun"));
    key(loop, Qt::Key_Backspace);
    type(loop, QStringLiteral("2"));
    key(loop, Qt::Key_Return);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(answer);
    // The box hands the focus back to the bib field, which may open its
    // entry again.
    QVERIFY(closeBibEntry(loop));
    QCOMPARE(loop.race().currentRun(), run);
    QCOMPARE(loop.describe(1), stored);
    DRAVO_TRY_COMPARE(loop.status(), status);
}

// The run field's focus at reset sends F4 for the run entry; a reload that
// the loop handles before that key comes back (after "Continue" in the run
// entry's box) makes the run go on, where F4 deletes the latest event. The
// focus's key then asks nothing; the operator's F4 still deletes.
void TestStopwatchKeys::runFieldKeyAfterAReload()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(3), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    loop.open().store(1, 2, 0, loop.now(), EventBits::START_BIT_FLAG);
    loop.open().store(1, 2, 1, loop.now() + 20 * SECOND, EventBits::LAP_BIT_FLAG);
    QVERIFY(closeBibEntry(loop));
    loop.race().setCurrentRun(2);
    {
        KeyHold hold(loop.timingPage(), Qt::Key_F4);
        QVERIFY(QMetaObject::invokeMethod(&loop.worker(), "onRunCheckFocus", Qt::QueuedConnection));
        QVERIFY(DravoTest::waitFor([&] { return hold.isHolding(); }));
        // A bib entry the page's focus opened meanwhile is ended.
        QVERIFY(closeBibEntry(loop));
        // The loop takes the reload while the key is on its way.
        Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
        QVERIFY(loop.settle());
        hold.release();
        // Read as the running state's F4, it would hold the worker in an
        // annulment box nobody asked for.
        QVERIFY(idle(loop));
    }
    QVERIFY(!boxes.openBox());
    QCOMPARE(loop.describe(), (QStringList{QStringLiteral("1/2:0:S"), QStringLiteral("1/2:1:L")}));
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    key(loop, Qt::Key_F4);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.describe(), (QStringList{QStringLiteral("1/2:0:S"), QStringLiteral("1/2:1:L:a")}));
}

void TestStopwatchKeys::latestEventDeleted()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(3), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(2));
    QVERIFY(loop.settle());
    key(loop, Qt::Key_F4);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.describe(), (QStringList{QStringLiteral("1/1:0:S"), QStringLiteral("1/1:1:L:a")}));
    QVERIFY(loop.settle());
    // The run goes on; the annulled lap keeps its number.
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    loop.press(STOP_LINE, SECOND);
    QVERIFY(loop.waitForEvents(3));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(2), QStringList{QStringLiteral("1/1:2:L")});
}

void TestStopwatchKeys::startTimeCorrected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("timeOfDay");

    QTest::newRow("09:59:30.0000") << QStringLiteral("0959300000") << qint64(9 * 3600 + 59 * 60 + 30) * SECOND;
    // Never midnight: the start stays at 10:00:01.
    QTest::newRow("a time that does not read") << QStringLiteral("2599990000") << qint64(10 * 3600 + 1) * SECOND;
}

void TestStopwatchKeys::startTimeCorrected()
{
    QFETCH(QString, typed);
    QFETCH(qint64, timeOfDay);
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(2), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    const qint64 day = *loop.events().first()->getTicks() / TICKS_PER_DAY;
    key(loop, Qt::Key_F5, Qt::AltModifier);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    // Typed over the time shown, from its first digit.
    boxes.press(Qt::Key_Home);
    boxes.type(typed);
    boxes.press(Qt::Key_F2);
    QVERIFY(idle(loop));
    const EventPtr start = loop.events().first();
    QCOMPARE(DateTime::getOnlyTime(*start->getTicks()), timeOfDay);
    QCOMPARE(*start->getTicks() / TICKS_PER_DAY, day);
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
}

void TestStopwatchKeys::arrivalTimeRetypedInAHippodromePause()
{
    StopwatchLoop loop(QStringLiteral("SS_IP"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        plain(1)(program, race);
        program.stopTimeAfterArrival = 1;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    loop.press(STOP_LINE, 65 * SECOND);
    QVERIFY(loop.waitForEvents(2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
    QVERIFY(loop.settle());
    loop.recorder().clear();
    key(loop, Qt::Key_F2);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    boxes.press(Qt::Key_Home);
    boxes.type(QStringLiteral("0001100000"));
    boxes.press(Qt::Key_F2);
    // 1:10 after the start, marked as typed.
    const auto retyped = [&] {
        const QVector<EventPtr> events = loop.events();
        return events.size() == 2 && *events.at(1)->getTicks() - *events.at(0)->getTicks() == 70 * SECOND;
    };
    DRAVO_TRY_VERIFY(retyped());
    QVERIFY(loop.events().at(1)->getFlag() & EventBits::KEYB_FLAG);
    QCOMPARE(loop.status(), int(SSEnum::PAUSE_STATE));
    // Its block is printed with the typed mark.
    DRAVO_TRY_VERIFY(loop.recorder().printedText().contains(QStringLiteral("*")));
}

void TestStopwatchKeys::startDateRetyped()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(2), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    key(loop, Qt::Key_F5, Qt::AltModifier);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_Home);
    boxes.type(QStringLiteral("0959300000"));
    // F1: the date too.
    boxes.press(Qt::Key_F1);
    DRAVO_TRY_VERIFY(boxes.openBox()
                     && boxes.openBox()->property("headerText").toString().contains(QStringLiteral("start date")));
    boxes.press(Qt::Key_Home);
    boxes.type(QStringLiteral("02012027"));
    boxes.press(Qt::Key_F2);
    QVERIFY(idle(loop));
    const qint64 ticks = *loop.events().first()->getTicks();
    QCOMPARE(DateTime::displayDate(ticks), QStringLiteral("02/01/2027"));
    QCOMPARE(DateTime::getOnlyTime(ticks), qint64(9 * 3600 + 59 * 60 + 30) * SECOND);
}

void TestStopwatchKeys::nextCompetitor()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(startedAndStopped(loop));
    // Refused: nothing moves.
    key(loop, Qt::Key_F1);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F3);
    QVERIFY(idle(loop));
    QCOMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    QCOMPARE(loop.worker().currentBibNumber.load(), 1u);
    key(loop, Qt::Key_F1);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QVERIFY(closeBibEntry(loop));
    const uint next = loop.worker().currentBibNumber.load();
    QVERIFY(next != 1u && next != 0u);
    QCOMPARE(savedInt(loop.race(), "CurrentBibNumber"), int(next));
    QVERIFY(loop.race().currentRun() != 0u);
    const int before = loop.events().size();
    loop.press(START_LINE, SECOND);
    QVERIFY(loop.waitForEvents(before + 1));
    QVERIFY(loop.settle());
    QCOMPARE(loop.describe(2), QStringList{QStringLiteral("%1/1:0:S").arg(next)});
}

void TestStopwatchKeys::nextCompetitorWithoutARunLeft()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(startedAndStopped(loop));
    // Every bib that could come next has used its last run.
    for (int bib = 2; bib <= 5; ++bib)
        loop.open().store(bib, Vek3Enum::QMAX_RUN_NUMBER, 0, loop.now(), EventBits::START_BIT_FLAG);
    loop.recorder().clear();
    key(loop, Qt::Key_F1);
    QVERIFY(boxes.waitForOpenBox());
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QVERIFY(closeBibEntry(loop));
    // No run 0: the run stays, the operator is told.
    QCOMPARE(loop.race().currentRun(), 1u);
    QVERIFY(loop.recorder().messages().contains(QStringLiteral("No race available!")));
}

// The next competitor's box, once answered, gives the bib field the focus
// back, and the operator may type on at once. Both reach the worker inside
// the box's own event loop when it wakes late (held here until the window
// has them), before the action behind the box has reset the run: the bib
// entry opens all the same, with the digit as its first.
void TestStopwatchKeys::whatComesAsTheNextCompetitorsBoxCloses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("bib");
    QTest::newRow("the focus alone") << QString() << 0u;
    QTest::newRow("a digit typed on") << QStringLiteral("7") << 7u;
}

void TestStopwatchKeys::whatComesAsTheNextCompetitorsBoxCloses()
{
    QFETCH(QString, typed);
    QFETCH(uint, bib);
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(1), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(startedAndStopped(loop));
    auto *bibField = loop.timingPage()->findChild<QQuickItem *>(QStringLiteral("txtBibNumber"));
    QVERIFY(bibField);
    DRAVO_TRY_VERIFY(bibField->hasActiveFocus());
    key(loop, Qt::Key_F1);
    QVERIFY(boxes.waitForOpenBox());
    // The worker, waiting in the box, is held.
    QSemaphore held;
    QSemaphore go;
    QMetaObject::invokeMethod(&loop.worker(), [&] {
        held.release();
        go.acquire();
    }, Qt::QueuedConnection);
    QVERIFY(DravoTest::waitFor([&] { return held.available() > 0; }));
    boxes.press(Qt::Key_F2);
    QVERIFY(DravoTest::waitFor([&] { return !boxes.openBox() && bibField->hasActiveFocus(); }));
    type(loop, typed);
    QCoreApplication::processEvents();
    go.release();
    QVERIFY(loop.waitForEntry("txtBibNumber"));
    if (bib != 0) {
        DRAVO_TRY_COMPARE(bibField->property("displayText").toString().trimmed(), typed);
        key(loop, Qt::Key_Return);
        DRAVO_TRY_COMPARE(loop.worker().currentBibNumber.load(), bib);
    } else {
        key(loop, Qt::Key_Escape);
    }
    QVERIFY(idle(loop));
}

void TestStopwatchKeys::altKeysThatDoNothing()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(3), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    // Alt+F5 without a start.
    key(loop, Qt::Key_F5, Qt::AltModifier);
    QVERIFY(idle(loop));
    QVERIFY(!boxes.openBox());
    QVERIFY(started(loop));
    // Alt+F4 while timing.
    key(loop, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(idle(loop));
    QVERIFY(!boxes.openBox());
    QCOMPARE(loop.describe(), QStringList{QStringLiteral("1/1:0:S")});
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
}

void TestStopwatchKeys::quitEndsTheAlreadyPresentBox()
{
    StopwatchLoop loop(QStringLiteral("SS_AT"), plain(3), StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    loop.open().store(1, 2, 0, loop.now(), EventBits::START_BIT_FLAG);
    QVERIFY(closeBibEntry(loop));
    key(loop, Qt::Key_F4);
    QVERIFY(loop.waitForEntry("txtRun"));
    key(loop, Qt::Key_Backspace);
    type(loop, QStringLiteral("2"));
    key(loop, Qt::Key_Return);
    QVERIFY(boxes.waitForOpenBox());
    // Another key asks again.
    boxes.press(Qt::Key_F4);
    QVERIFY(boxes.waitForOpenBox());
    QThread *thread = loop.worker().thread();
    emit loop.worker().quit();
    QVERIFY(AppTest::waitForThread(*thread, 5000));
    QCOMPARE(loop.race().currentRun(), 1u);
}

void TestStopwatchKeys::heatsFollowEachOtherAndReopened()
{
    StopwatchLoop loop(QStringLiteral("SS_AB"), [](PrgSimpleStopwatch &program, RunningRace &race) {
        plain(1)(program, race);
        program.isHandleBibNumber = true;
    }, StopwatchLoop::Page::Timing);
    QVERIFY(ready(loop));
    AppTest::BoxDriver boxes(loop.open().open().fixture());
    QVERIFY(closeBibEntry(loop));
    QVERIFY(started(loop));
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(2));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    // The next heat: asked as a heat; it has no events yet.
    key(loop, Qt::Key_F1);
    const QPointer<QQuickItem> box = boxes.waitForOpenBox();
    QVERIFY(box);
    QVERIFY(box->property("headerText").toString().contains(QStringLiteral("Set next heat")));
    boxes.press(Qt::Key_F2);
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::RESET_STATE));
    QVERIFY(closeBibEntry(loop));
    QCOMPARE(loop.worker().currentBibNumber.load(), 2u);
    QCOMPARE(savedInt(loop.race(), "CurrentBibNumber"), 2);
    QVERIFY(started(loop));
    QCOMPARE(loop.describe(), (QStringList{QStringLiteral("1/1:0:S"), QStringLiteral("1/1:65535:P#1"),
                                           QStringLiteral("2/1:0:S")}));

    // Closed and opened again from its file: heat 2 runs on, and its stop
    // ends it.
    QVERIFY(loop.reopen());
    QVERIFY(closeBibEntry(loop));
    QCOMPARE(loop.status(), int(SSEnum::RUNNING_STATE));
    QCOMPARE(loop.worker().currentBibNumber.load(), 2u);
    auto *status = loop.timingPage()->findChild<QQuickItem *>(QStringLiteral("stopwatchStatus"));
    QVERIFY(status);
    DRAVO_TRY_COMPARE(status->property("text").toString(), QStringLiteral("RUNNING"));
    loop.press(STOP_LINE, 10 * SECOND);
    QVERIFY(loop.waitForEvents(4));
    DRAVO_TRY_COMPARE(loop.status(), int(SSEnum::STOPPED_STATE));
    QCOMPARE(loop.describe(2), (QStringList{QStringLiteral("2/1:0:S"), QStringLiteral("2/1:65535:P#1")}));
}

template struct DravoTest::Registration<TestStopwatchKeys>;

#include "tst_stopwatchkeys.moc"
