#include "devices/sema.h"

#include "app/utils.h"
#include "race/datetime.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint NEXT_START_FORMAT = 0x4025;
constexpr int NEXT_START_WIDTH = 18;
constexpr int NEXT_START_MS = 3000;
constexpr const char *NEXT_START_COLOR = "#007743";

} // namespace

void Sema::showNextStart()
{
    if (!m_sequenceStatus || !nextStart)
        return;
    char time[NEXT_START_WIDTH] = {};
    DateTime::timeFormatter(*nextStart, time, NEXT_START_WIDTH, NEXT_START_FORMAT, false, false, 0, false, nullptr);
    Utils::showInfoMessage(tr("Next start") + QStringLiteral(": ") + QString::fromLatin1(time).trimmed(),
                           NEXT_START_MS, QLatin1String(NEXT_START_COLOR));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
