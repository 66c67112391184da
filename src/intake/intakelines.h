#pragma once
// The lines the intake prints and sends of the inputs it settles itself: a
// judge's entry, a manual input, a device's warning, and the automatic
// start the service worker stores. Implemented above the printer and the
// serial link and installed when the library loads; without one nothing is
// printed or sent.
//
// Thread rules: those of the printer and the serial link, which take any
// thread; the intake calls from its own, the automatic start from the
// service worker's.

#include "entities/entityptr.h"
#include "app/installedpart.h"

#include <QString>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class Application;
class RunningRace;

class IntakeLines : public InstalledPart<IntakeLines>
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    virtual ~IntakeLines() = default;

    // The judge's number on a line of its own, printed with the translated
    // printf format when it reads a number as sourceFormat does.
    virtual void printJudge(Application &application, const QString &translatedFormat, const char *sourceFormat,
                            uint judge)
    {
        Q_UNUSED(application) Q_UNUSED(translatedFormat) Q_UNUSED(sourceFormat) Q_UNUSED(judge)
    }
    virtual void printManualInput(Application &application, const EventPtr &event)
    {
        Q_UNUSED(application) Q_UNUSED(event)
    }
    // The text, then an empty line.
    virtual void printWarning(Application &application, const QString &text)
    {
        Q_UNUSED(application) Q_UNUSED(text)
    }
    // Printed, then sent on the serial link.
    virtual void recordAutomaticStart(RunningRace &race, const EventPtr &event)
    {
        Q_UNUSED(race) Q_UNUSED(event)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
