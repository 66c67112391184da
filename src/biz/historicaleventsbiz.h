#pragma once
// The history of the events of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/historicaleventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class HistoricalEventsBiz : public BaseBiz<Entities::HistoricalEvent, Entities::EntityList<Entities::HistoricalEvent>,
                                           long long, Dal::HistoricalEventsDal>
{
public:
    HistoricalEventsBiz();

    int count(const QVariant &idRace);

    // position counts from 1.
    Entities::EntityPtr<Entities::HistoricalEvent> getSingleByIdRace(const QString &idRace, int position,
                                                                     bool withRelations);
    Entities::EntityPtr<Entities::HistoricalEvent> getNthOfRace(const QVariant &idRace, int position);
    Entities::EntityPtr<Entities::HistoricalEvent> getNextOfRace(const QVariant &idRace, qint64 afterId);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
