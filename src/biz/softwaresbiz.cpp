#include "biz/softwaresbiz.h"

#include "dal/qxorm/softwaresdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

SoftwaresBiz::SoftwaresBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::SoftwaresDal>::create())
{
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
