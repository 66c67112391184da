// The training-light section of the configuration printout: the printing
// options and the three confirm times.

#include "programs/traininglight/prgtraininglight.h"

#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace PrintoutConstants;

void PrgTrainingLight::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    if (!race)
        return;
    printer.printShowModeRows(false);
    printer.printTimesOfDayRow();
    printer.printIntermediatesRow(isPrintAllNetTimesAtStop);
    const auto confirmRow = [&printer](const QString &label, int ticks) {
        printer.printText(
            1, 2, label + QStringLiteral("[s]:") + QString::number(qint64(ticks) / TICKS_PER_SECOND) + LINE_END);
    };
    confirmRow(Printer::tr("Start Confirm Time"), confirmTimeStart);
    confirmRow(Printer::tr("Lap Confirm Time"), confirmTimeLap);
    confirmRow(Printer::tr("Stop Confirm Time"), confirmTimeStop);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
