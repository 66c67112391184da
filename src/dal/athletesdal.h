#pragma once

#include "dal/basedal.h"
#include "entities/athlete.h"
#include "orm/changestamp.h"

#include <QList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// One change of an athlete row as the race file notes it: the version it
// made, the key the row had before (null for an insert) and has after (null
// for a delete).
struct AthleteChange
{
    qint64 version = 0;
    QVariant oldKey;
    QVariant newKey;
};

// The athletes registered for a race.
class AthletesDal : public virtual BaseDal<Entities::Athlete, Entities::EntityList<Entities::Athlete>, QVariant>
{
public:
    ~AthletesDal() override = default;

    // The race's athlete with that bib; null unless exactly one has it.
    virtual Entities::EntityPtr<Entities::Athlete> getSingleByBib(const QVariant &idRace, int bibNumber,
                                                                 bool withRelations) = 0;
    // The race's athletes with their relations, by bib (none first), surname and name.
    virtual Entities::EntityList<Entities::Athlete> listFilter(const QVariant &idRace) = 0;
    // Every athlete of fromRace again in toRace under new keys; one
    // transaction. Copy the athletes before the starting lists: a copied
    // starting-list row names the copy of its athlete (StartingListsDal).
    virtual void copyToRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // Deletes the race's athletes without a bib or with bib 0.
    virtual void removeEmptyValues(const QVariant &idRace) = 0;
    virtual bool isEmpty(const QVariant &idRace) = 0;
    // Deletes the race's athletes (their starting-list rows follow, schema).
    virtual void deleteByRace(const QVariant &idRace) = 0;
    // The race's athletes in listFilter's order with their own columns only:
    // no starting-list rows or relays, and one shared race object (its key
    // only). For readers that show an athlete's own fields.
    virtual Entities::EntityList<Entities::Athlete> listFilterWithoutRelations(const QVariant &idRace) = 0;
    // What a list keeps of an athlete as it is read: another list's copy of
    // it, or the athlete itself.
    using AthleteKeep =
        std::function<Entities::EntityPtr<Entities::Athlete>(const Entities::EntityPtr<Entities::Athlete> &)>;
    // As listFilterWithoutRelations, each athlete handed to keep as soon as
    // it is read: a list that keeps another's copies never holds the race's
    // athletes twice while it reads.
    virtual Entities::EntityList<Entities::Athlete> listFilterWithoutRelations(const QVariant &idRace,
                                                                              const AthleteKeep &keep) = 0;
    // The version of the Athletes table that this process keeps of the file
    // (Orm::tableStamp), read on this thread's connection: the same valid
    // stamp later, and no athlete has changed meanwhile through this
    // process's connections. Read it before the athletes. Invalid inside a
    // transaction.
    virtual Orm::TableStamp versionStamp() = 0;
    // The changes noted after version from up to version to, in order; fewer
    // than to - from when they are no longer all kept.
    virtual QVector<AthleteChange> changesBetween(qint64 from, qint64 to) = 0;
    // As listFilterWithoutRelations, the race's athletes with one of bibs or
    // with the bib that an athlete of one of keys has now.
    virtual Entities::EntityList<Entities::Athlete> listWithoutRelationsOfBibs(const QVariant &idRace,
                                                                              const QList<qint64> &bibs,
                                                                              const QVariantList &keys) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
