#pragma once
// What the application layer asks of tick time, which the race layer above
// it keeps (DateTime): the system clock and its synchronisation, and the
// "HH:MM:SS" text of the scheduled synchronisation output.
//
// One implementation is installed when the library loads (the race's own);
// without one the clock stands at 0, nothing is synchronised and no text is
// read or written.
//
// Thread rules: those of DateTime; applySynchronizationAt runs on the GUI
// thread.

#include "app/installedpart.h"

#include <QString>
#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ClockAccess : public InstalledPart<ClockAccess>
{
public:
    virtual ~ClockAccess() = default;


    // The synchronised system clock, in ticks.
    virtual qint64 now() const { return 0; }
    // The PC clock as it reads now, in ticks.
    virtual qint64 pcNow() const { return 0; }
    virtual void applySynchronizationAt(int origin, qint64 ticks) { Q_UNUSED(origin) Q_UNUSED(ticks) }
    // The next instant at timeOfDay: today's, or tomorrow's when it has come.
    virtual qint64 nextTimeOfDay(qint64 timeOfDay) const { return timeOfDay; }
    // "HH:MM:SS", the chronometer layout cut to whole seconds.
    virtual QString wholeSecondsText(qint64 ticks) const { Q_UNUSED(ticks) return QString(); }
    // A time of day as the operator types it ("HH:MM:SS"); unset when it is none.
    virtual boost::optional<qint64> parseTimeOfDay(const QString &text) const
    {
        Q_UNUSED(text) return boost::none;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
