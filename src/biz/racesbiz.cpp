#include "biz/racesbiz.h"

#include "dal/qxorm/racesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

RacesBiz::RacesBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::RacesDal>::create())
{
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
