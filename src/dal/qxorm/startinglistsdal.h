#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/startinglistsdal.h"
#include "entities/startinglist.h"
#include "ormtables/startinglists.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in startinglistsdal.cpp.
extern template class BaseDal<Entities::StartingList, Entities::EntityList<Entities::StartingList>, QVariant,
                              StartingLists>;

// Table StartingLists (unique index on race, run and bib), listed by run,
// heat, lane and row index, NULL first in each.
class StartingListsDal
    : public BaseDal<Entities::StartingList, Entities::EntityList<Entities::StartingList>, QVariant, StartingLists>,
      public Dal::StartingListsDal
{
public:
    using StartingListPtr = Entities::EntityPtr<Entities::StartingList>;
    using StartingListList = Entities::EntityList<Entities::StartingList>;

    StartingListsDal() = default;
    ~StartingListsDal() override;

    StartingListList listFilter(const QVariant &idRace, const boost::optional<int> &run,
                                const boost::optional<int> &heat, bool notStarted) override;
    StartingListList listFilterWithoutRelations(const QVariant &idRace, const boost::optional<int> &run,
                                                const boost::optional<int> &heat, bool notStarted) override;
    void copyToRace(const QVariant &fromRace, const QVariant &toRace) override;
    // Due instants: a fixed start time as a tick time (local wall clock since
    // the epoch, 50,000 ticks a second, to the millisecond); a start from a
    // reference as the reference's start ticks plus the gap's whole seconds.
    StartingListPtr getNextAutoStart(const QVariant &idRace) override;
    int getMaxRowIndexByRun(const QVariant &idRace, int run) override;
    int countByRun(const QVariant &idRace, int run) override;
    void shiftRowIndexes(const QVariantList &keys) override;
    StartingListPtr getByAthlete(const QVariant &idRace, const QVariant &idAthlete, int run,
                                 const boost::optional<int> &heat) override;
    StartingListPtr getElement(const QVariant &idRace, int bibNumber, int run,
                               const boost::optional<int> &heat) override;
    void deleteByRun(const QVariant &idRace, int run) override;
    void deleteByRace(const QVariant &idRace) override;
    void removeEmptyValues(const QVariant &idRace) override;
    StartingListList getAllBibNumberFromReferenceRiduzorev(const QVariant &idRace, int reference, int run) override;

    void addDefaultOrder(Orm::Query &query) override;

private:
    // The first row of query (default order, then key) with its relations; null when none.
    StartingListPtr first(Orm::Query &query);
    // cell (0, 0) of sql run with the race and run bound, as int.
    int runScalar(const QString &sql, const QVariant &idRace, int run);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
