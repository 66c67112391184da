/*
 * Lets pending events run during a report, then compares the application's open race with the
 * caller's and throws on a mismatch.
 */
#include "reports/reportrace.h"

#include "app/application.h"
#include "app/utils.h"

#include <QCoreApplication>

#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

void processEventsKeepingRace(const QSharedPointer<RunningRace> &race, const char *closedMessage, bool pause)
{
    if (pause)
        Utils::processEvents(1, 0);
    else
        QCoreApplication::processEvents();
    // A missing application counts as a closed race.
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || application->getRunningRace() != race)
        throw std::runtime_error(closedMessage);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
