// RunningDisplayboard: the calls of its layout table that it announces, and
// the families of the active layouts.

#include "boards/runningdisplayboard.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString FAMILY_ALGE = QStringLiteral("ALGE");
const QString FAMILY_OSM6 = QStringLiteral("OSM6");

} // namespace

QVariant RunningDisplayboard::layoutFunctionFor(int slot, const DisplayboardCommand &command)
{
    emit layoutCalled(slot, command.code, command.group);
    return m_layoutTable.runLayout(slot, command);
}

bool RunningDisplayboard::hasAlge() const
{
    return m_layoutTable.hasActiveFamily(FAMILY_ALGE);
}

bool RunningDisplayboard::hasOSM6() const
{
    return m_layoutTable.hasActiveFamily(FAMILY_OSM6);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
