#pragma once
// What the printouts ask of the outputs built above them: the running
// displayboard's and the serial link's settings for the configuration
// printouts, and the weather lines under a stop's result. Implemented above
// the boards, links and devices and installed when the library loads;
// without one there is no board, every serial port is off and no weather is
// printed.
//
// Thread rules: the printing thread; the outputs guard what they share.

#include "app/installedpart.h"
#include "entities/entityptr.h"
#include "entities/serialenum.h"

#include <QString>
#include <QVector>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class Application;
class Clima;
class RunningRace;

class PrintedOutputs : public InstalledPart<PrintedOutputs>
{
public:
    // A board address that holds a layout, with the layout's answers.
    struct BoardLayout
    {
        int address = 0;
        int number = 0;
        QString family;
        QString name;
    };
    struct BoardSettings
    {
        // In seconds.
        uint stopPause = 0;
        uint lapPause = 0;
        QVector<BoardLayout> layouts;
    };
    struct SerialPortSettings
    {
        int speed = 0;
        bool online = false;
        bool offline = false;
        int tickType = SerialEnum::SER_TICK_DISABLED;
    };

    virtual ~PrintedOutputs() = default;

    // None while the race has no board.
    virtual boost::optional<BoardSettings> boardSettings(RunningRace &race) const
    {
        Q_UNUSED(race)
        return boost::none;
    }
    // Every port off while the application has no serial link.
    virtual SerialPortSettings serialPort(const Application &application, int port) const
    {
        Q_UNUSED(application)
        Q_UNUSED(port)
        return {};
    }
    // The weather lines under a stop's result, when clima prints them.
    virtual void printWeather(const Clima &clima, int bib, int run, int logicalChannel,
                              const Entities::EntityPtr<Entities::Event> &event) const
    {
        Q_UNUSED(clima) Q_UNUSED(bib) Q_UNUSED(run) Q_UNUSED(logicalChannel) Q_UNUSED(event)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
