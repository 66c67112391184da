#include "biz/raweventsbiz.h"

#include "database/raweventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

RawEventsBiz::RawEventsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::RawEventsDal>::create())
{
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
