#pragma once
// The races of the open race database.
//
// The generic operations of BaseBiz only.

#include "biz/basebiz.h"
#include "dal/racesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class RacesBiz : public BaseBiz<Entities::Race, Entities::EntityList<Entities::Race>, QVariant, Dal::RacesDal>
{
public:
    RacesBiz();
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
