#pragma once
// What the intake reads of where its inputs come from: the timing unit's
// line hold-offs and Alt key, the radio devices' labels, and the PC-to-PC
// link, which times the channels it maps itself. Implemented above those
// devices and installed when the library loads; without one there is no
// unit, no device and no link.
//
// Thread rules: any thread; the values read are atomic or guarded on the
// devices' side.

#include "app/installedpart.h"

#include <QString>
#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class RunningRace;

class InputSources : public InstalledPart<InputSources>
{
public:
    // The lines on which the timing unit holds inputs off itself.
    struct LineHoldoffs
    {
        bool start = false;
        bool lap = false;
        bool stop = false;
        bool aux = false;
    };

    virtual ~InputSources() = default;

    virtual LineHoldoffs lineHoldoffs(const Application &application) const
    {
        Q_UNUSED(application)
        return {};
    }
    virtual bool isAltPressed(const Application &application) const
    {
        Q_UNUSED(application)
        return false;
    }
    // The label of a device's announced name; none without the devices.
    virtual boost::optional<QString> deviceDisplayName(const Application &application,
                                                       const QString &deviceName) const
    {
        Q_UNUSED(application) Q_UNUSED(deviceName)
        return boost::none;
    }
    // The race's active PC-to-PC link times the channel's inputs itself.
    virtual bool isTimedByLink(const RunningRace &race, int logicalChannel) const
    {
        Q_UNUSED(race) Q_UNUSED(logicalChannel)
        return false;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
