// The dual timer's running-time pass on a stepped clock: the started
// tracks' times, the gap to a stopped partner, a held lap that stands the
// time and shows the partner's gap to it, the end of the hold, the base
// times of the total display, and the couples' maximum-gap words.

#include "testmain.h"

#include "openrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/lanetimers.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr qint64 SECOND = 50000;
// 3000 whole days of 86400 * 50000 = 4320000000 ticks, plus ten hours. Starts set a few seconds
// before NOW therefore stay on the same day.
constexpr qint64 NOW = 3000 * qint64(4320000000) + 10 * 3600 * SECOND;
constexpr int RED = PrgBaseDual::TRACK_RED;
constexpr int BLUE = PrgBaseDual::TRACK_BLUE;

// setTrack() turns Running into a lane counter of 50 and Expired into a counter of 0. Idle leaves
// the timer untouched, so it relies on cleanup() having stopped it after the row before.
enum class Hold { Idle, Running, Expired };

// Tracks 1 and 2 of couple A; tracks 3 and 4 stay empty.
struct Track
{
    // Seconds since its start; none: no start event.
    boost::optional<qint64> startedAgo;
    // Independent of startedAgo: stoppedAt() has a start event but leaves this false.
    bool started = false;
    int status = DTEnum::RESET_STATE;
    boost::optional<TrackPassage> passage;
    qint64 baseTime = 0;
    Hold hold = Hold::Idle;
};

// The rows fill this by position and leave out trailing fields, so a new field belongs at the end
// with a default, or the existing rows shift.
struct PassCase
{
    Track one;
    Track two;
    int displayMode = Vek3Enum::SHOW_MANCHE;
    int outFlags = 0;
    bool raceFlag = true;
    int maxGapWord = 0;
};

// What the pass leaves: none for an empty text.
struct Shown
{
    // Values are in ticks; onePass() turns them into text before comparing.
    boost::optional<qint64> time1;
    boost::optional<qint64> time2;
    boost::optional<qint64> gap1;
    boost::optional<qint64> gap2;
    int maxGapWord = 0;
};

Track running(qint64 secondsAgo)
{
    Track track;
    track.startedAgo = secondsAgo;
    track.started = true;
    track.status = DTEnum::RUNNING_STATE;
    return track;
}

// The start lies one second further back than the passage: stoppedAt(10) started 11 s ago and
// passed at 10 s. A pass that measured the stopped partner by the clock would be off by one second
// in the gap.
Track stoppedAt(qint64 seconds)
{
    Track track;
    track.startedAgo = seconds + 1;
    track.status = DTEnum::STOPPED_STATE;
    track.passage = TrackPassage{false, 4, seconds * SECOND};
    return track;
}

// Takes the track by value and returns the changed copy, so the builders nest, as in
// withBase(holding(running(9), 5, Hold::Running), 1).
Track holding(Track track, qint64 passageSeconds, Hold hold)
{
    track.passage = TrackPassage{true, 2, passageSeconds * SECOND};
    track.hold = hold;
    return track;
}

// The base adds to the held time too: a lap at 5 s with a base of 1 s counts as 6 s, so a partner
// running at 7 s shows a gap of 1 s.
Track withBase(Track track, qint64 seconds)
{
    track.baseTime = seconds * SECOND;
    return track;
}

boost::optional<qint64> secs(qint64 seconds)
{
    return seconds * SECOND;
}

} // namespace

// QTest keeps the row data in QVariants, which needs both types declared as metatypes, and the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PassCase)
Q_DECLARE_METATYPE(Shown)

class TestDualTimerRunningTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void onePass_data();
    void onePass();
    void nothingWithoutAWorker();

private:
    RunningRace &race() { return *m_open->race(); }
    PrgDualTimer &program() { return *race().prgDualTimer; }
    TimerSoftware &holdTimer(int lane) { return *LaneTimers::of(m_open->app(), lane); }
    void setTrack(int index, const Track &track);
    QString timeText(const boost::optional<qint64> &ticks);
    QString gapText(const boost::optional<qint64> &ticks);

    // The clock outlives every thread of the application.
    std::unique_ptr<SteppedTickClock> m_clock;
    // Members are destroyed in reverse order: the worker, which was given the program, goes before
    // the race, and the race before the clock.
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<DualTimerThread> m_worker;
};

void TestDualTimerRunningTime::initTestCase()
{
    m_clock = std::make_unique<SteppedTickClock>(NOW);
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("DT_CY"));
}

void TestDualTimerRunningTime::cleanupTestCase()
{
    m_open.reset();
    m_clock.reset();
}

void TestDualTimerRunningTime::init()
{
    // The gaps show in run 1.
    race().restoreCurrentRun(1);
    race().setBestTimeOfRuns(0);
    program().isRankingByChallenges = true;
    program().isUsePhaseBracket = false;
    // A new worker for each row starts without the texts, gaps and maximum-gap word of the row
    // before. No start() is called here: the test thread runs the pass itself.
    m_worker = std::make_unique<DualTimerThread>(&program(), nullptr);
    program().attachWorker(m_worker.get());
}

void TestDualTimerRunningTime::cleanup()
{
    // Detached before the worker is destroyed, so the program, which lives on to the next row,
    // keeps no pointer to it.
    program().attachWorker(nullptr);
    m_worker.reset();
    // The hold timers, race flags and message queue outlive the worker, so they are put back by
    // hand; otherwise a row's hold or messages would leak into the next one.
    for (int lane = 0; lane < LaneTimers::LANES; ++lane)
        holdTimer(lane).stop();
    for (std::atomic<bool> &flag : race().trackFlags)
        flag = false;
    while (Utils::takeMessage(DualTimerThread::QUEUE, 0)) {
    }
}

void TestDualTimerRunningTime::setTrack(int index, const Track &track)
{
    Entities::EntityPtr<Entities::Event> start;
    if (track.startedAgo) {
        start = Entities::EntityPtr<Entities::Event>::create();
        // With the clock standing at NOW, running(10) gets a start 500000 ticks back and reads as
        // exactly 10 s, with no tolerance needed in the comparisons.
        start->setTicks(boost::optional<qint64>(NOW - *track.startedAgo * SECOND));
        start->setRowIndex(index + 1);
    }
    // The one event is passed for both event arguments; without startedAgo both are null, which is
    // how tracks without a start are set up.
    m_worker->setTrackState(index, start, start, track.baseTime, track.passage);
    m_worker->trackStarted[std::size_t(index)] = track.started;
    m_worker->trackStatus[std::size_t(index)] = track.status;
    // A counter at 0 is expired but not stopped: the timer still reports isRunning() while
    // isCounting() is false. The pass has to tell these two states apart.
    TimerSoftware &timer = holdTimer(index);
    if (track.hold == Hold::Running)
        timer.counter() = 50;
    else if (track.hold == Hold::Expired)
        timer.counter() = 0;
}

QString TestDualTimerRunningTime::timeText(const boost::optional<qint64> &ticks)
{
    // A missing value becomes a null string, which compares equal to the empty text of a track
    // that shows nothing.
    if (!ticks)
        return QString();
    // The expected text comes from the same formatter, so a row states a time and not a layout.
    // The flags here have to match those of the running display.
    const uint format = Vek3Enum::TIME_PRECISION_DEC | Vek3Enum::QFMT_RUNNING | Vek3Enum::QLEFT_OVERWRITE
        | Vek3Enum::QRIGHT_OVERWRITE;
    return DateTime::displayOptionalTime(ticks, format, race().isOnlySeconds(), false, 0, false, nullptr);
}

QString TestDualTimerRunningTime::gapText(const boost::optional<qint64> &ticks)
{
    if (!ticks)
        return QString();
    // Differs from timeText() in QFMT_GAP alone, which replaces QFMT_RUNNING.
    const uint format = Vek3Enum::TIME_PRECISION_DEC | Vek3Enum::QFMT_GAP | Vek3Enum::QLEFT_OVERWRITE
        | Vek3Enum::QRIGHT_OVERWRITE;
    return DateTime::displayOptionalTime(ticks, format, race().isOnlySeconds(), false, 0, false, nullptr);
}

void TestDualTimerRunningTime::onePass_data()
{
    QTest::addColumn<PassCase>("pass");
    QTest::addColumn<Shown>("shown");

    const auto row = [](const char *name, PassCase pass, Shown shown) { QTest::newRow(name) << pass << shown; };
    const boost::none_t none = boost::none;

    row("track 1 alone", {running(10), Track()}, {secs(10), none, none, none});
    // 12 s against the partner's 10 s gives +2 s, shown on the running track's own side.
    row("partner stopped before: gap 1", {running(12), stoppedAt(10)}, {secs(12), none, secs(2), none});
    // 8 s against 10 s gives -2 s, and the text moves to the stopped partner's side.
    row("partner stopped later: gap 2 negative", {running(8), stoppedAt(10)}, {secs(8), none, none, secs(-2)});
    row("equal to the partner's time: no gap", {running(10), stoppedAt(10)}, {secs(10), none, none, none});
    // Track 1 holds a lap passed at 5 s; its base time counts in the gap.
    row("track 1 holding", {withBase(holding(running(9), 5, Hold::Running), 1), running(7)},
        {none, secs(7), none, secs(1)});
    row("the hold expires: the time runs again", {holding(running(9), 5, Hold::Expired), running(7)},
        {secs(9), secs(7), none, none});
    // 10 + 30 = 40 s and 10 + 20 = 30 s.
    row("total display adds the base times",
        {withBase(running(10), 30), withBase(running(10), 20), Vek3Enum::SHOW_TOTAL},
        {secs(40), secs(30), none, none});
    // The RED bit alone drops the base of both tracks, not just that of track 1.
    row("total display with a track out: no base",
        {withBase(running(10), 30), withBase(running(10), 20), Vek3Enum::SHOW_TOTAL, RED},
        {secs(10), secs(10), none, none});
    row("race flag off: nothing", {running(10), running(10), Vek3Enum::SHOW_MANCHE, 0, false}, {});
    // The maximum-gap word: kept while it holds the bit of the track whose
    // time shows behind, or ahead of, a stopped partner.
    row("partner running clears the other side's word",
        {running(10), Track(), Vek3Enum::SHOW_MANCHE, 0, true, BLUE}, {secs(10), none, none, none, 0});
    row("partner running keeps track 1's word", {running(10), Track(), Vek3Enum::SHOW_MANCHE, 0, true, RED},
        {secs(10), none, none, none, RED});
    row("ahead of the stopped partner: word kept", {running(12), stoppedAt(10), Vek3Enum::SHOW_MANCHE, 0, true, BLUE},
        {secs(12), none, secs(2), none, BLUE});
    row("behind the stopped partner: word cleared",
        {running(8), stoppedAt(10), Vek3Enum::SHOW_MANCHE, 0, true, BLUE}, {secs(8), none, none, secs(-2), 0});
}

void TestDualTimerRunningTime::onePass()
{
    QFETCH(PassCase, pass);
    QFETCH(Shown, shown);

    race().setDisplayMode(Vek3Enum::DisplayMode(pass.displayMode));
    m_worker->outFlagsA = pass.outFlags;
    m_worker->setMaxGapTrack(0, pass.maxGapWord);
    race().trackFlags[0] = pass.raceFlag;
    race().trackFlags[2] = pass.raceFlag;
    setTrack(0, pass.one);
    setTrack(1, pass.two);
    // A gap shown before, that the end of a hold clears.
    if (pass.one.hold == Hold::Expired) {
        // Makes sure there is a text to clear; without it the later comparison with an empty gap
        // would pass even if the pass cleared nothing.
        m_worker->showGap(1, SECOND);
        QVERIFY(!m_worker->gapTextOf(0).isEmpty());
    }

    program().showRunningTimes(0);

    QCOMPARE(m_worker->timeTextOf(0), timeText(shown.time1));
    QCOMPARE(m_worker->timeTextOf(1), timeText(shown.time2));
    QCOMPARE(m_worker->gapTextOf(0), gapText(shown.gap1));
    QCOMPARE(m_worker->gapTextOf(1), gapText(shown.gap2));
    QCOMPARE(m_worker->maxGapTrackOf(0), shown.maxGapWord);
    // Tracks 3 and 4 have no start: nothing.
    QCOMPARE(m_worker->timeTextOf(2), QString());
    QCOMPARE(m_worker->gapTextOf(3), QString());
    if (pass.one.hold == Hold::Expired) {
        // The pass reset the hold and released the passage.
        QVERIFY(!holdTimer(0).isRunning());
        // Releasing means the hold flag goes down while the passage itself stays, so it can still
        // be dereferenced here.
        QVERIFY(!m_worker->trackPassageOf(0)->hold);
    } else if (pass.one.hold == Hold::Running) {
        QVERIFY(holdTimer(0).isCounting());
        QVERIFY(m_worker->trackPassageOf(0)->hold);
    }
}

void TestDualTimerRunningTime::nothingWithoutAWorker()
{
    // init() attached the worker. setTrack() still reaches it through m_worker, so the state is
    // prepared but the program can't see it.
    program().attachWorker(nullptr);
    race().trackFlags[0] = true;
    setTrack(0, holding(running(9), 5, Hold::Expired));
    program().showRunningTimes(0);
    // The expired hold is left as it was, and so is the worker's state.
    QVERIFY(holdTimer(0).isRunning());
    QVERIFY(!holdTimer(0).isCounting());
    QVERIFY(m_worker->trackPassageOf(0)->hold);
    QCOMPARE(m_worker->timeTextOf(0), QString());
    // Nor without a race.
    PrgDualTimer alone;
    // This program was never given a race, so the pass has to return before it touches one, even
    // with a worker attached.
    alone.attachWorker(m_worker.get());
    alone.showRunningTimes(0);
    QVERIFY(holdTimer(0).isRunning());
    alone.attachWorker(nullptr);
}

template struct DravoTest::Registration<TestDualTimerRunningTime>;

#include "tst_dualtimerrunningtime.moc"
