// The short configuration printouts: the main lines with their logical
// channels and hold-offs, the displayboard settings and the automatic start
// sequences. Each piece takes the printer mutex on its own, so pieces of
// other threads may fall between them; nothing here is printed without a
// bound race.

#include "entities/vek3enum.h"
#include "printouts/logiccell.h"
#include "printouts/printedoutputs.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "printouts/printfformat.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;

// The address is padded to two places, so 5 prints as "ADDRESS:  5" in the untranslated format.
const Printer::FormatText ADDRESS_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "ADDRESS: %2u", "");

// One row of the main lines table: label, logic cell and hold-off, printed as three pieces.
struct MainLine
{
    int physicalChannel;
    const char *label;
    // Kept per row so that the last row can add an empty line after the table. Each format must
    // take exactly one unsigned value.
    const char *holdoffFormat;
};

const MainLine MAIN_LINES[] = {
    {Vek3Enum::QSTART_LINE, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Start |"), "%5.1u ms\r\n"},
    {Vek3Enum::QLAP_LINE, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Lap   |"), "%5.1u ms\r\n"},
    {Vek3Enum::QSTOP_LINE, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Stop  |"), "%5.1u ms\r\n"},
    {Vek3Enum::QAUX_LINE, QT_TRANSLATE_NOOP("Wenlo::Vek3::UI::Printer", "Aux   |"), "%5.1u ms\r\n\r\n"},
};

// Takes four unsigned values in this order: sequence number, run, first bib, last bib. Sequence 1
// of run 2 for bibs 10 to 20 gives "Sequence  1  Run    2", then "fr  N. 10 toN.20". Text appended
// to it must bring its own arguments after these four.
const char *const SEQUENCE_HEAD = "Sequence%3.1u  Run  %3.1u\r\nfr  N. %-u toN.%-u\r\n";

} // namespace

// Loads the race itself, so it can be called on its own as well as from the global configuration.
void Printer::printMainLines()
{
    const RunningRace *race = runningRace;
    if (!race)
        return;
    printLineFeed(1);
    // This array and the next are matched by index: start, lap, stop, aux. A change of order must
    // be made in both.
    const bool filters[] = {race->isNoiseFilterStartOn(), race->isNoiseFilterLapOn(), race->isNoiseFilterStopOn(),
                            race->isNoiseFilterAuxOn()};
    const QString filterLines[] = {tr("Line  Start"), tr("Line  Lap  "), tr("Line  Stop "), tr("Line  Aux  ")};
    // The heading appears only when at least one filter is on, and then only the lines with a
    // filter are listed.
    if (filters[0] || filters[1] || filters[2] || filters[3]) {
        printText(1, 2, tr("Noise filter") + QStringLiteral(":") + LINE_END);
        for (int line = 0; line < 4; ++line) {
            if (filters[line])
                printText(1, 2, filterLines[line] + LINE_END);
        }
    }
    printLineFeed(1);
    printText(1, 2, tr("MAIN LINES") + QStringLiteral(":") + LINE_END);
    printText(1, 2, tr("Line  | Logic  | Tdis") + LINE_END + LINE_END);
    const bool vintageCars = race->isVintageCarsRace();
    for (const MainLine &line : MAIN_LINES) {
        printText(1, 2, tr(line.label));
        // The hold-off is looked up by this logical channel, not by the physical line, so the
        // mapping must be read first.
        const uint logicalChannel = race->getPhysic2Logic(line.physicalChannel);
        // No line end is passed, because the hold-off completes the same row.
        printLogicCell(*this, logicalChannel, vintageCars);
        printFormattedText(1, 2, line.holdoffFormat, uint(race->getHoldoffTimes(logicalChannel)));
    }
    printLineFeed(2);
}

// Prints nothing, not even the heading, when no race is bound or the outputs give no board
// settings for it.
void Printer::printConfigDisplayboard()
{
    RunningRace *race = runningRace;
    const boost::optional<PrintedOutputs::BoardSettings> board =
        race ? PrintedOutputs::installed().boardSettings(*race) : boost::none;
    if (!board)
        return;
    printText(1, 2, tr("DISPLAYB. CONFIGURATION") + LINE_END + LINE_END);
    printText(1, 2, tr("Visualization pause") + LINE_END);
    printText(1, 2, tr("STOP  "));
    printFormattedText(1, 2, "  %2.1u s\r\n", board->stopPause);
    printText(1, 2, tr("LAP   "));
    printFormattedText(1, 2, "  %2.1u s\r\n", board->lapPause);
    printText(1, 2, tr("Virtual Scoreboard") + QStringLiteral(":") + LINE_END);
    for (const PrintedOutputs::BoardLayout &layout : board->layouts) {
        printFormattedText(1, 2, (trFormat(ADDRESS_FORMAT) + "\r\n").constData(), uint(layout.address));
        // The layout number and the family share one row; the family's piece ends it.
        printFormattedText(0, 0, "%4d", layout.number);
        // The %s conversion needs a char pointer, and this array owns the bytes that constData()
        // points to during the call.
        const QByteArray family = layout.family.toUtf8();
        printFormattedText(1, 2, " %s\r\n", family.constData());
        const QByteArray name = layout.name.toUtf8();
        printFormattedText(0, 0, "%s\r\n", name.constData());
    }
    printLineFeed(1);
}

// Lists the sequences that have both a first and a last bib. What follows the common head depends
// on the interval first, then on a zero increment, then on the start time.
void Printer::printAutostart()
{
    const RunningRace *race = runningRace;
    if (!race)
        return;
    // A local copy, so the loop runs over one fixed list while the pieces are printed.
    const QVector<AutostartSequence> sequences = race->autostartSequences.get();
    uint number = 0;
    bool printed = false;
    for (const AutostartSequence &sequence : sequences) {
        // Counted before the check below, so skipped sequences keep their number: if the second of
        // three lacks a bib, the printout shows sequences 1 and 3.
        ++number;
        // Tests whether the bibs are set, not their value, and so guards the dereferences further
        // down.
        if (!sequence.firstBib || !sequence.lastBib)
            continue;
        // The title waits for the first sequence that can be printed, so it does not appear above
        // the "No sequence defined" text.
        if (!printed)
            printText(1, 2, tr("AUTOMATIC START LIST") + LINE_END + LINE_END);
        printed = true;
        const QByteArray head(SEQUENCE_HEAD);
        const uint first = *sequence.firstBib;
        const uint last = *sequence.lastBib;
        if (sequence.interval) {
            // Without a start time the sequence still shows its interval.
            const QByteArray format = head + "increment %-d\r\n" + (sequence.startTime ? " hh " : "");
            // The fifth argument belongs to the increment conversion appended to the head; the
            // order must follow the format.
            printFormattedText(1, 2, format.constData(), number, sequence.run, first, last, sequence.increment);
            if (sequence.startTime)
                printStartTimeAndDate(*sequence.startTime);
            // The leading line break closes the start date's row, so it is left out when no start
            // time was printed. The division drops fractions: an interval of one and a half
            // seconds prints as 1 s.
            printFormattedText(1, 2, sequence.startTime ? "\r\nInterval  %5.1lld s\r\n\r\n" : "Interval  %5.1lld s\r\n\r\n",
                               qlonglong(*sequence.interval / TICKS_PER_SECOND));
        } else if (sequence.increment == 0) {
            // Reached without an interval and with an increment of 0; this row asks for a manual
            // start and shows no start time.
            printFormattedText(1, 2, (head + "Pursuit (Riduzorev)\r\nManual START").constData(), number, sequence.run,
                               first, last);
        } else if (sequence.startTime) {
            // A pursuit with a nonzero increment and a start time; the format ends in " hh " so
            // that the time continues the row.
            printFormattedText(1, 2, (head + "Pursuit (Riduzorev)\r\n hh ").constData(), number, sequence.run, first,
                               last);
            printStartTimeAndDate(*sequence.startTime);
        }
        printLineFeed(1);
    }
    if (!printed)
        printFormattedText(0, 0, "No sequence defined !!");
    printLineFeed(2);
}

// Prints the time, a line break and the date. The caller supplies the text before the time and the
// line end after the date.
void Printer::printStartTimeAndDate(qint64 startTime)
{
    printText(1, 2, timeField(startTime, Vek3Enum::QFMT_CRONO, false));
    printFormattedText(1, 2, "\r\n of ");
    printDate(1, 2, startTime, false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
