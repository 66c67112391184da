#pragma once

#include "dal/historicaleventsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/historicalevent.h"
#include "ormtables/historicalevents.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in historicaleventsdal.cpp.
extern template class BaseDal<Entities::HistoricalEvent, Entities::EntityList<Entities::HistoricalEvent>, long long,
                              HistoricalEvents>;

// Table HistoricalEvents: every version of every event, appended by the
// schema's triggers on Events. Ids come from one sequence for the whole
// table; no default order.
class HistoricalEventsDal
    : public BaseDal<Entities::HistoricalEvent, Entities::EntityList<Entities::HistoricalEvent>, long long,
                     HistoricalEvents>,
      public Dal::HistoricalEventsDal
{
public:
    HistoricalEventsDal() = default;
    ~HistoricalEventsDal() override;

    int count(const QVariant &idRace) override;
    bool exists(const QVariant &idRace, int id) override;
    Entities::EntityPtr<Entities::HistoricalEvent> getSingleByIdRace(const QString &idRace, int position,
                                                                      bool withRelations) override;
    Entities::EntityPtr<Entities::HistoricalEvent> getNthOfRace(const QVariant &idRace, int position) override;
    Entities::EntityPtr<Entities::HistoricalEvent> getNextOfRace(const QVariant &idRace, qint64 afterId) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
