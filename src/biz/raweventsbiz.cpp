/*
 * Runs the journal's own operations on the data-access object made in the constructor, with
 * loggedCall around each so that it knows the method name and source position.
 */
#include "biz/raweventsbiz.h"

#include "database/raweventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

RawEventsBiz::RawEventsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::RawEventsDal>::create())
{
}

int RawEventsBiz::confirmAll(const QVariantList &keys)
{
    // The key list is passed on whole, even when empty, and the int result comes back unchanged.
    return loggedCall("Wenlo::Vek3::Biz::RawEventsBiz::confirmAll", __FILE__, __LINE__,
                      [&] { return dal()->confirmAll(keys); });
}

void RawEventsBiz::removeConfirmed()
{
    loggedCall("Wenlo::Vek3::Biz::RawEventsBiz::removeConfirmed", __FILE__, __LINE__,
               [&] { dal()->removeConfirmed(); });
}

void RawEventsBiz::setBusyTimeout(int milliseconds)
{
    loggedCall("Wenlo::Vek3::Biz::RawEventsBiz::setBusyTimeout", __FILE__, __LINE__,
               [&] { dal()->setBusyTimeout(milliseconds); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
