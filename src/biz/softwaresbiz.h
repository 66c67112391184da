#pragma once
// The software and database signatures of the open race database.
//
// The generic operations of BaseBiz only.

#include "biz/basebiz.h"
#include "dal/softwaresdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class SoftwaresBiz
    : public BaseBiz<Entities::Software, Entities::EntityList<Entities::Software>, QVariant, Dal::SoftwaresDal>
{
public:
    SoftwaresBiz();
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
