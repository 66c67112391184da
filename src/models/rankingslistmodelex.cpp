/*
 * Keeps the rows of one ranking set in step with the database and shows them with positions, gaps
 * and athlete data. Changes are noted under m_controlMutex and wake a pool task, which reads the
 * list anew or relists only the changed bibs, then has the model's thread merge the result. Rows
 * change on that thread under mutex(), and signals for changed rows follow once the lock is
 * released. Positions are held beside the rows, because a relist can move a row without altering
 * it. Calculated rankings come in through copyRank and copySwimmingRank instead.
 */
#include "models/rankingslistmodelex.h"

#include "app/utils.h"
#include "biz/athletesbiz.h"
#include "database/databasepool.h"
#include "entities/athlete.h"
#include "entities/ranking.h"
#include "models/athleteslistmodelex.h"
#include "models/boardnotices.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "database/poolwait.h"
#include "models/groupslistmodelex.h"
#include "models/handlerankingthread.h"
#include "models/modelprogram.h"
#include "models/result.h"
#include "models/startinglistslistmodelex.h"
#include "orm/session.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString HANDLE_RANKING_THREAD = QStringLiteral("HandleRanking thread");
constexpr double PENALTY_EPSILON = std::numeric_limits<double>::epsilon();

// Tells penalties apart beyond rounding noise: 0.1 + 0.2 and 0.3 count as equal. The bound is
// absolute, so from 2 upwards, where neighbouring doubles lie further apart than this, any
// difference counts.
bool penaltyDiffers(double a, double b)
{
    return std::fabs(a - b) > PENALTY_EPSILON;
}

// The fields that both merges compare.
bool commonFieldsDiffer(const Entities::Ranking &a, const Entities::Ranking &b)
{
    return a.getBibNumber() != b.getBibNumber() || a.getRun() != b.getRun()
        || a.getLogicalChannel() != b.getLogicalChannel() || a.getHeat() != b.getHeat() || a.getSex() != b.getSex()
        || a.getLap() != b.getLap() || a.getNetTime() != b.getNetTime() || a.getEventIndex() != b.getEventIndex()
        || a.getRankingFlag() != b.getRankingFlag() || a.getFlag() != b.getFlag()
        || a.getRankingNetTime() != b.getRankingNetTime() || a.rank() != b.rank();
}

} // namespace

// A strict order for sorting: larger ticks come first and unset ones last. (5, 3) and (1, unset)
// give true, (3, 5) and (unset, 1) give false, and two unset values are equivalent.
bool lessOptionalTicks(const boost::optional<qint64> &a, const boost::optional<qint64> &b)
{
    return a && (!b || *a > *b);
}

RankingsListModelEx::RankingsListModelEx(RunningRace *race, const QVariant &idRankingSet, bool isRealTime,
                                         bool isWithoutThreads, QObject *parent)
    : Biz::RankingsListModel(parent, [this] { return loadRankingList(); }, false)
    , m_race(race)
    , m_isRealTime(isRealTime)
    , m_idRankingSet(idRankingSet)
{
    // A model made where the searches run outside forerunner mode ranks as
    // outside it too.
    m_isForerunner = race && race->isForerunnerEnabled() && !EventsListModelEx::OutsideForerunnerMode::active();
    // The filter needs its starting values before any thread below can read it.
    resetFilter();
    // A passive model (a printout's) must not take the race's sets away;
    // without a race there is no race file to clear.
    if (isWithoutThreads) {
        if (race && idRankingSet.isValid())
            service().clearRankingSet(idRankingSet);
        // A passive model has neither a worker nor a refresh task. redoRanking therefore
        // calculates on the caller's thread, and requests for a background reload are dropped.
        return;
    }
    if (race)
        service().clear();
    // Views of an active model hear of athletes added or edited while the
    // race is open; a passive one reads them when it is made.
    if (race && race->athletesModel && race->athletesModel->thread() == thread()) {
        // Direct, so the slot runs on whichever thread reports the change; onAthletesChanged
        // therefore locks and passes the work on to the model's thread. The connection is made
        // before follow() so that nothing reported from then on is missed.
        connect(&m_athletes, &AthletesByBib::bibsChanged, this,
                [this](const QSet<qint64> &bibs) { onAthletesChanged(bibs); }, Qt::DirectConnection);
        m_athletes.follow(race->athletesModel);
    }
    m_worker = Utils::createWorker<HandleRankingThread>(HANDLE_RANKING_THREAD, race, this);
    connect(m_worker, &HandleRankingThread::rankingThreadFinished, this, &RankingsListModelEx::rankingThreadFinished);
    if (race)
        connect(race, &RunningRace::isForerunnerEnabledChanged, this, &RankingsListModelEx::onForerunnerEnabledChanged);
    m_worker->thread()->start(QThread::InheritPriority);
    // Started last, when the members the loop uses are set. The loop occupies its pool thread
    // until closeThread ends it.
    m_refreshTask = QtConcurrent::run([this] { refreshLoop(); });
}

RankingsListModelEx::~RankingsListModelEx()
{
    // Both threads must be gone before the rows are cleared, since a reload still running would
    // merge into a model being destroyed.
    closeThread();
    try {
        clearRank();
    } catch (const std::exception &) {
        // The service has logged it; a model goes away all the same.
    }
}

// --- threads

void RankingsListModelEx::refreshLoop()
{
    QThread::currentThread()->setObjectName(m_isRealTime ? QStringLiteral("OnlineRefreshByThread")
                                                         : QStringLiteral("RefreshByThread"));
    // A pool thread keeps no connection to a race file that may close.
    struct DropConnection
    {
        ~DropConnection()
        {
            try {
                Dal_QxORM::removeDatabaseByThread();
            } catch (const std::exception &caught) {
                Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RankingsListModelEx::refreshLoop",
                                                   __FILE__, __LINE__);
            }
        }
    } dropConnection;
    for (;;) {
        // Sleeps until a request or closeThread wakes it. What is to be done is not in the wake
        // itself but in the members read below under the lock.
        m_requests.take(ULONG_MAX);
        QSet<int> changedBibs;
        KnownRows knownRows;
        bool whole = false;
        {
            QMutexLocker locker(&m_controlMutex);
            if (m_quit)
                return;
            // Swapped out whole, so that changes noted during the reload gather in empty
            // containers and are dealt with in the next round.
            changedBibs.swap(m_changedBibs);
            knownRows.swap(m_knownRows);
            // The flag outranks single bibs: if both were noted, one whole read covers them. A
            // wake with no bib noted also means the whole list.
            whole = std::exchange(m_wholeListChanged, false) || changedBibs.isEmpty();
        }
        reload(whole ? nullptr : &changedBibs, knownRows);
    }
}

// The caller holds m_controlMutex and has already noted what changed. Several requests may share
// one wake, because the loop takes everything noted so far in one go.
void RankingsListModelEx::wakeRefreshLocked()
{
    m_requests.clear();
    m_requests.wake();
}

void RankingsListModelEx::requestRanking()
{
    // Once the model is closing, or when it has no running refresh task, the request is dropped.
    QMutexLocker locker(&m_controlMutex);
    if (m_quit || m_refreshTask.isFinished())
        return;
    m_wholeListChanged = true;
    wakeRefreshLocked();
}

// Records the rows handed over with a change of a bib, or forgets them. It must be called before
// the bib is added to the changed set, or a first change would look like a repeated one. Example:
// bib 7 comes with rows, then without, then with rows again. The second call removes the rows and
// the third does not bring them back, so the reload reads bib 7 from the database.
void RankingsListModelEx::noteKnownRows(KnownRows &known, const QSet<int> &changed, int bibNumber,
                                        const KnownBibRows *rows)
{
    // A later change without its rows makes the earlier ones stale; rows
    // handed after such a change do not say what it took away, which the
    // set's highest channel kept from handed rows must know.
    const bool unknownBefore = changed.contains(bibNumber) && !known.contains(bibNumber);
    if (rows && !unknownBefore)
        known.insert(bibNumber, *rows);
    else
        known.remove(bibNumber);
}

// Notes one changed bib for the next reload. With wake false the bib only waits and goes along
// with a later request. Handed rows spare the reload from reading that bib; without them it is
// read from the database.
void RankingsListModelEx::requestRankingOf(int bibNumber, bool wake, const KnownBibRows *bibRows)
{
    // A change made inside a transaction reaches the refresh task's
    // connection only with its commit: a reload before it would read the
    // bib's old rows, and nothing would ask for them again.
    const bool deferred = Orm::Session::deferUntilClosed(this, [this] { requestDeferred(); });
    QMutexLocker locker(&m_controlMutex);
    if (deferred) {
        // Kept by thread, because the transaction belongs to the thread that opened it and
        // requestDeferred looks the bibs up by the same thread id. Other threads' changes are not
        // held back by it.
        QSet<int> &bibs = m_deferredBibs[QThread::currentThreadId()];
        noteKnownRows(m_deferredRows[QThread::currentThreadId()], bibs, bibNumber, bibRows);
        bibs.insert(bibNumber);
        return;
    }
    if (m_quit || m_refreshTask.isFinished())
        return;
    // Before the insert below: noteKnownRows must still see whether the bib had been noted
    // earlier.
    noteKnownRows(m_knownRows, m_changedBibs, bibNumber, bibRows);
    m_changedBibs.insert(bibNumber);
    if (wake)
        wakeRefreshLocked();
}

// Moves the bibs held back by this thread's transaction into the common set and wakes the loop,
// even for changes that came with wake false. It has to run on the thread that made the changes.
void RankingsListModelEx::requestDeferred()
{
    QMutexLocker locker(&m_controlMutex);
    // Taken out before the test for quitting, so that no entry outlives its transaction. A further
    // call on the same thread finds an empty set and returns.
    const QSet<int> bibs = m_deferredBibs.take(QThread::currentThreadId());
    const KnownRows known = m_deferredRows.take(QThread::currentThreadId());
    if (m_quit || m_refreshTask.isFinished() || bibs.isEmpty())
        return;
    // The rows are noted for all bibs before the bibs join m_changedBibs, as noteKnownRows
    // requires. A bib already waiting there without rows stays without them.
    for (const int bib : bibs) {
        const auto rows = known.constFind(bib);
        noteKnownRows(m_knownRows, m_changedBibs, bib, rows != known.cend() ? &*rows : nullptr);
    }
    m_changedBibs.unite(bibs);
    wakeRefreshLocked();
}

// Ends the refresh loop first and then the worker. Once the loop has finished, a second call skips
// the first part.
void RankingsListModelEx::closeThread()
{
    if (!m_refreshTask.isFinished()) {
        {
            QMutexLocker locker(&m_controlMutex);
            // Set under the mutex the loop reads it under, so the loop sees it at its next pass.
            // The lock is released before the wait; otherwise the loop could not take it to find
            // out that it should leave.
            m_quit = true;
            m_requests.clear();
            m_requests.wake();
        }
        // A reload in progress hands its rows over through this thread.
        Dal_QxORM::waitServingEvents(m_refreshTask);
    }
    Utils::stopThread(&m_worker, true);
}

// Reads the whole list on the calling thread, past the request queue. False means that the reading
// failed or that this model does not load its list this way.
bool RankingsListModelEx::refresh()
{
    return reload(nullptr);
}

// Reads the list, whole when changedBibs is null, and has it merged on the model's thread,
// returning after the merge. Exceptions are logged and turned into false, so the refresh loop
// survives a failed reading and goes on with the next request.
bool RankingsListModelEx::reload(const QSet<int> *changedBibs, const KnownRows &knownRows)
{
    if (m_isRealTime && runsHeatsOfLanes())
        return false;
    try {
        Dal::RelistedRanking reading;
        bool relisted = false;
        quint64 load = 0;
        {
            // Guards m_lastList and numbers the readings in the order they were made. It is let go
            // before the merge, which may have to wait for the model's thread.
            QMutexLocker copy(&m_copyMutex);
            reading = readRankingList(&m_lastList, changedBibs, &relisted, knownRows);
            load = ++m_lastLoad;
        }
        mergeOnModelThread(reading, relisted, load);
        // Only the list of the race's own set reports this; a model on another set refreshes
        // without the signal.
        if (m_race && m_idRankingSet == m_race->getIdRace())
            emit refreshAfterRank();
        return true;
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::RankingsListModelEx::reload", __FILE__,
                                           __LINE__);
        return false;
    }
}

// Brings a reading into the shown rows by the cheapest way that is still valid: the steps of a
// relist, a comparison prepared on this thread, or a full comparison on the model's thread. The
// lambda can capture locals by reference because the caller waits for it.
void RankingsListModelEx::mergeOnModelThread(const Dal::RelistedRanking &reading, bool relisted, quint64 load)
{
    const Entities::EntityList<Entities::Ranking> &list = reading.rows;
    const QVector<int> positions = reading.positions.size() == list.size() ? reading.positions : positionsOf(list);
    const QVector<int> leaders = leadersOf(positions);
    // The comparison of thousands of rows is worked out on this thread
    // against the rows shown now; the model's thread applies it if the rows
    // are still those (one buffer: any change since detached it). A relisted
    // reading knows its changes without one.
    Entities::EntityList<Entities::Ranking> basis;
    QVector<int> differing;
    if (!relisted) {
        {
            QMutexLocker locker(&mutex());
            basis = rows();
        }
        // Compared without the lock: basis shares the buffer of the rows, so a change made
        // meanwhile detaches the rows and leaves basis as it was.
        differing = differingRows(basis, list, &RankingsListModelEx::isRankingChanged);
    }
    // The rows replaced are freed on this thread: thousands of them move
    // when a finisher enters high, and the GUI thread has better to do.
    Entities::EntityList<Entities::Ranking> released;
    const auto apply = [&] {
        // Readings may reach the model's thread out of order. If 5 was shown first, 4 is older and
        // is dropped, or it would bring back outdated rows.
        if (load < m_shownLoad)
            return;
        m_shownLoad = load;
        // Only this thread changes the rows: what it finds here still holds below.
        bool stepwise = false;
        bool unchanged = false;
        {
            QMutexLocker locker(&mutex());
            // The steps of a relist describe the way from the reading just before it, so they fit
            // only if that one is what is shown. With m_mergedLoad 6, load 7 can be applied in
            // steps but load 8 cannot. A value of 0 means that the rows came from elsewhere or
            // were cleared.
            stepwise = relisted && m_mergedLoad != 0 && m_mergedLoad + 1 == load && positionsHold();
            unchanged = !relisted && rows().constData() == basis.constData() && rows().size() == basis.size();
        }
        // Let go before the rows change, or they would be copied.
        basis = {};
        // Neither shortcut fits, so the list is compared with the rows as they are now. updateList
        // takes the lock and sends the notices itself.
        if (!stepwise && !unchanged) {
            updateList(list, positions, &released);
            m_mergedLoad = load;
            return;
        }
        QVector<int> replaced;
        QVector<int> moved;
        {
            QMutexLocker locker(&mutex());
            if (stepwise) {
                moved = applyRelisted(reading, positions, &released);
            } else {
                replaced = applyMerge(list, differing, positions, &released, &moved);
            }
            m_leaders = leaders;
        }
        m_mergedLoad = load;
        // Sent after the lock is released, when rows, positions and leaders agree again, as views
        // answer these signals by reading the rows.
        notifyMerged(replaced, moved);
    };
    onModelThreadWaiting(apply);
}

// Runs work on the model's thread and returns when it is done. On that thread it is called
// directly, because a blocking queued call to one's own thread would deadlock.
void RankingsListModelEx::onModelThreadWaiting(const std::function<void()> &work)
{
    if (isModelThread())
        work();
    else
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

// Turns the shown rows into the new list by single removals and insertions, and returns the rows
// whose position or gaps must be read again. The caller holds mutex() and has checked
// positionsHold(), since the old positions are used by index.
QVector<int> RankingsListModelEx::applyRelisted(const Dal::RelistedRanking &reading, const QVector<int> &positions,
                                                Entities::EntityList<Entities::Ranking> *released)
{
    auto &shown = rows();
    // The steps change the rows in place: a copy would touch every row.
    // Each keeps the positions beside the rows for the views told of it.
    const Merging merging(*this);
    bool leaderChanged = false;
    // Backwards, so that a removal does not shift the indexes still to come. With A B C D and
    // removed 1 and 3, D goes first and then B, leaving A C.
    for (int k = reading.removed.size() - 1; k >= 0; --k) {
        const int i = reading.removed.at(k);
        leaderChanged = leaderChanged || m_positions.at(i) == 1;
        beginRemoveRows(QModelIndex(), i, i);
        released->append(std::move(shown[i]));
        shown.removeAt(i);
        m_positions.removeAt(i);
        endRemoveRows();
    }
    // These indexes belong to the new list and are taken in order, so each row lands at its final
    // place: inserting X at 0 into A C gives X A C.
    for (const int i : reading.inserted) {
        leaderChanged = leaderChanged || positions.at(i) == 1;
        beginInsertRows(QModelIndex(), i, i);
        shown.insert(i, reading.rows.at(i));
        m_positions.insert(i, positions.at(i));
        endInsertRows();
    }
    const QVector<int> moved = setPositions(m_positions, positions);
    if (!leaderChanged)
        return moved;
    // Every gap is counted from a leader.
    QVector<int> every(shown.size());
    // When a row at position 1 came or went, rows that kept their own position may still have a
    // new gap, so every row is returned for notice.
    std::iota(every.begin(), every.end(), 0);
    return every;
}

void RankingsListModelEx::onForerunnerEnabledChanged(bool value)
{
    // The exchange makes a repeated value cost nothing. In forerunner mode readRankingList returns
    // no rows, so this reload empties the list, and leaving the mode fills it again.
    if (m_isForerunner.exchange(value) != value)
        refresh();
}

// --- the ranking

bool RankingsListModelEx::keepsRanking() const
{
    return !ModelProgram::of(m_race).takesPartnerTimes();
}

// Declares the current ranking out of date and has it calculated anew, by the worker if there is
// one and otherwise at once on this thread. Until copyRows sets rankingValid again,
// getRankingCount gives 0.
void RankingsListModelEx::redoRanking(bool isRefreshAthletes, bool isResetFilters)
{
    emit rankingRedone(isRefreshAthletes, isResetFilters);
    rankingValid = false;
    isRankingRestart = true;
    if (isResetFilters)
        resetFilter();
    // The signal, the flags and the filter reset above apply even where the program keeps no
    // ranking here; only the calculation is left out.
    if (!keepsRanking())
        return;
    if (m_worker) {
        m_worker->requestRanking(isRefreshAthletes);
        return;
    }
    if (isRefreshAthletes)
        refreshAthleteTable();
    calcRanking(true);
}

// Marks the time in which a ranking set is replaced by raising the counter at its start and again
// at its end. With the counter at 4, a reading begun before the replacement later finds 5 or 6,
// and one begun during it at 5 finds 6 the next time. Either way the rows kept are not built on.
RankingsListModelEx::SetReplacement::SetReplacement(RankingsListModelEx &model)
    : m_model(model)
{
    ++m_model.m_setReplacements;
}

RankingsListModelEx::SetReplacement::~SetReplacement()
{
    ++m_model.m_setReplacements;
}

void RankingsListModelEx::clearRank()
{
    // Declared before the locker and so destroyed after it: the second count comes when rows and
    // stored set are both cleared.
    const SetReplacement replacement(*this);
    QMutexLocker locker(&mutex());
    const int count = rows().size();
    rankingValid = false;
    // A relist based on the rows being removed must no longer be applied in steps.
    m_mergedLoad = 0;
    // An empty model must not announce a removal, as the range would run from 0 to -1.
    if (count > 0)
        beginRemoveRows(QModelIndex(), 0, count - 1);
    m_positionsOf = {};
    rows().clear();
    m_positions.clear();
    if (count > 0)
        endRemoveRows();
    if (m_race && idRankingSet().isValid())
        service().clearRankingSet(idRankingSet());
}

bool RankingsListModelEx::isShowJumpingRace() const
{
    return ModelProgram::of(m_race).judgesPenalties();
}

bool RankingsListModelEx::runsHeatsOfLanes() const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program && program->runsHeatsOfLanes();
}

// Gathers the settings that shape the ranking query in one value, so that readRankingList can tell
// whether the kept list was made under the same ones. Without a race it falls back to ordinal
// ranks and ascending penalties.
RankingsListModelEx::RankOptions RankingsListModelEx::rankOptions() const
{
    RankOptions options;
    const Vek3Enum::RankDisplayMode type = m_rankResultType;
    const boost::optional<ShowJumpingRun> showJumping = showJumpingRun(0);
    options.rankType = m_race ? int(m_race->rankType()) : int(Vek3Enum::ORDINAL);
    options.penaltyDescending = m_race && m_race->penaltyOrder() == Vek3Enum::PENALTY_DESC;
    options.higherBibFirst = isTieFirstHigher();
    options.arrivalOrder = isTieArrivalOrder();
    options.byRun = m_isTakeOtherRun;
    options.byHeat = isShowJumpingRace();
    options.byChallenge = type == Vek3Enum::RANK_CHALLENGE_RUN || type == Vek3Enum::RANK_CHALLENGE_TOTAL;
    options.withoutNetTime = showJumping && showJumping->equalPenaltyEqualRank;
    options.heatsAbove99 = showJumping && showJumping->equalPenaltyEqualRankFirstPhase;
    return options;
}

// Without a race, ties put the higher bib first; arrival order then stays off. Both depend on the
// one tie mode, so at most one of them is true.
bool RankingsListModelEx::isTieFirstHigher() const
{
    return !m_race || m_race->tieMode() == Vek3Enum::TIE_FIRST_HIGHER;
}

bool RankingsListModelEx::isTieArrivalOrder() const
{
    return m_race && m_race->tieMode() == Vek3Enum::TIE_ARRIVAL_ORDER;
}

bool RankingsListModelEx::RankOptions::operator==(const RankOptions &other) const
{
    const auto fields = [](const RankOptions &o) {
        // Each option must be listed here. One left out could change without being noticed, and a
        // relist would then mix rows ranked under two settings.
        return std::tie(o.rankType, o.penaltyDescending, o.higherBibFirst, o.arrivalOrder, o.byRun, o.byHeat,
                        o.byChallenge, o.withoutNetTime, o.heatsAbove99);
    };
    return fields(*this) == fields(other);
}

bool RankingsListModelEx::ListQuery::operator==(const ListQuery &other) const
{
    // This equality decides whether kept rows may be built on, so whatever influences the query's
    // result belongs in it.
    return idSet == other.idSet && channel == other.channel && group == other.group && limit == other.limit
        && offset == other.offset && options == other.options;
}

RankingsListModelEx::ListQuery RankingsListModelEx::listQuery(const QVariant &idSet, int channel,
                                                              const boost::optional<int> &group) const
{
    ListQuery query;
    query.idSet = idSet;
    query.channel = channel;
    query.group = group;
    {
        QMutexLocker locker(&m_filterMutex);
        query.limit = m_rowLimit;
        query.offset = m_rowOffset;
    }
    query.options = rankOptions();
    return query;
}

// Runs the full query. readRankingList passes the same options to relistRanking, including the
// fixed false, but no limit or offset. The two calls must stay in step, or relisted rows would be
// ordered by other rules than rows read whole.
Entities::EntityList<Entities::Ranking> RankingsListModelEx::query(const ListQuery &q)
{
    const RankOptions &o = q.options;
    return Biz::RankingsBiz().listRankAsList(o.rankType, q.idSet, q.channel, q.group, o.penaltyDescending,
                                             o.higherBibFirst, o.arrivalOrder, q.limit, q.offset, o.byRun, o.byHeat,
                                             false, o.byChallenge, o.withoutNetTime, o.heatsAbove99);
}

// Passing no LastList leaves m_lastList untouched, so this reading neither uses nor disturbs what
// reload keeps.
Entities::EntityList<Entities::Ranking> RankingsListModelEx::loadRankingList()
{
    return readRankingList(nullptr, nullptr).rows;
}

// Reads the rows that the filter asks for. All groups or all channels are put together from one
// query per combination. A single channel takes one query, or a relist of the changed bibs when
// the kept list still fits. Given a LastList, the caller must hold the mutex guarding it; the
// result is then kept there for the next call.
Dal::RelistedRanking RankingsListModelEx::readRankingList(LastList *last, const QSet<int> *changedBibs,
                                                          bool *relisted, const KnownRows &knownRows)
{
    // Counted before anything is read: a replacement from here on makes
    // the rows kept unfit to build on.
    const quint64 replacements = m_setReplacements;
    // Taken out at once, so an exception or an early return leaves *last without a query and the
    // next reload reads everything again.
    LastList before;
    if (last)
        std::swap(before, *last);
    Dal::RelistedRanking result;
    const QVariant idSet = idRankingSet();
    // An empty list, not an error: the merge then removes all shown rows.
    if (m_isForerunner || !idSet.isValid())
        return result;
    Biz::RankingsBiz rankings;
    const boost::optional<int> group = rankingGroup();
    // Group -1 stands for every group, while an unset group means no restriction by group. For the
    // highest channel both come to the same, hence maxGroup.
    const bool everyGroup = group && *group == -1;
    const boost::optional<int> maxGroup = everyGroup ? boost::none : group;
    const auto readMaxChannel = [&] {
        const int highest = rankings.maxLogicalChannel(idSet, maxGroup);
        setMaxLogicalChannel(highest);
        return highest;
    };
    const int channel = int(rankLogicalChannel());
    const bool everyChannel = channel == Vek3Enum::QNO_LOGICAL_CHANNEL;
    // Needed here only for combined lists; the single-channel path below may be able to keep the
    // value it has.
    if (everyGroup || everyChannel)
        readMaxChannel();
    const auto append = [&](int c, const boost::optional<int> &g) { result.rows += query(listQuery(idSet, c, g)); };
    if (everyGroup) {
        GroupsListModelEx *groups = m_race ? m_race->groupsModel : nullptr;
        // Run 0 takes the groups of run 1. The groups are listed one after another, so positions
        // start again with each; leadersOf allows for several rows at position 1.
        const uint run = m_rankRun ? m_rankRun.load() : 1;
        for (int g = 0; groups && g < groups->count(run); ++g) {
            if (!everyChannel) {
                append(channel, g);
                continue;
            }
            for (int c : rankings.getLogicalChannelList(idSet, g))
                append(c, g);
        }
        return result;
    }
    if (!everyChannel) {
        const ListQuery wanted = listQuery(idSet, channel, group);
        // Without a place to keep the result, or for a part of the list, there is nothing to build
        // on later: one plain query does.
        if (!last || !wanted.isWholeList()) {
            readMaxChannel();
            result.rows = query(wanted);
            return result;
        }
        // Changed bibs must be named, the query must be the same in every field, and no set may
        // have been replaced since the kept list was read. Otherwise the list is read whole.
        const bool relistable =
            changedBibs && before.query && *before.query == wanted && before.setReplacements == replacements;
        QHash<int, Entities::EntityList<Entities::Ranking>> known;
        boost::optional<int> maxChannel;
        if (relistable) {
            for (auto k = knownRows.cbegin(); k != knownRows.cend(); ++k) {
                // Rows handed over before a replacement describe a set that is gone; such a bib is
                // read from the database instead.
                if (k->setReplacements == replacements)
                    known.insert(k.key(), k->rows);
            }
            maxChannel = keptMaxChannel(before, *changedBibs, known, maxGroup);
        }
        const bool maxKept = bool(maxChannel);
        if (maxKept)
            setMaxLogicalChannel(*maxChannel);
        else
            maxChannel = readMaxChannel();
        bool isRelisted = false;
        if (relistable) {
            const RankOptions &o = wanted.options;
            // Handed over whole: a relist changes the rows kept in place.
            result = rankings.relistRanking(o.rankType, idSet, channel, group, o.penaltyDescending, o.higherBibFirst,
                                            o.arrivalOrder, o.byRun, o.byHeat, false, o.byChallenge,
                                            o.withoutNetTime, o.heatsAbove99, std::move(before.list), *changedBibs,
                                            known);
            // A set replaced meanwhile may not agree with the rows kept.
            isRelisted = m_setReplacements == replacements;
        }
        if (!isRelisted) {
            // A kept maximum came from the rows just rejected, so it is read again; one already
            // read from the database is used as it is.
            if (maxKept)
                maxChannel = readMaxChannel();
            result = Dal::RelistedRanking{query(wanted), {}, {}, {}, {}};
        }
        if (relisted)
            *relisted = isRelisted;
        last->query = wanted;
        // The count from the start, not the present one: if a set was replaced during this
        // reading, the next comparison fails and the list is read whole.
        last->setReplacements = replacements;
        last->list = result;
        last->maxChannel = maxChannel;
        return result;
    }
    // Every channel for one group, or without a restriction. The channels are those of the whole
    // set, so a channel without rows in the group simply adds none.
    for (int c : rankings.getLogicalChannelList(idSet, boost::none))
        append(c, group);
    return result;
}

// Works out the highest channel without asking the database, or returns none if it can't. The
// value can only rise: with 3 kept, handed rows on channels 2 and 5 give 5, and a row on channel 1
// leaves 3. One changed bib without handed rows is enough for none, as it may have lost the
// highest row. Rows of other groups are passed over when a group is given.
boost::optional<int> RankingsListModelEx::keptMaxChannel(
    const LastList &before, const QSet<int> &changedBibs,
    const QHash<int, Entities::EntityList<Entities::Ranking>> &known, const boost::optional<int> &group)
{
    // A bib's handed rows are all its rows now: what it lost since the last
    // reload came with a change that handed none (noteKnownRows).
    if (!before.maxChannel)
        return boost::none;
    int highest = *before.maxChannel;
    for (const int bib : changedBibs) {
        const auto rows = known.constFind(bib);
        if (rows == known.cend())
            return boost::none;
        for (const Entities::EntityPtr<Entities::Ranking> &row : *rows) {
            if (row && (!group || row->getRankingGroup() == boost::optional<qint64>(*group)))
                highest = std::max(highest, int(row->getLogicalChannel()));
        }
    }
    return highest;
}

// --- merges

bool RankingsListModelEx::isRankingChanged(const Entities::Ranking &a, const Entities::Ranking &b)
{
    // Used for all but the swimming lists, which compare the common fields alone. A field left out
    // here can change in the database without its row being replaced on screen.
    return commonFieldsDiffer(a, b) || a.getCategory() != b.getCategory() || a.getChallenge() != b.getChallenge()
        || a.getRankingGroup() != b.getRankingGroup() || a.getEventTime() != b.getEventTime()
        || penaltyDiffers(a.getPenalty(), b.getPenalty())
        || penaltyDiffers(a.getRankingPenalty(), b.getRankingPenalty());
}

// Returns, in ascending order, the rows to replace within the length both lists share; longer or
// shorter ends are left to applyMerge. The same pointer in both lists means an unchanged row and
// saves the comparison. A null on either side, or on both, counts as different.
template <class Differs>
QVector<int> RankingsListModelEx::differingRows(const Entities::EntityList<Entities::Ranking> &shown,
                                                const Entities::EntityList<Entities::Ranking> &list, Differs differs)
{
    QVector<int> differing;
    const int common = std::min(shown.size(), list.size());
    for (int i = 0; i < common; ++i) {
        // A reload of changed bibs hands the other rows over as they were.
        if (list.at(i) == shown.at(i) && list.at(i))
            continue;
        if (!list.at(i) || !shown.at(i) || differs(*shown.at(i), *list.at(i)))
            differing.append(i);
    }
    return differing;
}

// Replaces the differing rows, then adds or removes rows at the end until the lengths agree. Going
// from 5 rows to 3 removes rows 4 and 3, and from 3 to 5 appends rows 3 and 4. The caller holds
// mutex() on the model's thread, and differing must have been worked out against exactly these
// rows, as it is applied by index.
QVector<int> RankingsListModelEx::applyMerge(const Entities::EntityList<Entities::Ranking> &list,
                                             const QVector<int> &differing, const QVector<int> &positions,
                                             Entities::EntityList<Entities::Ranking> *released, QVector<int> *moved)
{
    auto &shown = rows();
    // Read before m_positions is overwritten, since setPositions needs the old values at the end
    // to tell which rows moved.
    const QVector<int> before = shownPositions();
    // A view told of a row meanwhile reads its position: the rows up to
    // the list's length are the list's from the start.
    const Merging merging(*this);
    m_positions = positions;
    if (released)
        released->reserve(released->size() + differing.size());
    // Moved, not copied: each count change of a row made on another thread
    // costs this thread a cache miss, and half the list may move.
    for (const int i : differing) {
        if (released)
            released->append(std::move(shown[i]));
        shown[i] = list.at(i);
    }
    for (int i = shown.size(); i < list.size(); ++i) {
        beginInsertRows(QModelIndex(), i, i);
        shown.append(list.at(i));
        endInsertRows();
    }
    while (shown.size() > list.size()) {
        const int last = shown.size() - 1;
        if (released)
            released->append(shown.at(last));
        beginRemoveRows(QModelIndex(), last, last);
        shown.removeLast();
        endRemoveRows();
    }
    *moved = setPositions(before, positions);
    return differing;
}

template <class Differs>
QVector<int> RankingsListModelEx::merge(const Entities::EntityList<Entities::Ranking> &list, Differs differs,
                                        const QVector<int> &positions, QVector<int> *moved,
                                        Entities::EntityList<Entities::Ranking> *released)
{
    return applyMerge(list, differingRows(rows(), list, differs), positions, released, moved);
}

void RankingsListModelEx::updateList(const Entities::EntityList<Entities::Ranking> &list)
{
    // These rows come from no numbered reading, so the next relist must not be applied to them in
    // steps.
    m_mergedLoad = 0;
    updateList(list, positionsOf(list), nullptr);
}

// Compares and merges under one lock, so the rows can't change between the two. The replaced rows
// go to released, if given, for the caller to free.
void RankingsListModelEx::updateList(const Entities::EntityList<Entities::Ranking> &list,
                                     const QVector<int> &positions, Entities::EntityList<Entities::Ranking> *released)
{
    QVector<int> replaced;
    QVector<int> moved;
    {
        QMutexLocker locker(&mutex());
        replaced = merge(list, &RankingsListModelEx::isRankingChanged, positions, &moved, released);
        findLeaders();
    }
    notifyMerged(replaced, moved);
}

QVector<int> RankingsListModelEx::positionsOf(const Entities::EntityList<Entities::Ranking> &list)
{
    QVector<int> positions(list.size());
    for (int i = 0; i < list.size(); ++i)
        positions[i] = Entities::rankOf(list.at(i));
    return positions;
}

// The positions fit as long as m_positionsOf shares the buffer of the rows. Any change of the rows
// outside a merge detaches them, the addresses part and the positions count as stale. During a
// merge the flag stands in for this test.
bool RankingsListModelEx::positionsHold() const
{
    return (m_merging || m_positionsOf.constData() == rows().constData()) && m_positions.size() == rows().size();
}

int RankingsListModelEx::positionAt(int row) const
{
    // A merge that shrinks the list still shows the rows it removes.
    const bool held = m_merging ? row < m_positions.size() : positionsHold();
    // With 5 rows shrinking to 3, rows 3 and 4 are still there but have no entry any more, so they
    // answer with the rank stored in the row.
    return held ? m_positions.at(row) : Entities::rankOf(rows().at(row));
}

// For as long as it lives, the positions are taken as valid although the rows are changing.
// setPositions must run before it ends, because that ties the positions to the finished rows
// again; without it they would count as stale.
RankingsListModelEx::Merging::Merging(RankingsListModelEx &model)
    : m_model(model)
{
    // Parted from the rows, which change in place.
    m_model.m_positionsOf = {};
    m_model.m_merging = true;
}

RankingsListModelEx::Merging::~Merging()
{
    m_model.m_merging = false;
}

QVector<int> RankingsListModelEx::shownPositions() const
{
    return positionsHold() ? m_positions : positionsOf(rows());
}

// Stores the new positions and returns, in ascending order, the rows whose position changed. 1, 2,
// 3 against 1, 3, 4 gives rows 1 and 2. Rows beyond the shorter list are not reported, as their
// insertion or removal has been announced.
QVector<int> RankingsListModelEx::setPositions(const QVector<int> &before, const QVector<int> &positions)
{
    QVector<int> moved;
    const int common = std::min(before.size(), positions.size());
    for (int i = 0; i < common; ++i) {
        if (before.at(i) != positions.at(i))
            moved.append(i);
    }
    m_positions = positions;
    // Shares the buffer without copying the rows; this is the link that positionsHold tests.
    m_positionsOf = rows();
    return moved;
}

// Gives out a row whose rank is its shown position. A row with rank 4 now shown at 5 is handed out
// as a copy with rank 5, since the row itself is shared and must stay as it is. The copy is
// remembered, so asking again gives the same object until the position changes or the store is
// emptied.
RankingsListModelEx::RankingPtr RankingsListModelEx::handOut(const RankingPtr &row, int position) const
{
    // 0: a row that came without a position.
    const QVariant rank = row ? row->rank() : QVariant();
    if (!row || (rank.isValid() ? rank.toInt() == position : position == 0))
        return row;
    QMutexLocker locker(&mutex());
    // The entry holds the row: its address names no other row meanwhile.
    const auto found = m_handedOut.constFind(row.data());
    if (found != m_handedOut.constEnd() && found->position == position)
        return found->copy;
    // Emptied whole at the bound: entries keep rows alive that may have left the list long ago.
    // Copies already handed out stay valid with their holders.
    if (m_handedOut.size() >= HANDED_OUT_BOUND)
        m_handedOut.clear();
    const RankingPtr copy = row->copy();
    copy->setRank(position);
    m_handedOut.insert(row.data(), {row, position, copy});
    return copy;
}

RankingsListModelEx::RankingPtr RankingsListModelEx::shownRow(int row) const
{
    // If the positions don't fit the rows, the rank stored in the row is the one to trust.
    return positionsHold() ? handOut(rows().at(row), m_positions.at(row)) : rows().at(row);
}

void RankingsListModelEx::notifyMerged(const QVector<int> &replaced, const QVector<int> &moved)
{
    notifyReplaced(replaced);
    // A row replaced is announced whole already.
    QVector<int> movedOnly;
    // Both lists must be ascending for set_difference. Replaced 2 and moved 2, 3, 4 leave 3 and 4,
    // for which only position and gaps are announced.
    std::set_difference(moved.cbegin(), moved.cend(), replaced.cbegin(), replaced.cend(),
                        std::back_inserter(movedOnly));
    notifyReplaced(movedOnly, {RankingPositionRole, TimeGapRole, PenaltyGapRole});
}

// Sends one notice per unbroken run: 2, 3, 4, 7 becomes 2 to 4 and 7 to 7. The rows must be
// ascending, or runs would be split. Empty roles tell the views that everything may have changed.
void RankingsListModelEx::notifyReplaced(const QVector<int> &replaced, const QVector<int> &roles)
{
    // A finisher placed high moves every row below him, and a notice per row
    // made each view and proxy look at the list once per row.
    for (int first = 0; first < replaced.size();) {
        int last = first;
        while (last + 1 < replaced.size() && replaced.at(last + 1) == replaced.at(last) + 1)
            ++last;
        emit dataChanged(index(replaced.at(first)), index(replaced.at(last)), roles);
        first = last + 1;
    }
}

// Takes over a heat's ranking with its channel and first lane, resetting the bib, run and aux
// filter. Rows count as changed by the common fields only, so a new category or penalty alone
// replaces nothing.
void RankingsListModelEx::updateSwimmingList(const Entities::EntityList<Entities::Ranking> &list,
                                             uint rankLogicalChannel, uint laneOfFirst)
{
    QVector<int> replaced;
    {
        QMutexLocker locker(&mutex());
        {
            // Taken inside the rows' lock, as clearRank also does through idRankingSet. Code that
            // takes both must keep this order to avoid a deadlock.
            QMutexLocker filter(&m_filterMutex);
            m_rankBibNumber = 0;
            m_rankRun = 0;
            m_filterAux = boost::none;
        }
        rankedLogicalChannel = int(rankLogicalChannel);
        m_firstLane = laneOfFirst;
        m_mergedLoad = 0;
        QVector<int> moved;
        replaced = merge(
            list, [](const Entities::Ranking &a, const Entities::Ranking &b) { return commonFieldsDiffer(a, b); },
            positionsOf(list), &moved);
        if (!moved.isEmpty()) {
            // One notice spans the first to the last changed row, so only the ends matter and a
            // row listed twice does no harm.
            replaced += moved;
            std::sort(replaced.begin(), replaced.end());
        }
        findLeaders();
    }
    if (!replaced.isEmpty())
        emit dataChanged(index(replaced.first()), index(replaced.last()), {});
}

// --- rows

QVariant RankingsListModelEx::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    switch (role) {
    // These roles of the base model are kept empty here; sex and category are given through the
    // athlete roles below.
    case SexRole:
    case CategoryRole:
    case EventTimeRole:
    case RankingPenaltyRole:
    case RankingNetTimeRole:
        return QVariant();
    case RunRole: {
        const QVariant run = Biz::RankingsListModel::data(index, role);
        // In show jumping, runs above 99 are shown less 99: 100 reads as 1 and 101 as 2.
        // setRankRun converts the same way.
        return isShowJumpingRace() && run.toLongLong() > 99 ? QVariant(run.toLongLong() - 99) : run;
    }
    default:
        if (role < RankingPositionRole)
            return Biz::RankingsListModel::data(index, role);
    }
    QMutexLocker locker(&mutex());
    if (!isRow(row))
        return QVariant();
    const RankingPtr ranking = rows().at(row);
    if (!ranking)
        return QVariant();
    if (role == RankingPositionRole) {
        const int position = positionAt(row);
        // Position 0 marks a row without a place; its own rank is returned, which may be an
        // invalid value.
        return position != 0 ? QVariant(position) : ranking->rank();
    }
    if (role == TimeGapRole || role == PenaltyGapRole) {
        // A leader has an empty gap, whereas a row with no leader above it has none at all.
        // Otherwise the difference to the nearest leader counts: net times of 61500 and 60000 give
        // 1500.
        if (positionAt(row) == 1)
            return QString();
        const int above = leaderAbove(row);
        if (above < 0)
            return QVariant();
        const RankingPtr leader = rows().at(above);
        if (role == TimeGapRole)
            return qlonglong(ranking->getNetTime() - leader->getNetTime());
        return ranking->getPenalty() - leader->getPenalty();
    }
    if (role == GroupNameRole) {
        const auto group = ranking->getRankingGroup();
        GroupsListModelEx *groups = m_race ? m_race->groupsModel : nullptr;
        if (!group || !groups)
            return QVariant();
        locker.unlock();
        return groups->getGroupName(uint(ranking->getRun()), uint(*group));
    }
    // The starting list is asked without the rows' lock.
    locker.unlock();
    const auto athlete = getAthleteOfRanking(*ranking);
    switch (role) {
    case AthleteSexRole:
        // A value stored with the ranking comes before the athlete's, so it is shown even when no
        // athlete is found.
        return ranking->getSex() ? *ranking->getSex() : athlete ? athlete->getSex_() : QString();
    case AthleteCategoryRole:
        return ranking->getCategory() ? *ranking->getCategory() : athlete ? athlete->getCategory_() : QString();
    case BirthDateRole:
        return athlete && athlete->getBirthDate() ? QVariant(*athlete->getBirthDate()) : QVariant();
    default:
        break;
    }
    // An unknown bib gives empty text for the named roles, which a view can show directly; roles
    // beyond them stay invalid.
    if (!athlete)
        return role <= PenaltyGapRole ? QVariant(QString()) : QVariant();
    switch (role) {
    case SurnameRole:
        return athlete->getSurname_();
    case NameRole:
        return athlete->getName_();
    case AuxiliaryNameRole:
        return athlete->getAuxiliaryName_();
    case NationRole:
        return athlete->getNation_();
    case AthleteGroupNameRole:
        return athlete->getGroupName_();
    case ClubRole:
        return athlete->getClub_();
    case NotesRole:
        return athlete->getNotes_();
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RankingsListModelEx::roleNames() const
{
    QHash<int, QByteArray> roles = Biz::RankingsListModel::roleNames();
    // Roles are numbered on from RankingPositionRole in this order, so the list must match the
    // order of the role constants. An entry in the wrong place would give views another column's
    // data.
    const char *const names[] = {"RankingPosition", "Surname",  "Name",           "AuxiliaryName", "Nation",
                                 "Sex",             "BirthDate", "Category",      "AthleteGroupName",
                                 "GroupName",       "Club",     "Notes",          "TimeGap",       "PenaltyGap"};
    int role = RankingPositionRole;
    for (const char *name : names)
        roles.insert(role++, QByteArray(name));
    return roles;
}

void RankingsListModelEx::findLeaders()
{
    m_leaders = leadersOf(positionsHold() ? m_positions : positionsOf(rows()));
}

// Gives each row the nearest row above it at position 1, or -1. Positions 1, 2, 3, 1, 2 give -1,
// 0, 0, 0, 3; a leader gets the one before it, as its own row is noted only afterwards.
QVector<int> RankingsListModelEx::leadersOf(const QVector<int> &positions)
{
    QVector<int> leaders(positions.size());
    int leader = -1;
    for (int row = 0; row < positions.size(); ++row) {
        leaders[row] = leader;
        if (positions.at(row) == 1)
            leader = row;
    }
    return leaders;
}

int RankingsListModelEx::leaderAbove(int row) const
{
    // Rows changed outside a merge: search.
    if (m_leaders.size() != rows().size()) {
        for (int above = row - 1; above >= 0; --above) {
            if (rows().at(above) && positionAt(above) == 1)
                return above;
        }
        return -1;
    }
    return m_leaders.at(row);
}

bool RankingsListModelEx::getRankData(int position, RankingPtr &ranking) const
{
    QMutexLocker locker(&mutex());
    if (!isRow(position)) {
        // Cleared so that the caller does not go on with a row from an earlier call.
        ranking.clear();
        return false;
    }
    ranking = shownRow(position);
    return true;
}

int RankingsListModelEx::getRankingCount() const
{
    QMutexLocker locker(&mutex());
    if (!rankingValid)
        return 0;
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    // Such a list may hold rows of several channels (see resetFilter), so the count is asked of
    // the database for the highest channel instead of taking the number of rows.
    if (m_isRealTime && ModelProgram::of(m_race).startsFromList() && program
        && program->showsRankLap(TimingProgram::StartCode::SingleOnly))
        return int(Biz::RankingsBiz().count(idRankingSet(), maxLogicalChannel(), rankingGroup()));
    return rows().size();
}

bool RankingsListModelEx::setRankingFilter(const boost::optional<int> &group)
{
    {
        QMutexLocker locker(&m_filterMutex);
        if (m_rankingGroup == group)
            return false;
        m_rankingGroup = group;
    }
    isFilterChanged = true;
    // Asked for after the filter lock is released, and answered later by the refresh task;
    // returning true says that the group changed, not that the new rows are there.
    requestRanking();
    return true;
}

// --- the filter

void RankingsListModelEx::resetFilter()
{
    // Sets the members directly, so no change signals are sent. A real-time list with this kind of
    // lap display starts with every channel, others with the finish channel.
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    rankedLogicalChannel =
        (m_isRealTime && program && program->showsRankLap(TimingProgram::StartCode::SingleOnly))
        ? Vek3Enum::QNO_LOGICAL_CHANNEL
        : Vek3Enum::QSTOP;
    m_nandbit = ModelProgram::of(m_race).racesHeats() ? SWIMMING_NAND_MASK : NAND_MASK;
    m_rankRun = 1;
    m_rankBibNumber = 0;
    QMutexLocker locker(&m_filterMutex);
    m_filterAux = (program && program->ranksFirstStopOnly()) ? boost::optional<qint64>(1) : boost::none;
    m_rankingGroup = boost::none;
    m_isTakeOtherRun = false;
}

QVariant RankingsListModelEx::idRankingSet() const
{
    QMutexLocker locker(&m_filterMutex);
    return m_idRankingSet;
}

void RankingsListModelEx::setIdRankingSet(const QVariant &value)
{
    {
        QMutexLocker locker(&m_filterMutex);
        if (m_idRankingSet == value)
            return;
        m_idRankingSet = value;
    }
    // Emitted without the lock, so that a slot may read the property, which takes it.
    emit idRankingSetChanged();
}

boost::optional<int> RankingsListModelEx::rankingGroup() const
{
    QMutexLocker locker(&m_filterMutex);
    return m_rankingGroup;
}

void RankingsListModelEx::setRankingGroup(const boost::optional<int> &group)
{
    QMutexLocker locker(&m_filterMutex);
    m_rankingGroup = group;
}

QVariant RankingsListModelEx::rankGroup() const
{
    const boost::optional<int> group = rankingGroup();
    if (!group)
        return QVariant();
    // Groups count from 0 inside and from 1 outside: 0 is given out as 1. The -1 for every group
    // is passed through, and an unset group becomes an invalid value. setRankGroup reverses this.
    return *group == -1 ? -1 : *group + 1;
}

void RankingsListModelEx::setRankGroup(const QVariant &value)
{
    boost::optional<int> group;
    if (value.isValid())
        group = value.toInt() == -1 ? -1 : value.toInt() - 1;
    {
        QMutexLocker locker(&m_filterMutex);
        if (m_rankingGroup == group)
            return;
        m_rankingGroup = group;
    }
    emit rankGroupChanged();
}

void RankingsListModelEx::setRankRun(uint run)
{
    if (run == m_rankRun)
        return;
    // In show jumping, 100 is stored as 1 and 101 as 2, the numbers that data() shows for such
    // runs.
    m_rankRun = (isShowJumpingRace() && run >= 100) ? run - 99 : run;
    emit rankRunChanged();
}

void RankingsListModelEx::setRankLogicalChannel(uint channel)
{
    if (int(channel) == rankedLogicalChannel)
        return;
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    {
        QMutexLocker locker(&m_filterMutex);
        // The aux value follows the channel: it is 1 only on the finish channel of a program that
        // ranks the first stop alone. Any other channel must drop it, or it would go on
        // restricting the search.
        m_filterAux = (program && program->ranksFirstStopOnly() && channel == uint(Vek3Enum::QSTOP))
            ? boost::optional<qint64>(1)
            : boost::none;
    }
    rankedLogicalChannel = int(channel);
    emit rankLogicalChannelChanged();
}

void RankingsListModelEx::setRankNandbit(uint value)
{
    // Exchange stores and compares in one step, so of two threads setting the same new value only
    // one emits the signal. The setters below work alike.
    if (m_nandbit.exchange(value) != value)
        emit rankNandbitChanged();
}

void RankingsListModelEx::setRankBibNumber(uint value)
{
    if (m_rankBibNumber.exchange(value) != value)
        emit rankBibNumberChanged();
}

void RankingsListModelEx::setRankResultType(Vek3Enum::RankDisplayMode value)
{
    if (m_rankResultType.exchange(value) != value)
        emit rankResultTypeChanged();
}

void RankingsListModelEx::setIsEnabled(bool value)
{
    if (m_isEnabled.exchange(value) != value)
        emit isEnabledChanged();
}

void RankingsListModelEx::setMaxLogicalChannel(int value)
{
    if (m_maxLogicalChannel.exchange(value) != value)
        emit maxLogicalChannelChanged();
}

void RankingsListModelEx::setIsTakeOtherRun(bool value)
{
    if (m_isTakeOtherRun.exchange(value) != value)
        emit isTakeOtherRunChanged();
}

boost::optional<qint64> RankingsListModelEx::filterAux() const
{
    QMutexLocker locker(&m_filterMutex);
    return m_filterAux;
}

// Builds the event search from the filter. The events model fills in its defaults first and the
// fields here then overwrite them, so initSearch must stay in front.
EventInfo RankingsListModelEx::rankingFilter() const
{
    EventInfo info;
    if (m_race && m_race->eventsModel)
        m_race->eventsModel->initSearch(info, false);
    info.bibNumber = m_rankBibNumber;
    info.logicalChannel = quint32(rankedLogicalChannel.load());
    info.run = m_rankRun;
    info.excludedFlags = m_nandbit;
    info.aux = filterAux();
    return info;
}

void RankingsListModelEx::setRowLimit(const boost::optional<int> &limit)
{
    QMutexLocker locker(&m_filterMutex);
    m_rowLimit = limit;
}

void RankingsListModelEx::setRowOffset(const boost::optional<int> &offset)
{
    QMutexLocker locker(&m_filterMutex);
    m_rowOffset = offset;
}

// --- athletes and the incremental queries

void RankingsListModelEx::refreshAthleteTable()
{
    // The followed rows' copies are taken as the athletes are read, so that
    // the read does not hold the race's athletes once more.
    m_athletes.replace(m_race ? Biz::AthletesBiz().listFilterWithoutRelations(
                           m_race->getIdRace(),
                           [this](const Entities::EntityPtr<Entities::Athlete> &athlete) {
                               return m_athletes.alike(athlete);
                           })
                              : Entities::EntityList<Entities::Athlete>());
}

Entities::EntityPtr<Entities::Athlete> RankingsListModelEx::athleteOfBib(int bibNumber) const
{
    return m_athletes.find(bibNumber);
}

Entities::EntityPtr<Entities::Athlete>
RankingsListModelEx::athleteLike(const Entities::EntityPtr<Entities::Athlete> &athlete) const
{
    return m_athletes.alike(athlete);
}

// Finds the bib under which the athlete is listed. From run 2 on, the starting list translates the
// run's bib into the old one; run 1, or a race without a starting list, uses the bib as it is.
int RankingsListModelEx::athleteBibOf(const Entities::Ranking &ranking) const
{
    const int bib = int(ranking.getBibNumber());
    const int run = int(ranking.getRun());
    StartingListsListModelEx *startingLists = m_race ? m_race->startingListModel : nullptr;
    return startingLists && run > 1 ? startingLists->getOldBibNumberRiduzorev(bib, run) : bib;
}

Entities::EntityPtr<Entities::Athlete> RankingsListModelEx::getAthleteOfRanking(const Entities::Ranking &ranking) const
{
    return athleteOfBib(athleteBibOf(ranking));
}

void RankingsListModelEx::onAthletesChanged(const QSet<qint64> &bibs)
{
    QMutexLocker locker(&m_athletesMutex);
    // Only the first change into an empty set queues a notice; later ones join it. An import of
    // many athletes thus leads to one pass over the rows, not one per athlete.
    const bool scheduled = !m_changedAthletes.isEmpty();
    m_changedAthletes += bibs;
    if (!scheduled)
        QMetaObject::invokeMethod(this, [this] { notifyAthleteRows(); }, Qt::QueuedConnection);
}

void RankingsListModelEx::notifyAthleteRows()
{
    QSet<qint64> bibs;
    {
        QMutexLocker locker(&m_athletesMutex);
        bibs.swap(m_changedAthletes);
    }
    Entities::EntityList<Entities::Ranking> shown;
    {
        QMutexLocker locker(&mutex());
        // A shared copy of the list: no row is copied, and the loop below can run without the
        // lock.
        shown = rows();
    }
    // The starting list is asked without the rows' lock; the rows change on
    // this thread only.
    QVector<int> changed;
    for (int row = 0; row < shown.size(); ++row) {
        if (shown.at(row) && bibs.contains(athleteBibOf(*shown.at(row))))
            changed.append(row);
    }
    // Only the athlete roles are announced, so views keep times and positions. The rows were
    // gathered in ascending order, as notifyReplaced needs.
    notifyReplaced(changed, {SurnameRole, NameRole, AuxiliaryNameRole, NationRole, AthleteSexRole, BirthDateRole,
                             AthleteCategoryRole, AthleteGroupNameRole, ClubRole, NotesRole});
}

void RankingsListModelEx::copyRank(const Entities::EntityList<Entities::Ranking> &list)
{
    // The list is captured by value, so the call holds its own share of it while the model's
    // thread does the work.
    copyRows("Wenlo::Vek3::UI::RankingsListModelEx::copyRank", [this, list] { updateList(list); });
}

void RankingsListModelEx::copySwimmingRank(const Entities::EntityList<Entities::Ranking> &list, uint rankLogicalChannel,
                                           uint laneOfFirst)
{
    copyRows("Wenlo::Vek3::UI::RankingsListModelEx::copySwimmingRank",
             [this, list, rankLogicalChannel, laneOfFirst] { updateSwimmingList(list, rankLogicalChannel, laneOfFirst); });
}

void RankingsListModelEx::announceNewRanking()
{
    if (m_race)
        BoardNotices::installed().rankingRenewed(*m_race, *this);
}

// Puts calculated rows into the model from any thread. m_copyMutex keeps reload from reading a
// list meanwhile. The ranking counts as valid, and the boards are told, only after apply has
// succeeded; an exception is logged and leaves rankingValid as it was.
void RankingsListModelEx::copyRows(const char *operation, const std::function<void()> &apply)
{
    try {
        QMutexLocker copy(&m_copyMutex);
        onModelThreadWaiting(apply);
        rankingValid = true;
        announceNewRanking();
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), operation, __FILE__, __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
