// The consequences of a stored or changed event, in one place: the program,
// the serial outputs, the ranking, the running displayboard (on the road)
// and the printer.

#include "models/eventslistmodelex.h"

#include "app/utils.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr qint64 NOT_SENT = ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG; // 33696
constexpr qint64 NOT_PREVIOUS = ANN_FLAG | SPEED_BIT_FLAG | SKIPPED_FLAG; // 32816
constexpr qint64 NOT_REFERENCE = ANN_FLAG | SPEED_BIT_FLAG | NP_FLAG | NA_FLAG | SKIPPED_FLAG; // 33200
constexpr int FINISH_KIND = 1;
constexpr int SPLIT_KIND = 0;

} // namespace

void EventsListModelEx::handleEvent(const EventPtr &event, bool sendPrevious, bool fromNet, bool notify, bool print)
{
    if (!event || !m_race)
        return;
    const qint64 flags = event->getFlag();
    if ((flags & AUX_BIT_FLAG) || ((flags & ANN_FLAG) && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG))))
        return;
    const int programType = m_race->programType();
    const int bib = int(event->getBibNumber());
    const int run = int(event->getRun());
    const int channel = int(event->getLogicalChannel());

    Utils::postEventChangeMessage(event, fromNet, notify);

    if (serial) {
        if (bib != 0 || programType == RunningRace::PC_ONLINE || (flags & ANN_FLAG)) {
            const char reason = serialReasonOf(flags);
            if (reason == 'S')
                ++skipCounter;
            serial->serialOutSpecialEvent(event, reason);
        }
        const char kind = (flags & KEYB_FLAG) ? 'K' : '0';
        if (!sendPrevious) {
            if (!(flags & NOT_SENT))
                serial->serialOutEvent(true, channel == Vek3Enum::QSTART, event, kind, 0);
        } else if (const EventPtr previous = findPrevious(QVariant(), bib, run, channel, EventPtr(), 0, NOT_PREVIOUS)) {
            serial->serialOutEvent(true, previous->getLogicalChannel() == Vek3Enum::QSTART, previous, kind, 0);
        }
    }

    const int rankedChannel = (channel == Vek3Enum::QSTART && realTimeRankingModel)
        ? int(realTimeRankingModel->rankedLogicalChannel)
        : channel;
    const EventPtr reference = findPrevious(QVariant(), bib, run, rankedChannel, EventPtr(), 0, NOT_REFERENCE);
    Result row;
    bool rankingChanged = false;
    if (reference && programType != RunningRace::SHOW_JUMPING && programType != RunningRace::SWIMMING) {
        calcEventTimes(QVariant(), 0, 0, 0, reference, true, row, nullptr,
                       boost::optional<int>(int(m_race->bestTimeOfRuns())), 0, printer && printer->isTotalPrintingEnabled,
                       true);
        if (realTimeRankingModel)
            rankingChanged = realTimeRankingModel->rankDisplay(row, int(m_race->displayMode()));
    } else if (!reference && channel != Vek3Enum::QSTART && programType != RunningRace::SWIMMING && realTimeRankingModel) {
        rankingChanged = realTimeRankingModel->rankPurge(bib, run, channel, true, false);
    }
    if (rankingChanged)
        refreshBoardLines(row);

    if (programType == RunningRace::SWIMMING || !print || (fromNet && !m_race->isPrintDataFromNet()) || !printer)
        return;
    printer->printEvent(event);
    if (printsAllNetTimesAtStop()) {
        if (channel == Vek3Enum::QSTOP
            || findEvent(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), boost::none, NOT_VALID_OR_ABSENT))
            printer->printRunResult(uint(bib), uint(run), false);
        return;
    }
    printer->printTimeResult(uint(bib), channel == Vek3Enum::QSTOP ? FINISH_KIND : SPLIT_KIND, row);
}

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
