#pragma once
// The athletes of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/athletesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class AthletesBiz
    : public BaseBiz<Entities::Athlete, Entities::EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal>
{
public:
    AthletesBiz();

    Entities::EntityPtr<Entities::Athlete> getSingleByBib(const QVariant &idRace, int bibNumber, bool withRelations);

    Entities::EntityList<Entities::Athlete> listFilter(const QVariant &idRace);

    void removeEmptyValues(const QVariant &idRace);

    bool isEmpty(const QVariant &idRace);

    void deleteByRace(const QVariant &idRace);

    Entities::EntityList<Entities::Athlete> listFilterWithoutRelations(const QVariant &idRace);
    Entities::EntityList<Entities::Athlete> listFilterWithoutRelations(const QVariant &idRace,
                                                                      const Dal::AthletesDal::AthleteKeep &keep);

    Orm::TableStamp versionStamp();

    QVector<Dal::AthleteChange> changesBetween(qint64 from, qint64 to);

    Entities::EntityList<Entities::Athlete> listWithoutRelationsOfBibs(const QVariant &idRace, const QList<qint64> &bibs,
                                                                      const QVariantList &keys);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
