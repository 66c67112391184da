// What the serial link, the printer, the start light and the intake ask of
// the dual timer.

#include "programs/dualtimer/twotrackoutputanswers.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class DualTimerStartAnswers : public TwoTrackStartAnswers
{
public:
    const char *falseStartLine() const override { return "!!FALSE START %s!!\r\n"; }
};

// The pair may swap tracks on every other lap.
class DualTimerIntakeAnswers : public TwoTrackIntakeAnswers
{
public:
    bool decidesTrackByLaps() const override { return true; }
};

const TwoTrackSerialAnswers dualTimerSerialAnswers;
const TwoTrackPrintAnswers dualTimerPrintAnswers(PrintProgram::ConfigSection::DualTimerSettings);
const DualTimerStartAnswers dualTimerStartAnswers;
const DualTimerIntakeAnswers dualTimerIntakeAnswers;

const bool dualTimerOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::DUAL_TIMER, &dualTimerSerialAnswers);
    PrintProgram::install(RunningRace::DUAL_TIMER, &dualTimerPrintAnswers);
    StartProgram::install(RunningRace::DUAL_TIMER, &dualTimerStartAnswers);
    IntakeProgram::install(RunningRace::DUAL_TIMER, &dualTimerIntakeAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
