// The consequences of a stored or changed event, in one place: the program,
// the ranking, and on the road the serial outputs, the printer and the
// running displayboard.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/groupslistmodelex.h"
#include "models/modelprintouts.h"
#include "models/modelprogram.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr qint64 NOT_SENT = ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG; // 33696
// Unlike NOT_REFERENCE, this mask lets a not-started or not-arrived event through, so one can be
// announced as the previous event.
constexpr qint64 NOT_PREVIOUS = ANN_FLAG | SPEED_BIT_FLAG | SKIPPED_FLAG; // 32816
constexpr qint64 NOT_REFERENCE = ANN_FLAG | SPEED_BIT_FLAG | NP_FLAG | NA_FLAG | SKIPPED_FLAG; // 33200

} // namespace

// Works in a fixed order: change message, serial notice, ranking, printout. The printout copies
// the row that the ranking step computes, so it has to stay last.
void EventsListModelEx::handleEvent(const EventPtr &event, bool sendPrevious, bool fromNet, bool notify, bool print)
{
    if (!event || !m_race)
        return;
    const qint64 flags = event->getFlag();
    // An annulled event goes on, so that the ranking can drop its time; only one that is also
    // skipped stops here. Flags 32 pass, while 32 + 32768 = 32800 return.
    if ((flags & AUX_BIT_FLAG) || ((flags & ANN_FLAG) && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG))))
        return;
    const ModelProgram &answers = ModelProgram::of(m_race);
    const int bib = int(event->getBibNumber());
    const int run = int(event->getRun());
    const int channel = int(event->getLogicalChannel());

    Utils::postEventChangeMessage(event, fromNet, notify);

    if (serial) {
        EventNotice handled = eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::Handled);
        if (bib != 0 || answers.takesPartnerTimes() || (flags & ANN_FLAG)) {
            // serialReasonOf puts 'a' before 'S', but annulled skips have already returned, so
            // each remaining skip with a special record is counted.
            if (serialReasonOf(flags) == 'S')
                ++skipCounter;
            handled.specialRecord = true;
        }
        if (!sendPrevious) {
            if (!(flags & NOT_SENT))
                handled.other = event;
        } else {
            handled.other = findPrevious(QVariant(), bib, run, channel, EventPtr(), 0, NOT_PREVIOUS);
        }
        road().announce(std::move(handled));
    }

    // A start has no time of its own to rank, so it refreshes the rider's row at the channel the
    // ranking is showing.
    const int rankedChannel = (channel == Vek3Enum::QSTART && realTimeRankingModel)
        ? int(realTimeRankingModel->rankedLogicalChannel)
        : channel;
    // The mask also shuts out the event itself when it is annulled or not arrived, so an earlier
    // valid one can supply the times.
    const EventPtr reference = findPrevious(QVariant(), bib, run, rankedChannel, EventPtr(), 0, NOT_REFERENCE);
    Result row;
    bool rankingChanged = false;
    if (reference && !answers.ordersItsOwnRuns()) {
        calcEventTimes(QVariant(), 0, 0, 0, reference, true, row, nullptr,
                       boost::optional<int>(int(m_race->bestTimeOfRuns())), 0,
                       ModelPrintouts::installed().printsTotals(printer), true);
        if (realTimeRankingModel)
            rankingChanged = realTimeRankingModel->rankDisplay(row, int(m_race->displayMode()));
    } else if (!reference && channel != Vek3Enum::QSTART && !answers.racesHeats() && realTimeRankingModel) {
        // No event is left to give the rider a time at this channel, so the old ranking line has
        // to go.
        rankingChanged = realTimeRankingModel->rankPurge(bib, run, channel, true, false);
    }
    if (rankingChanged)
        refreshBoardLines(row);

    if (answers.racesHeats() || !print || (fromNet && !m_race->isPrintDataFromNet()) || !printer)
        return;
    EventNotice printout = eventNotice(EventNotice::Kind::Changed, event, EventNotice::Reason::HandledPrintout);
    // When net times wait for the stop, a split prints nothing of the run until a valid stop
    // exists. A split corrected after the finish finds that stop and prints the whole run again.
    if (!printsAllNetTimesAtStop()) {
        printout.resultLine =
            channel == Vek3Enum::QSTOP ? EventNotice::ResultLine::FinalTime : EventNotice::ResultLine::SplitTime;
        printout.result = std::make_shared<const Result>(row);
    } else if (channel == Vek3Enum::QSTOP
               || findEvent(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), boost::none, NOT_VALID_OR_ABSENT)) {
        printout.resultLine = EventNotice::ResultLine::RunResult;
    }
    road().announce(std::move(printout));
}

// The notice owns a copy of the row, because handleEvent's row is a local that ends with the call.
void EventsListModelEx::refreshBoardLines(const Result &row)
{
    EventNotice notice;
    notice.reason = EventNotice::Reason::RankingChanged;
    notice.run = row.Run;
    notice.result = std::make_shared<const Result>(row);
    road().announce(std::move(notice));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
