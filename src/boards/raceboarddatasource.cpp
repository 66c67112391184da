#include "boards/raceboarddatasource.h"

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

ProgramHold RaceBoardDataSource::program() const
{
    return m_race.program();
}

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

bool RaceBoardDataSource::takeRankingPage()
{
    bool taken = false;
    m_race.rankingPageCount.update([&](qint32 &count) {
        taken = count > 0;
        if (taken)
            --count;
    });
    return taken;
}

bool RaceBoardDataSource::takeTimeToBeat(bool leaderOnly, RankingPtr *shown, RankingPtr *leader)
{
    QMutexLocker locker(&m_race.timeToBeatMutex);
    if (m_race.timeToBeatRepeatCount <= 0)
        return false;
    --m_race.timeToBeatRepeatCount;
    *leader = m_race.timeToBeatItems.at(RunningRace::TIME_TO_BEAT_LEADER);
    *shown = leaderOnly ? *leader : m_race.timeToBeatItems.at(RunningRace::TIME_TO_BEAT_TO_BEAT);
    return true;
}

void RaceBoardDataSource::requestTimeToBeatReset()
{
    QMutexLocker locker(&m_race.timeToBeatStateMutex);
    m_race.timeToBeatResetRequest = true;
}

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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
