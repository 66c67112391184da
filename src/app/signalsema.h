#pragma once
// Numbers of the Application's 26 control queues. Only a few have a fixed
// role; any other number in 0..SEMA_LAST is free for a worker stop to wake.

namespace Wenlo {
namespace Vek3 {
namespace UI {

enum SignalSema : int {
    SEMA_RANKING = 0,
    SEMA_SERIAL_OUTPUT = 6,
    SEMA_NEXT_TO = 19,
    SEMA_REAL_TIME_RANKINGS_REFRESH = 20,
    SEMA_RANKINGS_REFRESH = 21,
    SEMA_LAST = 25
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
