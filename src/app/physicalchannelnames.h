#pragma once
// The display name of each physical input channel: 11 characters wide so
// that names line up in fixed-width printouts ("Line  Start", "PNT 0 In 1 ",
// "BT    Stop "), except "PC ", "SMS", "GPS" and the empty entries. Channels
// without an entry show the empty text.
//
// Built once by the Application on the GUI thread; read-only afterwards, so
// any thread may read it without a lock.

#include <QMap>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The channel layout both the names and the default channel map follow:
// banks of 16 codes; ten Pennet devices with 8 wired inputs each (from
// QPNT0_CODE), whose radio twins (from QPNT0_RADIO_CODE) have 12.
constexpr int CHANNEL_BANK_SIZE = 16;
constexpr int PENNET_DEVICES = 10;
constexpr int PENNET_INPUTS = 8;
constexpr int PENNET_RADIO_INPUTS = 12;

// The names of channels 1 to 12 are translated in the Application's context,
// in the language in force when this runs.
QMap<int, QString> buildPhysicalChannelNames();

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
