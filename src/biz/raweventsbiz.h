#pragma once
// The journal of raw timing inputs (its own database, apart from the race).
// Constructing one opens that database and throws when it cannot.
//
// The generic operations of BaseBiz, and the journal's own: confirm rows by
// key, delete the confirmed rows.

#include "biz/basebiz.h"
#include "dal/raweventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class RawEventsBiz : public BaseBiz<Entities::Event, Entities::EntityList<Entities::Event>, QVariant, Dal::RawEventsDal>
{
public:
    RawEventsBiz();

    int confirmAll(const QVariantList &keys);
    void removeConfirmed();
    void setBusyTimeout(int milliseconds);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
