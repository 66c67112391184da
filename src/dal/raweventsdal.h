#pragma once

#include "dal/basedal.h"
#include "entities/event.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The journal of raw timing inputs, apart from the race database: the
// generic operations, and the two that settle rows by their confirmed bit
// (Flag 0x200000): confirming in one transaction, deleting in one statement.
class RawEventsDal : public virtual BaseDal<Entities::Event, Entities::EntityList<Entities::Event>, QVariant>
{
public:
    ~RawEventsDal() override = default;

    // Sets the confirmed bit of the rows of those keys, in one transaction;
    // how many keys had a row.
    virtual int confirmAll(const QVariantList &keys) = 0;
    // Deletes the confirmed rows; unconfirmed rows stay, whatever their race.
    virtual void removeConfirmed() = 0;
    // How long a write of this store waits for another connection's lock
    // before it fails.
    virtual void setBusyTimeout(int milliseconds) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
