#pragma once
// Stand-in until the events model lands: the event searches that the open
// race, its running time and the intake make, run straight on the race
// database; the store of a raw event, of an event made here or of a skipped
// passage, and the confirmation towards the intake's journal; the counter of
// manual inputs; the time between two events and the base time of a second
// phase that the raw-event buffers show.
//
// Thread rules: any thread; each call runs on the calling thread's
// connection. A database error reaches the caller. confirmRawEvent is
// emitted on the confirming thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx : public QObject
{
    Q_OBJECT
public:
    explicit EventsListModelEx(const QVariant &idRace, QObject *parent = nullptr);

    // The highest lap logical channel (1 to 61440) among the events of bib
    // and run with none of the flags of excludedFlags; none without one.
    boost::optional<int> getMaxLogicalChannel(int bibNumber, int run, qint64 excludedFlags);
    // The first event of bib, run and logical channel (in list order) that has
    // every flag of requiredFlags and none of excludedFlags; null without one.
    Entities::EntityPtr<Entities::Event> findEvent(int bibNumber, int run, int logicalChannel, qint64 requiredFlags,
                                                   qint64 excludedFlags);
    // Whether the bib's start in run (neither annulled nor skipped) carries
    // the red-track flag (bit 29), or the blue-track flag (bit 30); false
    // without a run.
    bool hasStartFlagBit29(int bibNumber, const boost::optional<int> &run);
    bool hasStartFlagBit30(int bibNumber, const boost::optional<int> &run);
    // The time of the event since its bib's start in its run (the start found
    // with the same excluded flags); none when either has no time.
    boost::optional<qint64> calcEventTime(const Entities::EntityPtr<Entities::Event> &event, qint64 excludedFlags);

    // Ticks of a minus ticks of b (both must have ticks); in a simple-stopwatch
    // or show-jumping race less the aux ticks of a and plus those of b;
    // rounded to the open race's precision.
    qint64 ticksDifference(const Entities::EntityPtr<Entities::Event> &a,
                           const Entities::EntityPtr<Entities::Event> &b);
    // Today: into baseTime, the time of the reference event's bib in the
    // first phase (run 100 below the reference's run: its stop since its
    // start); unset without one. The other arguments are not used yet.
    void calcBaseTime(const QVariant &, int, int, const Entities::EntityPtr<Entities::Event> &referenceEvent,
                      const boost::optional<int> &bestTimeOfRuns, boost::optional<qint64> &baseTime, int, int);

    // Stores the raw event under its own idEvent for bib and run, after the
    // race's last event, and returns the stored event. lineKind: 1 start,
    // 2 lap, 4 stop.
    Entities::EntityPtr<Entities::Event> storeEvent(int bibNumber, const Entities::EntityPtr<Entities::Event> &event,
                                                    int run, int lineKind, int options = 0);
    // Makes an event of bib and run on those channels with that time and
    // those flags, under a new key, and stores it as storeEvent does.
    Entities::EntityPtr<Entities::Event> storeBasic(int bibNumber, int run, int logicalChannel, int physicalChannel,
                                                    const boost::optional<qint64> &ticks, qint64 flags);
    // Stores the event as a skipped passage (flag QSKIPPED) of its bib in run.
    Entities::EntityPtr<Entities::Event> addSkip(const Entities::EntityPtr<Entities::Event> &event, int run,
                                                 int lineKind, int options = 0);
    // The last event of bib, run and logical channel with none of the flags
    // of excludedFlags; null without one. start is not used yet.
    Entities::EntityPtr<Entities::Event> findPrevious(const QVariant &start, int bibNumber, int run,
                                                      int logicalChannel, qint64 excludedFlags);
    // One more than the highest run in which bib has a start; 1 without one.
    int getNextRun(int bibNumber);
    // One more than the highest lap of bib in run (1 without one); above
    // QMAX_LAP_NUMBER when no further lap exists.
    int getNextLap(int bibNumber, int run);
    // Whether bib has started in run and not stopped.
    bool isRunning(int bibNumber, int run);

    // Tells the intake that a raw event is consumed, once: an event with a
    // key, a physical channel other than 0 and 9 and no confirmed bit gets
    // that bit and confirmRawEvent is emitted; any other does nothing.
    void confirmEvent(const Entities::EntityPtr<Entities::Event> &event);

    // The bib number of the last manual input; the intake counts it up.
    std::atomic<int> manualCounter{0};

signals:
    void confirmRawEvent(QVariant idEvent);

private:
    const QVariant m_idRace;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
