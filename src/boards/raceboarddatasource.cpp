/*
 * Answers the layouts' questions from the race it refers to: settings and flags come straight from
 * the race, starts, stops and times from its event model, ranks and gaps from its ranking model.
 * Nothing is cached here, so two calls in a row may see different states. The event and ranking
 * methods use their model without a test, so a caller asks hasEvents or hasRankings first, while
 * the stored board value, the start list and the names test their model themselves. The methods
 * beginning with "take" change the race: what they report is used up by the call.
 */
#include "boards/raceboarddatasource.h"

#include "entities/displayboard.h"
#include "entities/event.h"
#include "models/athleteslistmodelex.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

int RaceBoardDataSource::programType() const
{
    return m_race.programType();
}

uint RaceBoardDataSource::timePrecision() const
{
    return m_race.timePrecision();
}

bool RaceBoardDataSource::isOnlySeconds() const
{
    return m_race.isOnlySeconds();
}

Vek3Enum::DisplayMode RaceBoardDataSource::displayMode() const
{
    return m_race.displayMode();
}

uint RaceBoardDataSource::currentRun() const
{
    return m_race.currentRun();
}

uint RaceBoardDataSource::lapToBeStop() const
{
    return m_race.lapToBeStop();
}

uint RaceBoardDataSource::bestTimeOfRuns() const
{
    return m_race.bestTimeOfRuns();
}

bool RaceBoardDataSource::isForerunnerEnabled() const
{
    return m_race.isForerunnerEnabled();
}

bool RaceBoardDataSource::getRunsForTotal(int run) const
{
    return m_race.getRunsForTotal(run);
}

Vek3Enum::SpeedUnit RaceBoardDataSource::speedUnit() const
{
    return m_race.speedUnit();
}

QString RaceBoardDataSource::getSpeedString() const
{
    return m_race.getSpeedString();
}

Vek3Enum::PointPrecision RaceBoardDataSource::pointPrecision() const
{
    return m_race.pointPrecision();
}

Vek3Enum::PenaltyPointVisualizationMode RaceBoardDataSource::penaltyPointVisualizationMode() const
{
    return m_race.penaltyPointVisualizationMode();
}

// The hold may be empty, so a caller tests it before use, as lapsMode in the ranking layouts does.
ProgramHold RaceBoardDataSource::program() const
{
    return m_race.program();
}

// A negative lane turns into a huge index in the cast, so the range check of at() catches it just
// like a lane that is too large.
bool RaceBoardDataSource::runningTimeFlag(int lane) const
{
    return m_race.runningTimeFlags.at(std::size_t(lane));
}

void RaceBoardDataSource::setRunningTimeFlag(int lane, bool on)
{
    m_race.runningTimeFlags.at(std::size_t(lane)) = on;
}

int RaceBoardDataSource::twoLaneStateValue() const
{
    return m_race.twoLaneStateValue;
}

boost::optional<qint64> RaceBoardDataSource::currentReferenceRecord() const
{
    return m_race.currentReferenceRecord.get();
}

// Uses up one ranking page if there is one. With a count of 2, two calls return true and the third
// returns false, leaving the count at 0.
bool RaceBoardDataSource::takeRankingPage()
{
    bool taken = false;
    // Test and decrement sit in the same update, so the answer belongs to the count that was
    // changed. Splitting them into a read and a later write would let two boards take the same
    // last page.
    m_race.rankingPageCount.update([&](qint32 &count) {
        taken = count > 0;
        if (taken)
            --count;
    });
    return taken;
}

// Hands out the rows of the time to beat and uses up one repeat. The two pointers are written only
// when the result is true, and neither may be null then. With leaderOnly both receive the leader.
bool RaceBoardDataSource::takeTimeToBeat(bool leaderOnly, RankingPtr *shown, RankingPtr *leader)
{
    // Held over the count and both rows, so that the leader and the row to beat come from the same
    // moment as the repeat that is used up.
    QMutexLocker locker(&m_race.timeToBeatMutex);
    if (m_race.timeToBeatRepeatCount <= 0)
        return false;
    --m_race.timeToBeatRepeatCount;
    *leader = m_race.timeToBeatItems.at(RunningRace::TIME_TO_BEAT_LEADER);
    *shown = leaderOnly ? *leader : m_race.timeToBeatItems.at(RunningRace::TIME_TO_BEAT_TO_BEAT);
    return true;
}

// Only leaves a request; the rows and the repeat count stay as they are. The flag has its own
// mutex, not the one takeTimeToBeat holds, so the lock there gives no protection for it.
void RaceBoardDataSource::requestTimeToBeatReset()
{
    QMutexLocker locker(&m_race.timeToBeatStateMutex);
    m_race.timeToBeatResetRequest = true;
}

bool RaceBoardDataSource::hasEvents() const
{
    return m_race.eventsModel != nullptr;
}

// The method is const but the model is not: constness of the source ends at the reference to the
// race, which is how const methods can hand out a model that searches may change.
EventsListModelEx &RaceBoardDataSource::events() const
{
    return *m_race.eventsModel;
}

// A layout chooses just the bib and the run. The model's other search arguments are fixed here,
// with no event to start from and both switches off.
RaceBoardDataSource::EventPtr RaceBoardDataSource::findStart(int bibNumber, int run)
{
    return events().findStart(QVariant(), bibNumber, run, EventPtr(), false, false);
}

RaceBoardDataSource::EventPtr RaceBoardDataSource::findStop(int bibNumber, int run)
{
    return events().findStop(QVariant(), bibNumber, run, EventPtr());
}

bool RaceBoardDataSource::isEliminatedAtStart(int bibNumber, int run)
{
    return events().isEliminatedAtStart(bibNumber, run);
}

bool RaceBoardDataSource::existEvent(int bibNumber, int run, int logicalChannel)
{
    return events().existEvent(bibNumber, run, logicalChannel);
}

bool RaceBoardDataSource::isRunning(int bibNumber, int run)
{
    return events().isRunning(bibNumber, run);
}

RaceBoardDataSource::EventPtr RaceBoardDataSource::findPrevious(int bibNumber, int run, int logicalChannel,
                                                                qint64 requiredFlags, qint64 excludedFlags)
{
    return events().findPrevious(QVariant(), bibNumber, run, logicalChannel, EventPtr(), requiredFlags, excludedFlags);
}

// Of the model's switches only groupStarts is left to the caller. The base time comes back through
// the pointer, beside the returned start event.
RaceBoardDataSource::EventPtr RaceBoardDataSource::findStartAndBaseTime(int bibNumber, int run,
                                                                        boost::optional<qint64> *baseTime,
                                                                        bool groupStarts)
{
    return events().findStartAndBaseTime(bibNumber, run, EventPtr(), baseTime, groupStarts, false, nullptr,
                                         boost::none);
}

RaceBoardDataSource::EventPtr RaceBoardDataSource::findLastLap(uint bibNumber, uint run, qint64 requiredFlags,
                                                               qint64 excludedFlags)
{
    return events().findLastLap(bibNumber, run, requiredFlags, excludedFlags);
}

RaceBoardDataSource::EventPtr RaceBoardDataSource::findLastPassage(uint bibNumber, uint run, qint64 requiredFlags,
                                                                   qint64 excludedFlags)
{
    return events().findLastPassage(bibNumber, run, requiredFlags, excludedFlags);
}

qint64 RaceBoardDataSource::calcBaseTime(int bibNumber, uint run, boost::optional<qint64> &baseTime)
{
    return events().calcBaseTime(bibNumber, run, EventPtr(), boost::none, baseTime);
}

// Unlike calcShowJumpingResult below, this passes on the caller's event, so times can be worked
// out for a chosen event. The row is the caller's own object and is handed to the model by
// reference.
RaceBoardDataSource::EventPtr RaceBoardDataSource::calcEventTimes(int bibNumber, int run, int logicalChannel,
                                                                  const EventPtr &event, bool withBase, Result &row,
                                                                  const boost::optional<int> &bestRuns,
                                                                  qint64 extraExcludedFlags)
{
    return events().calcEventTimes(QVariant(), bibNumber, run, logicalChannel, event, withBase, row, nullptr, bestRuns,
                                   extraExcludedFlags, false, false);
}

RaceBoardDataSource::EventPtr RaceBoardDataSource::calcShowJumpingResult(uint bibNumber, uint run,
                                                                         uint logicalChannel, Result &row,
                                                                         boost::optional<qint64> *resultTime,
                                                                         double *points, int carryMode,
                                                                         bool timeCorrectionAtEnd, int kind)
{
    return events().calcShowJumpingResult(bibNumber, run, logicalChannel, EventPtr(), row, false, resultTime, points,
                                          carryMode, timeCorrectionAtEnd, kind, false);
}

// Finds the latest stop event of a run that is not annulled, or the next older one when an event
// is given as before. Passing each result back as before walks through the arrivals one at a time.
// With arrivals 1, 2 and 3, where 2 is annulled, and before at 3, the search steps to 2, skips it
// and returns 1.
RaceBoardDataSource::EventPtr RaceBoardDataSource::lastArrival(int run, qint64 excludedFlags, uint bibNumber,
                                                               const EventPtr &before)
{
    EventsListModelEx &list = events();
    EventInfo info;
    list.initSearch(info, true);
    info.logicalChannel = Vek3Enum::QSTOP;
    // A negative run is raised to 0 first, because the cast alone would turn -1 into 4294967295.
    info.run = quint32(qMax(0, run));
    info.excludedFlags = excludedFlags;
    info.bibNumber = bibNumber;
    // Replaces the place chosen by initSearch. The step of -1 leaves out the given event itself,
    // which would otherwise be returned again, and no event beyond it means no further arrival.
    if (before) {
        info.current = list.move(before, -1);
        if (!info.current)
            return EventPtr();
    } else if (!info.current) {
        // The search found no place to begin, so there is no event to look through.
        return EventPtr();
    }
    // The search's own flag masks let annulled events through.
    while (EventPtr event = list.findNext(info, false)) {
        if (!(event->getFlag() & Vek3Enum::QANN))
            return event;
        // Moves past the annulled event before searching again. Without this step the next round
        // would begin at the old place and could find the same event for ever.
        info.current = list.move(event, -1);
        if (!info.current)
            return EventPtr();
    }
    return EventPtr();
}

bool RaceBoardDataSource::hasRankings() const
{
    return m_race.rankingModel != nullptr;
}

RankingsListModelEx &RaceBoardDataSource::rankings() const
{
    return *m_race.rankingModel;
}

bool RaceBoardDataSource::isRankingValid() const
{
    return rankings().isRankingValid();
}

bool RaceBoardDataSource::isRankingEnabled() const
{
    return rankings().isEnabled();
}

// Takes the model's count(), while getRankingCount asks the ranking for a figure of its own. Don't
// swap one for the other without looking at what the model counts.
int RaceBoardDataSource::rankingRowCount() const
{
    return rankings().count();
}

int RaceBoardDataSource::getRankingCount() const
{
    return rankings().getRankingCount();
}

uint RaceBoardDataSource::rankRun() const
{
    return rankings().rankRun();
}

uint RaceBoardDataSource::rankLogicalChannel() const
{
    return rankings().rankLogicalChannel();
}

boost::optional<int> RaceBoardDataSource::rankingGroup() const
{
    return rankings().rankingGroup();
}

// Changes the filter of the race's own ranking model, not of a copy, so other readers of that
// model are affected too.
bool RaceBoardDataSource::setRankingFilter(const boost::optional<int> &group)
{
    return rankings().setRankingFilter(group);
}

// Reads and clears the flag in a single atomic step. When several boards ask after one restart,
// one of them gets true and the others false.
bool RaceBoardDataSource::takeRankingRestart()
{
    return rankings().isRankingRestart.exchange(false);
}

bool RaceBoardDataSource::getRankData(int position, RankingPtr &row)
{
    return rankings().getRankData(position, row);
}

bool RaceBoardDataSource::findRankInGroup(int count, const boost::optional<int> &group, RankingPtr *row,
                                          RankingPtr *first)
{
    return rankings().findRankInGroup(count, group, row, first);
}

int RaceBoardDataSource::rankingPosition(int bibNumber, int run, const boost::optional<int> &logicalChannel,
                                         const boost::optional<int> &group, RankingPtr *row, RankingPtr *leader,
                                         RankingPtr *previous, RankingPtr *next)
{
    return rankings().rankingPosition(bibNumber, run, logicalChannel, group, row, leader, previous, next);
}

void RaceBoardDataSource::calcGap(const RankingPtr &row, const RankingPtr &reference, qint64 *timeGap,
                                  qint64 *penaltyTicks, int *penaltyPrecision, int *lapGap, bool relative)
{
    rankings().calcGap(row, reference, timeGap, penaltyTicks, penaltyPrecision, lapGap, relative);
}

// Gives none in three cases that a caller cannot tell apart: no board model, no row at this index,
// or a row without a stored value.
boost::optional<qint64> RaceBoardDataSource::storedBoardData(uint boardIndex) const
{
    DisplayboardsListModelEx *boards = m_race.displayboardModel;
    const Entities::EntityPtr<Entities::Displayboard> row = boards ? boards->getByRowIndex(int(boardIndex)) : nullptr;
    return row ? row->getData() : boost::none;
}

boost::optional<int> RaceBoardDataSource::startListBib(int row) const
{
    // The bib's role of the start list.
    constexpr int BIB_ROLE = 258;
    StartingListsListModelEx *startList = m_race.startingListModel;
    if (!startList || row >= startList->rowCount())
        return boost::none;
    // A cell without a number comes back as 0 and not as none, because toInt gives 0 when it
    // cannot convert. Callers have to treat 0 as no bib.
    return startList->data(startList->index(row, 0), BIB_ROLE).toInt();
}

// This and the next seven accessors return the race's pointer untested, so it can be null. A null
// events or ranking model is the same state that hasEvents or hasRankings reports as false.
AthletesListModelEx *RaceBoardDataSource::athletesModel() const
{
    return m_race.athletesModel;
}

EventsListModelEx *RaceBoardDataSource::eventsModel() const
{
    return m_race.eventsModel;
}

GroupsListModelEx *RaceBoardDataSource::groupsModel() const
{
    return m_race.groupsModel;
}

RankingsListModelEx *RaceBoardDataSource::rankingModel() const
{
    return m_race.rankingModel;
}

PointsListModelEx *RaceBoardDataSource::pointModel() const
{
    return m_race.pointModel;
}

DisplayboardsListModelEx *RaceBoardDataSource::displayboardModel() const
{
    return m_race.displayboardModel;
}

NextTosListModelEx *RaceBoardDataSource::nextToModel() const
{
    return m_race.nextToModel;
}

StartingListsListModelEx *RaceBoardDataSource::startingListModel() const
{
    return m_race.startingListModel;
}

// --- names

bool RaceBoardDataSource::getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                                             QString &name, QString &nation)
{
    AthletesListModelEx *athletes = m_race.athletesModel;
    if (!athletes) {
        // Both texts are emptied so that a caller reusing its strings does not show the name of
        // the previous bib.
        name.clear();
        nation.clear();
        return false;
    }
    return athletes->getNameByBibNumber(bibNumber, run, name, nation);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
