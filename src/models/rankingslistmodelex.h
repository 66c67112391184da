#pragma once
// The rankings model of the open race: the rows of one ranking set in
// ranking order with their positions, the ranking filter behind them, the
// ranking worker on the "HandleRanking thread" and the refresh task that
// reloads the rows when woken through the model's control queue (none of
// the two for a passive model). A finish that changed one bib's rows asks
// for that bib alone (requestRankingOf): the reload reads only its rows
// (a finish that wrote them hands them on, and the reload reads none, nor
// the set's highest channel) and puts them back among the rows it kept from
// the last reload.
//
// The calculation (rankingcalculation.cpp) builds the set from the events
// in memory and stores it in one transaction (only the rows that changed
// are written), so a reader sees the old set or the new one; positions are
// computed by the database when rows are read (rankingpositions.cpp); start lists built from the
// rows are in rankingstartlists.cpp.
//
// A row's position is kept beside it, not in it: when a finisher takes the
// lead, every row's position changes, and the rows stay as they were read.
// A row handed out (getRankData, findRanking, findRankInGroup,
// rankingPosition) carries its position as its "Rank"; rowAt gives the row
// as it was read.
//
// Thread rules: the rows live on the GUI thread. A reload reads on the
// refresh task's thread without the model mutex (the loader asks other
// models, which may wait on the GUI thread) and hands its rows to the GUI
// thread by a blocking queued merge; it holds no lock while it waits there.
// The properties, getRankData, getRankingCount and setRankingFilter may be
// used from any thread; closeThread on the GUI thread (it waits, processing
// events).

#include "app/controlqueue.h"
#include "biz/rankingslistmodel.h"
#include "entities/vek3enum.h"
#include "models/athletesbybib.h"
#include "race/showjumpingrun.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>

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
struct EventInfo;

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

    // Rank flags that put a row out of the ranking (EL, SQ, NA, NP, FG).
    static constexpr qint64 OUT_OF_RANKING = 248;
    static constexpr uint NAND_MASK = 4760489;
    static constexpr uint SWIMMING_NAND_MASK = 38314921;

    // isRealTime: the race's real-time list. isWithoutThreads: a passive
    // model, which clears only its own set; the others empty the whole
    // Rankings table when made.
    RankingsListModelEx(RunningRace *race = nullptr, const QVariant &idRankingSet = QVariant(),
                        bool isRealTime = false, bool isWithoutThreads = false, QObject *parent = nullptr);
    ~RankingsListModelEx() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool refresh() override;

    // Computes the set from the race's events and stores it in one
    // transaction, then reloads the rows (refreshImmediately: on this
    // thread, else through the refresh task). A raised *terminated, a data
    // failure or an unknown rankResultType leave an empty set and
    // rankingValid clear.
    Q_INVOKABLE void calcRanking(bool refreshImmediately = false, const std::atomic<bool> *terminated = nullptr);
    bool isChallengeEvent(const Entities::EntityPtr<Entities::Event> &event) const;
    bool isTieFirstHigher() const;
    bool isTieArrivalOrder() const;

    // --- positions (rankingpositions.cpp)
    Q_INVOKABLE int getRank(int bibNumber, int run, int logicalChannel = Vek3Enum::QSTOP);
    Q_INVOKABLE QString getGap(int bibNumber, int run, int logicalChannel = Vek3Enum::QSTOP);
    Q_INVOKABLE QVariantMap getRankAndGap(int bibNumber, int run, int logicalChannel = Vek3Enum::QSTOP);
    // The position of the bib's row of run; leader, previous and next come
    // from the rows shown. 0 without a row or on an error.
    int rankingPosition(int bibNumber, int run, const boost::optional<int> &logicalChannel = boost::none,
                        const boost::optional<int> &group = boost::none, RankingPtr *row = nullptr,
                        RankingPtr *leader = nullptr, RankingPtr *previous = nullptr, RankingPtr *next = nullptr);
    void calcGap(const RankingPtr &row, const RankingPtr &reference, qint64 *timeGap, qint64 *penaltyTicks,
                 int *penaltyPrecision, int *lapGap, bool relative);
    bool findRankInGroup(int count, const boost::optional<int> &group, RankingPtr *row, RankingPtr *first) const;
    // The shown row of bib (and run, when not 0).
    RankingPtr findRanking(int bibNumber, int run = 0) const;
    // The bib's position read from the database with the list's order.
    int queryRankPosition(int bibNumber, const boost::optional<int> &logicalChannel,
                          const boost::optional<int> &group);
    int count() const;
    bool isEmpty() const;
    // Whether the race's ranking is calculated here: a PC-online race is
    // ranked by its partner, and its finishes are listed in time order
    // instead (as the results report lists them).
    Q_INVOKABLE bool keepsRanking() const;
    // Recomputes the ranking: through the ranking worker, or at once for a
    // passive model; isResetFilters resets the filter first.
    Q_INVOKABLE void redoRanking(bool isRefreshAthletes = false, bool isResetFilters = false);
    // Merges a calculated ranking into the rows, position by position.
    Q_INVOKABLE void updateSwimmingList(const Entities::EntityList<Entities::Ranking> &list, uint rankLogicalChannel,
                                        uint laneOfFirst);
    Q_INVOKABLE void updateList(const Entities::EntityList<Entities::Ranking> &list);
    using Biz::RankingsListModel::updateList;
    // A ranking made elsewhere becomes the rows, on the model's thread, and
    // the ranking counts as valid.
    void copyRank(const Entities::EntityList<Entities::Ranking> &list);
    void copySwimmingRank(const Entities::EntityList<Entities::Ranking> &list, uint rankLogicalChannel,
                          uint laneOfFirst);
    // Back to the default filter, without change signals.
    Q_INVOKABLE void resetFilter();

    // Wakes the refresh task once; requests made before it wakes collapse.
    void requestRanking();
    // Whether a request waits for the refresh loop.
    bool requestWaits() const { return m_requests.find(); }
    // The same for a change of one bib's rows: unless the whole list is asked
    // for as well, the reload reads only the changed bibs' rows (wake false:
    // the next reload takes the bib along). bibRows, when given, are every
    // row of the bib in the set as the caller just wrote them under the
    // set's lock: the reload need not read them again.
    struct KnownBibRows
    {
        Entities::EntityList<Entities::Ranking> rows;
        // The set's replacements counted before the rows were read: a set
        // replaced since makes them stale.
        quint64 setReplacements = 0;
    };
    void requestRankingOf(int bibNumber, bool wake = true, const KnownBibRows *bibRows = nullptr);
    // Ends the refresh task and the ranking worker and waits for them.
    void closeThread();
    // The rows of the set in ranking order, as the filter asks for them.
    Entities::EntityList<Entities::Ranking> loadRankingList();

    // The group (0-based, -1 every group) from a displayboard: false when it
    // is already the filter; otherwise a reload is requested.
    bool setRankingFilter(const boost::optional<int> &group);
    int getRankingCount() const;
    // Fits a show-jumping result to its two-phase course: a total-ranked
    // course adds the base time; a result with the swimming auto flag loses
    // its penalty. The phase-based courses keep the result as it is.
    void showJumpingGetResultForRanking(Result *result, const Entities::EntityPtr<Entities::Event> &event);

    // Reloads the race's athletes by bib from the store. Between reloads the
    // athletes follow the race's athletes model (an active model only).
    void refreshAthleteTable();
    Entities::EntityPtr<Entities::Athlete> athleteOfBib(int bibNumber) const;
    // This model's copy of athlete (its key, read alike), else athlete: the
    // race's other lists show that copy rather than hold one of their own.
    // Any thread.
    Entities::EntityPtr<Entities::Athlete> athleteLike(const Entities::EntityPtr<Entities::Athlete> &athlete) const;
    // The row's athlete; a renumbered run's bib first goes back to the
    // athlete's bib through the starting list.
    Entities::EntityPtr<Entities::Athlete> getAthleteOfRanking(const Entities::Ranking &ranking) const;
    // The row at the 0-based position; false outside the rows.
    bool getRankData(int position, RankingPtr &ranking) const;

    // Two ranking rows differ (the merge of updateList).
    static bool isRankingChanged(const Entities::Ranking &a, const Entities::Ranking &b);

    // Held by a reload while it loads and hands over its rows.
    QMutex &copyMutex() { return m_copyMutex; }
    // Held by a calculation from its start to its stored set; only
    // calculations wait for it, and a stopped one stops waiting.
    QMutex &calculationMutex() { return m_calculationMutex; }
    // A tick of that wait.
    static constexpr int CALCULATION_WAIT_MS = 10;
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
    // The event search the filter stands for: a forward search of the race's
    // events with the filter's bib, channel, run, nand mask and Aux value.
    EventInfo rankingFilter() const;
    uint firstLane() const { return m_firstLane; }
    void setRowLimit(const boost::optional<int> &limit);
    void setRowOffset(const boost::optional<int> &offset);

    // --- what a changed event asks of the real-time ranking (both announce
    // themselves first). rankDisplay inserts or updates the result's row and
    // answers its position: 0 when nothing was ranked, 1 when a full
    // calculation was requested instead; deferred is set when the answer is
    // 0 because a calculation was under way (the one asked ranks the row:
    // its position is known once the rows are reloaded, refreshAfterRank).
    // rankPurge removes the bib's rows of run and channel; false (and a
    // calculation requested) while the ranking is not valid.
    int rankDisplay(Result &row, int displayMode, bool *deferred = nullptr);
    bool rankPurge(int bibNumber, int run, int logicalChannel, bool requestRanking, bool pause);
    // Set by rankDisplay and rankPurge when the stored ranking changed; its
    // reader clears it.
    std::atomic<bool> rankingChanged{false};

    // --- start lists from the rows shown (rankingstartlists.cpp)
    Q_INVOKABLE bool bibo(int toBeInverted, const QVariant &toBeInserted, int run, bool extract);
    Q_INVOKABLE bool riduzorevList(const QVariant &toBeInserted, int run, const QString &startBib = QString(),
                                   const QString &maxTime = QString(), const QString &startTime = QString(),
                                   const QString &startDate = QString());
    // The logical channel ranked (the property rankLogicalChannel); a changed
    // stop is purged when isPurgeRanking.
    std::atomic<int> rankedLogicalChannel{Vek3Enum::QSTOP};
    std::atomic<bool> isPurgeRanking{true};

    std::atomic<bool> isRealTimeRanking{false};
    std::atomic<bool> rankingValid{false};
    // Set by setRankingFilter; the running displayboard tests and clears it.
    std::atomic<bool> isFilterChanged{false};
    // Set when a new ranking begins; the running displayboard's refresh after
    // the ranking takes it to start its rotation again from rank 1.
    std::atomic<bool> isRankingRestart{false};
    // The maximum number of ranking rows the program asks for; 0: no limit.
    std::atomic<uint> maxRankingRows{0};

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
    void refreshLoop();
    // Runs work on the model's thread; from another thread the caller waits.
    void onModelThreadWaiting(const std::function<void()> &work);
    // A ranking made elsewhere becomes the rows under the copy lock.
    void copyRows(const char *operation, const std::function<void()> &apply);
    // The open race's board shows its results again with the new ranks.
    void announceNewRanking();
    // Hands the bibs changed inside this thread's ended transaction over.
    void requestDeferred();
    // Under the control mutex: one wake-up, however many requests.
    void wakeRefreshLocked();
    // The options of every ranked query of the set, in the data layer's order.
    struct RankOptions
    {
        int rankType = 0;
        bool penaltyDescending = false;
        bool higherBibFirst = true;
        bool arrivalOrder = false;
        bool byRun = false;
        bool byHeat = false;
        bool byChallenge = false;
        bool withoutNetTime = false;
        bool heatsAbove99 = false;

        bool operator==(const RankOptions &other) const;
    };
    // One ranked query of the set, with the filter's page.
    struct ListQuery
    {
        QVariant idSet;
        int channel = 0;
        boost::optional<int> group;
        boost::optional<int> limit;
        boost::optional<int> offset;
        RankOptions options;

        bool isWholeList() const { return !limit && offset.value_or(0) <= 0; }
        bool operator==(const ListQuery &other) const;
    };
    // The rows of the last reload, when one whole ranked query gave them, and
    // the replacements of the set counted when it began.
    struct LastList
    {
        boost::optional<ListQuery> query;
        quint64 setReplacements = 0;
        Dal::RelistedRanking list;
        // The highest channel of the set's rows in the query's group, as
        // the last reload knew it.
        boost::optional<int> maxChannel;
    };
    using KnownRows = QHash<int, KnownBibRows>;
    // Reads the rows and merges them; changedBibs: only those bibs' rows
    // changed since the last reload (if it can tell, it reads only them;
    // those of knownRows not even them).
    bool reload(const QSet<int> *changedBibs, const KnownRows &knownRows = {});
    // loadRankingList's rows; with last (under the copy mutex) the rows are
    // also kept there, and with changedBibs taken from there when the query
    // and the set are the same (*relisted then set: the answer holds the
    // changes from the last reload's rows).
    Dal::RelistedRanking readRankingList(LastList *last, const QSet<int> *changedBibs, bool *relisted = nullptr,
                                         const KnownRows &knownRows = {});
    // The bib's rows of a request, kept with it until the reload takes them;
    // changed: the bibs asked for before it in the same reload.
    static void noteKnownRows(KnownRows &known, const QSet<int> &changed, int bibNumber, const KnownBibRows *rows);
    // The set's highest channel after a relist of changedBibs: from the last
    // reload's and the handed rows when every changed bib handed its rows on,
    // else none (to be read).
    static boost::optional<int> keptMaxChannel(const LastList &before, const QSet<int> &changedBibs,
                                               const QHash<int, Entities::EntityList<Entities::Ranking>> &known,
                                               const boost::optional<int> &group);
    // Held while the stored set is cleared or replaced as a whole: counted
    // when it begins and when it ends, so that no read overlapping it is
    // built on.
    class SetReplacement
    {
    public:
        explicit SetReplacement(RankingsListModelEx &model);
        ~SetReplacement();
        SetReplacement(const SetReplacement &) = delete;
        SetReplacement &operator=(const SetReplacement &) = delete;

    private:
        RankingsListModelEx &m_model;
    };
    // Hands rows to the merge on the model's thread; the caller waits. What
    // changed is found here first, so that the model's thread only applies it.
    // A relisted reading changes the rows shown in its own steps when they
    // are still the last reload's.
    void mergeOnModelThread(const Dal::RelistedRanking &reading, bool relisted, quint64 load);
    // Under the model mutex: the rows become the reading's by its steps;
    // answers the rows whose positions (or gaps) changed besides.
    QVector<int> applyRelisted(const Dal::RelistedRanking &reading, const QVector<int> &positions,
                               Entities::EntityList<Entities::Ranking> *released);
    // The rows of list, among those shown has too, that differ from shown's.
    template <class Differs>
    static QVector<int> differingRows(const Entities::EntityList<Entities::Ranking> &shown,
                                      const Entities::EntityList<Entities::Ranking> &list, Differs differs);
    // Under the model mutex: list's rows take the places in differing, the
    // list grows or shrinks to list's size, and its positions become
    // positions; answers differing, and in moved the rows whose position
    // alone changed.
    QVector<int> applyMerge(const Entities::EntityList<Entities::Ranking> &list, const QVector<int> &differing,
                            const QVector<int> &positions, Entities::EntityList<Entities::Ranking> *released,
                            QVector<int> *moved);
    // One notice per run of neighbouring rows (ascending), of roles when given.
    void notifyReplaced(const QVector<int> &replaced, const QVector<int> &roles = {});
    // The rows replaced, then those whose position or gap alone changed.
    void notifyMerged(const QVector<int> &replaced, const QVector<int> &moved);
    // applyMerge of the rows that differs tells apart from those shown. Rows
    // the list lets go are handed to released when given.
    template <class Differs>
    QVector<int> merge(const Entities::EntityList<Entities::Ranking> &list, Differs differs,
                       const QVector<int> &positions, QVector<int> *moved,
                       Entities::EntityList<Entities::Ranking> *released = nullptr);
    // positions: the rows' positions, empty for the rows' own "Rank".
    void updateList(const Entities::EntityList<Entities::Ranking> &list, const QVector<int> &positions,
                    Entities::EntityList<Entities::Ranking> *released);
    // --- positions beside the rows; under the model mutex
    // Each row's own "Rank" (0 without one).
    static QVector<int> positionsOf(const Entities::EntityList<Entities::Ranking> &list);
    // m_positions belongs to the rows shown: nothing else changed them since.
    bool positionsHold() const;
    int positionAt(int row) const;
    // The positions of the rows shown as views know them.
    QVector<int> shownPositions() const;
    // The positions of the rows shown become positions; answers the rows
    // whose position differs from before's.
    QVector<int> setPositions(const QVector<int> &before, const QVector<int> &positions);
    // row with position as its "Rank": itself when it was read with it,
    // else a copy (the row may be read on other threads), the same copy
    // each time while it keeps that position: a reader may compare rows.
    RankingPtr handOut(const RankingPtr &row, int position) const;
    // The shown row with its position.
    RankingPtr shownRow(int row) const;
    struct HandedOut
    {
        RankingPtr row;
        int position = 0;
        RankingPtr copy;
    };
    // The copies handed out, by row; under the model mutex. Kept to a few:
    // the boards ask for the rows near the top again and again.
    mutable QHash<const Entities::Ranking *, HandedOut> m_handedOut;
    static constexpr int HANDED_OUT_BOUND = 256;
    // While a merge changes the rows, m_positions goes with them step by step.
    class Merging
    {
    public:
        explicit Merging(RankingsListModelEx &model);
        ~Merging();
        Merging(const Merging &) = delete;
        Merging &operator=(const Merging &) = delete;

    private:
        RankingsListModelEx &m_model;
    };
    bool m_merging = false;
    ListQuery listQuery(const QVariant &idSet, int channel, const boost::optional<int> &group) const;
    static Entities::EntityList<Entities::Ranking> query(const ListQuery &query);
    bool isShowJumpingRace() const;
    // Heats of lanes keep no real-time ranking.
    bool runsHeatsOfLanes() const;
    void clearRank();
    // The nearest row above each row whose position is 1 (-1: none), found
    // after each merge; under the model mutex.
    void findLeaders();
    // The nearest row above each row whose position is 1 (-1: none).
    static QVector<int> leadersOf(const QVector<int> &positions);
    int leaderAbove(int row) const;
    QVector<int> m_leaders;
    RankOptions rankOptions() const;
    // The calculation's parts (rankingcalculation.cpp).
    class Calculation;
    friend class Calculation;
    Entities::EntityPtr<Entities::Ranking> makeRanking(uint bibNumber, uint run, uint logicalChannel, int lap,
                                                       const boost::optional<int> &group, qint64 heat,
                                                       const boost::optional<qint64> &challenge,
                                                       const boost::optional<qint64> &netTime,
                                                       const boost::optional<double> &penalty,
                                                       const Entities::EntityPtr<Entities::Event> &event,
                                                       qint64 rankingFlag) const;
    // RankingPenalty and RankingNetTime as the show-jumping rules of run ask.
    bool isPenaltyRanked(uint run, qint64 heat) const;
    qint64 rankingNetTime(uint run, qint64 netTime) const;
    bool storesEventTime() const;
    // The open program's rules of a run with two phases; none for a program
    // whose runs have none.
    boost::optional<ShowJumpingRun> showJumpingRun(int run) const;
    // Empties the stored set and leaves rankingValid clear; the rows follow
    // with the next reload.
    void dropRankingSet();
    // One calculation and the store of its rows; a failure reaches the caller.
    void calculateAndStore(bool refreshImmediately, const std::atomic<bool> *terminated);
    void reloadAfterCalculation(bool refreshImmediately);
    bool isTakeLaps() const;
    bool isMergingRuns() const;
    // Clears rankingValid and asks the ranking worker for a calculation.
    void requestCalculation();
    // The rank flags of an event's flags: FG always, the out bits withOutFlags.
    static qint64 rankFlagsOfEvent(qint64 eventFlags, bool withOutFlags);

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
    // Under the copy mutex.
    LastList m_lastList;
    // The positions of the rows shown, and the rows they belong to (sharing
    // their buffer, so that any change of the rows but a merge's parts them);
    // under the model mutex.
    QVector<int> m_positions;
    Entities::EntityList<Entities::Ranking> m_positionsOf;
    // The load whose rows are shown as they were read, 0 when the rows
    // changed otherwise since; on the model's thread.
    std::atomic<quint64> m_mergedLoad{0};
    std::atomic<quint64> m_setReplacements{0};
    QMutex m_controlMutex;
    // The refresh loop's requests: this model's own, so that another model
    // never takes them.
    ControlQueue m_requests;
    // What the refresh task is asked to read again; under the control mutex.
    QSet<int> m_changedBibs;
    // Of those, the bibs whose rows their writer handed on.
    KnownRows m_knownRows;
    bool m_wholeListChanged = false;
    // Bibs changed inside a transaction, by thread, until it ends.
    QHash<Qt::HANDLE, QSet<int>> m_deferredBibs;
    QHash<Qt::HANDLE, KnownRows> m_deferredRows;
    // Serialises writes of single rows with the replacement of the set.
    QMutex m_setMutex;
    QMutex m_calculationMutex;
    bool m_quit = false;
    QFuture<void> m_refreshTask;
    // The bib whose athlete the row shows.
    int athleteBibOf(const Entities::Ranking &ranking) const;
    // From the athletes' thread: the rows of bibs tell their views of their
    // athletes once the change is over, on the model's thread.
    void onAthletesChanged(const QSet<qint64> &bibs);
    void notifyAthleteRows();
    AthletesByBib m_athletes;
    QMutex m_athletesMutex;
    // Bibs whose rows are yet to be told; under the athletes mutex.
    QSet<qint64> m_changedAthletes;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
