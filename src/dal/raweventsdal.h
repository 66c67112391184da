#pragma once

#include "dal/basedal.h"
#include "entities/event.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The journal of raw timing inputs, apart from the race database: the
// generic operations, and the two that settle rows by their confirmed bit
// (Flag 0x200000) in one statement each.
class RawEventsDal : public virtual BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant>
{
public:
    ~RawEventsDal() override = default;

    // Sets the confirmed bit of the row of that key; false when no row has it.
    virtual bool confirm(const QVariant &key) = 0;
    // The same for several keys, in one transaction; how many rows had one.
    virtual int confirmAll(const QVariantList &keys) = 0;
    // Deletes the confirmed rows; unconfirmed rows stay, whatever their race.
    virtual void removeConfirmed() = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
