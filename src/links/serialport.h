#pragma once
// One port of the serial link as the hub's users name it: the key of its
// receive buffer and lock in the hub, and its SerialEnum::SerialType. The
// input notices, the ports a reply goes to and the port form of serial_out
// all carry it; in this build key and type are the same number.

#include "entities/serialenum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SerialPort
{
    int key = 0;
    int type = SerialEnum::SER_NONE;

    bool operator==(const SerialPort &other) const { return key == other.key && type == other.type; }
    bool operator!=(const SerialPort &other) const { return !(*this == other); }
};

// The port that received data, as the receive worker takes it.
using SerialInputNotice = SerialPort;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
