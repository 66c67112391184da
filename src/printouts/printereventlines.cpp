#include "printouts/printereventlines.h"

#include "models/eventnotice.h"
#include "models/eventroad.h"
#include "printouts/printer.h"

#include <QPointer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Line kinds.
constexpr uint LINE_NORMAL = 0;
constexpr uint LINE_ANNULLED = 1;
constexpr uint LINE_SUBSTITUTE = 4;
constexpr uint LINE_CORRECTED = 5;
constexpr uint LINE_SKIPPED = 6;
constexpr uint LINE_CHANGED_NUMBER = 9;
constexpr uint LINE_START = 13;
// The change prints no line.
constexpr uint LINE_NONE = ~0u;
// Options: the time of day, and its date too.
constexpr uint PRINT_TIME = 1;
constexpr uint PRINT_DATE = 3;

struct Line
{
    uint kind;
    uint options;
};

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
        return {LINE_CORRECTED, notice.dateChanged ? PRINT_DATE : PRINT_TIME};
    case Reason::TimeTypedNew:
        return {LINE_NORMAL, notice.dateChanged ? PRINT_DATE : PRINT_TIME};
    case Reason::ChangedOnline: {
        const qint64 bib = notice.event ? notice.event->getBibNumber() : 0;
        return {bib < 0 || (bib >= 1 && bib <= 59998) ? LINE_CHANGED_NUMBER : LINE_NORMAL, PRINT_TIME};
    }
    case Reason::RunStartReplaced:
        return {LINE_START, PRINT_TIME};
    case Reason::HeatStartChanged:
        return {LINE_NORMAL, PRINT_TIME};
    case Reason::StartTimeChanged:
    case Reason::NetTimeChanged:
    case Reason::RemoteWithdrawn:
    case Reason::Remote:
    case Reason::RankingChanged:
    case Reason::ResultShownAgain:
        return {LINE_NONE, 0};
    }
    return {LINE_NONE, 0};
}

} // namespace

void printEventNotice(Printer &printer, const EventNotice &notice)
{
    const Line line = lineOf(notice);
    if (!notice.printed || line.kind == LINE_NONE)
        return;
    printer.printEvent(notice.event, line.kind, line.options);
    if (notice.reason == EventNotice::Reason::BibsExchanged)
        printer.printEvent(notice.other, line.kind, line.options);
}

void subscribePrinter(EventRoad &road, Printer &printer)
{
    road.subscribe(&printer, EventRoad::Stage::Printer, [target = QPointer<Printer>(&printer)](const EventNotice &notice) {
        if (target)
            printEventNotice(*target, notice);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
