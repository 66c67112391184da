/*
 * Decides from the flag word alone whether a changed event concerns the program workers.
 */
#include "programs/eventchange.h"

#include "entities/event.h"
#include "models/eventflagbits.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventChange {

using namespace EventBits;

bool isIgnored(const Entities::Event &event)
{
    const qint64 flags = event.getFlag();
    // Annulment alone does not hide a change: an ANN_FLAG event is ignored when a skip bit
    // accompanies it.
    return (flags & AUX_BIT_FLAG) || ((flags & ANN_FLAG) && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG)));
}

} // namespace EventChange
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
