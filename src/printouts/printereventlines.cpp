/*
 * Prints the printer's lines for changes announced on the events road. subscribePrinter hooks a
 * callback to the road's printer stage, and each notice then goes through printEventNotice.
 * Notices not marked as printed are dropped there, and a judge's correction or penalty takes its
 * own path and ends. For the rest, lineOf turns the reason into a line kind and time options, the
 * event line is printed, and the result follows. The result depends on the notice alone, so it can
 * be printed even when the reason has no event line.
 */
#include "printouts/printereventlines.h"

#include "app/utils.h"
#include "models/eventflagbits.h"
#include "models/eventnotice.h"
#include "models/eventroad.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Line kinds.
constexpr uint LINE_NORMAL = 0;
// These values go unchanged to Printer::printEvent, so they have to match the kinds it knows;
// their gaps and order carry no meaning here.
constexpr uint LINE_ANNULLED = 1;
constexpr uint LINE_DNS = 2;
constexpr uint LINE_DNF = 3;
constexpr uint LINE_SUBSTITUTE = 4;
constexpr uint LINE_CORRECTED = 5;
constexpr uint LINE_SKIPPED = 6;
constexpr uint LINE_CHANGED_NUMBER = 9;
constexpr uint LINE_SKIPPED_LAP = 7;
constexpr uint LINE_START = 13;
// The change prints no line.
constexpr uint LINE_NONE = ~0u;
// The printer picks the kind from the event itself.
constexpr uint LINE_OF_EVENT = ~1u;
// Options: the time of day, and its date too.
constexpr uint PRINT_TIME = 1;
// 3 contains the bit of PRINT_TIME (1), so asking for the date also asks for the time.
constexpr uint PRINT_DATE = 3;
// A judge's value stands alone on its line.
constexpr uint PRINT_VALUE = 0x2000;
// The result's kinds of time.
constexpr uint FINAL_TIME = 1;
constexpr uint SPLIT_TIME = 0;
// The lap whose passage became the finish.
const Printer::FormatText STOP_LINE = {"N %u %s >>> STOP", "Number"};

// What lineOf chooses for a notice. kind may hold LINE_NONE or LINE_OF_EVENT, which are not real
// kinds and must be sorted out before printEvent is called.
struct Line
{
    uint kind;
    uint options;
};

// Depends on the notice only and prints nothing. The switch has no default, so a compiler can warn
// when a new reason is not listed; the return after it catches values outside the enum.
Line lineOf(const EventNotice &notice)
{
    using Reason = EventNotice::Reason;
    switch (notice.reason) {
    case Reason::Annulled:
    case Reason::LeavesRun:
        return {LINE_ANNULLED, PRINT_TIME};
    case Reason::Skipped:
        return {LINE_SKIPPED, PRINT_TIME};
    case Reason::Substitute:
    case Reason::TookOverBib:
    case Reason::BibsExchanged:
        return {LINE_SUBSTITUTE, PRINT_TIME};
    case Reason::Reinstated:
    case Reason::MovedToRunOrNumber:
        return {LINE_NORMAL, PRINT_TIME};
    case Reason::TimeCorrected:
        return {LINE_CORRECTED, PRINT_TIME};
    case Reason::TimeTyped:
        // A typed time that moved the event to another date prints the date as well, otherwise the
        // time of day alone.
        return {LINE_CORRECTED, notice.dateChanged ? PRINT_DATE : PRINT_TIME};
    case Reason::TimeTypedNew:
        return {LINE_NORMAL, notice.dateChanged ? PRINT_DATE : PRINT_TIME};
    case Reason::ChangedOnline: {
        // Without an event the bib counts as 0, which gives the normal line. Bibs -4 and 120 give
        // the changed-number line, while 0 and 59999 give the normal one.
        const qint64 bib = notice.event ? notice.event->getBibNumber() : 0;
        return {bib < 0 || (bib >= 1 && bib <= 59998) ? LINE_CHANGED_NUMBER : LINE_NORMAL, PRINT_TIME};
    }
    case Reason::RunStartReplaced:
        return {LINE_START, PRINT_TIME};
    case Reason::HeatStartChanged:
        return {LINE_NORMAL, PRINT_TIME};
    case Reason::HandledPrintout:
    case Reason::SkipTyped:
        return {LINE_OF_EVENT, 0};
    case Reason::Marked:
        // Only an event with NA_FLAG prints as DNF; one without it, or no event at all, falls to
        // DNS. Neither asks for a time.
        return {notice.event && (notice.event->getFlag() & EventBits::NA_FLAG) ? LINE_DNF : LINE_DNS, 0};
    case Reason::SwapWithdrawn:
    case Reason::LapSkipped:
        return {LINE_ANNULLED, 0};
    case Reason::SwapMoved:
        return {LINE_SUBSTITUTE, 0};
    case Reason::SkipNumbered:
        return {LINE_SKIPPED, 0};
    case Reason::StartTyped:
        return {LINE_NORMAL, notice.numberedStart ? PRINT_TIME : 0};
    case Reason::StartTypedShown:
        return {LINE_NORMAL, PRINT_TIME};
    case Reason::StartTimeChanged:
    case Reason::NetTimeChanged:
    case Reason::RemoteWithdrawn:
    case Reason::Remote:
    case Reason::RankingChanged:
    case Reason::ResultShownAgain:
    case Reason::RunningTimeWithdrawn:
    case Reason::Withdrawn:
    case Reason::FollowsStart:
    case Reason::ResultPrinted:
    case Reason::Handled:
    case Reason::FlagsChanged:
    case Reason::JudgesTimeCorrection:
    case Reason::JudgesPenalty:
        // The judges' two reasons are listed to keep the switch complete; printEventNotice handles
        // them before it calls lineOf.
        return {LINE_NONE, 0};
    }
    return {LINE_NONE, 0};
}

// Prints what follows the event line: first the STOP line if a lap became the finish, then the run
// result or the time. Without an event there is no bib to print, so nothing comes out.
void printResult(Printer &printer, const EventNotice &notice)
{
    using ResultLine = EventNotice::ResultLine;
    if (notice.resultLine == ResultLine::None || !notice.event)
        return;
    const uint bib = uint(notice.event->getBibNumber());
    const uint run = uint(notice.run);
    // Negative means that no lap became the finish; 0 is a valid channel.
    if (notice.lapBecameFinish >= 0) {
        const QByteArray format = Printer::trFormat(STOP_LINE) + "\r\n";
        printer.printFormattedText(0, 0, format.constData(), bib,
                                   Utils::getLogicalChannelString(uint(notice.lapBecameFinish)).toLatin1().constData());
    }
    switch (notice.resultLine) {
    case ResultLine::RunResult:
    case ResultLine::RunResultWithBib:
        printer.printRunResult(bib, run, notice.resultLine == ResultLine::RunResultWithBib);
        break;
    case ResultLine::FinalTime:
    case ResultLine::SplitTime:
        // The notice may come without computed times; the time line is then left out.
        if (notice.result)
            printer.printTimeResult(bib, notice.resultLine == ResultLine::FinalTime ? FINAL_TIME : SPLIT_TIME,
                                    *notice.result);
        break;
    case ResultLine::None:
        break;
    }
}

// The judges' correction or penalty: the bib's line unless the horse is on
// the course, then the new value.
void printJudgesRecord(Printer &printer, const EventNotice &notice)
{
    const RunningRace *race = printer.runningRace;
    if (!race || !notice.event)
        return;
    const Entities::Event &start = *notice.event;
    const bool correction = notice.reason == EventNotice::Reason::JudgesTimeCorrection;
    const ProgramHold program = race->program();
    // Without a program nobody counts as on course, so the bib line is printed.
    if (!(program && program->isOnCourse(start.getBibNumber())))
        printer.printBibNumberLine(uint(start.getBibNumber()), uint(notice.run));
    QString label;
    if (correction)
        label = Printer::tr(" T.Corr.  ");
    else
        label = race->penaltyMode() == Vek3Enum::PENALTY_MODE_POINT ? Printer::tr(" Points   ") : Printer::tr(" Penalty  ");
    printer.printText(0, 0, label);
    // The correction uses the race's precision. The penalty uses the smaller of that and the
    // penalty precision, so 3 and 2 give 2. A penalty is kept in seconds and has to become ticks
    // before printTime; the correction is passed as it is.
    const uint precision = race->timePrecision();
    if (correction)
        printer.printTime(0, 0, precision | PRINT_VALUE, start.getTimeCorrection(), 0, 's', true, boost::none);
    else
        printer.printTime(0, 0, qMin(precision, Utils::getPenaltyPrecision()) | PRINT_VALUE,
                          Utils::secondsToTicks(start.getPenalty()), 0, 'p', true, boost::none);
}

} // namespace

void printEventNotice(Printer &printer, const EventNotice &notice)
{
    if (!notice.printed)
        return;
    // Returns before lineOf and printResult, so these notices print no event line and no result.
    if (notice.reason == EventNotice::Reason::JudgesTimeCorrection
        || notice.reason == EventNotice::Reason::JudgesPenalty) {
        printJudgesRecord(printer, notice);
        return;
    }
    const Line line = lineOf(notice);
    if (line.kind == LINE_OF_EVENT) {
        printer.printEvent(notice.event, boost::none, line.options);
    } else if (line.kind != LINE_NONE) {
        // An exchange of bibs prints a second line of the same kind for the other event. A skipped
        // lap prints the same event twice, first as annulled and then as a skipped lap.
        printer.printEvent(notice.event, line.kind, line.options);
        if (notice.reason == EventNotice::Reason::BibsExchanged)
            printer.printEvent(notice.other, line.kind, line.options);
        if (notice.reason == EventNotice::Reason::LapSkipped)
            printer.printEvent(notice.event, LINE_SKIPPED_LAP, line.options);
    }
    printResult(printer, notice);
}

void subscribePrinter(EventRoad &road, Printer &printer)
{
    // The lambda outlives this call, so it holds a QPointer: once the printer is destroyed the
    // pointer is null and later notices print nothing.
    road.subscribe(&printer, EventRoad::Stage::Printer, [target = QPointer<Printer>(&printer)](const EventNotice &notice) {
        if (target)
            printEventNotice(*target, notice);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
