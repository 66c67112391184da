// The intake's printed lines and the automatic start's records, on the
// Application's printer and the race's printer and serial link. Installed
// when the library loads.

#include "app/application.h"
#include "intake/intakelines.h"
#include "links/serial.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The print mode and line feed of the intake's lines.
constexpr uint PRINT_MODE = 1;
constexpr uint PRINT_LINE_FEED = 2;
// The printed line of a manual input.
constexpr uint MANUAL_LINE_KIND = 9;
// The timing line's code of an automatic start ("AS").
constexpr uint AUTO_START_CODE = 10;
// The serial record's reason of an automatic start.
constexpr char AUTO_START_REASON = '0';

class IntakeLinesAssembly final : public IntakeLines
{
public:
    void printJudge(Application &application, const QString &translatedFormat, const char *sourceFormat,
                    uint judge) override
    {
        if (Printer *printer = application.printer())
            printer->printFormattedText(PRINT_MODE, PRINT_LINE_FEED,
                                        (checkedFormat(translatedFormat, sourceFormat) + "\r\n").constData(), judge);
    }

    void printManualInput(Application &application, const EventPtr &event) override
    {
        if (Printer *printer = application.printer())
            printer->printEvent(event, MANUAL_LINE_KIND, true);
    }

    void printWarning(Application &application, const QString &text) override
    {
        if (Printer *printer = application.printer()) {
            printer->printText(PRINT_MODE, PRINT_LINE_FEED, text, false);
            printer->printEmptyLines(1);
        }
    }

    void recordAutomaticStart(RunningRace &race, const EventPtr &event) override
    {
        if (race.printer)
            race.printer->printEvent(event, AUTO_START_CODE, 0);
        if (race.serial)
            race.serial->serialOutEvent(true, true, event, AUTO_START_REASON, false);
    }
};

IntakeLinesAssembly lines;
const IntakeLines *const previousLines = IntakeLines::install(&lines);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
