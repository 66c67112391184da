#pragma once

#include "dal/eventsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/event.h"
#include "ormtables/events.h"

#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in eventsdal.cpp.
extern template class BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant, Events>;

// Table Events. The operations are spread over one source file per query
// group: eventsdal.cpp (listing, counting, copying, fetching, deleting),
// eventsdal_search.cpp (the filter searches), eventsdal_running.cpp (the
// competitors on course) and eventsdal_aggregates.cpp (the numbers the
// events model proposes). Listed by RowIndex.
//
// Every value reaches SQL bound; the only numbers written into statement
// text are the fixed flag masks and channel limits.
class EventsDal : public BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant, Events>,
                  public Dal::EventsDal
{
public:
    EventsDal() = default;
    ~EventsDal() override;

    void addDefaultOrder(Orm::Query &query) override;

    // As the generic add, but the race goes to the statement as its key
    // only, and the event returned shares the given event's race object
    // instead of a copy of it: a received list stores thousands of events of
    // the open race, and converting its columns twice per event cost more
    // than a tenth of the store. An event with a next-to list takes the
    // generic road, whose returned list is a copy.
    EventPtr add(EventPtr entity) override;
    // As the generic ones; this thread's on-course lists follow the write
    // (see eventsdal_running.cpp).
    using BaseDal::update;
    EventPtr update(EventPtr entity) override;
    EventPtr remove(EventPtr entity) override;

    EventList listFilter(const QVariant &idRace, const boost::optional<int> &rowsCount,
                         const boost::optional<int> &startRow) override;
    int count(const QVariant &idRace, bool validOnly) override;
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;
    EventList findEvents(const Dal::EventFilter &filter, const QStringList &orderColumns, bool ascending,
                         boost::optional<int> maxRows) override;
    EventPtr findFirstEvent(const Dal::EventFilter &filter, const QStringList &orderColumns, bool ascending) override;
    EventPtr findEvent(const QVariant &idEvent, bool withRelations) override;
    EventList listRunningEvents(const QVariant &idRace, bool groupStart, bool groupMembers, bool groupsByRun,
                                bool forerunner, const boost::optional<int> &run,
                                const boost::optional<int> &logicalChannel,
                                const boost::optional<int> &channelOffset,
                                const boost::optional<int> &bibNumber) override;
    bool isRunning(const QVariant &idRace, int bibNumber, int run, const boost::optional<int> &logicalChannel,
                   bool groupStart, bool forerunner, bool groupsByRun) override;
    EventPtr getByRowIndex(const QVariant &idRace, int rowIndex, bool withRelations) override;
    void deleteByRace(const QVariant &idRace) override;
    int getChallengeNumber(const QVariant &idRace, int run, long long nandbit, long long andbit) override;
    int getMaxAuxValue(const QVariant &idRace, int run, int bibNumber, long long nandbit, long long andbit) override;
    boost::optional<int> getMaxLogicalChannel(const QVariant &idRace, int run, int bibNumber, long long nandbit,
                                              long long andbit) override;
    int getMaxBibNumberStarted(const QVariant &idRace, int run, long long nandbit, long long andbit) override;
    int getNumberOfPassages(const QVariant &idRace, int run, int logicalChannel, long long nandbit,
                            long long andbit) override;
    EventList listFromRowIndex(const QVariant &idRace, qint64 fromRowIndex, int rowsCount) override;

private:
    // Runs write, a write of entity's row on this thread's connection, and
    // marks the bibs it touched (the entity's, and the stored row's one when
    // readStoredBib) in this thread's on-course lists.
    EventPtr followedWrite(const EventPtr &entity, bool readStoredBib, const std::function<EventPtr()> &write);
    // The search conditions shared by findEvents and findFirstEvent.
    static Orm::Query filterQuery(const Dal::EventFilter &filter, bool withAux);
    static void applyOrder(Orm::Query &query, const QStringList &orderColumns, bool ascending);
    // The one row the query selects, or null when it selects none or several.
    EventPtr fetchSingle(const Orm::Query &query, bool withRelations);
    // Runs a statement of one value under the error rule; the value at row 0,
    // column 0, or an invalid QVariant when there is no row.
    static QVariant scalar(Orm::Query &query);
    // MAX(...) + 1 of an aggregate, at least 1.
    static int nextNumber(Orm::Query &query);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
