// What the serial link and the printer ask of the simple stopwatch.

#include "links/serialprogram.h"
#include "models/eventflagbits.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;

// The flag of a stopwatch event that counts as a passage.
constexpr qint64 STOPWATCH_PASSAGE_BIT = qint64(1) << 29;

class StopwatchSerialAnswers : public SerialProgram
{
public:
    qint64 wholeRunExcluded() const override
    {
        return AUX_BIT_FLAG | SPEED_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG
            | SKIPPED_LAP_FLAG;
    }
    qint64 timesDownloadTaken() const override { return STOPWATCH_PASSAGE_BIT; }
    bool numbersRecordsByOwnNumber() const override { return true; }
    bool sendsTotalTimes() const override { return false; }
};

class StopwatchPrintAnswers : public PrintProgram
{
public:
    QVector<ConfigSection> configSections() const override
    {
        return {ConfigSection::StopwatchSettings, ConfigSection::SpeedBases, ConfigSection::Displayboard};
    }
};

const StopwatchSerialAnswers stopwatchSerialAnswers;
const StopwatchPrintAnswers stopwatchPrintAnswers;

const bool stopwatchOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::SIMPLE_STOPWATCH, &stopwatchSerialAnswers);
    PrintProgram::install(RunningRace::SIMPLE_STOPWATCH, &stopwatchPrintAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
