#include "boards/displayhold.h"

#include "app/application.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void endDisplayHold(int group)
{
    if (Application *application = applicationPointer.data())
        application->softwareTimer(group).counter() = 0u;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
