// What the serial link, the printer, the start light and the intake ask of
// swimming: swimmers in the lanes of a heat, manual touches beside the pads'.

#include "devices/startprogram.h"
#include "intake/intakeprogram.h"
#include "links/serialprogram.h"
#include "models/eventflagbits.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;

// Holds swimming's fixed answers for the serial link, the printer, the start and the intake, one
// stateless class for each. A single static initialiser registers the four objects under
// RunningRace::SWIMMING, after which each base class can find its own. The manual flag runs
// through the serial and print answers, keeping manual touches apart from the other times.
class SwimmingSerialAnswers : public SerialProgram
{
public:
    qint64 wholeRunExcluded() const override
    {
        // This mask is written out in full and takes nothing from the base class, so a new event
        // flag is excluded here only if it is added to the list.
        return START_BIT_FLAG | SPEED_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG | FORERUNNER_FLAG
            | SKIPPED_LAP_FLAG | SWIMMING_MANUAL_FLAG;
    }
    // Extends the base mask instead of replacing it, so exclusions added to the base later reach
    // swimming too. markedExcluded works the same way.
    qint64 offlineExcluded() const override { return SerialProgram::offlineExcluded() | SWIMMING_MANUAL_FLAG; }
    qint64 markedExcluded() const override { return SerialProgram::markedExcluded() | SWIMMING_MANUAL_FLAG; }
    qint64 timesLeaveOut() const override { return SWIMMING_MANUAL_FLAG; }
    bool groupFieldIsLane() const override { return true; }
    bool sendsResultLinesOnlyForced() const override { return true; }
    bool sendsTotalTimes() const override { return false; }
    bool queriesPassEmptyLanes() const override { return true; }
    bool uploadsHeats() const override { return true; }
};

class SwimmingPrintAnswers : public PrintProgram
{
public:
    QVector<ConfigSection> configSections() const override { return {ConfigSection::Displayboard}; }
    // Matches the serial answer of the same name, so printer and serial link leave out the same
    // events; change both together.
    qint64 timesLeaveOut() const override { return SWIMMING_MANUAL_FLAG; }
    bool startsHeats() const override { return true; }
};

class SwimmingStartAnswers : public StartProgram
{
public:
    bool judgesLaneStarts() const override { return true; }
};

class SwimmingIntakeAnswers : public IntakeProgram
{
public:
    bool falseStartsOnLanes() const override { return true; }
    bool showsEveryTouchOnStatusLine() const override { return true; }
    bool leavesRunningTimesToProgram() const override { return true; }
};

const SwimmingSerialAnswers swimmingSerialAnswers;
const SwimmingPrintAnswers swimmingPrintAnswers;
const SwimmingStartAnswers swimmingStartAnswers;
const SwimmingIntakeAnswers swimmingIntakeAnswers;

// The lambda is called on the spot, and its result exists only to give the static something to
// hold. It must stay below the four objects whose addresses it registers, and those need static
// lifetime because the pointers are handed over.
const bool swimmingOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::SWIMMING, &swimmingSerialAnswers);
    PrintProgram::install(RunningRace::SWIMMING, &swimmingPrintAnswers);
    StartProgram::install(RunningRace::SWIMMING, &swimmingStartAnswers);
    IntakeProgram::install(RunningRace::SWIMMING, &swimmingIntakeAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
