#pragma once
// The timing events of the open race, published to QML as "EventsModel": the
// list (position == RowIndex), written to the race file before it changes,
// with the searches, queries and statistics that the programs, the intake,
// the links, the printer and the rankings ask.
//
// Invariants:
// - the event at position i has RowIndex i; add appends at the list size,
//   update replaces the row of the event's idEvent;
// - a write reaches the race file first: a refused write leaves the list,
//   the views and the searches as they were and reaches the caller;
// - an event is never deleted: clear, removeRows and remove refuse (logged);
// - forerunnerMode follows the race's forerunner switch; switching it off
//   marks the forerunner events recorded so far as used.
//
// Thread rules: the model lives on the GUI thread. add, update, copy and
// the refusals run there; addSafe and updateSafe may be called from any
// thread and wait for the GUI thread. store, storeEvent and addSkip write a
// new event on the caller's thread: once the race file holds it, the
// searches see it and the append observers hear of it there; the list and
// the views take it on the GUI thread's next turn, in row order (an update
// there first takes the rows still on their way). The searches
// (initSearch, findNext and the scans built on them) read the event slots
// without a lock from any thread: they see only whole events, each at its
// RowIndex, up to the size published last. get, data and rowCount hold the
// list mutex. Lock order: storeMutex before the list mutex; the group-start
// cache and the search memo have locks of their own, taken last.

#include "app/failureburst.h"
#include "biz/eventslistmodel.h"
#include "models/eventinfo.h"
#include "models/eventnotice.h"
#include "models/lapgroup.h"
#include "models/eventslots.h"
#include "models/netsendtasks.h"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class QJsonArray;
class QJsonObject;

namespace protoVek3 {
class EvtRaceEvent;
}

namespace Wenlo {
namespace Vek3 {
namespace Biz {
class HistoricalEventsBiz;
} // namespace Biz
namespace Dal {
struct EventFilter;
} // namespace Dal
namespace UI {

class EventRoad;
class GroupsListModelEx;
class KeyControl;
class MsgBox;
struct Result;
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

    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;

    // The invokables for QML, in the order QML relies on; seen by moc only,
    // each call reaches the operation of that name declared below.
#ifdef Q_MOC_RUN
    Q_INVOKABLE EntityPtr<Event> add(EntityPtr<Event> entity);
    Q_INVOKABLE EntityPtr<Event> update(EntityPtr<Event> entity);
    Q_INVOKABLE bool copy(QString idEvent);
    Q_INVOKABLE void swapAllEvents(uint bibNumber1, uint run1, uint bibNumber2, uint run2);
    Q_INVOKABLE bool askAnnulEvent(uint bibNumber, uint run, uint logicalChannel);
    Q_INVOKABLE bool askAnnulEvent(QString idEvent);
    Q_INVOKABLE QVariantMap getQmlObject(int rowIndex);
    Q_INVOKABLE bool annEventFromListView(int row, bool ask);
    Q_INVOKABLE bool changeAux2FromListView(int row, QString value);
    Q_INVOKABLE bool changeTicksFromListView(int row, QString ticksStr, QString dateStr);
    Q_INVOKABLE bool changeNetTimeFromListView(int row, QString timeStr, QString dateStr);
    Q_INVOKABLE bool changeBibNumberFromListView(int row, QString bibNumberStr);
    Q_INVOKABLE bool changeLogicalChannelFromListView(int row, QString logicalChannelStr);
    Q_INVOKABLE bool changeRunFromListView(int row, QString runStr, QString phaseStr);
    Q_INVOKABLE bool recoverySwimmingStartTimeFromListView(int row, int run);
    Q_INVOKABLE bool changeSwimmingStartRunFromListView(int row, int run);
    Q_INVOKABLE bool changeSwimmingStartTicksFromListView(int row, QString timeStr);
    Q_INVOKABLE bool changeSimpleStopwatchStartTicksFromListView(int bibNumber, int run);
    Q_INVOKABLE bool changeSwimmingLaneFromListView(int row, QString lane);
    Q_INVOKABLE void newSkip(uint run, uint logicalChannel);
    Q_INVOKABLE QVariant isDisqualified(uint bibNumber, uint run);
    Q_INVOKABLE void setQualifiedDisqualified(uint bibNumber, uint run);
    Q_INVOKABLE void setDNF(uint bibNumber, uint run);
    Q_INVOKABLE void resetDNF(uint bibNumber, uint run);
    Q_INVOKABLE void setDNS(uint bibNumber, uint run);
    Q_INVOKABLE void resetDNS(uint bibNumber, uint run, uint logicalChannel);
    Q_INVOKABLE bool existAvgSpeedBaseSt(uint lap);
    Q_INVOKABLE bool existAvgSpeedBase(uint lap);
    Q_INVOKABLE bool existRadioSpeedBase(uint lap);
    Q_INVOKABLE bool existMissedGate(uint bibNumber, uint run);
    Q_INVOKABLE bool existStart(uint bibNumber, uint run);
    Q_INVOKABLE bool existStop(uint bibNumber, uint run);
    Q_INVOKABLE bool existAutoStart(uint bibNumber, uint run);
    Q_INVOKABLE bool existEvent(uint bibNumber, uint run, uint logicalChannel);
    Q_INVOKABLE void changeAllTimesCronoCut();
    Q_INVOKABLE uint getMaxLapNumber(QVariant run = QVariant());
    Q_INVOKABLE bool duplicateEvent(int row);
    Q_INVOKABLE bool existsValidRunData(int run);
    Q_INVOKABLE void sendNetData();
    Q_INVOKABLE int getNumberOfPassages(uint run = 0, int logicalChannel = 65531);
    Q_INVOKABLE int getLastTubeNumber();
    Q_INVOKABLE int getLastNumberInTubes();
    Q_INVOKABLE QVariantList getListLapTimes(uint bibNumber, uint run, uint logicCh, bool addStartEvent = false,
                                             EntityPtr<Event> ptrend = EntityPtr<Event>());
    Q_INVOKABLE QVariantMap getMapLapTimes(uint bibNumber, uint run, uint logicCh,
                                           EntityPtr<Event> ptrend = EntityPtr<Event>());
    Q_INVOKABLE bool newEvent(QVariantMap entityMap);
#endif

    // --- the list (eventslistmodelex.cpp)
    QVariant data(const QModelIndex &index, int role) const override;
    // Appends the event (RowIndex = the list size, a new idEvent when it has
    // none, owner events stamped) after writing it; null when the write
    // failed (logged). From QML and the GUI thread.
    EventPtr add(EventPtr entity) override;
    // Writes the event and puts it in the row of its idEvent (RowIndex is
    // kept as that row); null when the write failed (logged).
    EventPtr update(EventPtr entity) override;
    bool addQmlObject(const QVariantMap &entityMap) override;
    // Sets the map's fields on the stored event of its "idEvent" and
    // updates it; false for an unknown idEvent or a refused write.
    bool updateQmlObject(const QVariantMap &entityMap) override;
    // Appends a copy of the event of that id as a new owner event.
    bool copy(const QString &idEvent);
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
    // While one lives, the searches and race-file queries of its thread run
    // as outside forerunner mode; the mode and the events stay as they are.
    class OutsideForerunnerMode
    {
    public:
        OutsideForerunnerMode();
        ~OutsideForerunnerMode();
        OutsideForerunnerMode(const OutsideForerunnerMode &) = delete;
        OutsideForerunnerMode &operator=(const OutsideForerunnerMode &) = delete;
        // Whether one lives on the calling thread.
        static bool active();

    private:
        bool m_previous;
    };
    // The forerunner mode the searches of the calling thread apply.
    bool searchForerunnerMode() const;

    // --- the event store (eventstore.cpp), from any thread
    // Makes an owner event of these fields (AUTO_FLAG for channel 9 outside
    // the simple stopwatch, FORERUNNER_FLAG in forerunner mode, ticks cut to
    // the race's precision when it cuts) and appends it through add on the
    // model's thread. event receives what was stored; null without an open
    // race or when the write was refused (logged and shown to the operator
    // once for a burst of refusals).
    EventPtr store(EventPtr &event, const QVariant &idEvent, qint64 bibNumber, qint64 run, qint64 logicalChannel,
                   qint64 physicalChannel, boost::optional<qint64> ticks,
                   const boost::optional<qint64> &ticksAux = boost::none, const boost::optional<qint64> &aux = boost::none,
                   const boost::optional<double> &penalty = boost::none,
                   const boost::optional<qint64> &timeCorrection = boost::none,
                   const boost::optional<qint64> &radioSpeed = boost::none, qint64 flags = 0,
                   const boost::optional<QString> &extra = boost::none,
                   const boost::optional<qint64> &aux2 = boost::none,
                   const boost::optional<qint64> &deviceId = boost::none,
                   const boost::optional<qint64> &syncOrigin = boost::none);
    EventPtr storeBasic(const QVariant &idEvent, qint64 bibNumber, qint64 run, qint64 logicalChannel,
                        qint64 physicalChannel, boost::optional<qint64> ticks, qint64 flags);
    // The input as a new event of bib and run (its start and lap bits and
    // the journal's confirmed bit dropped, extraFlags added) under the
    // input's idEvent, so that a replay finds it; the input is confirmed
    // only once it is stored.
    EventPtr storeEvent(int bibNumber, const EventPtr &event, int run, qint64 extraFlags = 0);
    // The input as a skip: the next skip number as bib, SKIPPED_FLAG, then
    // sent ("S") and printed unless the swimming rules hold it back.
    EventPtr addSkip(const EventPtr &event, int run, qint64 flags = 0);
    // addSkip for every input waiting in raw-event buffer n; the count made.
    int skipRawEvents(int n, int run, qint64 flags = 0);
    // An existing event becomes a skip; one without Ticks is left as it is.
    void setSkipped(EventPtr event);
    // Marks the event as a skipped lap, once.
    void setSkippedLap(EventPtr event);
    // Sets and clears flag bits of every match of info in one transaction:
    // a refused write changes none of them. With send, each changed event
    // goes to the serial outputs with reason (not a swimming race's manual
    // events, not a show-jumping race's aux events).
    bool modifyFoundEvents(EventInfo &info, qint64 setMask, qint64 clearMask, bool send, char reason = 0);
    // Tells the intake that a raw event is consumed: for an event with a key
    // and no confirmed bit, whatever its channel, confirmRawEvent is emitted
    // (queued: it never waits for the intake) and the event gets that bit,
    // unless it is the race's own (OWNER_FLAG); any other does nothing.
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
    // Show jumping: the bib's start in run carries the elimination bit (31).
    bool isEliminatedAtStart(int bibNumber, int run);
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
    // Told, on the writing thread, of each row a new event takes, once the
    // race file holds it; the views hear of the row by rowsInserted alone,
    // so dataChanged always means an edit. A plain callback, since the
    // model's signals are fixed; one per owner, empty to stop.
    using AppendObserver = std::function<void(int row, const EventPtr &event)>;
    void setAppendObserver(const void *owner, AppendObserver observer);
    // The road on which the race's outputs hear of each change of an event
    // (eventroad.h); it lives as long as this model.
    EventRoad &road() const { return *m_road; }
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
    bool existStart(int bibNumber, int run);
    bool existStop(int bibNumber, int run);
    bool existEvent(int bibNumber, int run, int logicalChannel);
    bool existMissedGate(int bibNumber, int run);
    bool existAutoStart(int bibNumber, int run);
    bool existAvgSpeedBase(int lap) const;
    bool existAvgSpeedBaseSt(int lap) const;
    bool existRadioSpeedBase(int lap) const;
    bool existReferenceTime(int logicalChannel) const;
    bool existsValidRunData(int run);
    QVariant isDisqualified(int bibNumber, int run);
    bool isRunning(int bibNumber, int run, const boost::optional<int> &logicalChannel = boost::none,
                   const EventPtr &event = EventPtr());
    bool isRunningListed(int bibNumber, int run);
    EventList listFromDatabase(int expandGroups, const boost::optional<int> &run = boost::none,
                               const boost::optional<int> &logicalChannel = boost::none,
                               const boost::optional<int> &step = boost::none,
                               const boost::optional<int> &bibNumber = boost::none);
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
    int getMaxLapNumber(const QVariant &run = QVariant());
    int getMaxRunFromDatabase(const boost::optional<int> &bibNumber = boost::none);
    int getNumberOfPassages(int run = 0, int logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL);
    int getLastNumberInTubes();
    int getLastTubeNumber();
    EventPtr getNextHistoricalEvent(int id);
    // A new event of the open race's position-th history row (from 1, among
    // this race's rows alone); null for none. Reading the positions in turn
    // costs one short query each.
    EventPtr getHistoricalEvent(int position);
    QVariantMap getQmlObject(int row) const;
    qint64 getReferenceTime(int logicalChannel) const;

    // --- kept for their callers
    // The time of the event since its bib's start in its run (the start
    // found with the same excluded flags in the race file); none when either
    // has no time.
    boost::optional<qint64> calcEventTime(const EventPtr &event, qint64 excludedFlags);

    // --- changes and their consequences (eventmodify.cpp, eventhandling.cpp)
    // What modifyEvent changes: each field that is set; the flags replaced
    // by flags, then ORed with setMask, then ANDed with keepMask (0: none).
    struct EventChange
    {
        boost::optional<qint64> bibNumber;
        boost::optional<qint64> run;
        boost::optional<qint64> logicalChannel;
        boost::optional<qint64> ticks;
        boost::optional<qint64> ticksAux;
        boost::optional<qint64> physicalChannel;
        boost::optional<qint64> radioSpeed;
        boost::optional<double> penalty;
        boost::optional<qint64> aux;
        boost::optional<qint64> timeCorrection;
        qint64 keepMask = 0;
        qint64 setMask = 0;
        boost::optional<qint64> flags;
        boost::optional<QString> extra;
        // Set to an empty value to empty Aux2.
        boost::optional<boost::optional<qint64>> aux2;
        boost::optional<qint64> deviceId;
    };
    // The one way an event changes. With "IsCreateNewEventAfterChanges" a
    // change of bib, run or channel annuls the event and adds a changed copy
    // (event then points at the copy), both in one transaction. False when
    // the write was refused: then nothing changed, in the list or the file.
    // True when written or when nothing needed writing.
    bool modifyEvent(EventPtr &event, const EventChange &change);
    // The consequences of a stored or changed event: the program, the serial
    // outputs, the ranking, the running displayboard and the printer.
    void handleEvent(const EventPtr &event, bool sendPrevious, bool fromNet, bool notify, bool print);
    bool newEvent(const QVariantMap &map);
    void newSkip(int run, int logicalChannel);
    // Repeats the event's input: a copy in simple-stopwatch races, else the
    // input put back (journaled) at the front of its raw-event buffer. False
    // when nothing was made.
    bool duplicateEvent(int row);
    bool duplicateEvent(const EventPtr &event);
    // Annuls the event and stores its fields under bib, run and channel.
    EventPtr replaceEvent(EventPtr event, int bibNumber, int run, int logicalChannel);
    bool addPenalty(EventPtr &event, double seconds);

    // --- annulment (eventannulment.cpp); the questions block the calling
    // thread in the operator's message box, with no list lock held.
    // Sets ANN_FLAG and announces it: serial 'a' and printer "AN" (not for a
    // skip), code 17 to the program queue. askGroup first offers the
    // Riduzorev group's starts. False only for a refused write, which
    // announces nothing; an empty or annulled event is left alone.
    bool annulEvent(EventPtr &event, bool askGroup);
    // "Annul N.%1 %2" or "Annul %1" (with DNF/DNS); yes annuls. True for an
    // empty pointer and for yes.
    bool askAnnul(EventPtr event);
    bool askAnnulEvent(const QString &idEvent);
    bool askAnnulEvent(uint bibNumber, uint run, uint logicalChannel);
    // "Annul previous %1 (%2)"; yes annuls and refreshes the next starting
    // list. The event must carry Ticks.
    bool askAnnulPrevious(EventPtr event);
    // The same with the time as a net time since the current heat's start.
    bool askAnnulPreviousSwimming(EventPtr event);
    // The start of a Riduzorev group's reference athlete: offers to annul
    // every start of the group, with the service worker paused. True when
    // the group was annulled.
    bool askAnnulAllEventsRiduzorev(const EventPtr &event);
    // incoming is given the bib that existing holds: 0 quit, 1 existing
    // annulled and replaced by incoming, 2 the two exchanged (bib, run,
    // channel and flags, each keeps its time), all or nothing.
    int askBibNumberConflict(EventPtr incoming, EventPtr existing);
    // The operator's delete from a list: annuls (asking when ask), then
    // refreshes a single-start race's ranking and tells its finish worker.
    // False when refused, failed or outside the list.
    bool annEventFromListView(int row, bool ask);
    bool annEventFromListView(EventPtr event, bool ask);

    // --- corrections from the events list (eventlistedits.cpp); false for a
    // row outside the list, an unreadable text, a refused question or write.
    // changeEvent gives the event bib, run and channel (the line bits follow the
    // channel; reinstate clears the annulled and skip bits) and announces it
    // again: 'a'/"AN" before for a valid event, then 'C'/"SU" or '0'/"TD".
    bool changeEvent(EventPtr event, int bibNumber, int run, int logicalChannel, bool reinstate, bool print);
    // A new time of day, KEYB_FLAG set (and, but in show jumping, NP and NA
    // cleared), sent with 'K' and printed as corrected.
    void changeTick(EventPtr event, qint64 ticks);
    bool changeTicksFromListView(int row, const QString &ticksStr, const QString &dateStr);
    bool changeLogicalChannelFromListView(int row, const QString &logicalChannelStr);
    // phaseStr "2" stores the second phase of run n as run n + 99.
    bool changeRunFromListView(int row, const QString &runStr, const QString &phaseStr);
    // Rounds every set time to the race's precision.
    void changeAllTimesCronoCut();
    // A net time since the bib's valid start; false when the sum is the time
    // the event holds already.
    bool changeNetTimeFromListView(int row, const QString &timeStr, const QString &dateStr);
    // A new bib: 0 makes a skip; a generic lap gets its lap number (the
    // group's last lap makes it the finish); a bib held on that channel asks.
    bool changeBibNumberFromListView(int row, const QString &bibNumberStr);
    // Empty text or 0 clears Aux2.
    bool changeAux2FromListView(int row, const QString &value);
    // The input box "Insert start time"; F3 or Escape changes nothing (true).
    bool changeSimpleStopwatchStartTicksFromListView(int bibNumber, int run);
    // --- swimming corrections (eventswimmingedits.cpp); Aux is the lane.
    bool changeSwimmingLaneFromListView(int row, const QString &lane);
    bool changeSwimmingStartRunFromListView(int row, int run);
    bool changeSwimmingStartTicksFromListView(int row, const QString &timeStr);
    // Every valid start of the start's run takes ticks; the run's passages
    // are sent again with their new net times.
    bool changeSwimmingStartTicks(EventPtr start, qint64 ticks);
    // The row's event becomes the run's start, after the run's start was
    // annulled (the operator asked first).
    bool recoverySwimmingStartTimeFromListView(int row, int run);
    // The passage takes its start's FORERUNNER_FLAG; without an event the
    // start before the bib's start takes it.
    void copyForerunnerFlag(int bibNumber, int run, int, EventPtr event);
    // The operator retypes the event's time in field (F1 date, F2 run, F3
    // number); without an event the typed time becomes a new event. True when
    // a time was written (eventcorrection.cpp).
    bool correctEvent(KeyControl *control, QObject *field, EventPtr event, uint bibNumber, uint run,
                      uint physicalChannel, uint logicalChannel, qint64 flags, bool fieldOption, bool showResult,
                      bool askPrevious);

    // --- lap lists (laptimes.cpp)
    // One lap of a bib's run up to a passage, for the lap lists.
    struct LapItem
    {
        int Lap = 0;
        boost::optional<int> RowIndex;
        boost::optional<qint64> Ticks;
        boost::optional<qint64> Split;
        boost::optional<qint64> LapTime;
        boost::optional<double> AverageSpeed;
        boost::optional<double> LapSpeed;
        boost::optional<double> RadioSpeed;
        boost::optional<double> EventPenalty;
    };
    using LapItems = std::vector<std::shared_ptr<LapItem>>;
    // The laps of the passage's bib and run up to the passage, in lap order.
    LapItems getLapItems(const EventPtr &passage);
    // One row per lap (keys "Lap", "LapValue", "Time", "SplitTime", ...),
    // after a start row with addStartEvent.
    QVariantList getListLapTimes(int bib, int run, int logicCh, bool addStartEvent = false);
    QVariantList getListLapTimes(int bib, int run, int logicCh, bool addStartEvent, const EventPtr &ptrend);
    // The same rows keyed by lap number ("0" the start).
    QVariantMap getMapLapTimes(int bib, int run, int logicCh);
    QVariantMap getMapLapTimes(int bib, int run, int logicCh, const EventPtr &ptrend);

    // --- penalties (eventpenalties.cpp)
    // A set penalty rounded to the decimals of the race's point precision.
    boost::optional<double> roundPenalty(const boost::optional<double> &penalty) const;
    // The deviation of time from the channel's reference time in reference
    // units: its size (absolute) or signed, capped by maxReferenceTime.
    double getPenaltyByReferenceTime(int logicalChannel, qint64 time, bool absolute, bool capped);
    double calcEventPenalty(const EventPtr &event, const EventPtr &start, bool absolute, bool capped);
    // True when a lap of the finish's bib and run was walked.
    bool calcRunPenalty(const EventPtr &finish, const EventPtr &start, boost::optional<double> *eventPenalty,
                        boost::optional<double> *totalPenalty, boost::optional<double> *averagePenalty);

    // --- base time (eventbasetime.cpp)
    // The result of the bib's earlier counted runs (of its N best runs in
    // best-runs mode) into baseTime. 0: none worked out; 1: worked out; a
    // two-lane race answers the status bit of its counted runs instead.
    qint64 calcBaseTime(int bibNumber, uint run, const EventPtr &event, const boost::optional<int> &bestRuns,
                        boost::optional<qint64> &baseTime, double *penaltySum = nullptr, int *bestRun = nullptr);
    EventPtr findStartAndBaseTime(int bibNumber, int run, const EventPtr &event, boost::optional<qint64> *baseTime,
                                  bool groupStarts, bool riduzorevReference, boost::optional<uint> *group,
                                  const boost::optional<int> &bestRuns);

    // --- times and speeds (eventtimes.cpp)
    qint64 getLapTime(const EventPtr &a, const EventPtr &b, const EventPtr &start) const;
    // Leaves out untouched for a duration that is not positive.
    void calcSpeed(quint32 length, qint64 duration, boost::optional<double> &out) const;
    // The previous passage; fills the lap time and, when given, the lap speed.
    EventPtr calcLapValues(const QVariant &idEvent, int bibNumber, int run, int logicalChannel, EventPtr passage,
                           EventPtr &start, boost::optional<qint64> &lapTime, boost::optional<double> *lapSpeed,
                           const boost::optional<int> &bestRuns);
    void calcSpeeds(const EventPtr &passage, Result &row, const EventPtr &previous) const;
    // Fills row for one passage; answers the bib's start in the run.
    EventPtr calcEventTimes(const QVariant &idEvent, int bibNumber, int run, int logicalChannel, const EventPtr &event,
                            bool withBase, Result &row, EventPtr *passageOut, const boost::optional<int> &bestRuns,
                            qint64 extraExcludedFlags, bool referenceStart, bool clear);

    // --- events and start orders from outside (nextstart.cpp,
    // eventremote.cpp, eventserialinput.cpp)
    // The bib that starts next in the current run, 0 for none; startTime
    // receives its planned start (seconds since midnight) when the start
    // order gives one.
    uint nextStart(bool updateList, const boost::optional<int> &bibNumber, bool backward, bool checkStarted,
                   boost::optional<int> *startTime);
    // Merges an event received from another station with its stored
    // counterpart (existing, or null for a new one): written with add or
    // update on the model's thread, then the outputs of a local event. An
    // event whose outputs would need a time it lacks is refused unwritten.
    void handleRemoteEvent(EventPtr incoming, EventPtr existing, bool fromNet, bool notify);
    // A serial input's record (row 1-based); the new or changed event, null
    // when nothing was written. A record outside the limits is logged and
    // changes nothing.
    EventPtr applySerialEvent(char letter, int bibNumber, int run, int logicalChannel, qint64 ticks,
                              int physicalChannel, qint64 flags, bool print,
                              const boost::optional<int> &row = boost::none);
    // The JSON event object and the "Events" envelope of one or all events.
    QJsonObject convertEventToJSon(const EventPtr &event) const;
    QString convertToJSonString(const EventPtr &event, bool framed) const;
    QString convertToJSonString(bool framed, bool ownerOnly) const;
    // Received events, each merged through handleRemoteEvent under
    // jsonMutex (held across the wait for the model's thread: call from a
    // link worker, never from the GUI thread while a worker reads). clearFirst
    // is refused: events are never deleted.
    void convertJSonArray(const QJsonArray &data, bool clearFirst, bool clearOwner);
    bool convertJSonStringToEvent(const QJsonObject &object, bool clearOwner, bool single);
    bool convertEventToProtobuf(const EventPtr &event, protoVek3::EvtRaceEvent *message);
    bool convertProtobufToEvent(const protoVek3::EvtRaceEvent &message, bool);

    // --- operator marks (eventmarks.cpp), GUI thread; the questions block
    // in the operator's message box.
    // A DNF (or DNS) event of now on the stop (or DNS) channel, after the
    // valid event there was annulled with the operator's yes; then sent,
    // printed and told to the program.
    void setDNF(uint bibNumber, uint run);
    void setDNS(uint bibNumber, uint run);
    // Annuls the valid DNF (DNS) event of bib and run, when there is one.
    void resetDNF(uint bibNumber, uint run);
    void resetDNS(uint bibNumber, uint run, uint logicalChannel);
    // Disqualifies the athlete in run, or qualifies again when the first
    // valid event of the run is disqualified: every valid event of the run
    // (and in show jumping of its second phase) changes.
    void setQualifiedDisqualified(uint bibNumber, uint run);
    // The valid events of (bib1, run1) and (bib2, run2) exchange bib and
    // run in one transaction (a bib of 0 annuls the other's events): a
    // refused write changes none, and announces nothing.
    void swapAllEvents(uint bibNumber1, uint run1, uint bibNumber2, uint run2);

    // --- show jumping (showjumpingresults.cpp)
    // The rider's result of run into row (cleared first): the finish (the
    // last valid event of bib, run and channel, or of event's) and its
    // start, with points, penalties and the carried figures by carryMode.
    // With markFlags an owner finish and its start get the over-time bits
    // that apply (written only when they change). Empty without finish or
    // start. Each out value is written only when given.
    EventPtr calcShowJumpingResult(uint bibNumber, uint run, uint logicalChannel, const EventPtr &event,
                                   Result &row, bool markFlags, boost::optional<qint64> *resultTime,
                                   double *points, int carryMode, bool timeCorrectionAtEnd, int kind,
                                   bool noCarry, boost::optional<qint64> *timeCorrection = nullptr,
                                   EventPtr *startOut = nullptr);
    // The first phase's figures of run (or of its first phase) into row's
    // Previous fields; nothing without the phase's valid stop and start.
    void calcLastEventTimes(uint bibNumber, uint run, Result &row);
    // The value rounded to the decimals of the race's point precision.
    boost::optional<double> roundToPointPrecision(const boost::optional<double> &value) const;

    // --- QML face and net sends (eventsqml.cpp)
    // Bib, run and the two channels are written through update (stamped,
    // announced); an equal non-zero value writes nothing. The other roles
    // go to the base model.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The device's own events to the network peers, on a pool thread.
    void sendNetData();
    // Waits until every send task started so far has ended.
    void waitForNetSends() { m_netSends.waitForAll(); }

    // The bib number of the last skip and of the last manual input; their
    // users count them up.
    std::atomic<int> skipCounter{0};
    std::atomic<int> manualCounter{0};

signals:
    void maxLapChanged();
    void confirmRawEvent(QVariant idEvent);
    // The store of the input idEvent (its journal row's id) was refused: its
    // row stays unconfirmed. Emitted on the storing thread.
    void storeRefused(QVariant idEvent);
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
    // The pieces of add and update, under storeMutex: numbering and stamps
    // before the write, the list and the views after it.
    int prepareAdd(const EventPtr &entity);
    void prepareUpdate(const EventPtr &entity);
    // A new event in the race file: the searches see it and the append
    // observers hear of it at once; the list and the views take it in
    // applyPendingRows. Under storeMutex, after the commit.
    void publishAppended(const EventPtr &stored, int row, qint64 flags);
    // On the model thread: the published rows join the list in row order,
    // each with its views' notices, the net send and the Bluetooth signal.
    void applyPendingRows();
    // A new event written on a worker's own connection; through the model
    // thread when that cannot be done without waiting there.
    EventPtr addOnCallersThread(const EventPtr &entity);
    // addSafe, with the caller's quiet failures carried to the model's thread.
    EventPtr addOnModelThread(const EventPtr &entity);
    // A refused store: the first of a burst is logged and shown.
    void reportRefusedStore(const char *what);
    // The listed event of stored's row takes its values; returns the listed one.
    EventPtr replaceStored(const EventPtr &stored);
    // The valid event of bib, run and channel offered for annulment (when
    // excludedFlags is given), then changeEvent and a new ranking.
    bool moveEvent(const EventPtr &event, int run, int logicalChannel, const boost::optional<qint64> &excludedFlags);
    // ANN_FLAG through modifyEvent alone; false when refused.
    bool setAnnulled(EventPtr &event);
    // The result of a changed passage shown again (eventresultfollowup.cpp):
    // the finish of its bib and run (with finishExcluded), else the passage
    // unless a start; ranking, board and printer. refreshRanking purges or
    // redoes the ranking first; runResultAtStop prints a finish's whole run
    // when the single-start program prints every net time at the stop.
    void showResultAgain(const EventPtr &passage, qint64 finishExcluded, bool refreshRanking, bool runResultAtStop);
    // The single-start program prints every net time at the stop.
    bool printsAllNetTimesAtStop() const;
    void calcResult(const EventPtr &passage, Result &row);
    // The running displayboard shows bib in run again with the new result.
    void refreshBoardFor(int bibNumber, int run, int logicalChannel);
    // A stop that changes run or number leaves the ranking.
    void purgeStopFromRanking(const EventPtr &stop);
    // "Annul previous" for the valid start of run (any bib); yes annuls every
    // valid start of run, each sent with 'a' first. False when refused or a
    // write failed; annulled tells whether there was a start to annul.
    bool offerRunStartAnnulment(int run, bool &annulled);
    // "Annul previous %1 (%2)": the event's channel and time.
    QString annulPreviousText(const EventPtr &event) const;
    // The bib the swimming worker seats in lane of run; 0 without one.
    uint laneBib(int run, qint64 lane) const;
    // A vintage car's passage and every passage of its tube to run.
    bool moveVintageCarPassage(const EventPtr &event, int run);
    // The channel edit of a swimming race: the bib follows the lane.
    bool changeSwimmingChannel(const EventPtr &event, int channel);
    // The result prints after a bib edit of a single-start race: of the
    // event that held the bib (under typedBib for a start), and of the
    // renumbered event (the lap that became the finish named first).
    void printExchangedResult(const EventPtr &existing, int typedBib);
    void printRenumberedResult(const EventPtr &event, const boost::optional<int> &lastLap);
    // After the dialog moved event from oldRun: the bib's other events of
    // oldRun follow it when the operator agrees.
    void moveOtherEventsOfRun(const EventPtr &event, int oldRun, int newRun);
    // The message box of the application; null without one.
    MsgBox *messageBox() const;
    // The four writes of the exchange in one transaction (model thread).
    bool exchangeEvents(const EventPtr &existing, const EventPtr &incoming);
    // The annulled event and its history copy in one transaction; false
    // when either write was refused (then neither is written). Model thread.
    bool writeHistoryCopy(const EventPtr &annulled, const EventPtr &copy);
    // After a write, storeMutex released: the net and Bluetooth signals.
    void announceWrite(const EventPtr &stored, qint64 flags);
    void sendNetEvent(const EventPtr &event);
    // Copies of the listed events, taken under the list mutex: own events
    // only with ownerOnly, bib 0 left out in programs 0 and 1.
    EventList netEventsCopy(bool ownerOnly) const;
    // The stop channel and the DNS channel of the marks in this race.
    int markStopChannel() const;
    int markDnsChannel() const;
    // The mark's event is announced as Marked: its flags tell which mark.
    void storeMark(uint bibNumber, uint run, int channel, qint64 flags, const QString &question);
    void resetMark(uint bibNumber, uint run, int channel, qint64 mark);
    // Sets or clears bit on event through modifyEvent, only when it differs.
    void markBit(EventPtr event, qint64 bit, bool on);
    // The stored event a received one stands for: by its id when that is a
    // UUID, else by bib, run and channel; incoming takes the id it is stored
    // under (a new one when none matches).
    EventPtr storedCounterpart(Entities::Event &incoming, const QString &receivedId);
    // The "Events" envelope of these events (an empty section, a new id).
    QString eventsText(const EventList &events, bool framed) const;
    // The show-jumping 'u' and 'p' records of applySerialEvent.
    EventPtr applyJudgesRecord(char letter, int bibNumber, int run, qint64 ticks);

    // The list position of the event's idEvent, -1 when not listed.
    int rowOfEvent(const Entities::Event &event) const;
    // The output of a new or marked skip: reason "S" and line kind 6,
    // unless the swimming rules hold it back.
    bool swimmingHoldsBackSkip(const EventPtr &event) const;
    // Announces a change of event on the road.
    void announceEvent(const EventPtr &event, EventNotice::Reason reason);
    // The bib of the next skip; the counter changes only under the list mutex.
    int nextSkipNumber();
    bool modifyFoundOnModelThread(EventInfo &info, qint64 setMask, qint64 clearMask, bool send, char reason);
    void refuseDelete(const char *operation) const;

    // The result on both lines of the running displayboard, unless it shows
    // the result's group already.
    void refreshBoardLines(const Result &row);
    // The passage the lap lists start from; none for a simple-stopwatch race
    // that numbers its stops by bib on any channel but the finish. byBib: such
    // a race, which has no lap items.
    EventPtr lapListPassage(int bib, int run, int logicCh, const EventPtr &ptrend, bool &byBib);
    LapItems lapListItems(const EventPtr &passage, bool byBib);
    QVariantMap lapRow(const LapItem &item, bool withRowIndex) const;
    QVariantMap startLapRow(const EventPtr &start, bool withRowIndex) const;
    // The judges' points of bib, run and channel (0 without a points model).
    double pointsOf(int bibNumber, int run, int logicalChannel) const;
    // The finish of the search's bib in its run from the search's position;
    // rankedLastLaps: the program ranks the last laps (rankedLastLapsMode).
    EventPtr findFinish(EventInfo &info, bool rankedLastLaps) const;
    // The reference-time penalty of a passage against its channel's
    // reference; none when the race's type gives the passage no reference.
    boost::optional<double> referencePenalty(const EventPtr &passage, const EventPtr &start, int referenceChannel,
                                             bool absolute, bool capped);
    // The Riduzorev cut of a base to whole seconds.
    void cutRiduzorevBase(boost::optional<qint64> &base, int run) const;
    EventPtr findLapBefore(const EventPtr &passage, int lap, qint64 excludedFlags);
    EventPtr findLastLapBetween(const EventPtr &start, const EventPtr &finish, qint64 excludedFlags) const;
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
    EventPtr scanBib(const Scan &test, const EventPtr &from, qint64 end, int count, bool backward) const;
    EventPtr findNextCached(const EventInfo &info, const EventPtr &reference);
    bool riduzorevReferenceApplies(int run, bool riduzorevReference) const;
    Dal::EventFilter raceQuery() const;
    // The conditions of findEvent and queryEvents: the race's base exclusion
    // and forerunner rule with the caller's flags.
    Dal::EventFilter matchFilter(const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                                 const boost::optional<int> &logicalChannel,
                                 const boost::optional<qint64> &requiredFlags,
                                 const boost::optional<qint64> &excludedFlags) const;
    // What findEvent answers, read from the list instead of the race file (a
    // copy): for the model's thread while nothing else writes, when the
    // list and the file hold the same events.
    EventPtr listedMatch(int bibNumber, int run, int logicalChannel, const boost::optional<qint64> &requiredFlags,
                         const boost::optional<qint64> &excludedFlags) const;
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
    // The refusals of store since its last success.
    FailureBurst m_storeFailures;
    QMutex m_observersMutex;
    std::vector<std::pair<const void *, AppendObserver>> m_appendObservers;
    struct PendingRow
    {
        int row;
        EventPtr stored;
        qint64 flags;
    };
    // Published rows the list has not taken yet; its lock is taken last.
    QMutex m_pendingMutex;
    std::deque<PendingRow> m_pendingRows;
    QMutex jsonMutex;
    mutable std::mutex m_searchMemoMutex;
    std::unique_ptr<Biz::HistoricalEventsBiz> m_historicalEvents;
    // The history row getHistoricalEvent read last: its position and id.
    QMutex m_historyCursorMutex;
    int m_historyCursorPosition = 0;
    qint64 m_historyCursorId = 0;
    const std::unique_ptr<EventRoad> m_road;
    // Last: its tasks end before the members they read go.
    NetSendTasks m_netSends;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
