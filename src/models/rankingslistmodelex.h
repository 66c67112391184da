#pragma once
// The rankings models in least form: the rows of one ranking set of the
// open race, read with their positions from the race database (the stop
// channel, in ranking order), the run and display mode the ranking is for,
// and its ranking worker on the "HandleRanking thread" (none for a passive
// model). A calculation reloads the set's rows; it does not compute them from
// the events yet. The real-time flag is the one that the race parameters
// set.
//
// Thread rules: the rows live on the GUI thread; a calculation runs on any
// thread, holds the copy mutex for its whole run and hands its rows to the
// GUI thread (queued), so a view never sees a row count it was not told
// of. getRankData, the ranking-available flag, the group filter and the
// properties may be read from any thread. redoRanking from any thread;
// closeThread on the GUI thread (it waits, processing events).

#include "biz/rankingslistmodel.h"
#include "entities/vek3enum.h"

#include <QHash>
#include <QMutex>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Athlete;
} // namespace Entities
namespace UI {

class HandleRankingThread;
struct Result;
class RunningRace;

class RankingsListModelEx : public Biz::RankingsListModel
{
    Q_OBJECT
    Q_PROPERTY(uint rankRun READ rankRun WRITE setRankRun NOTIFY rankRunChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankDisplayMode rankResultType READ rankResultType WRITE
                   setRankResultType NOTIFY rankResultTypeChanged)
public:
    using RankingPtr = Entities::EntityPtr<Entities::Ranking>;

    // A tick of the wait for the copy mutex, in which a stopped calculation
    // gives up.
    static constexpr int COPY_WAIT_MS = 10;

    // isRealTime: the race's real-time list, whose worker sets its run and
    // display mode before each run. isWithoutThreads: a passive model.
    RankingsListModelEx(RunningRace *race = nullptr, const QVariant &idRankingSet = QVariant(),
                        bool isRealTime = false, bool isWithoutThreads = false, QObject *parent = nullptr);
    ~RankingsListModelEx() override;

    // Computes the ranking; stops early once *terminated is set (and then
    // leaves the ranking as it was). refreshImmediately is not used yet.
    void calcRanking(bool refreshImmediately, const std::atomic<bool> *terminated = nullptr);
    // Recomputes the ranking: through the ranking worker, or at once for a
    // passive model. isResetFilters is not used yet.
    void redoRanking(bool isRefreshAthletes = true, bool isResetFilters = true);
    // Reloads the race's athletes by bib.
    void refreshAthleteTable();
    Entities::EntityPtr<Entities::Athlete> athleteOfBib(int bibNumber) const;
    // The row at the 0-based position; false outside the rows.
    bool getRankData(int position, RankingPtr &ranking) const;
    // Stops the ranking worker and waits for it; a later redo calculates at once.
    void closeThread();

    QVariant idRankingSet() const { return m_idRankingSet; }
    bool isRealTime() const { return m_isRealTime; }
    // The rows hold a finished calculation.
    bool isRankingValid() const { return rankingValid; }
    // The start group the ranking is for (0-based); none: every group.
    boost::optional<int> rankingGroup() const;
    void setRankingGroup(const boost::optional<int> &group);
    uint rankRun() const { return m_rankRun; }
    void setRankRun(uint run);
    Vek3Enum::RankDisplayMode rankResultType() const { return m_rankResultType; }
    void setRankResultType(Vek3Enum::RankDisplayMode value);
    // Held by a calculation for its whole run.
    QMutex &copyMutex() { return m_copyMutex; }

    // --- what a changed event asks of the real-time ranking. No ranking is
    // computed here yet: a display answers that the ranking changed, a purge
    // purges only from a valid ranking and otherwise asks for a redo; both
    // are announced.
    bool rankDisplay(Result &row, int displayMode);
    bool rankPurge(int bibNumber, int run, int logicalChannel, bool requestRanking, bool pause);
    // The logical channel ranked; a changed stop is purged when isPurgeRanking.
    std::atomic<int> rankedLogicalChannel{Vek3Enum::QSTOP};
    std::atomic<bool> isPurgeRanking{true};

    std::atomic<bool> isRealTimeRanking{false};
    std::atomic<bool> rankingValid{false};

signals:
    // Each redo announces itself first.
    void rankingRedone(bool isRefreshAthletes, bool isResetFilters);
    void rankingThreadFinished();
    void rankDisplayed(int bibNumber, int run, int logicalChannel, int displayMode);
    void rankPurged(int bibNumber, int run, int logicalChannel);
    void rankRunChanged();
    void rankResultTypeChanged();

private:
    Entities::EntityList<Entities::Ranking> loadRanking() const;
    void takeRanking(const Entities::EntityList<Entities::Ranking> &ranking);

    RunningRace *const m_race;
    const QVariant m_idRankingSet;
    const bool m_isRealTime;
    HandleRankingThread *m_worker = nullptr;
    std::atomic<uint> m_rankRun{1};
    std::atomic<Vek3Enum::RankDisplayMode> m_rankResultType{Vek3Enum::RANK_RUN};
    mutable QMutex m_filterMutex;
    boost::optional<int> m_rankingGroup;
    QMutex m_copyMutex;
    mutable QMutex m_athletesMutex;
    QHash<QString, Entities::EntityPtr<Entities::Athlete>> m_athleteTable;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
