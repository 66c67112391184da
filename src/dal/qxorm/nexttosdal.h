#pragma once

#include "dal/nexttosdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/nextto.h"
#include "ormtables/nexttos.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in nexttosdal.cpp.
extern template class BaseDal<Entities::NextTo, Entities::EntityList<Entities::NextTo>, QVariant, NextTos>;

// Table NextTos: the queues of bibs expected next on the race's channels.
// Listed by LogicalChannel, RowIndex, Ticks, BibNumber. The look-ups never
// return an entry whose Flag is NULL or carries 1048576.
class NextTosDal : public BaseDal<Entities::NextTo, Entities::EntityList<Entities::NextTo>, QVariant, NextTos>,
                   public Dal::NextTosDal
{
public:
    NextTosDal() = default;
    ~NextTosDal() override;

    void addDefaultOrder(Orm::Query &query) override;

    NextToPtr getNextTo(const QVariant &idRace, const boost::optional<int> &logicalChannel,
                        bool excludeSpecialChannels, const boost::optional<int> &bibNumber,
                        const boost::optional<bool> &next, const QVariantList &passedMeanwhile) override;
    NextToPtr existsNextTo(const QVariant &idRace, int bibNumber, int run, int logicalChannel) override;
    long long setRowIndex(const QVariant &idRace, const NextToPtr &entry) override;
    NextToPtr addAtRowIndex(const QVariant &idRace, const NextToPtr &entry) override;
    void writeFlags(const Entities::EntityList<Entities::NextTo> &entries) override;
    Entities::EntityList<Entities::NextTo>
    withEventGone(const Entities::EntityList<Entities::NextTo> &entries) override;
    Entities::EntityList<Entities::NextTo> listFilter(const QVariant &idRace) override;
    void deleteByRace(const QVariant &idRace) override;

private:
    // Reads the entry's place in its queue and moves the stored entries from
    // it on one place back, on the connection or session given; returns the place.
    static long long makePlace(const QVariant &idRace, const Entities::NextTo &entry, Orm::Connection on);
    NextToPtr firstOf(const Orm::Query &query);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
