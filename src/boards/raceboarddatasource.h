/*
 * Binds the BoardDataSource interface to one RunningRace, so that layouts can work through the
 * base class without knowing the race. The object's only state is the reference to that race, and
 * what it reports is read from there at the time of the call. Event searches and ranking questions
 * each stand behind a "has" method that must have returned true, while the plain settings can be
 * asked at any time during the race's life. A few methods write back to the race, such as the
 * running time flags, the page count and the ranking filter.
 */
#pragma once
// The open race as the boards' data source: the one place of the board code
// that reads RunningRace and its models for a layout.
//
// Thread rules: as BoardDataSource; the race outlives the source (the
// race's board owns it).

#include "boards/boarddatasource.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// A forward declaration is enough for a reference member and keeps the race's header out of the
// files that include this one; the implementation includes it.
class RunningRace;

// Because the class is final and holds a bare reference, another kind of source, for example one
// with fixed data, has to derive from BoardDataSource instead.
class RaceBoardDataSource final : public BoardDataSource
{
public:
    // Taking a reference rules out a source without a race, so the methods need no test for it.
    // Being explicit keeps a race from turning silently into a temporary source.
    explicit RaceBoardDataSource(RunningRace &race) : m_race(race) {}

    int programType() const override;
    uint timePrecision() const override;
    bool isOnlySeconds() const override;
    Vek3Enum::DisplayMode displayMode() const override;
    uint currentRun() const override;
    uint lapToBeStop() const override;
    uint bestTimeOfRuns() const override;
    bool isForerunnerEnabled() const override;
    bool getRunsForTotal(int run) const override;
    Vek3Enum::SpeedUnit speedUnit() const override;
    QString getSpeedString() const override;
    Vek3Enum::PointPrecision pointPrecision() const override;
    Vek3Enum::PenaltyPointVisualizationMode penaltyPointVisualizationMode() const override;
    ProgramHold program() const override;

    bool runningTimeFlag(int lane) const override;
    void setRunningTimeFlag(int lane, bool on) override;
    int twoLaneStateValue() const override;
    boost::optional<qint64> currentReferenceRecord() const override;
    // Each true answer costs a page, so ask only when the page is going to be drawn, not just to
    // look.
    bool takeRankingPage() override;
    bool takeTimeToBeat(bool leaderOnly, RankingPtr *shown, RankingPtr *leader) override;
    void requestTimeToBeatReset() override;

    // Has to be true before calling the methods from findStart down to lastArrival, which all go
    // through the event model.
    bool hasEvents() const override;
    EventPtr findStart(int bibNumber, int run) override;
    EventPtr findStop(int bibNumber, int run) override;
    bool isEliminatedAtStart(int bibNumber, int run) override;
    bool existEvent(int bibNumber, int run, int logicalChannel) override;
    bool isRunning(int bibNumber, int run) override;
    EventPtr findPrevious(int bibNumber, int run, int logicalChannel, qint64 requiredFlags,
                          qint64 excludedFlags) override;
    EventPtr findStartAndBaseTime(int bibNumber, int run, boost::optional<qint64> *baseTime,
                                  bool groupStarts) override;
    EventPtr findLastLap(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags) override;
    EventPtr findLastPassage(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags) override;
    qint64 calcBaseTime(int bibNumber, uint run, boost::optional<qint64> &baseTime) override;
    EventPtr calcEventTimes(int bibNumber, int run, int logicalChannel, const EventPtr &event, bool withBase,
                            Result &row, const boost::optional<int> &bestRuns, qint64 extraExcludedFlags) override;
    EventPtr calcShowJumpingResult(uint bibNumber, uint run, uint logicalChannel, Result &row,
                                   boost::optional<qint64> *resultTime, double *points, int carryMode,
                                   bool timeCorrectionAtEnd, int kind) override;
    EventPtr lastArrival(int run, qint64 excludedFlags, uint bibNumber, const EventPtr &before) override;

    // Has to be true before calling the methods from isRankingValid down to calcGap. It only says
    // that the model exists; whether its ranking can be used is the question of isRankingValid.
    bool hasRankings() const override;
    bool isRankingValid() const override;
    bool isRankingEnabled() const override;
    int rankingRowCount() const override;
    int getRankingCount() const override;
    uint rankRun() const override;
    uint rankLogicalChannel() const override;
    boost::optional<int> rankingGroup() const override;
    bool setRankingFilter(const boost::optional<int> &group) override;
    // Not a plain getter: a true answer is given once, and asking again returns false until the
    // restart flag is set anew.
    bool takeRankingRestart() override;
    bool getRankData(int position, RankingPtr &row) override;
    bool findRankInGroup(int count, const boost::optional<int> &group, RankingPtr *row, RankingPtr *first) override;
    int rankingPosition(int bibNumber, int run, const boost::optional<int> &logicalChannel,
                        const boost::optional<int> &group, RankingPtr *row, RankingPtr *leader, RankingPtr *previous,
                        RankingPtr *next) override;
    void calcGap(const RankingPtr &row, const RankingPtr &reference, qint64 *timeGap, qint64 *penaltyTicks,
                 int *penaltyPrecision, int *lapGap, bool relative) override;

    // This and startListBib need no earlier question, as a missing model simply gives none.
    boost::optional<qint64> storedBoardData(uint boardIndex) const override;
    boost::optional<int> startListBib(int row) const override;

    AthletesListModelEx *athletesModel() const override;
    EventsListModelEx *eventsModel() const override;
    GroupsListModelEx *groupsModel() const override;
    RankingsListModelEx *rankingModel() const override;
    PointsListModelEx *pointModel() const override;
    DisplayboardsListModelEx *displayboardModel() const override;
    NextTosListModelEx *nextToModel() const override;
    StartingListsListModelEx *startingListModel() const override;

    // --- names
    bool getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run, QString &name,
                            QString &nation) override;

private:
    // Valid while hasEvents.
    EventsListModelEx &events() const;
    // Valid while hasRankings.
    RankingsListModelEx &rankings() const;

    // A reference cannot be bound again, so a source serves one race for its whole life and cannot
    // be assigned.
    RunningRace &m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
