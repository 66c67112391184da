// PrgSingleStart: what a changed event tells the line workers, the ranking
// and the next-to list.

#include "programs/singlestart/prgsinglestart.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/eventchange.h"
#include "programs/singlestart/setdata.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr int LAP_QUEUE = 1;
constexpr int STOP_QUEUE = 2;
constexpr int RECHECK = 5;
constexpr int FINISH_CHANGED = 7;
constexpr int LAP_CHANGED = 10;
constexpr qint64 FIRST_LAP_CHANNEL = 1;
constexpr qint64 LAST_LAP_CHANNEL = 61440;
constexpr qint64 INVALID_LAP_FLAGS = 0x408220;

void refreshNextTo(RunningRace &race)
{
    if (race.nextToModel)
        race.nextToModel->refresh();
}

// An edit of the athlete the finish line shows: a lap tells the lap line, any
// other event the finish line (one pending message per bib and run).
bool postShownAthleteChange(RunningRace &race, const StopThread *stop, const Entities::Event &event)
{
    const int bib = int(event.getBibNumber());
    const int run = int(event.getRun());
    // False sends the event on to postSingleStartChange. Bib 0 is ruled out because it would
    // otherwise match a stopNumber of 0.
    if (!stop || bib == 0 || bib != stop->stopNumber || run != stop->stopRun)
        return false;
    // The purge comes ahead of the channel split, so it also happens for a lap that ends below
    // without a message.
    if (RankingsListModelEx *ranking = race.realTimeRankingModel)
        ranking->rankPurge(bib, run, int(event.getLogicalChannel()), true, false);
    const qint64 channel = event.getLogicalChannel();
    if (channel >= FIRST_LAP_CHANNEL && channel <= LAST_LAP_CHANNEL) {
        // True without a message still counts as dealt with: eventChanged then leaves out
        // postSingleStartChange.
        if (event.getFlag() & INVALID_LAP_FLAGS)
            return true;
        const RunningDisplayboard *board = race.displayboard.load();
        const boost::optional<int> shown = board ? board->shown.get().bib : boost::none;
        // With bib 12 at the finish line, a board showing 15 ends it here; a missing board, an
        // empty bib or 0 still lets the lap line be told.
        if (shown && *shown != 0 && *shown != bib)
            return true;
        QVariant value1;
        QVariant value2;
        if (!Utils::findMessage(LAP_QUEUE, LAP_CHANGED, value1, value2, false))
            Utils::postMessage(LAP_QUEUE, LAP_CHANGED);
        return true;
    }
    // The second value names the athlete so that a pending message is found.
    QVariant value1;
    // Bib 12 in run 2 gives 12/2, so an edit of the same bib in another run gets a message of its
    // own.
    QVariant value2 = QStringLiteral("%1/%2").arg(bib).arg(run);
    if (Utils::findMessage(STOP_QUEUE, FINISH_CHANGED, value1, value2, false))
        return true;
    auto record = SetDataPtr::create();
    record->bibNumber = bib;
    record->run = run;
    Utils::postMessage(STOP_QUEUE, FINISH_CHANGED, QVariant::fromValue(record), value2);
    return true;
}

// Handles start and stop events; one on a different channel ends without effect. The finish line
// is asked to look again by a RECHECK message.
void postSingleStartChange(RunningRace &race, const Entities::Event &event, int programType)
{
    const qint64 flags = event.getFlag();
    const int bib = int(event.getBibNumber());
    const int run = int(event.getRun());
    const qint64 channel = event.getLogicalChannel();
    RankingsListModelEx *ranking = race.realTimeRankingModel;
    if (channel == Vek3Enum::QSTART) {
        if (flags & SKIPPED_FLAG)
            return;
        const bool out = flags & (ANN_FLAG | NP_FLAG | SQ_FLAG);
        if (programType == RunningRace::SINGLE_START) {
            // The purge names QSTOP although the event is a start. It needs a run that counts for
            // the displayed total, or the run the ranking covers.
            if (out && ranking
                && ((race.displayMode() == Vek3Enum::SHOW_TOTAL && race.getRunsForTotal(run))
                    || uint(run) == ranking->rankRun()))
                ranking->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
            refreshNextTo(race);
            return;
        }
        // Without an events model the athlete counts as not running. An athlete who is out gets a
        // refresh and RECHECK, one who is neither out nor running RECHECK alone, and one still
        // running a refresh alone.
        const bool running = race.eventsModel && race.eventsModel->isRunning(bib, run, int(channel));
        if (out)
            refreshNextTo(race);
        if (out || !running)
            Utils::postMessage(STOP_QUEUE, RECHECK);
        else
            refreshNextTo(race);
        return;
    }
    if (channel == Vek3Enum::QSTOP) {
        if (flags & (ANN_FLAG | SQ_FLAG)) {
            if (bib != 0 && ranking)
                ranking->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
            return;
        }
        if (!(flags & SKIPPED_FLAG))
            Utils::postMessage(STOP_QUEUE, RECHECK);
    }
}

} // namespace

void PrgSingleStart::eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList)
{
    if (!event || EventChange::isIgnored(*event))
        return;
    // The order matters: the shown athlete is tried for edits from the event list, and the general
    // path runs when that try was not made or returned false.
    if (!(fromEventList && postShownAthleteChange(race, stopThread, *event)))
        postSingleStartChange(race, *event, race.programType());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
