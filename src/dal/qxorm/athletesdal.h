#pragma once

#include "dal/athletesdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/athlete.h"
#include "ormtables/athletes.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in athletesdal.cpp.
extern template class BaseDal<Entities::Athlete, Entities::EntityList<Entities::Athlete>, QVariant, Athletes>;

// Table Athletes, listed by bib (none first), surname and name. Deleting an
// athlete deletes the starting-list rows and relays that name it (schema).
class AthletesDal : public BaseDal<Entities::Athlete, Entities::EntityList<Entities::Athlete>, QVariant, Athletes>,
                    public Dal::AthletesDal
{
public:
    AthletesDal() = default;
    ~AthletesDal() override;

    Entities::EntityPtr<Entities::Athlete> getSingleByBib(const QVariant &idRace, int bibNumber,
                                                         bool withRelations) override;
    Entities::EntityList<Entities::Athlete> listFilter(const QVariant &idRace) override;
    void copyToRace(const QVariant &fromRace, const QVariant &toRace) override;
    void removeEmptyValues(const QVariant &idRace) override;
    bool isEmpty(const QVariant &idRace) override;
    void deleteByRace(const QVariant &idRace) override;
    Entities::EntityList<Entities::Athlete> listFilterWithoutRelations(const QVariant &idRace) override;
    Entities::EntityList<Entities::Athlete> listFilterWithoutRelations(const QVariant &idRace,
                                                                      const AthleteKeep &keep) override;
    Orm::TableStamp versionStamp() override;
    QVector<Dal::AthleteChange> changesBetween(qint64 from, qint64 to) override;
    Entities::EntityList<Entities::Athlete> listWithoutRelationsOfBibs(const QVariant &idRace, const QList<qint64> &bibs,
                                                                      const QVariantList &keys) override;

    void addDefaultOrder(Orm::Query &query) override;

private:
    // The race's athletes that also meet condition (text after the race's,
    // its values in binds), own columns only, in listFilter's order; each
    // through keep as it is read, when given.
    Entities::EntityList<Entities::Athlete> ownColumnsOf(const QVariant &idRace, const QString &condition,
                                                         const QVector<Orm::Query::Bind> &binds,
                                                         const AthleteKeep &keep = AthleteKeep());
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
