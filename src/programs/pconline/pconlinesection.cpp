// The PC-online section of the configuration printout: the confirm time,
// or for vintage cars the longest passage time.

#include "programs/pconline/prgpconline.h"

#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace PrintoutConstants;

namespace {

const Printer::FormatText CONFIRM_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Confirm time", "");
const Printer::FormatText MAX_PASSAGE_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Max passage time [s]", "");

} // namespace

void PrgPcOnline::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    if (!race)
        return;
    const QByteArray label =
        Printer::trFormat(race->isVintageCarsPcOnline() ? MAX_PASSAGE_FORMAT : CONFIRM_TIME_FORMAT);
    printer.printFormattedText(1, 2, (label + ":%ds\r\n").constData(), timeToConfirm.load());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
