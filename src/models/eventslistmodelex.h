#pragma once
// The timing events of the open race, published to QML as "EventsModel": the
// list (position == RowIndex), written to the race file before it changes,
// with the searches, queries and statistics that the programs, the intake,
// the links, the printer and the rankings ask.
//
// Invariants:
// - the event at position i has RowIndex i; add appends at the list size,
//   update replaces the slot of the event's RowIndex;
// - a write reaches the race file first: a refused write leaves the list,
//   the views and the searches as they were and reaches the caller;
// - an event is never deleted: clear, removeRows and remove refuse (logged);
// - forerunnerMode follows the race's forerunner switch; switching it off
//   marks the forerunner events recorded so far as used.
//
// Thread rules: the model lives on the GUI thread. add, update, copy and
// the refusals run there; store, storeEvent, addSkip, addSafe and updateSafe
// may be called from any thread and wait for the GUI thread. The searches
// (initSearch, findNext and the scans built on them) read the event slots
// without a lock from any thread: they see only whole events, each at its
// RowIndex, up to the size published last. get, data and rowCount hold the
// list mutex. Lock order: storeMutex before the list mutex; the group-start
// cache and the search memo have locks of their own, taken last.

#include "biz/eventslistmodel.h"
#include "models/eventinfo.h"
#include "models/lapgroup.h"
#include "models/eventslots.h"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

namespace Wenlo {
namespace Vek3 {
namespace Dal {
struct EventFilter;
} // namespace Dal
namespace UI {

class GroupsListModelEx;
class Printer;
class RankingsListModelEx;
class RunningDisplayboard;
class RunningRace;
class Serial;
class StartingListsListModelEx;
class VekNet;

class EventsListModelEx : public Biz::EventsListModel
{
    Q_OBJECT
    Q_PROPERTY(uint maxLap READ maxLap WRITE setMaxLap NOTIFY maxLapChanged)

public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    using EventList = Entities::EntityList<Entities::Event>;

    // Events read per page when the list loads.
    static constexpr int LOAD_PAGE = 1000;

    // Loads the race's events, gives back the inputs that were stored
    // without a bib when the application was closed while timing, and takes
    // maxLap and the two counters from what it loaded.
    explicit EventsListModelEx(RunningRace *race, QObject *parent = nullptr);
    ~EventsListModelEx() override;

    // --- the list (eventslistmodelex.cpp)
    QVariant data(const QModelIndex &index, int role) const override;
    // Appends the event (RowIndex = the list size, a new idEvent when it has
    // none, owner events stamped) after writing it; null when the write
    // failed (logged). From QML and the GUI thread.
    EventPtr add(EventPtr entity) override;
    // Writes the event and puts it in the slot of its RowIndex; null when the
    // write failed (logged).
    EventPtr update(EventPtr entity) override;
    bool addQmlObject(const QVariantMap &entityMap) override;
    // Appends a copy of the event of that id as a new owner event.
    Q_INVOKABLE bool copy(const QString &idEvent);
    // Events are never deleted: each of these logs the refusal and answers
    // false or null.
    bool clear() override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool remove(const QVariant &key) override;
    EventPtr remove(EventPtr entity) override;

    // The list size, or the race's valid events in the race file.
    int count(bool fromDatabase);
    // Ticks of a minus ticks of b, less each one's TicksAux in simple
    // stopwatch and show jumping, rounded to the race's precision. An event
    // without Ticks throws boost::bad_optional_access.
    qint64 ticksDifference(const EventPtr &a, const EventPtr &b) const;

    uint maxLap() const { return m_maxLap; }
    void setMaxLap(uint value);
    bool forerunnerMode() const { return m_forerunnerMode; }

    // --- writes from any thread (eventslistmodelex.cpp)
    // Makes an owner event of these fields (FORERUNNER_FLAG too in forerunner
    // mode) and appends it through add; event receives what was stored. A
    // refused write reaches the caller as the store's exception.
    EventPtr store(EventPtr &event, const QVariant &idEvent, qint64 bibNumber, qint64 run, qint64 logicalChannel,
                   qint64 physicalChannel, const boost::optional<qint64> &ticks,
                   const boost::optional<qint64> &ticksAux = boost::none, const boost::optional<qint64> &aux = boost::none,
                   const boost::optional<double> &penalty = boost::none,
                   const boost::optional<qint64> &timeCorrection = boost::none,
                   const boost::optional<qint64> &radioSpeed = boost::none, qint64 flags = 0,
                   const boost::optional<QString> &extra = boost::none,
                   const boost::optional<qint64> &aux2 = boost::none,
                   const boost::optional<qint64> &deviceId = boost::none,
                   const boost::optional<qint64> &syncOrigin = boost::none);
    // The raw event under its own idEvent for bib and run, through store.
    // lineKind and options are not used yet.
    EventPtr storeEvent(int bibNumber, const EventPtr &event, int run, int lineKind, int options = 0);
    // The event as a skip (SKIPPED_FLAG) of its bib in run, through storeEvent.
    EventPtr addSkip(const EventPtr &event, int run, int lineKind, int options = 0);
    // Tells the intake that a raw event is consumed, once: an event with a
    // key, a physical channel other than 0 and 9 and no confirmed bit gets
    // that bit and confirmRawEvent is emitted; any other does nothing.
    void confirmEvent(const EventPtr &event);

    // --- the search (eventsearch.cpp)
    void initSearch(EventInfo &info, bool backward) const;
    void positionSearch(EventInfo &info, bool backward) const;
    EventPtr findNext(const EventInfo &info, bool wrap) const;
    EventPtr findNextInGroup(const EventInfo &info, const boost::optional<uint> &group, const QByteArray *lapMask,
                             uint *lapCount) const;
    EventPtr findLastMatch(const EventInfo &info) const;
    EventPtr findStart(const QVariant &idEvent, int bibNumber, int run, const EventPtr &event, bool groupStarts,
                       bool riduzorevReference, boost::optional<uint> *group = nullptr, qint64 excludedFlags = 0);
    EventPtr findStop(const QVariant &idEvent, int bibNumber, int run, const EventPtr &event,
                      const boost::optional<qint64> &aux = boost::none);
    EventPtr findPrevious(const QVariant &idEvent, int bibNumber, int run, int logicalChannel, const EventPtr &event,
                          qint64 requiredFlags, qint64 excludedFlags);
    // Look-ups in the race file: the earliest (findEvent) or latest
    // (queryEvents) valid match.
    EventPtr findEvent(const QVariant &, int bibNumber, int run, int logicalChannel, const EventPtr &event,
                       const boost::optional<qint64> &requiredFlags = boost::none,
                       const boost::optional<qint64> &excludedFlags = boost::none);
    EventPtr queryEvents(const QVariant &, const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                         const boost::optional<int> &logicalChannel, const EventPtr &event,
                         const boost::optional<qint64> &requiredFlags = boost::none,
                         const boost::optional<qint64> &excludedFlags = boost::none);
    EventPtr get(int row) const;
    bool getEventAtIndex(int index, EventPtr &event) const;
    EventPtr getFirst() const;
    EventPtr getLast() const;
    EventPtr move(const EventPtr &event, qint64 offset) const;
    EventPtr getEventByRowIndex(qint64 rowIndex) const;
    EventPtr getLastOwnerEvent() const;
    // The forerunner rule of the race-file queries.
    void applyForerunnerToQuery(Dal::EventFilter &filter) const;

    // --- lap, run and passage look-ups (eventlookups.cpp), on the caller's
    // thread over the list as it stands (no lock)
    // The lap number the bib's next lap passage gets in run, from the race
    // file: 1 without a lap yet, else the highest lap + 1, or
    // LAP_PAST_LIMIT above QMAX_LAP_NUMBER; NOT_RUNNING when the athlete is
    // not on course (not asked in a PC-online race), NO_BIB_OR_RUN for bib 0
    // or run 0.
    static constexpr uint LAP_PAST_LIMIT = 61441;
    static constexpr uint NOT_RUNNING = 61442;
    static constexpr uint NO_BIB_OR_RUN = 61443;
    uint getNextLap(uint bibNumber, uint run);
    // The run after the highest run of the event's bib (or of bibNumber on
    // logicalChannel): 1 without one, 0 past QMAX_RUN_NUMBER; defaultRun (1
    // for 0) with neither event nor bib.
    uint getNextRun(uint bibNumber, uint defaultRun, const EventPtr &event, uint logicalChannel);
    // The bib's passage of run with the highest logical channel (a stop wins,
    // a generic lap never counts); findLastLap only among laps.
    EventPtr findLastLap(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags);
    EventPtr findLastPassage(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags);
    // The last passage of run by a bib of group (any group when none);
    // highestLap receives the group's highest lap when given.
    EventPtr findInGroup(const QVariant &idEvent, uint bibNumber, uint run, qint64 requiredFlags,
                         qint64 excludedFlags, const boost::optional<uint> &group, uint *highestLap = nullptr);
    EventPtr findLapInGroup(const QVariant &idEvent, uint bibNumber, uint run, qint64 requiredFlags,
                            qint64 excludedFlags, const boost::optional<uint> &group);
    // One entry per group of run, in group order, with its last passage and
    // its reference time (see eventlookups.cpp).
    QVector<QSharedPointer<LapGroup>> searchMaxLogicChForGroup(uint run, qint64 requiredFlags, qint64 excludedFlags);

    // --- queries (eventqueries.cpp)
    Q_INVOKABLE bool existStart(int bibNumber, int run);
    Q_INVOKABLE bool existStop(int bibNumber, int run);
    Q_INVOKABLE bool existEvent(int bibNumber, int run, int logicalChannel);
    Q_INVOKABLE bool existMissedGate(int bibNumber, int run);
    Q_INVOKABLE bool existAutoStart(int bibNumber, int run);
    Q_INVOKABLE bool existAvgSpeedBase(int lap) const;
    Q_INVOKABLE bool existAvgSpeedBaseSt(int lap) const;
    Q_INVOKABLE bool existRadioSpeedBase(int lap) const;
    bool existReferenceTime(int logicalChannel) const;
    Q_INVOKABLE bool existsValidRunData(int run);
    Q_INVOKABLE QVariant isDisqualified(int bibNumber, int run);
    bool isRunning(int bibNumber, int run, const boost::optional<int> &logicalChannel = boost::none,
                   const EventPtr &event = EventPtr());
    bool isRunningListed(int bibNumber, int run);
    EventList listFromDatabase(int expandGroups, const boost::optional<int> &run = boost::none,
                               const boost::optional<int> &logicalChannel = boost::none,
                               const boost::optional<int> &step = boost::none);
    bool hasStartFlagBit29(int bibNumber, const boost::optional<int> &run);
    bool hasStartFlagBit30(int bibNumber, const boost::optional<int> &run);
    bool hasTimeLimitExceeded(int bibNumber, int run, const EventPtr &event, EventPtr *start = nullptr);
    EventPtr findDnsDnfEvent(int bibNumber, int run, qint64 requiredFlags, qint64 excludedFlags);
    // The next challenge number of run; a database failure reaches the caller.
    int getChallengeNumber(int run, qint64 excludedFlags, qint64 requiredFlags);
    int getAvgSpeedDistance(const EventPtr &event, const EventPtr &lapEvent) const;
    int countHistoricalEvents();
    bool isEmpty() const;
    static bool hasSwimmingAutoFlag(const EventPtr &event);
    static int flagsToResultCode(quint32 flags);

    // --- statistics (eventqueries.cpp)
    static QString getExtraInfo(const EventPtr &event);
    // The highest Aux + 1; a database failure reaches the caller.
    int getMaxAuxValue(int run, int bibNumber, qint64 excludedFlags, qint64 requiredFlags);
    boost::optional<int> getMaxLogicalChannel(int bibNumber, int run, qint64 excludedFlags, qint64 requiredFlags = 0);
    Q_INVOKABLE int getMaxLapNumber(const QVariant &run = QVariant());
    int getMaxRunFromDatabase(const boost::optional<int> &bibNumber = boost::none);
    Q_INVOKABLE int getNumberOfPassages(int run = 0, int logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL);
    Q_INVOKABLE int getLastNumberInTubes();
    Q_INVOKABLE int getLastTubeNumber();
    EventPtr getNextHistoricalEvent(int id);
    Q_INVOKABLE QVariantMap getQmlObject(int row) const;
    qint64 getReferenceTime(int logicalChannel) const;

    // --- kept for their callers until the time calculations land
    // The time of the event since its bib's start in its run (the start
    // found with the same excluded flags in the race file); none when either
    // has no time.
    boost::optional<qint64> calcEventTime(const EventPtr &event, qint64 excludedFlags);
    // Into baseTime, the time of the reference event's bib in the first
    // phase (run 100 below the reference's run: its stop since its start);
    // unset without one. The other arguments are not used yet.
    void calcBaseTime(const QVariant &, int, int, const EventPtr &referenceEvent,
                      const boost::optional<int> &bestTimeOfRuns, boost::optional<qint64> &baseTime, int, int);

    // The bib number of the last skip and of the last manual input; their
    // users count them up.
    std::atomic<int> skipCounter{0};
    std::atomic<int> manualCounter{0};

signals:
    void maxLapChanged();
    void confirmRawEvent(QVariant idEvent);
    void netDataReady(QString netData);
    void btDataReady();

protected:
    EventPtr addEntity(const EventPtr &entity) override;
    EventPtr updateEntity(const EventPtr &entity) override;
    void rowsReplaced() override;

private:
    using MemoKey = std::tuple<qint64, quint32, quint32>;
    struct Scan;

    void copyLinks();
    EventList loadEvents();
    void recoverUnassignedEvents();
    void startUp();
    void onCurrentRunChanged();
    void onForerunnerEnabledChanged(bool enabled);
    void raiseMaxLap(const Entities::Event &event);
    // After a write: maxLap, storeMutex released, the net and Bluetooth signals.
    void announceWrite(const EventPtr &stored, qint64 flags, QMutexLocker &storing);
    void sendNetEvent(const EventPtr &event);
    void refuseDelete(const char *operation) const;

    // The open race's groups model, also before resetModels copied it.
    GroupsListModelEx *groupsLookup() const;
    // The bib's passage of run with the highest logical channel, generic
    // laps left out, among the events with these flags.
    EventPtr highestPassage(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags,
                            qint64 anyFlags) const;
    // The forward search of findInGroup and findLapInGroup.
    EventInfo groupSearch(const QVariant &idEvent, uint bibNumber, uint run, qint64 requiredFlags,
                          qint64 excludedFlags, bool outOfRaceCounts) const;

    // The search's pieces (eventsearch.cpp).
    EventPtr scan(const EventInfo &info, const EventPtr &from, const EventPtr &to, bool backward) const;
    EventPtr findNextCached(const EventInfo &info, const EventPtr &reference);
    bool riduzorevReferenceApplies(int run, bool riduzorevReference) const;
    void modifyFoundEvents(EventInfo &info, qint64 setMask, qint64 clearMask, bool send);
    Dal::EventFilter raceQuery() const;
    // The first stored event of the query findEvent and queryEvents build.
    EventPtr storedMatch(const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                         const boost::optional<int> &logicalChannel, const boost::optional<qint64> &requiredFlags,
                         const boost::optional<qint64> &excludedFlags, bool earliest) const;

    RunningRace *const m_race;
    const QVariant m_idRace;
    VekNet *netLink = nullptr;
    GroupsListModelEx *groupsModel = nullptr;
    RankingsListModelEx *realTimeRankingModel = nullptr;
    RunningDisplayboard *displayboard = nullptr;
    StartingListsListModelEx *nextStartingListModel = nullptr;
    StartingListsListModelEx *startingListModel = nullptr;
    Serial *serial = nullptr;
    Printer *printer = nullptr;

    EventSlots m_slots;
    std::atomic<uint> m_maxLap{0};
    std::atomic<bool> m_forerunnerMode{false};
    std::array<std::map<uint, EventPtr>, 1000> groupStartCache;
    std::map<MemoKey, qint64> searchMemo;
    QMutex groupStartCacheMutex;
    QMutex storeMutex;
    QMutex jsonMutex;
    mutable std::mutex m_searchMemoMutex;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
