// What the serial link, the printer, the reports, the start light and the
// intake ask of PC online: times come from a partner PC, the automatic tube
// events stay here, and the partner numbers the records by the list's rows.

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

// The automatic tube events carry the swimming pads' automatic bit.
constexpr qint64 AUTO_TUBE_FLAG = SWIMMING_AUTO_FLAG;

class PcOnlineSerialAnswers : public SerialProgram
{
public:
    qint64 wholeRunExcluded() const override { return SerialProgram::wholeRunExcluded() | AUTO_TUBE_FLAG; }
    // Annulled events download too.
    qint64 offlineExcluded() const override { return (SerialProgram::offlineExcluded() & ~ANN_FLAG) | AUTO_TUBE_FLAG; }
    qint64 neverSentFlags() const override { return AUTO_TUBE_FLAG; }
    bool sendsBibsOnlyWhenTold() const override { return true; }
    bool numbersRecordsByRow() const override { return true; }
    bool sendsOwnTimeAsRunTime() const override { return true; }
    bool queriesIgnoreGroups() const override { return true; }
};

class PcOnlinePrintAnswers : public PrintProgram
{
public:
    QVector<ConfigSection> configSections() const override { return {ConfigSection::PcOnlineSettings}; }
    bool printsPassagesWithoutBib() const override { return true; }
};

class PcOnlineReportAnswers : public ReportProgram
{
public:
    bool listsStartTimesAndGaps() const override { return false; }
};

class PcOnlineStartAnswers : public StartProgram
{
public:
    bool generatesOnlyInStartMode() const override { return true; }
    bool wakesWorkerForDueStarts() const override { return true; }
};

class PcOnlineIntakeAnswers : public IntakeProgram
{
public:
    bool leavesBoardRunningTime() const override { return true; }
};

const PcOnlineSerialAnswers pcOnlineSerialAnswers;
const PcOnlinePrintAnswers pcOnlinePrintAnswers;
const PcOnlineReportAnswers pcOnlineReportAnswers;
const PcOnlineStartAnswers pcOnlineStartAnswers;
const PcOnlineIntakeAnswers pcOnlineIntakeAnswers;

const bool pcOnlineOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::PC_ONLINE, &pcOnlineSerialAnswers);
    PrintProgram::install(RunningRace::PC_ONLINE, &pcOnlinePrintAnswers);
    ReportProgram::install(RunningRace::PC_ONLINE, &pcOnlineReportAnswers);
    StartProgram::install(RunningRace::PC_ONLINE, &pcOnlineStartAnswers);
    IntakeProgram::install(RunningRace::PC_ONLINE, &pcOnlineIntakeAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
