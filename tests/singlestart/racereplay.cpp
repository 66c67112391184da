/*
 * Builds a repeatable race as a list of timed impulses, plays it into a running single-start
 * program and compares the outcome with its own calculation. The constructor opens the race, makes
 * the schedule and attaches watchers. feed() then steps the clock to each impulse and triggers the
 * generator, while the watchers, called from the events list and the ranking list, set atomic
 * marks per impulse. isIdle() reads those marks, together with the state of the two line workers
 * and their buffers, to pace feed() and to end settle(). check() belongs after a complete feed and
 * a successful settle(), since it expects a result for each athlete of the plan.
 */
#include "racereplay.h"

#include "singlestartfixture.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "biz/raweventsbiz.h"
#include "biz/rankingsbiz.h"
#include "entities/race.h"
#include "entities/ranking.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "intake/raweventslistmodel.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QQuickItem>
#include <QSet>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <random>

namespace RaceReplay {

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// 50 ticks.
constexpr qint64 MS = TICKS_PER_SECOND / 1000;
// The timing unit's resolution, 1/10000 s: the intake cuts every input to it.
constexpr qint64 UNIT = 5;
constexpr qint64 START_GAP = 15 * TICKS_PER_SECOND;
// The finish line's four channels: photocells and the stop key.
constexpr int FINISH_CHANNELS[] = {Vek3Enum::QSTOP_LINE, Vek3Enum::QLAP_LINE, Vek3Enum::QAUX_LINE,
                                   EventGenerator::EVT_GEN_TYPE_STOP_KEY};
// The last PEAK_SIZE finishes of each block of PEAK_EVERY come 20 ms apart: k 350 to 399, then 750
// to 799, and so on.
constexpr int PEAK_EVERY = 400;
constexpr int PEAK_SIZE = 50;

// Brings a time to a multiple of precisionStep. With a step of 500, 1234567 leaves a remainder of
// 67: the IAAF rule goes up to 1235000 for any remainder, a threshold of 250 stays at 1234500, and
// a threshold of 0 always cuts down.
qint64 roundedNet(qint64 net, const Rules &rules)
{
    // Also keeps a step of 0 away from the modulo below.
    if (rules.precisionStep <= 1)
        return net;
    const qint64 remainder = net % rules.precisionStep;
    net -= remainder;
    if (rules.iaafRule ? remainder > 0 : rules.roundingThreshold != 0 && remainder >= rules.roundingThreshold)
        net += rules.precisionStep;
    return net;
}

qint64 cut(qint64 ticks, const Rules &rules)
{
    return rules.cutsImpulses ? roundedNet(ticks, rules) : ticks;
}

// One clock for the whole process, started by the first call, so that marks set on different
// threads can be subtracted from each other.
qint64 nowNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

constexpr int IDLE_WAIT_MS = 60000;
// The name set on the timer of waitMs() and looked for by isReplayObject(); the two must stay the
// same.
const QString REPLAY_OBJECT = QStringLiteral("raceReplayWait");

// The CPU time of the calling thread alone: only differences between two calls on the same thread
// mean anything.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The replay's own CPU inside the road's calls, and its own wake-ups.
std::atomic<qint64> watcherCpuNs{0};
// Like watcherCpuNs, it is not reset between replays: figures() gives the total of the process so
// far.
std::atomic<long> ownWakeUps{0};

// Counts the calling thread's CPU while it lives as the watchers'.
class WatcherCpu
{
public:
    WatcherCpu()
        : m_start(threadCpuNs())
    {
    }
    // Runs on whichever thread the watcher was called on, hence the atomic sum. The object has to
    // end on the thread that made it.
    ~WatcherCpu() { watcherCpuNs += threadCpuNs() - m_start; }
    // A copy would count the same stretch of CPU twice.
    WatcherCpu(const WatcherCpu &) = delete;
    WatcherCpu &operator=(const WatcherCpu &) = delete;

private:
    qint64 m_start;
};

// Runs the event loop for that long.
void waitMs(int ms)
{
    // A nested loop instead of a sleep: signals and calls queued to this thread are still served
    // during the wait, and the road may need them to get on.
    QEventLoop loop;
    QTimer timer;
    timer.setObjectName(REPLAY_OBJECT);
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] {
        ++ownWakeUps;
        loop.quit();
    });
    timer.start(ms);
    loop.exec();
}

// Reads the rules from the race at each call, so the oracle follows the settings in force at that
// moment.
Rules rulesOf(const RunningRace &race)
{
    Rules rules;
    rules.precisionStep = race.timePrecisionStep();
    rules.roundingThreshold = race.timeRoundingThreshold();
    rules.iaafRule = race.isIaafRule();
    rules.cutsImpulses = race.isCronoCut();
    rules.rankType = int(race.rankType());
    // Every tie mode except TIE_FIRST_LOWER counts as higher bib first.
    rules.higherBibFirst = race.tieMode() != Vek3Enum::TIE_FIRST_LOWER;
    return rules;
}

} // namespace

bool isReplayObject(const QObject *object)
{
    return object && object->objectName() == REPLAY_OBJECT;
}

QDateTime raceStart()
{
    return QDateTime(QDate(2024, 9, 29), QTime(9, 0));
}

QVector<Impulse> schedule(const Plan &plan, qint64 startTicks)
{
    // The same plan and start ticks give the same impulses, which lets a replay on a reopened file
    // go on with the schedule of the one before. An added, removed or moved draw from this
    // generator changes everything drawn after it.
    std::mt19937 random(plan.seed);
    QVector<Impulse> impulses;
    impulses.reserve(2 * plan.athletes);
    // A few ticks apart from the round second, so that the net times have
    // every remainder to cut.
    std::uniform_int_distribution<qint64> jitterUnits(0, 2 * MS / UNIT);
    // 0 to 20 units of 5 ticks, so 0 to 100 ticks or at most 2 ms.
    const auto jitter = [&](std::mt19937 &from) { return UNIT * jitterUnits(from); };
    // Puts the whole schedule on the 5-tick grid, as all that is added later is a multiple of
    // UNIT. Off the grid, the intake's cut would change the ticks, and the stored event would no
    // longer be found under its impulse's time.
    startTicks = startTicks / UNIT * UNIT;
    for (int bib = 1; bib <= plan.athletes; ++bib)
        impulses.append({startTicks + bib * START_GAP + jitter(random), Vek3Enum::QSTART_LINE, false, false});

    // Needs at least one athlete. The first finish comes more than ten minutes after the last
    // start, so the list is in time order with all starts before all finishes.
    qint64 at = impulses.last().ticks + 10 * 60 * TICKS_PER_SECOND;
    // With the 15 s gaps of the ties, five finishes a second on average.
    std::exponential_distribution<double> normalGap(8.0);
    std::uniform_int_distribution<int> channel(0, 3);
    std::uniform_int_distribution<int> tieKind(0, 199);
    // With the default plan of 500 athletes and a burst of 100, the burst is k 250 to 349 and the
    // only peak, k 350 to 399, follows it directly.
    const int burstFrom = plan.athletes / 2;
    for (int k = 0; k < plan.athletes; ++k) {
        const bool inBurst = k >= burstFrom && k < burstFrom + plan.burst;
        // The burst wins where the two overlap.
        const bool inPeak = !inBurst && k % PEAK_EVERY >= PEAK_EVERY - PEAK_SIZE;
        qint64 gap;
        // The full second before the burst makes feed() wait for an idle road first. The others
        // share one second: 50000 / 100 = 500 ticks, or 10 ms. A burst of 0 never gets here, so
        // nothing is divided by it.
        if (inBurst)
            gap = k == burstFrom ? TICKS_PER_SECOND : TICKS_PER_SECOND / plan.burst;
        else if (inPeak)
            gap = 20 * MS;
        else
            gap = qint64(normalGap(random) * TICKS_PER_SECOND);
        // At least one unit, so no two finishes have the same ticks before any cut to the race's
        // precision.
        gap = qMax(UNIT, gap / UNIT * UNIT);
        // The starts are 15 s apart: a finish gap of 15 s ties two nets, one
        // a few ticks longer ties them once cut to the precision, or not.
        if (!inBurst && !inPeak) {
            // Each kind comes up once in 200 on average. The starts have their own jitter, so with
            // kind 0 the two nets can still lie up to 100 ticks apart before rounding.
            const int kind = tieKind(random);
            if (kind == 0)
                gap = START_GAP;
            else if (kind == 1)
                gap = START_GAP + jitter(random);
        }
        at += gap;
        // In the burst the channels take turns, so one channel gets an input every fourth finish:
        // every 40 ms with the default plan.
        const int physical = inBurst ? FINISH_CHANNELS[k % 4] : FINISH_CHANNELS[channel(random)];
        impulses.append({at, physical, true, inBurst, inPeak});
    }
    return impulses;
}

// Pairs the k-th start with the k-th finish by their order in the list alone, so the impulses must
// be in time order. The result has one entry per start; a start without a finish keeps net 0 and
// rank 0.
QVector<Expected> oracle(const QVector<Impulse> &impulses, const Rules &rules)
{
    QVector<qint64> starts;
    QVector<qint64> finishes;
    // The inputs are cut before the subtraction and the net is rounded after it, which can differ
    // from rounding the net alone. With step 500 and threshold 0, start 750060 and finish 1500540
    // are cut to 750000 and 1500500, net 750500; uncut, the net 750480 becomes 750000.
    for (const Impulse &impulse : impulses)
        (impulse.finish ? finishes : starts).append(cut(impulse.ticks, rules));
    QVector<Expected> expected(starts.size());
    QVector<int> order;
    for (int k = 0; k < finishes.size() && k < starts.size(); ++k) {
        expected[k].net = roundedNet(finishes[k] - starts[k], rules);
        order.append(k);
    }
    // Equal nets are ordered by bib, so no two entries compare equal and the order is fully
    // determined although std::sort is not stable.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (expected[a].net != expected[b].net)
            return expected[a].net < expected[b].net;
        return rules.higherBibFirst ? a > b : a < b;
    });
    // For nets 10, 10, 12 the ranks are 1, 1, 3 with COMPETITION, 1, 1, 2 with DENSE and 1, 2, 3
    // with any other type.
    int dense = 0;
    for (int place = 0; place < order.size(); ++place) {
        const bool tie = place > 0 && expected[order[place]].net == expected[order[place - 1]].net;
        dense += tie ? 0 : 1;
        int rank = place + 1;
        // Takes the rank of the place before, which already holds the first rank of its group, so
        // longer ties share it too.
        if (rules.rankType == Vek3Enum::COMPETITION && tie)
            rank = expected[order[place - 1]].rank;
        else if (rules.rankType == Vek3Enum::DENSE)
            rank = dense;
        expected[order[place]].rank = rank;
    }
    return expected;
}

// Wall-clock marks per impulse, written by the model's signals.
struct Replay::Latency
{
    explicit Latency(int count)
        : fed(new std::atomic<qint64>[count])
        , stored(new std::atomic<qint64>[count])
        , ranked(new std::atomic<qint64>[count])
        , size(count)
    {
        // Before C++20 a default-constructed atomic has no defined value. Zero stands for "not
        // happened yet" in all three arrays.
        for (int i = 0; i < count; ++i) {
            fed[i] = 0;
            stored[i] = 0;
            ranked[i] = 0;
        }
    }
    std::unique_ptr<std::atomic<qint64>[]> fed;
    std::unique_ptr<std::atomic<qint64>[]> stored;
    std::unique_ptr<std::atomic<qint64>[]> ranked;
    int size;
    // The impulses of each stored tick time (more than one when the race
    // cuts impulses to a precision coarser than their spacing). Read by the
    // writing threads: rebuilt under its mutex.
    QHash<qint64, QVector<int>> indexOfTicks;
    QMutex indexMutex;
    // Finish impulse of each bib and the net time it should show.
    QVector<int> finishOfBib;
    // Index bib - 1, as in finishOfBib.
    QVector<qint64> netOfBib;
    // The athlete of each impulse: the k-th start and the k-th finish are bib k's.
    QVector<int> bibOf;
    // Finishes fed and not yet seen ranked: without any, a change of the
    // ranking list is not looked through.
    std::atomic<int> unranked{0};
};

// The start ticks are read before a recovery moves the clock on, so a replay on a reopened file
// gets the schedule of the first one. This relies on m_clock being declared before m_startTicks.
Replay::Replay(const Plan &plan, const QString &raceFile, const QString &idRace)
    : m_plan(plan)
    , m_clock(std::make_unique<SteppedTickClock>(raceStart()))
    , m_startTicks(m_clock->now())
{
    RaceTest::RaceSpec spec;
    spec.idConfiguration = QStringLiteral("SI_TR");
    spec.raceFile = raceFile;
    spec.idRace = idRace;
    if (!raceFile.isEmpty()) {
        // Restarted after the last input it journaled.
        spec.beforeOpening = [this](Application &app) {
            app.setRaceRecovery(true);
            // Starting from the present time keeps the step below from being negative when the
            // journal is empty or holds only earlier ticks.
            qint64 last = m_clock->now();
            for (const auto &row : Biz::RawEventsBiz().list(false)) {
                if (row && row->getTicks())
                    last = qMax(last, *row->getTicks());
            }
            m_clock->advance(last - m_clock->now());
        };
    }
    m_open = std::make_unique<SingleStartTest::SingleStartRace>(spec);
    // A file passed in comes with the starting list of its first replay.
    if (raceFile.isEmpty()) {
        for (int bib = 1; bib <= plan.athletes; ++bib) {
            auto item = Entities::EntityPtr<Entities::StartingList>::create();
            item->setBibNumber(boost::optional<qint64>(bib));
            item->setRun(boost::optional<qint64>(1));
            if (!m_open->race().startingListModel->addElement(item))
                qWarning("a starting-list row was refused");
        }
    }
    // Comes before indexTicks(), which reads the race's rules and should find them as the program
    // has set them.
    if (!showRace())
        qWarning("the page did not load");

    m_impulses = schedule(plan, m_startTicks);
    m_latency = std::make_unique<Latency>(m_impulses.size());
    m_latency->finishOfBib.resize(plan.athletes);
    int finishes = 0;
    int starts = 0;
    // The counters serve first as index, then as bib. With 500 athletes impulse 500 is the first
    // finish: finishOfBib[0] becomes 500 and bibOf[500] becomes 1.
    for (int i = 0; i < m_impulses.size(); ++i) {
        if (m_impulses[i].finish)
            m_latency->finishOfBib[finishes] = i;
        m_latency->bibOf.append(m_impulses[i].finish ? ++finishes : ++starts);
    }
    // The watchers look impulses up in these tables, so the tables are filled before the watchers
    // are attached.
    indexTicks();
    watchStores();
    watchRankings();
}

// Used for the first opening and again by reopen(), so that a recalled race gets the same
// channels, hold-offs and edit times.
bool Replay::showRace()
{
    RunningRace &race = m_open->race();
    // The run of the starting-list rows made in the constructor and the one check() expects.
    race.setCurrentRun(1);
    // The timing unit's lines; no hold-off, so the burst's inputs on one
    // channel a few ms apart all count.
    race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART);
    race.holdoffTimes.update([](QMap<int, qint64> &holdoffs) {
        holdoffs.insert(Vek3Enum::QSTART_LINE, 0);
        for (int channel : FINISH_CHANNELS)
            holdoffs.insert(channel, 0);
    });
    for (int channel : FINISH_CHANNELS)
        race.physic2logic.insert(channel, Vek3Enum::QSTOP);

    PrgSingleStart &program = m_open->program();
    program.setIsStartAutoSearch(true);
    program.setStartEditTime(1);
    // Finishes stored at once, as at a mass finish: any edit window keeps
    // the line that long for every finish of a burst.
    program.setStopEditTime(0);
    QQuickItem *page = m_open->loadPage();
    // init is called by name through the meta-object system: if it is renamed, the compiler stays
    // silent and this returns false.
    if (!page || !QMetaObject::invokeMethod(&program, "init", Q_ARG(QObject *, page)))
        return false;
    race.realTimeRankingModel->redoRanking(false, false);
    return true;
}

// The watchers are taken off the models before the race closes and put on the ones found after it
// has opened again. The marks and m_fed are kept, so figures() and check() cover the time before
// and after. They are attached even when the page did not load.
bool Replay::reopen()
{
    unwatch();
    m_open->reopen();
    const bool shown = showRace();
    watchStores();
    watchRankings();
    return shown;
}

void Replay::unwatch()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_open->race().eventsModel->setAppendObserver(this, {});
}

// With the race's rules as the program set them.
void Replay::indexTicks()
{
    // Called again by feed() and check(), so that the keys and nets fit the rules of that moment.
    const Rules rules = rulesOf(m_open->race());
    {
        // The append observer reads this table on the writing threads and must not meet it half
        // built.
        QMutexLocker indexing(&m_latency->indexMutex);
        m_latency->indexOfTicks.clear();
        for (int i = 0; i < m_impulses.size(); ++i)
            m_latency->indexOfTicks[cut(m_impulses[i].ticks, rules)].append(i);
    }
    const QVector<Expected> expected = oracle(m_impulses, rules);
    m_latency->netOfBib.resize(expected.size());
    for (int bib = 0; bib < expected.size(); ++bib)
        m_latency->netOfBib[bib] = expected[bib].net;
}

// True when the marks, both lines and both input buffers agree that nothing is under way. The
// marks alone are not enough: a line may still be in its edit time after its event was stored.
bool Replay::isIdle(int before) const
{
    // Marks are only ever set, so the impulses found done stay done.
    const auto done = [this](int i) {
        // An impulse without a fed mark was not sent by this replay, for example because it was
        // journaled before a restart, and holds nothing up. A start needs only its stored event, a
        // finish its ranking row as well.
        return m_latency->fed[i] == 0
               || (m_latency->stored[i] != 0 && (!m_impulses.at(i).finish || m_latency->ranked[i] != 0));
    };
    // Goes on from where the last call stopped, so the polling in waitUntilIdle() does not walk
    // through the whole race each time.
    while (m_doneBefore < m_fed && done(m_doneBefore))
        ++m_doneBefore;
    if (m_doneBefore < qMin(before, m_fed))
        return false;
    // The lines back at their rest, their edit times over; the finish line
    // also rests in its bib entry once its field has the focus back (a
    // finish input ends that entry).
    PrgSingleStart &program = m_open->program();
    // A line without a worker holds nothing up.
    for (const SingleStartWorker *line : {static_cast<SingleStartWorker *>(program.startThread),
                                          static_cast<SingleStartWorker *>(program.stopThread)}) {
        const bool waiting = line && line->step() == 0 && line->isWaitingForMessage() && !line->isKeyEntryWaiting();
        const bool inBibEntry = line == program.stopThread && line->step() == 1 && line->isKeyEntryWaiting();
        if (line && !waiting && !inBibEntry)
            return false;
    }
    // Inputs may still lie here although both lines are at rest.
    return !RawEventsListModel::hasEvents(RawEventsListModel::START_BUFFER)
           && !RawEventsListModel::hasEvents(RawEventsListModel::STOP_BUFFER);
}

Replay::~Replay()
{
    // Must come first: the watchers use m_latency, which is declared after m_open and so destroyed
    // before it, while the race still exists.
    unwatch();
    m_open->program().closeThreads();
}

SingleStartTest::SingleStartRace &Replay::open()
{
    return *m_open;
}

QString Replay::raceFile() const
{
    return m_open->app().databaseFileName();
}

QString Replay::idRace() const
{
    return m_open->race().getIdRace().toString();
}

// An impulse counts as stored once the race file holds its event: the events
// list hears of it then, on the writing thread.
void Replay::watchStores()
{
    EventsListModelEx *events = m_open->race().eventsModel;
    Latency *latency = m_latency.get();
    events->setAppendObserver(this, [latency](int, const EventsListModelEx::EventPtr &event) {
        // Taken before the lock, so that waiting for the index does not count as latency of the
        // road.
        const qint64 now = nowNs();
        const WatcherCpu watching;
        if (!event->getTicks())
            return;
        QMutexLocker indexing(&latency->indexMutex);
        // One event marks one impulse. When two impulses were cut to the same ticks, the first
        // event marks the first of them and the second event the next.
        for (const int index : latency->indexOfTicks.value(*event->getTicks())) {
            // Set anew for each candidate, because a failed exchange writes the value it found
            // into it.
            qint64 unset = 0;
            if (latency->stored[index].compare_exchange_strong(unset, now))
                break;
        }
    });
}

// A finisher counts as ranked when the ranking list holds his row with the
// oracle's net time.
void Replay::watchRankings()
{
    RankingsListModelEx *rankings = m_open->race().realTimeRankingModel;
    // Stops in mid-range once no fed finish is waiting, which keeps the replay's own cost inside
    // the road's calls low.
    const auto scan = [this](int first, int last) {
        const WatcherCpu watching;
        for (int row = first; row <= last && m_latency->unranked > 0; ++row)
            noteRanked(row);
    };
    // A direct connection, so the mark is set inside the model's change and not whenever an event
    // loop gets to it.
    m_connections << QObject::connect(
        rankings, &QAbstractItemModel::rowsInserted, rankings,
        [scan](const QModelIndex &, int first, int last) { scan(first, last); }, Qt::DirectConnection);
    // A change of positions alone (every row's, when a finisher leads) says
    // nothing of who is in the list.
    const auto namesRows = [](const QVector<int> &roles) {
        // In Qt an empty role list means that any role may have changed.
        return roles.isEmpty() || roles.contains(RankingsListModelEx::BibNumberRole)
               || roles.contains(RankingsListModelEx::NetTimeRole)
               || roles.contains(RankingsListModelEx::LogicalChannelRole);
    };
    m_connections << QObject::connect(
        rankings, &QAbstractItemModel::dataChanged, rankings,
        [scan, namesRows](const QModelIndex &from, const QModelIndex &to, const QVector<int> &roles) {
            if (namesRows(roles))
                scan(from.row(), to.row());
        },
        Qt::DirectConnection);
    // For an empty list the last row is -1 and the scan does nothing.
    m_connections << QObject::connect(
        rankings, &QAbstractItemModel::modelReset, rankings,
        [scan, rankings] { scan(0, rankings->rowCount() - 1); }, Qt::DirectConnection);
}

void Replay::noteRanked(int row)
{
    RankingsListModelEx *rankings = m_open->race().realTimeRankingModel;
    const auto ranking = rankings->rowAt(row);
    if (!ranking || ranking->getLogicalChannel() != Vek3Enum::QSTOP)
        return;
    const int bib = int(ranking->getBibNumber());
    // A row whose net differs from the oracle's is left unmarked, so a wrong net shows up as a
    // finish that never gets ranked. The bib is checked first, as it serves as index.
    if (bib < 1 || bib > m_latency->finishOfBib.size() || ranking->getNetTime() != m_latency->netOfBib[bib - 1])
        return;
    const int index = m_latency->finishOfBib[bib - 1];
    qint64 unset = 0;
    // Only the call that sets the mark counts down, so a row that changes several times is counted
    // once. Rows of finishes not fed here leave the counter alone.
    if (m_latency->fed[index] != 0 && m_latency->ranked[index].compare_exchange_strong(unset, nowNs()))
        --m_latency->unranked;
}

// Sends each impulse at its due time on the wall clock while the race clock jumps straight to the
// impulse's ticks. The pace therefore shapes the load on the road, not the times it measures.
bool Replay::feed(int from, int to, const std::function<void(int)> &after)
{
    EventGenerator *generator = m_open->app().eventGenerator();
    indexTicks();
    QElapsedTimer wall;
    wall.start();
    // Due times add up from the last reset instead of being measured from the last impulse, so a
    // late one does not delay those after it.
    qint64 dueNs = 0;
    for (int i = from; i < to && i < m_impulses.size(); ++i) {
        const Impulse &impulse = m_impulses.at(i);
        if (i > from) {
            const qint64 gap = impulse.ticks - m_impulses.at(i - 1).ticks;
            const bool ownPace = impulse.inBurst || impulse.inPeak;
            if (gap >= TICKS_PER_SECOND) {
                // A long gap is idle time: skipped once the road has taken
                // everything before it.
                if (!waitUntilIdle(i))
                    return false;
                // Starts the due times afresh after the wait; otherwise the impulses that follow
                // would all count as late and go out at once.
                dueNs = wall.nsecsElapsed() + qint64(m_plan.longGapMs) * 1000000;
            } else if (!ownPace && m_plan.flowSpeedup == 0) {
                if (!waitUntilIdle(i))
                    return false;
                dueNs = wall.nsecsElapsed();
            } else {
                // One tick is 20000 ns. A gap of 6250 ticks is 125 ms, or 31.25 ms with a
                // flowSpeedup of 4; peaks and the burst are never sped up.
                dueNs += gap * (1000000000 / TICKS_PER_SECOND) / (ownPace ? 1 : qMax(1, m_plan.flowSpeedup));
            }
        }
        // Less than a millisecond, or a due time already past, is not waited for, but pending
        // events are still handled so that a dense burst does not starve this thread's loop.
        const qint64 remainingMs = (dueNs - wall.nsecsElapsed()) / 1000000;
        if (remainingMs >= 1)
            waitMs(int(remainingMs));
        else
            QCoreApplication::processEvents();
        // Has to come before the generator's calls, so that the input is made at the impulse's own
        // time.
        m_clock->advance(impulse.ticks - m_clock->now());
        // Counted up before the fed mark is set, since noteRanked() counts down only after seeing
        // that mark. The other way round the counter could drop too early and the scans would
        // stop.
        if (impulse.finish && m_latency->fed[i] == 0)
            ++m_latency->unranked;
        // Set before the generator's calls, because the watchers may run before those return.
        m_latency->fed[i] = nowNs();
        const qint64 generatorStart = threadCpuNs();
        generator->generateEvent(impulse.physicalChannel, true);
        generator->generateEvent(impulse.physicalChannel, false);
        m_generatorCpuNs += threadCpuNs() - generatorStart;
        // One past the highest impulse fed; feeding an earlier range again does not lower it.
        m_fed = qMax(m_fed, i + 1);
        if (after)
            after(i);
    }
    return true;
}

bool Replay::waitUntilIdle(int before) const
{
    QElapsedTimer idle;
    idle.start();
    while (!isIdle(before)) {
        if (idle.elapsed() >= IDLE_WAIT_MS)
            return false;
        // Runs the event loop between two looks, so that work queued to this thread can finish.
        waitMs(1);
    }
    return true;
}

// Looks every 20 ms. With a timeout of 0 it returns false without looking at all.
bool Replay::settle(int timeoutMs)
{
    QElapsedTimer wall;
    wall.start();
    const QString race = idRace();
    const auto pending = [&] {
        // Reading the journal from the database is left until the cheaper check in memory has
        // passed.
        if (!isIdle(m_fed))
            return true;
        // Inputs journaled before a restart, still to be taken.
        for (const auto &row : Biz::RawEventsBiz().list(false)) {
            if (row && row->getidRace() && row->getidRace()->getidRace().toString() == race
                && !(row->getFlag() & HandleEvents::CONFIRMED_FLAG))
                return true;
        }
        return false;
    };
    while (wall.elapsed() < timeoutMs) {
        if (!pending())
            return true;
        waitMs(20);
    }
    return false;
}

QString Replay::pending() const
{
    QStringList notStored;
    QStringList notRanked;
    for (int i = 0; i < m_fed; ++i) {
        if (m_latency->fed[i] == 0)
            continue;
        // A finish that lacks both marks is listed only as not stored.
        if (m_latency->stored[i] == 0)
            notStored << QString::number(i);
        else if (m_impulses.at(i).finish && m_latency->ranked[i] == 0)
            notRanked << QString::number(i);
    }
    PrgSingleStart &program = m_open->program();
    const auto stateOf = [](const SingleStartWorker *line) {
        return line ? QStringLiteral("step %1 %2 %3")
                          .arg(line->step())
                          .arg(line->isWaitingForMessage() ? "waiting" : "busy")
                          .arg(line->isKeyEntryWaiting() ? "in an entry" : "")
                    : QStringLiteral("gone");
    };
    Application &application = m_open->app();
    const HandleEvents *intake = application.handleEventsThread();
    const QString road = QStringLiteral("intake %1, race %2%3; ")
                             .arg(!intake ? "gone" : intake->isSuspended() ? "suspended" : "running")
                             .arg(application.getRunningRace() ? "open" : "closed")
                             .arg(application.raceRecovery() ? ", recovering" : "");
    // The args belong to the literal, not to road, and fill the placeholders by number, not by
    // place in the text: the first goes to %1, the fifth to %5. At most ten impulses of each kind
    // are named.
    return road
        + QStringLiteral("start line %5, stop line %6, buffers %7/%8; "
                          "%1 impulses not stored (%2), %3 finishes not ranked (%4)")
        .arg(notStored.size())
        .arg(notStored.mid(0, 10).join(QLatin1Char(',')))
        .arg(notRanked.size())
        .arg(notRanked.mid(0, 10).join(QLatin1Char(',')))
        .arg(stateOf(program.startThread))
        .arg(stateOf(program.stopThread))
        .arg(RawEventsListModel::hasEvents(RawEventsListModel::START_BUFFER))
        .arg(RawEventsListModel::hasEvents(RawEventsListModel::STOP_BUFFER));
}

// Compares the schedule's uncut ticks with the journal's and stops at the first one missing, even
// if later ones are there. With everything journaled it returns the number of impulses, and
// feeding from there does nothing.
int Replay::firstUnjournaled() const
{
    QSet<qint64> journaled;
    const QString race = idRace();
    for (const auto &row : Biz::RawEventsBiz().list(false)) {
        if (row && row->getTicks() && row->getidRace() && row->getidRace()->getidRace().toString() == race)
            journaled.insert(*row->getTicks());
    }
    int first = 0;
    while (first < m_impulses.size() && journaled.contains(m_impulses.at(first).ticks))
        ++first;
    return first;
}

// Compares three places separately: the stored events, the stored ranking rows and the list as
// shown. It collects every difference instead of stopping at the first.
QStringList Replay::check()
{
    QStringList faults;
    RunningRace &race = m_open->race();
    indexTicks();
    const QVector<Expected> expected = oracle(m_impulses, rulesOf(race));

    // Every impulse stored once, for the athlete the order of the line gives.
    QHash<qint64, int> storedTimes;
    const auto stored = Biz::EventsBiz().listFilter(race.getIdRace(), boost::none, boost::none);
    for (const auto &event : stored) {
        if (!event || !event->getTicks() || (event->getFlag() & EventBits::NOT_VALID_OR_ABSENT))
            continue;
        const QVector<int> candidates = m_latency->indexOfTicks.value(*event->getTicks());
        // Prefers an impulse of these ticks that has no event yet. When all have one, the first is
        // kept and its count goes to 2, so a doubled event is reported below.
        int index = candidates.isEmpty() ? -1 : candidates.first();
        for (const int candidate : candidates) {
            if (storedTimes.value(candidate) == 0) {
                index = candidate;
                break;
            }
        }
        if (index < 0) {
            faults << QStringLiteral("an event no impulse made: bib %1 at %2")
                          .arg(event->getBibNumber())
                          .arg(*event->getTicks());
            continue;
        }
        ++storedTimes[index];
        const Impulse &impulse = m_impulses.at(index);
        const int bib = m_latency->bibOf.at(index);
        const int channel = impulse.finish ? Vek3Enum::QSTOP : Vek3Enum::QSTART;
        if (event->getBibNumber() != bib || event->getLogicalChannel() != channel || event->getRun() != 1)
            faults << QStringLiteral("impulse %1 stored as bib %2 channel %3 run %4, not bib %5 channel %6")
                          .arg(index)
                          .arg(event->getBibNumber())
                          .arg(event->getLogicalChannel())
                          .arg(event->getRun())
                          .arg(bib)
                          .arg(channel);
    }
    // Finds lost impulses (0) as well as doubled ones. It starts at 0, so impulses fed before a
    // restart by an earlier replay are checked too.
    for (int i = 0; i < m_fed; ++i) {
        if (storedTimes.value(i) != 1)
            faults << QStringLiteral("impulse %1 stored %2 times").arg(i).arg(storedTimes.value(i));
    }

    // The stored Rankings rows.
    RankingsListModelEx &rankings = *race.realTimeRankingModel;
    Biz::RankingsBiz store;
    // Goes through all athletes of the plan, not only those fed: a partly fed race reports the
    // rest as missing.
    for (int bib = 1; bib <= m_plan.athletes; ++bib) {
        const auto row = store.getElement(rankings.idRankingSet(), bib, 1, int(Vek3Enum::QSTOP), boost::none);
        const qint64 net = expected.at(bib - 1).net;
        if (!row)
            faults << QStringLiteral("bib %1 has no Rankings row").arg(bib);
        else if (row->getNetTime() != net || row->getRankingNetTime() != net)
            faults << QStringLiteral("bib %1 stored net %2 / %3, oracle %4")
                          .arg(bib)
                          .arg(row->getNetTime())
                          .arg(row->getRankingNetTime())
                          .arg(net);
    }

    // The ranking list as QML reads it: by role name.
    const QHash<int, QByteArray> names = rankings.roleNames();
    // A reverse lookup by name: QHash gives 0 for a name it does not hold.
    const int bibRole = names.key("BibNumber");
    const int netRole = names.key("NetTime");
    const int rankRole = names.key("RankingPosition");
    const int channelRole = names.key("LogicalChannel");
    QSet<int> listed;
    for (int row = 0; row < rankings.rowCount(); ++row) {
        const QModelIndex index = rankings.index(row);
        if (rankings.data(index, channelRole).toInt() != Vek3Enum::QSTOP)
            continue;
        const int bib = rankings.data(index, bibRole).toInt();
        if (bib < 1 || bib > m_plan.athletes) {
            faults << QStringLiteral("the list shows bib %1").arg(bib);
            continue;
        }
        // A set, so a bib listed twice counts as one finisher.
        listed.insert(bib);
        const Expected &wanted = expected.at(bib - 1);
        const qint64 net = rankings.data(index, netRole).toLongLong();
        const int rank = rankings.data(index, rankRole).toInt();
        if (net != wanted.net || rank != wanted.rank)
            faults << QStringLiteral("the list shows bib %1 at rank %2 in %3, oracle rank %4 in %5")
                          .arg(bib)
                          .arg(rank)
                          .arg(net)
                          .arg(wanted.rank)
                          .arg(wanted.net);
    }
    if (listed.size() != m_plan.athletes)
        faults << QStringLiteral("the list shows %1 of %2 finishers").arg(listed.size()).arg(m_plan.athletes);
    return faults;
}

// Impulses without a mark are left out, so the vectors can be shorter than the number fed, and
// starts do not appear in toRanked. Both are sorted, so a percentile can be read by index.
Figures Replay::figures() const
{
    Figures figures;
    for (int i = 0; i < m_fed; ++i) {
        const qint64 fed = m_latency->fed[i];
        if (fed == 0)
            continue;
        if (m_latency->stored[i] != 0)
            figures.toStored.push_back(double(m_latency->stored[i] - fed) / 1e6);
        if (m_latency->ranked[i] != 0)
            figures.toRanked.push_back(double(m_latency->ranked[i] - fed) / 1e6);
    }
    std::sort(figures.toStored.begin(), figures.toStored.end());
    std::sort(figures.toRanked.begin(), figures.toRanked.end());
    figures.generatorCpu = double(m_generatorCpuNs) / 1e9;
    // This total and the wake-ups cover every replay of the process, while generatorCpu is this
    // one's alone.
    figures.watcherCpu = double(watcherCpuNs.load()) / 1e9;
    figures.ownWakeUps = ownWakeUps.load();
    return figures;
}

} // namespace RaceReplay
