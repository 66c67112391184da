#include "biz/synchronizationesbiz.h"

#include "dal/qxorm/synchronizationesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

SynchronizationesBiz::SynchronizationesBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::SynchronizationesDal>::create())
{
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
