#pragma once

#include "dal/basedal.h"
#include "entities/historicalevent.h"

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The history of a race's events, written by the schema's triggers.
class HistoricalEventsDal
    : public virtual BaseDal<Entities::HistoricalEvent, Entities::EntityList<Entities::HistoricalEvent>, long long>
{
public:
    ~HistoricalEventsDal() override = default;

    virtual int count(const QVariant &idRace) = 0;
    // An invalid idRace tests the row id alone.
    virtual bool exists(const QVariant &idRace, int id) = 0;
    // The race's history row at position (from 1, in id order), or null.
    virtual Entities::EntityPtr<Entities::HistoricalEvent> getSingleByIdRace(const QString &idRace, int position,
                                                                              bool withRelations) = 0;
    // The race's n-th history row counted among its own rows alone (from 1,
    // in id order), or null.
    virtual Entities::EntityPtr<Entities::HistoricalEvent> getNthOfRace(const QVariant &idRace, int position) = 0;
    // The race's first history row after the row of id afterId, or null.
    virtual Entities::EntityPtr<Entities::HistoricalEvent> getNextOfRace(const QVariant &idRace, qint64 afterId) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
