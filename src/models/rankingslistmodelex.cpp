#include "models/rankingslistmodelex.h"

#include "app/utils.h"
#include "biz/athletesbiz.h"
#include "entities/athlete.h"
#include "entities/ranking.h"
#include "intake/handlerankingthread.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QMetaObject>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString HANDLE_RANKING_THREAD = QStringLiteral("HandleRanking thread");

// Unlocks a mutex that was locked by tryLock.
class Unlocker
{
public:
    explicit Unlocker(QMutex &mutex) : m_mutex(mutex) {}
    ~Unlocker() { m_mutex.unlock(); }
    Unlocker(const Unlocker &) = delete;
    Unlocker &operator=(const Unlocker &) = delete;

private:
    QMutex &m_mutex;
};

} // namespace

RankingsListModelEx::RankingsListModelEx(RunningRace *race, const QVariant &idRankingSet, bool isRealTime,
                                         bool isWithoutThreads, QObject *parent)
    : Biz::RankingsListModel(parent, [this] { return loadRanking(); }, false)
    , m_race(race)
    , m_idRankingSet(idRankingSet)
    , m_isRealTime(isRealTime)
{
    if (isWithoutThreads)
        return;
    m_worker = Utils::createWorker<HandleRankingThread>(HANDLE_RANKING_THREAD, race, this);
    connect(m_worker, &HandleRankingThread::rankingThreadFinished, this, &RankingsListModelEx::rankingThreadFinished);
    m_worker->thread()->start(QThread::InheritPriority);
}

RankingsListModelEx::~RankingsListModelEx()
{
    closeThread();
}

void RankingsListModelEx::closeThread()
{
    Utils::stopThread(&m_worker, true);
}

bool RankingsListModelEx::rankDisplay(Result &row, int displayMode)
{
    emit rankDisplayed(row.BibNumber, row.Run, row.LogicalChannel, displayMode);
    return true;
}

bool RankingsListModelEx::rankPurge(int bibNumber, int run, int logicalChannel, bool requestRanking, bool pause)
{
    Q_UNUSED(pause)
    if (rankingValid) {
        emit rankPurged(bibNumber, run, logicalChannel);
        if (requestRanking)
            redoRanking(false, false);
        return true;
    }
    if (!m_race || !m_race->isPcOnline())
        redoRanking(false, false);
    return false;
}

void RankingsListModelEx::redoRanking(bool isRefreshAthletes, bool isResetFilters)
{
    emit rankingRedone(isRefreshAthletes, isResetFilters);
    if (m_worker) {
        m_worker->requestRanking(isRefreshAthletes);
        return;
    }
    if (isRefreshAthletes)
        refreshAthleteTable();
    calcRanking(true);
}

void RankingsListModelEx::calcRanking(bool refreshImmediately, const std::atomic<bool> *terminated)
{
    Q_UNUSED(refreshImmediately)
    const auto stopped = [terminated] { return terminated && terminated->load(); };
    // One calculation at a time; a stopped one stops waiting for its turn.
    while (!m_copyMutex.tryLock(COPY_WAIT_MS)) {
        if (stopped())
            return;
    }
    const Unlocker unlock(m_copyMutex);
    if (stopped())
        return;
    const Entities::EntityList<Entities::Ranking> ranking = loadRanking();
    if (stopped())
        return;
    if (QThread::currentThread() == thread())
        takeRanking(ranking);
    else
        QMetaObject::invokeMethod(
            this, [this, ranking] { takeRanking(ranking); }, Qt::QueuedConnection);
}

Entities::EntityList<Entities::Ranking> RankingsListModelEx::loadRanking() const
{
    if (!m_idRankingSet.isValid())
        return {};
    return Biz::RankingsBiz().listRankAsList(Vek3Enum::ORDINAL, m_idRankingSet, int(Vek3Enum::QSTOP), rankingGroup(),
                                             false, false, false, boost::none, boost::none, false, false, false,
                                             false, false, false);
}

void RankingsListModelEx::takeRanking(const Entities::EntityList<Entities::Ranking> &ranking)
{
    QMutexLocker locker(&mutex());
    beginResetModel();
    rows() = ranking;
    rankingValid = true;
    endResetModel();
}

void RankingsListModelEx::refreshAthleteTable()
{
    QHash<QString, Entities::EntityPtr<Entities::Athlete>> table;
    if (m_race) {
        for (const auto &athlete : Biz::AthletesBiz().listFilter(m_race->getIdRace())) {
            if (athlete && athlete->getBibNumber())
                table.insert(QString::number(*athlete->getBibNumber()), athlete);
        }
    }
    QMutexLocker locker(&m_athletesMutex);
    m_athleteTable = table;
}

Entities::EntityPtr<Entities::Athlete> RankingsListModelEx::athleteOfBib(int bibNumber) const
{
    QMutexLocker locker(&m_athletesMutex);
    return m_athleteTable.value(QString::number(bibNumber));
}

bool RankingsListModelEx::getRankData(int position, RankingPtr &ranking) const
{
    QMutexLocker locker(&mutex());
    if (!isRow(position))
        return false;
    ranking = rows().at(position);
    return true;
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

void RankingsListModelEx::setRankRun(uint run)
{
    if (m_rankRun.exchange(run) != run)
        emit rankRunChanged();
}

void RankingsListModelEx::setRankResultType(Vek3Enum::RankDisplayMode value)
{
    if (m_rankResultType.exchange(value) != value)
        emit rankResultTypeChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
