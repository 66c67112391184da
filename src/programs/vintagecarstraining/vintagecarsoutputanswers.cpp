// What the serial link, the printer and the reports ask of the vintage cars
// training: its laps are trials, ranked by penalties.

#include "links/serialprogram.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"
#include "reports/reportprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class VintageCarsSerialAnswers : public SerialProgram
{
public:
    char programLetter() const override { return 'B'; }
};

class VintageCarsPrintAnswers : public PrintProgram
{
public:
    bool callsLapsTrials() const override { return true; }
    bool printsPenaltyLayout() const override { return true; }
};

class VintageCarsReportAnswers : public ReportProgram
{
public:
    bool exportsPenaltyColumn() const override { return true; }
};

const VintageCarsSerialAnswers vintageCarsSerialAnswers;
const VintageCarsPrintAnswers vintageCarsPrintAnswers;
const VintageCarsReportAnswers vintageCarsReportAnswers;

const bool vintageCarsOutputAnswersInstalled = [] {
    SerialProgram::install(RunningRace::VINTAGE_CARS_TRAINING, &vintageCarsSerialAnswers);
    PrintProgram::install(RunningRace::VINTAGE_CARS_TRAINING, &vintageCarsPrintAnswers);
    ReportProgram::install(RunningRace::VINTAGE_CARS_TRAINING, &vintageCarsReportAnswers);
    return true;
}();

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
