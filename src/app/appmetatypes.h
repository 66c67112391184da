#pragma once

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Registers the types that queued connections and QML pass between threads
// under the short names they are known by ("Vek3Enum::QLogicalChannel",
// "protoTimingd::EventInput", ...). Calling it again does no harm.
void registerApplicationMetaTypes();

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
