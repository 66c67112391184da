// The simple-stopwatch section of the configuration printout: the base
// time, the hold-off and stop options, and the printing options.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "boards/runningdisplayboard.h"
#include "entities/ssenum.h"
#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace PrintoutConstants;

namespace {

// timeLapBlocked counts hundredths of a second. The integer division by this drops the fraction,
// so 250 is printed as 2s.
constexpr int HUNDREDTHS_PER_SECOND = 100;

} // namespace

// The configuration code decides which rows appear. Both countdown codes leave out the hold-off
// and arrival rows; the game clock leaves these out too, and also the START/STOP, auto-confirm and
// net-time rows. The split-time and show-mode rows are printed for every code.
void PrgSimpleStopwatch::printConfigurationSection(Printer &printer) const
{
    const RunningRace *race = printer.runningRace;
    // The race supplies the time precision and the display board, so without one nothing of the
    // section is printed.
    if (!race)
        return;
    const int code = configuration;
    const qint64 base = baseTime;
    // A base of zero or less drops the label together with the time, so no label is left without a
    // value.
    if (base > 0) {
        printer.printText(1, 2, Printer::tr("Start time") + QStringLiteral(":") + LINE_END);
        // The formatted time is data: it is emitted as it stands.
        printer.printText(
            0, 0,
            printer.timeField(base, race->timePrecision() | Vek3Enum::QFMT_RUNNING, race->isOnlySeconds())
                + LINE_END);
    }
    const bool countsDown = code == SSEnum::COUNTDOWN || code == SSEnum::STOPCOUNTDOWN;
    const bool gameClock = code == SSEnum::CRONO_BASE_PARTITA;
    if (!countsDown && !gameClock) {
        printer.printText(1, 2, Printer::tr("Holdoff time") + QStringLiteral(":") + LINE_END);
        printer.printFormattedText(0, 0, "%ds\r\n", timeLapBlocked / HUNDREDTHS_PER_SECOND);
        printer.printText(1, 2, Printer::tr("Stop chrono after arrival number") + QStringLiteral(":") + LINE_END);
        // Zero means that no arrival number stops the clock. Neither branch ends its line, so the
        // line feed below serves both.
        if (stopTimeAfterArrival != 0)
            printer.printFormattedText(0, 0, "%u", uint(stopTimeAfterArrival));
        else
            printer.printText(0, 2, Printer::tr("Disabled"));
        printer.printLineFeed(1);
        printer.printText(1, 2, Printer::tr("Stop Displayboard after first") + QStringLiteral(":"));
        // The pointer is copied once, so the null test and the call use the same board. Having no
        // board prints as Disabled.
        const RunningDisplayboard *board = race->displayboard;
        printer.printText(0, 2,
                          board && board->isStopAfterFirstArrival() ? Printer::tr("Enabled") : Printer::tr("Disabled"));
        printer.printLineFeed(1);
    }
    printer.printText(
        1, 2, Printer::tr("Print only split time") + QStringLiteral(":") + Printer::yesNoLine(isPrintOnlySplit));
    if (!gameClock) {
        printer.printText(
            1, 2, Printer::tr("START like STOP event") + QStringLiteral(":") + Printer::yesNoLine(isStartLikeStop));
        printer.printText(1, 2,
                          Printer::tr("Auto confirm after STOP") + QStringLiteral(":")
                              + Printer::yesNoLine(isNewRaceAfterStop));
    }
    printer.printShowModeRows(true);
    // The flag printed here also steers the stop line: when it is set, the split line after each
    // event is left out.
    if (!gameClock)
        printer.printText(1, 2,
                          Printer::tr("Print net times") + QStringLiteral(":") + LINE_END
                              + (isPrintAllNetTimesAtStop ? Printer::tr("at new race") : Printer::tr("every event"))
                              + LINE_END);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
