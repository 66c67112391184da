// What the serial link, the printer, the start light and the intake ask of
// parallel slalom.

#include "programs/dualtimer/twotrackoutputanswers.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class ParallelSlalomStartAnswers : public TwoTrackStartAnswers
{
public:
    bool printsFalseStartBib() const override { return true; }
    const char *falseStartLine() const override { return "FALSE START %4.4s TRACK\r\n"; }
};

const TwoTrackSerialAnswers parallelSlalomSerialAnswers;
const TwoTrackPrintAnswers parallelSlalomPrintAnswers(PrintProgram::ConfigSection::ParallelSlalomSettings);
const ParallelSlalomStartAnswers parallelSlalomStartAnswers;
const TwoTrackIntakeAnswers parallelSlalomIntakeAnswers;

const bool parallelSlalomOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::PARALLEL_SLALOM, &parallelSlalomSerialAnswers);
    PrintProgram::install(RunningRace::PARALLEL_SLALOM, &parallelSlalomPrintAnswers);
    StartProgram::install(RunningRace::PARALLEL_SLALOM, &parallelSlalomStartAnswers);
    IntakeProgram::install(RunningRace::PARALLEL_SLALOM, &parallelSlalomIntakeAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
