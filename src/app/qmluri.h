#pragma once

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The QML URI of every type of ours.
extern const char *const QML_URI;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
