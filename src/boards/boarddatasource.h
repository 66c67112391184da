#pragma once
// What the board layouts read of the race they draw for: the race's values
// and program, the running-time state the boards share with the programs,
// and the race's result and name models. The open race answers through
// RaceBoardDataSource; a test answers from a table of its own, so a layout
// can be drawn without opening a race.
//
// Names follow RunningRace's, so one value has one name on both sides.
//
// Thread rules: the layouts call it from the board groups' executors and
// from cyclic task threads; an implementation answers from any thread
// without blocking on the GUI thread.

#include "entities/entityptr.h"
#include "entities/vek3enum.h"

#include <QString>

#include <boost/optional.hpp>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
class Ranking;
}
namespace UI {

class AthletesListModelEx;
class DisplayboardsListModelEx;
class EventsListModelEx;
class GroupsListModelEx;
class NextTosListModelEx;
class PointsListModelEx;
class RankingsListModelEx;
class StartingListsListModelEx;
class TimingProgram;
struct Result;
using ProgramHold = std::shared_ptr<TimingProgram>;

class BoardDataSource
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    using RankingPtr = Entities::EntityPtr<Entities::Ranking>;

    virtual ~BoardDataSource() = default;

    // --- the race's values
    virtual int programType() const = 0;
    virtual uint timePrecision() const = 0;
    virtual bool isOnlySeconds() const = 0;
    virtual Vek3Enum::DisplayMode displayMode() const = 0;
    virtual uint currentRun() const = 0;
    virtual uint lapToBeStop() const = 0;
    virtual uint bestTimeOfRuns() const = 0;
    virtual bool isForerunnerEnabled() const = 0;
    virtual bool getRunsForTotal(int run) const = 0;
    virtual Vek3Enum::SpeedUnit speedUnit() const = 0;
    virtual QString getSpeedString() const = 0;
    virtual Vek3Enum::PointPrecision pointPrecision() const = 0;
    virtual Vek3Enum::PenaltyPointVisualizationMode penaltyPointVisualizationMode() const = 0;
    // The race's one program; empty while none is set.
    virtual ProgramHold program() const = 0;

    // --- the running-time state the boards share with the programs
    // lane 0: a board's running time runs; lane 1: the second track's.
    virtual bool runningTimeFlag(int lane) const = 0;
    virtual void setRunningTimeFlag(int lane, bool on) = 0;
    // Non-zero while the two-lane boards compare the two tracks.
    virtual int twoLaneStateValue() const = 0;
    // The time the two-lane time pages subtract from the running time.
    virtual boost::optional<qint64> currentReferenceRecord() const = 0;
    // Takes one of the ranking pages still to show; false when none is left.
    virtual bool takeRankingPage() = 0;
    // Counts one showing of the time to beat down and hands out its rows
    // (the leader's for both when leaderOnly); false when nothing is left
    // to show.
    virtual bool takeTimeToBeat(bool leaderOnly, RankingPtr *shown, RankingPtr *leader) = 0;
    // Asks the time-to-beat worker to start afresh.
    virtual void requestTimeToBeatReset() = 0;

    // --- the race's events, as its events model answers them, under the
    // model's names. hasEvents false: the source has no events model, and
    // the layouts look nothing up.
    virtual bool hasEvents() const = 0;
    // The bib's start (group starts and references left out).
    virtual EventPtr findStart(int bibNumber, int run) = 0;
    virtual EventPtr findStop(int bibNumber, int run) = 0;
    virtual bool isEliminatedAtStart(int bibNumber, int run) = 0;
    virtual bool existEvent(int bibNumber, int run, int logicalChannel) = 0;
    virtual bool isRunning(int bibNumber, int run) = 0;
    virtual EventPtr findPrevious(int bibNumber, int run, int logicalChannel, qint64 requiredFlags,
                                  qint64 excludedFlags) = 0;
    virtual EventPtr findStartAndBaseTime(int bibNumber, int run, boost::optional<qint64> *baseTime,
                                          bool groupStarts) = 0;
    virtual EventPtr findLastLap(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags) = 0;
    virtual EventPtr findLastPassage(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags) = 0;
    // The bib's earlier counted runs (all of them, not the best ones).
    virtual qint64 calcBaseTime(int bibNumber, uint run, boost::optional<qint64> &baseTime) = 0;
    // Fills row (left as it was first) for the passage of bib, run and
    // channel, or for event; answers the start.
    virtual EventPtr calcEventTimes(int bibNumber, int run, int logicalChannel, const EventPtr &event, bool withBase,
                                    Result &row, const boost::optional<int> &bestRuns,
                                    qint64 extraExcludedFlags) = 0;
    virtual EventPtr calcShowJumpingResult(uint bibNumber, uint run, uint logicalChannel, Result &row,
                                           boost::optional<qint64> *resultTime, double *points, int carryMode,
                                           bool timeCorrectionAtEnd, int kind) = 0;
    // The newest finish of run that is not annulled and has no bit of
    // excludedFlags, of bibNumber (0: any), before the event before (none:
    // from the newest event on); none when the list starts first.
    virtual EventPtr lastArrival(int run, qint64 excludedFlags, uint bibNumber, const EventPtr &before) = 0;

    // --- the race's ranking, as its rankings model answers it, under the
    // model's names. hasRankings false: the source has no rankings model,
    // and the layouts look nothing up.
    virtual bool hasRankings() const = 0;
    virtual bool isRankingValid() const = 0;
    // The model's isEnabled.
    virtual bool isRankingEnabled() const = 0;
    // The rows shown while the ranking is valid (the model's count); 0
    // otherwise.
    virtual int rankingRowCount() const = 0;
    // As rankingRowCount, but the rows of the ranked lap only while the
    // program shows lap ranks.
    virtual int getRankingCount() const = 0;
    virtual uint rankRun() const = 0;
    virtual uint rankLogicalChannel() const = 0;
    virtual boost::optional<int> rankingGroup() const = 0;
    // false when group is already the filter.
    virtual bool setRankingFilter(const boost::optional<int> &group) = 0;
    // Whether a new ranking began since the last call (the model's
    // isRankingRestart, cleared).
    virtual bool takeRankingRestart() = 0;
    // The row at the 0-based position, with its position as its rank.
    virtual bool getRankData(int position, RankingPtr &row) = 0;
    // The count-th row (1-based) of group (none: of all), and the group's
    // first.
    virtual bool findRankInGroup(int count, const boost::optional<int> &group, RankingPtr *row, RankingPtr *first) = 0;
    // The position of the bib's row of run; leader, previous and next come
    // from the rows shown. 0 without a row.
    virtual int rankingPosition(int bibNumber, int run, const boost::optional<int> &logicalChannel,
                                const boost::optional<int> &group, RankingPtr *row = nullptr,
                                RankingPtr *leader = nullptr, RankingPtr *previous = nullptr,
                                RankingPtr *next = nullptr) = 0;
    virtual void calcGap(const RankingPtr &row, const RankingPtr &reference, qint64 *timeGap, qint64 *penaltyTicks,
                         int *penaltyPrecision, int *lapGap, bool relative) = 0;

    // The value an operator stored with the board row at boardIndex (its
    // Data column); none without a boards model, a row or a value.
    virtual boost::optional<qint64> storedBoardData(uint boardIndex) const = 0;

    // The bib on row of the start list; none past its end or without one.
    virtual boost::optional<int> startListBib(int row) const = 0;

    // --- the results and names: the race's models, null where a source has
    // none (every look-up then answers empty)
    virtual AthletesListModelEx *athletesModel() const = 0;
    virtual EventsListModelEx *eventsModel() const = 0;
    virtual GroupsListModelEx *groupsModel() const = 0;
    virtual RankingsListModelEx *rankingModel() const = 0;
    virtual PointsListModelEx *pointModel() const = 0;
    virtual DisplayboardsListModelEx *displayboardModel() const = 0;
    virtual NextTosListModelEx *nextToModel() const = 0;
    virtual StartingListsListModelEx *startingListModel() const = 0;

    // --- names
    // The athlete of bibNumber as the athletes model names it ("SURNAME
    // Given", and the nation); false, both cleared, without bib, athlete or
    // athletes model. run matters where the race keys athletes by run.
    virtual bool getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &run,
                                    QString &name, QString &nation) = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
