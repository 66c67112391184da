// The start light as the intake drives it, installed when the library loads.

#include "devices/sema.h"
#include "intake/startlightdrive.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Holds no state: each call finds the light through the race, and a race without one gets a false,
// an empty answer or no action.
class SemaStartLightDrive final : public StartLightDrive
{
public:
    // True only when this call switched the light off; one already off gives false.
    bool switchOff(RunningRace &race) override
    {
        Sema *sema = race.sema;
        if (!sema || sema->isOff())
            return false;
        sema->setSemaOff();
        return true;
    }

    boost::optional<FalseStartLines> falseStartLines(const RunningRace &race) const override
    {
        const Sema *sema = race.sema;
        // Either time being set is enough to report the lines; with both at 0 there is no false
        // start to judge.
        if (!sema || (sema->setTimeFalseStart == 0 && sema->legalTimeFalseStart == 0))
            return boost::none;
        FalseStartLines lines;
        lines.red = sema->logicalChannelFalseStart;
        lines.blue = sema->logicalChannelBlueFalseStart;
        return lines;
    }

    void confirmBib(RunningRace &race, unsigned bib) override
    {
        if (Sema *sema = race.sema)
            sema->confirmBib(bib);
    }

    void showOnStartClock(RunningRace &race, const QString &text) override
    {
        if (Sema *sema = race.sema)
            sema->sendTextToStartClock(text);
    }
};

SemaStartLightDrive drive;
// Runs while the library's static objects are built. The drive stands above it in the same file,
// so it is constructed before its address is handed over.
const StartLightDrive *const previousDrive = StartLightDrive::install(&drive);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
