#include "bluetooth/bluetoothprogram.h"

#include "race/programanswerstable.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

template class ProgramAnswers<BluetoothProgram>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
