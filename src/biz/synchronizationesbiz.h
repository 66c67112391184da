#pragma once
// The synchronisations of the timing clock in the open race database.
//
// The generic operations of BaseBiz only.

#include "biz/basebiz.h"
#include "dal/synchronizationesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class SynchronizationesBiz
    : public BaseBiz<Entities::Synchronizatione, Entities::EntityList<Entities::Synchronizatione>, long long,
                     Dal::SynchronizationesDal>
{
public:
    SynchronizationesBiz();
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
