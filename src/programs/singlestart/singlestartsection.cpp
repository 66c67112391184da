// The single-start section of the configuration printout: the automatic
// searches, the relay, the keys and the printing options.

#include "programs/singlestart/prgsinglestart.h"

#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace PrintoutConstants;

// The race comes from the printer and not from m_race, so the section describes the race being
// printed. Without one nothing is printed.
void PrgSingleStart::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    if (!race)
        return;
    printer.printText(1, 2, Printer::tr("Auto Research mode") + LINE_END);
    // The label has no line end, so the answer printed next follows on the same line. The headings
    // above and below end their own line.
    printer.printText(0, 2, Printer::tr("next start") + QStringLiteral(":"));
    printer.printText(0, 2, Printer::yesNoLine(getIsStartAutoSearch()));
    printer.printText(0, 2, Printer::tr("Auto Research arriv.") + QStringLiteral(":"));
    printer.printText(0, 2, Printer::yesNoLine(getIsStopAutoSearch()));
    printer.printText(0, 2, Printer::tr("Auto Assign arrivals") + QStringLiteral(":"));
    printer.printText(0, 2, Printer::yesNoLine(getIsStopAutoStore()));
    printer.printText(1, 2, Printer::tr("Last lap Relay") + QStringLiteral(":") + LINE_END);
    // 0 stands for no relay limit and prints as "Disabled"; with the relay preset's value of 4 the
    // row reads 4.
    if (race->lapToBeStop() != 0)
        printer.printFormattedText(0, 0, "%u\r\n", race->lapToBeStop());
    else
        printer.printText(0, 2, Printer::tr("Disabled") + LINE_END);
    printer.printText(1, 2, Printer::tr("'LCK' Keys activity") + QStringLiteral(":") + LINE_END);
    printer.printText(
        0, 2, (getIsLockKeyDeleteEvent() ? Printer::tr("Delete event") : Printer::tr("Keep events")) + LINE_END);
    // These rows come from the printer's shared methods; only the values that belong to this
    // program are passed in.
    printer.printShowModeRows(true);
    printer.printTimesOfDayRow();
    printer.printIntermediatesRow(getIsPrintAllNetTimesAtStop());
    // The row appears only for TAKE_LAPS; other modes leave no trace on the printout.
    if (getLastLapsMode() == Vek3Enum::TAKE_LAPS)
        printer.printText(0, 2, Printer::tr("Take previous laps:Yes") + LINE_END);
    printer.printLinesBlockRow(getIsBreakLineAfterEvent());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
