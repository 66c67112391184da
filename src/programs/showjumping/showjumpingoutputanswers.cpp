// What the serial link, the printer, the reports, the start light and the
// intake ask of show jumping: results are penalty figures, runs have a
// second phase, and not-present and not-arrived riders keep their records.

#include "devices/startprogram.h"
#include "intake/intakeprogram.h"
#include "links/serialprogram.h"
#include "models/eventflagbits.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"
#include "reports/reportprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;

// Gives five services their fixed answers for races of type SHOW_JUMPING: yes or no, a list of
// sections, or a mask of event flags to leave out. The classes hold no state, so one constant
// object of each is enough, and its address is registered with the matching base class during
// static initialisation. Each mask stands alone, so a flag that is to be left out everywhere has
// to be added to each of them.
class ShowJumpingSerialAnswers : public SerialProgram
{
public:
    qint64 computedTimesExcluded() const override { return ANN_FLAG | NA_FLAG | SQ_FLAG; }
    qint64 wholeRunExcluded() const override
    {
        // The offline mask plus START_BIT_FLAG: starts are left out of the whole run but not of
        // the offline query.
        return START_BIT_FLAG | AUX_BIT_FLAG | ANN_FLAG | NA_FLAG | SQ_FLAG | FORERUNNER_FLAG;
    }
    qint64 offlineExcluded() const override { return AUX_BIT_FLAG | ANN_FLAG | NA_FLAG | SQ_FLAG | FORERUNNER_FLAG; }
    // NA_FLAG and SQ_FLAG are absent here, so events that carry them are not left out by this
    // mask.
    qint64 markedExcluded() const override { return AUX_BIT_FLAG | ANN_FLAG; }
    qint64 timesDownloadExcluded() const override { return NA_FLAG | SPEED_BIT_FLAG; }
    qint64 runningStopExcluded() const override { return SPEED_BIT_FLAG | SQ_FLAG; }
    bool timesFromFigures() const override { return true; }
    bool lettersSkipsAndNoShows() const override { return false; }
    bool takesHandheldBibs() const override { return true; }
};

class ShowJumpingPrintAnswers : public PrintProgram
{
public:
    QVector<ConfigSection> configSections() const override
    {
        return {ConfigSection::ShowJumpingSettings, ConfigSection::Displayboard};
    }
    bool runsInPhases() const override { return true; }
    bool printsAbsencesAsChannels() const override { return true; }
};

class ShowJumpingReportAnswers : public ReportProgram
{
public:
    bool runsInPhases() const override { return true; }
    bool showsResultGaps() const override { return false; }
    bool exportsPenaltyColumn() const override { return true; }
};

class ShowJumpingStartAnswers : public StartProgram
{
public:
    // Equal to the serial link's mask for computed times, but written separately; a change to one
    // does not reach the other.
    qint64 startSearchExcluded() const override { return ANN_FLAG | NA_FLAG | SQ_FLAG; }
};

class ShowJumpingIntakeAnswers : public IntakeProgram
{
public:
    bool locksBufferPerLine() const override { return true; }
    bool numberedPassagesKeepRunningTime() const override { return true; }
    bool runsInPhases() const override { return true; }
};

// Installed by address, so these need static storage. They stand above the installer because
// objects in one file are initialised in the order of their definition.
const ShowJumpingSerialAnswers showJumpingSerialAnswers;
const ShowJumpingPrintAnswers showJumpingPrintAnswers;
const ShowJumpingReportAnswers showJumpingReportAnswers;
const ShowJumpingStartAnswers showJumpingStartAnswers;
const ShowJumpingIntakeAnswers showJumpingIntakeAnswers;

// The variable exists so that its initialiser runs the install calls once. Its value is true
// whatever those calls do.
const bool showJumpingOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::SHOW_JUMPING, &showJumpingSerialAnswers);
    PrintProgram::install(RunningRace::SHOW_JUMPING, &showJumpingPrintAnswers);
    ReportProgram::install(RunningRace::SHOW_JUMPING, &showJumpingReportAnswers);
    StartProgram::install(RunningRace::SHOW_JUMPING, &showJumpingStartAnswers);
    IntakeProgram::install(RunningRace::SHOW_JUMPING, &showJumpingIntakeAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
