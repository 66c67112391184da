// The simple-stopwatch program's answers to the models.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "entities/ssenum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool PrgSimpleStopwatch::printsNumberedStartTime() const
{
    return isPrintStartTime || configuration == SSEnum::AUTOMOBILISMO;
}

boost::optional<qint64> PrgSimpleStopwatch::countdownBase() const
{
    return configuration == SSEnum::COUNTDOWN ? boost::optional<qint64>(baseTime.load()) : boost::none;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
