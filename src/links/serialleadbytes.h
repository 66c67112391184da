#pragma once
// The control bytes that begin (and end) a serial partner's inputs, shared by
// the reader that cuts a partner's stream and the worker that reads it.

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SerialLeadBytes {

constexpr char SOH = 1;
constexpr char STX = 2;
constexpr char TAB = 9;
constexpr char DLE = 16;
constexpr char DC1 = 17;
constexpr char DC3 = 19;
constexpr char NAK = 21;
constexpr char SYN = 22;
constexpr char ETB = 23;
constexpr char CAN = 24;
constexpr char EM = 25;
constexpr char SUB = 26;
constexpr char ESC = 27;

} // namespace SerialLeadBytes
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
