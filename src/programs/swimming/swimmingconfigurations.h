#pragma once
// The nine swimming configurations: their codes, which inputs a lane has,
// the presets each one writes and the physical-to-logical channel map of
// the remote input banks. Plain tables, read by the program object when a
// configuration is applied.
//
// Logical channels of the lanes: V from 11 to 200; below 100 side 1, from
// 100 side 2; by V mod 100: 11-20 first manual button, 31-40 touchpad, 51-60
// start pad, 71-80 second manual button, 91-99 and 0 third manual button;
// the lane is V mod 10, 0 meaning lane 10.
//
// Thread rules: pure functions, any thread.

#include "entities/swenum.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace SwimmingConfigurations {

constexpr int COUNT = 9;
// Not assigned, the finish, the start and the generic lap.
constexpr uint NOT_ASSIGNED = 65533;
constexpr uint STOP_CHANNEL = 65535;
constexpr uint START_CHANNEL = 0;
constexpr uint GENERIC_LAP = 65526;

// "SW_MA" ... "SW_CL" in the order of SWEnum::Configuration; empty outside.
QString code(int configuration);
// The configuration of a code; none for a code that is not one of the nine.
boost::optional<SWEnum::Configuration> fromCode(const QString &code);

bool isRowing(int configuration);
bool isOnlyManual(int configuration);
// 2 for the configurations with timing on both pool ends, else 1.
uint totalSides(int configuration);

struct Preset
{
    uint timePrecision = 0;
    qint64 precisionStep = 0;
    qint64 roundingThreshold = 0;
    qint64 autoManual = 0;
    qint64 autoTouchpad = 0;
    qint64 deltaManual = 0;
    uint poolLength = 25;
    // The special lengths 50, 100, 200, 400, 800 and 1500 at indexes 0 to 5.
    bool standardSpecialLengths = false;
    // None: the value stays as it is.
    boost::optional<bool> isUsingSpecialLength;
    boost::optional<bool> isAssignRowingEventsOnlyToCurrentRun;
};
Preset preset(int configuration);

// Lane logical-channel values.
bool isLaneChannel(uint logical);
// 1 to 10.
int laneOfChannel(uint logical);

// The inputs of the wired banks 16 to 160 (0 to 7 each) and the radio banks
// 288 to 528 (0 to 11 each), each NOT_ASSIGNED, then overwritten and extended
// by the configuration's own entries.
QMap<int, uint> channelMap(int configuration);

} // namespace SwimmingConfigurations
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
