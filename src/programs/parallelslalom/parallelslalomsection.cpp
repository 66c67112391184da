// The parallel-slalom section of the configuration printout: the gap and
// the start setup.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "entities/psenum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace PrintoutConstants;

namespace {

constexpr qint64 TICKS_PER_TENTH = 5000;

} // namespace

// The rows go out in the order they are to stand on paper. Without a running race in the printer
// nothing is printed at all, not even the times-of-day row.
void PrgParallelSlalom::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    if (!race)
        return;
    printer.printTimesOfDayRow();
    printer.printIntermediatesRow(isPrintAllNetTimesAtStop);
    printer.printFormattedText(1, 2, "\r\n");
    printer.printText(0, 2, Printer::tr("Set auto max gap") + QStringLiteral(":") + Printer::yesNoLine(isAutoMaxGap));
    // maxGap is held in ticks, 5000 to a tenth of a second, and the division drops the remainder:
    // 75000 prints as 15, and 7400 as 1.
    printer.printText(0, 2,
                      Printer::tr("Max gap") + QStringLiteral("[1/10s]:") + QString::number(maxGap / TICKS_PER_TENTH)
                          + LINE_END);
    printer.printLinesBlockRow(isBreakLineAfterEvent);
    // The question only arises with divided starts, so the other start modes leave this row out.
    if (startMode == PSEnum::START_SDOPPIATO)
        printer.printText(1, 2,
                          Printer::tr("START like STOP event") + QStringLiteral(":") + LINE_END
                              + Printer::yesNoLine(isStartLikeStop));
    printer.printText(1, 2, Printer::tr("START Setup") + QStringLiteral(":") + LINE_END);
    switch (startMode) {
    case PSEnum::START_SDOPPIATO:
        printer.printText(0, 2, Printer::tr("Divided"));
        break;
    case PSEnum::START_UNICO:
        printer.printText(0, 2, Printer::tr("Unique"));
        break;
    case PSEnum::START_NON_PRESENTE:
        printer.printText(0, 2, Printer::tr("Not present"));
        break;
    // An unknown start mode prints the heading without a value, and the line feed still follows.
    default:
        break;
    }
    printer.printLineFeed(1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
