#pragma once
// The race-parameter groups of the race's devices and lists, which the
// race's table takes after its race-wide group.

#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct ParameterKey;

void addDeviceParameterKeys(QVector<ParameterKey> &keys);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
