#pragma once

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Registers the creatable QML types under "tessaro.Vek3" 1.0 that main
// publishes. The proxy models, the date-time helper, the validators, the
// spreadsheet and PDF objects, the radial bar and the Bluetooth types are
// registered by their subsystems, each in its place in this order.
void registerQmlTypes();

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
