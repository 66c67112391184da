#include "devices/gps.h"

#include "race/datetime.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void GPS::setTimeZoneShift(int minutes)
{
    if (m_timeZoneShift.exchange(minutes) != minutes)
        emit timeZoneShiftChanged();
}

qint64 GPS::timeZoneShiftTicks() const
{
    return qint64(m_timeZoneShift) * DateTime::QMIN1;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
