#pragma once

#include "dal/basedal.h"
#include "dal/eventfilter.h"
#include "entities/event.h"

#include <QStringList>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The timing events of a race: listing, counting, searching, the competitors
// on course and the numbers the events model proposes. Keep the operations in
// this order: the slot order is part of the interface.
class EventsDal : public virtual BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant>
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    using EventList = Entities::EntityList<Entities::Event>;

    ~EventsDal() override = default;

    // The race's events in RowIndex order; with rowsCount, one page of them
    // starting at startRow (the first row when startRow is unset).
    virtual EventList listFilter(const QVariant &idRace, const boost::optional<int> &rowsCount,
                                 const boost::optional<int> &startRow) = 0;
    // validOnly leaves out annulled, skipped, forerunner and used-forerunner events.
    virtual int count(const QVariant &idRace, bool validOnly) = 0;
    // Copies every event of fromRace into toRace with new keys; all or nothing.
    virtual void copyFromRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // orderColumns are Events columns ("Events.RowIndex"); any other name is refused.
    virtual EventList findEvents(const EventFilter &filter, const QStringList &orderColumns, bool ascending,
                                 boost::optional<int> maxRows) = 0;
    virtual EventPtr findFirstEvent(const EventFilter &filter, const QStringList &orderColumns, bool ascending) = 0;
    // Null unless exactly one event has this key.
    virtual EventPtr findEvent(const QVariant &idEvent, bool withRelations) = 0;
    virtual EventList listRunningEvents(const QVariant &idRace, bool groupStart, bool groupMembers, bool groupsByRun,
                                        bool forerunner, const boost::optional<int> &run,
                                        const boost::optional<int> &logicalChannel,
                                        const boost::optional<int> &channelOffset,
                                        const boost::optional<int> &bibNumber) = 0;
    virtual bool isRunning(const QVariant &idRace, int bibNumber, int run, const boost::optional<int> &logicalChannel,
                           bool groupStart, bool forerunner, bool groupsByRun) = 0;
    // The race's event at rowIndex; throws "Entity not found" unless exactly one.
    virtual EventPtr getByRowIndex(const QVariant &idRace, int rowIndex, bool withRelations) = 0;
    virtual void deleteByRace(const QVariant &idRace) = 0;
    virtual int getChallengeNumber(const QVariant &idRace, int run, long long nandbit, long long andbit) = 0;
    virtual int getMaxAuxValue(const QVariant &idRace, int run, int bibNumber, long long nandbit, long long andbit) = 0;
    virtual boost::optional<int> getMaxLogicalChannel(const QVariant &idRace, int run, int bibNumber,
                                                      long long nandbit, long long andbit) = 0;
    virtual int getMaxBibNumberStarted(const QVariant &idRace, int run, long long nandbit, long long andbit) = 0;
    virtual int getNumberOfPassages(const QVariant &idRace, int run, int logicalChannel, long long nandbit,
                                    long long andbit) = 0;
    // At most rowsCount of the race's events whose RowIndex is fromRowIndex or
    // more, in RowIndex order: a page that starts where the last one ended,
    // without reading the rows before it again. The events share one race
    // object (its key only).
    virtual EventList listFromRowIndex(const QVariant &idRace, qint64 fromRowIndex, int rowsCount) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
