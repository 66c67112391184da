// The dual-timer section of the configuration printout.

#include "programs/dualtimer/prgdualtimer.h"

#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace PrintoutConstants;

namespace {

// Prints the dual-timer settings as rows of the configuration printout, the lap count coming from
// the printer's race and the others from the program. The label is marked with the Printer context
// because Printer::trFormat translates it.
const Printer::FormatText EVENTS_TO_STOP_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Number of events (Lap>>Stop)", "");

} // namespace

// Without a race nothing is printed, not even the program's own settings.
void PrgDualTimer::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    if (!race)
        return;
    printer.printTotalTimesShowMode();
    printer.printTimesOfDayRow();
    printer.printText(0, 2,
                      Printer::tr("Discard half turn") + QStringLiteral(":") + Printer::yesNoLine(isHandleHalfTurn));
    printer.printText(1, 2, Printer::tr("Holdoff time") + QStringLiteral(":") + LINE_END);
    printer.printFormattedText(0, 0, "%ds\r\n", timeLapBlocked);
    // The value is padded to three places, so 4 prints as two spaces and a 4.
    printer.printFormattedText(1, 2, (Printer::trFormat(EVENTS_TO_STOP_FORMAT) + ":%3.1u\r\n").constData(),
                               race->lapToBeStop());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
