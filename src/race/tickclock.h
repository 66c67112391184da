#pragma once
// The one clock of the application. Every "now" in tick time (20 us ticks,
// read through DateTime::getDateTime) and the monotonic time that paces
// periodic work come from here, so a test stands time still and steps it
// (SteppedTickClock) instead of sleeping.
//
// now: the local wall-clock time since 1970-01-01 in ticks, local time
// counted as if it were UTC; it jumps when the system clock is set.
// monotonic: ticks since an arbitrary origin; it never goes back and does not
// follow changes of the system clock.
//
// Thread rules: now and monotonic may be called from any thread and never
// block. setSource is for tests and start-up: the installed source must
// outlive every reader.

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TickClock
{
public:
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual qint64 now() const = 0;
        virtual qint64 monotonic() const = 0;
    };

    static qint64 now();
    static qint64 monotonic();
    // Installs source (null: the system clock) and returns the source it replaces.
    static const Source *setSource(const Source *source);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
