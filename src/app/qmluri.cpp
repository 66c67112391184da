#include "app/qmluri.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

const char *const QML_URI = "tessaro.Vek3";

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
