#pragma once
// The rankings model of the open race: the rows of one ranking set in
// ranking order with their positions, the ranking filter behind them, the
// ranking worker on the "HandleRanking thread" and the refresh task that
// reloads the rows when woken through the model's control queue (none of
// the two for a passive model). A calculation reloads the set's rows; it
// does not compute them from the events yet.
//
// Thread rules: the rows live on the GUI thread. A reload reads on the
// refresh task's thread without the model mutex (the loader asks other
// models, which may wait on the GUI thread) and hands its rows to the GUI
// thread by a blocking queued merge; it holds no lock while it waits there.
// The properties, getRankData, getRankingCount and setRankingFilter may be
// used from any thread; closeThread on the GUI thread (it waits, processing
// events).

#include "biz/rankingslistmodel.h"
#include "entities/vek3enum.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Athlete;
class Event;
} // namespace Entities
namespace UI {

class HandleRankingThread;
struct Result;
class RunningRace;

// True when a is set and b is empty or below a.
bool lessOptionalTicks(const boost::optional<qint64> &a, const boost::optional<qint64> &b);

class RankingsListModelEx : public Biz::RankingsListModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRankingSet READ idRankingSet WRITE setIdRankingSet NOTIFY idRankingSetChanged)
    Q_PROPERTY(uint rankRun READ rankRun WRITE setRankRun NOTIFY rankRunChanged)
    Q_PROPERTY(uint rankLogicalChannel READ rankLogicalChannel WRITE setRankLogicalChannel NOTIFY
                   rankLogicalChannelChanged)
    Q_PROPERTY(uint rankNandbit READ rankNandbit WRITE setRankNandbit NOTIFY rankNandbitChanged)
    Q_PROPERTY(QVariant rankGroup READ rankGroup WRITE setRankGroup NOTIFY rankGroupChanged)
    Q_PROPERTY(uint rankBibNumber READ rankBibNumber WRITE setRankBibNumber NOTIFY rankBibNumberChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::Vek3Enum::RankDisplayMode rankResultType READ rankResultType WRITE
                   setRankResultType NOTIFY rankResultTypeChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(int maxLogicalChannel READ maxLogicalChannel WRITE setMaxLogicalChannel NOTIFY
                   maxLogicalChannelChanged)
    Q_PROPERTY(bool isTakeOtherRun READ isTakeOtherRun WRITE setIsTakeOtherRun NOTIFY isTakeOtherRunChanged)
public:
    using RankingPtr = Entities::EntityPtr<Entities::Ranking>;

    enum ExRoles {
        RankingPositionRole = 356,
        SurnameRole,
        NameRole,
        AuxiliaryNameRole,
        NationRole,
        AthleteSexRole,
        BirthDateRole,
        AthleteCategoryRole,
        AthleteGroupNameRole,
        GroupNameRole,
        ClubRole,
        NotesRole,
        TimeGapRole,
        PenaltyGapRole, // 369
    };

    // A tick of the wait for the copy mutex, in which a stopped calculation
    // gives up.
    static constexpr int COPY_WAIT_MS = 10;
    static constexpr uint NAND_MASK = 4760489;
    static constexpr uint SWIMMING_NAND_MASK = 38314921;
    static constexpr int REAL_TIME_QUEUE = 20;
    static constexpr int OTHER_QUEUE = 21;

    // isRealTime: the race's real-time list. isWithoutThreads: a passive
    // model, which clears only its own set; the others empty the whole
    // Rankings table when made.
    RankingsListModelEx(RunningRace *race = nullptr, const QVariant &idRankingSet = QVariant(),
                        bool isRealTime = false, bool isWithoutThreads = false, QObject *parent = nullptr);
    ~RankingsListModelEx() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool refresh() override;

    // Reloads the rows; stops early once *terminated is set (and then leaves
    // the rows as they were). refreshImmediately is not used yet.
    Q_INVOKABLE void calcRanking(bool refreshImmediately = false, const std::atomic<bool> *terminated = nullptr);
    // Recomputes the ranking: through the ranking worker, or at once for a
    // passive model; isResetFilters resets the filter first.
    Q_INVOKABLE void redoRanking(bool isRefreshAthletes = false, bool isResetFilters = false);
    // Merges a calculated ranking into the rows, position by position.
    Q_INVOKABLE void updateSwimmingList(const Entities::EntityList<Entities::Ranking> &list, uint rankLogicalChannel,
                                        uint laneOfFirst);
    Q_INVOKABLE void updateList(const Entities::EntityList<Entities::Ranking> &list);
    using Biz::RankingsListModel::updateList;
    // Back to the default filter, without change signals.
    Q_INVOKABLE void resetFilter();

    // Wakes the refresh task once; requests made before it wakes collapse.
    void requestRanking();
    // Ends the refresh task and the ranking worker and waits for them.
    void closeThread();
    // The rows of the set in ranking order, as the filter asks for them.
    Entities::EntityList<Entities::Ranking> loadRankingList();

    // The group (0-based, -1 every group) from a displayboard: false when it
    // is already the filter; otherwise a reload is requested.
    bool setRankingFilter(const boost::optional<int> &group);
    int getRankingCount() const;
    // Fits a show-jumping result to its course; the show-jumping program is
    // not part of this build, so the result stays as it is.
    void showJumpingGetResultForRanking(Result *result, const Entities::EntityPtr<Entities::Event> &event);

    // Reloads the race's athletes by bib.
    void refreshAthleteTable();
    Entities::EntityPtr<Entities::Athlete> athleteOfBib(int bibNumber) const;
    // The row at the 0-based position; false outside the rows.
    bool getRankData(int position, RankingPtr &ranking) const;

    // Two ranking rows differ (the merge of updateList).
    static bool isRankingChanged(const Entities::Ranking &a, const Entities::Ranking &b);

    // Held by a calculation while it loads and hands over its rows.
    QMutex &copyMutex() { return m_copyMutex; }
    bool isRealTime() const { return m_isRealTime; }
    bool isRankingValid() const { return rankingValid; }
    QVariant idRankingSet() const;
    void setIdRankingSet(const QVariant &value);
    // The group filter: 0-based, -1 every group separately, none: all rows.
    boost::optional<int> rankingGroup() const;
    void setRankingGroup(const boost::optional<int> &group);
    uint rankRun() const { return m_rankRun; }
    void setRankRun(uint run);
    uint rankLogicalChannel() const { return uint(rankedLogicalChannel.load()); }
    void setRankLogicalChannel(uint channel);
    uint rankNandbit() const { return m_nandbit; }
    void setRankNandbit(uint value);
    QVariant rankGroup() const;
    void setRankGroup(const QVariant &value);
    uint rankBibNumber() const { return m_rankBibNumber; }
    void setRankBibNumber(uint value);
    Vek3Enum::RankDisplayMode rankResultType() const { return m_rankResultType; }
    void setRankResultType(Vek3Enum::RankDisplayMode value);
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool value);
    int maxLogicalChannel() const { return m_maxLogicalChannel; }
    void setMaxLogicalChannel(int value);
    bool isTakeOtherRun() const { return m_isTakeOtherRun; }
    void setIsTakeOtherRun(bool value);
    // The filter's Aux value (1: only events with a bib).
    boost::optional<qint64> filterAux() const;
    uint firstLane() const { return m_firstLane; }
    void setRowLimit(const boost::optional<int> &limit);
    void setRowOffset(const boost::optional<int> &offset);

    // --- what a changed event asks of the real-time ranking. No ranking is
    // computed here yet: a display answers that the ranking changed, a purge
    // purges only from a valid ranking and otherwise asks for a redo; both
    // are announced.
    bool rankDisplay(Result &row, int displayMode);
    bool rankPurge(int bibNumber, int run, int logicalChannel, bool requestRanking, bool pause);
    // The logical channel ranked (the property rankLogicalChannel); a changed
    // stop is purged when isPurgeRanking.
    std::atomic<int> rankedLogicalChannel{Vek3Enum::QSTOP};
    std::atomic<bool> isPurgeRanking{true};

    std::atomic<bool> isRealTimeRanking{false};
    std::atomic<bool> rankingValid{false};
    // Set by setRankingFilter; the running displayboard tests and clears it.
    std::atomic<bool> isFilterChanged{false};

public slots:
    void onForerunnerEnabledChanged(bool value);

signals:
    void rankingThreadFinished();
    void idRankingSetChanged();
    void rankRunChanged();
    void rankLogicalChannelChanged();
    void rankNandbitChanged();
    void rankGroupChanged();
    void rankBibNumberChanged();
    void rankResultTypeChanged();
    void isEnabledChanged();
    void maxLogicalChannelChanged();
    void isTakeOtherRunChanged();
    void refreshAfterRank();
    // Each redo announces itself first.
    void rankingRedone(bool isRefreshAthletes, bool isResetFilters);
    void rankDisplayed(int bibNumber, int run, int logicalChannel, int displayMode);
    void rankPurged(int bibNumber, int run, int logicalChannel);

private:
    int controlQueue() const { return m_isRealTime ? REAL_TIME_QUEUE : OTHER_QUEUE; }
    void refreshLoop();
    // Hands rows to the merge on the model's thread; the caller waits.
    void mergeOnModelThread(const Entities::EntityList<Entities::Ranking> &list, quint64 load);
    template <class Differs> QVector<int> merge(const Entities::EntityList<Entities::Ranking> &list, Differs differs);
    Entities::EntityList<Entities::Ranking> query(const QVariant &idSet, int channel,
                                                  const boost::optional<int> &group) const;
    bool isShowJumpingRace() const;
    void clearRank();
    void takeRanking(const Entities::EntityList<Entities::Ranking> &ranking, quint64 load);

    RunningRace *const m_race;
    const bool m_isRealTime;
    HandleRankingThread *m_worker = nullptr;
    mutable QMutex m_filterMutex;
    QVariant m_idRankingSet;
    boost::optional<int> m_rankingGroup;
    boost::optional<int> m_rowLimit;
    boost::optional<int> m_rowOffset;
    boost::optional<qint64> m_filterAux;
    std::atomic<uint> m_rankRun{1};
    std::atomic<uint> m_nandbit{NAND_MASK};
    std::atomic<uint> m_rankBibNumber{0};
    std::atomic<Vek3Enum::RankDisplayMode> m_rankResultType{Vek3Enum::RANK_RUN};
    std::atomic<bool> m_isEnabled{true};
    std::atomic<int> m_maxLogicalChannel{0};
    std::atomic<bool> m_isTakeOtherRun{false};
    std::atomic<bool> m_isForerunner{false};
    std::atomic<uint> m_firstLane{0};
    // One reload or calculation hands its rows over at a time.
    QMutex m_copyMutex;
    // Loads are numbered under the copy mutex; the model's thread drops the
    // rows of a load older than the last one it showed.
    quint64 m_lastLoad = 0;
    quint64 m_shownLoad = 0;
    QMutex m_controlMutex;
    bool m_quit = false;
    QFuture<void> m_refreshTask;
    mutable QMutex m_athletesMutex;
    QHash<QString, Entities::EntityPtr<Entities::Athlete>> m_athleteTable;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
