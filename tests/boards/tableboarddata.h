#pragma once
// The board layouts' data source filled from a table instead of an open
// race: the race values a row needs, a program standing for the race's,
// the race's events and ranking rows as lists the look-ups walk, the
// athletes' names by bib, and of the models only the start groups, built
// from the table without a race (every other look-up of results answers
// empty), so a layout draws without opening a race.
//
// The event look-ups answer as the race's events model answers for the
// events a table holds (starts, laps and finishes of one run, whole in the
// race's precision, no groups, no earlier runs, show jumping in one phase
// without carry-over); the ranking look-ups as its rankings model answers
// for a ranking of one run and channel; TestLayoutGoldens::everyFixtureOpens
// holds each table to its race.

#include "app/utils.h"
#include "boards/boarddatasource.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/ranking.h"
#include "models/eventflagbits.h"
#include "models/groupslistmodelex.h"
#include "models/rankingneighbours.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QMap>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace BoardsTest {

namespace EventBits = Wenlo::Vek3::UI::EventBits;

// The values a freshly opened race answers until a row sets them.
struct TableBoardValues
{
    using Vek3Enum = Wenlo::Vek3::UI::Vek3Enum;

    int programType = 0;
    uint timePrecision = Vek3Enum::TIME_PRECISION_CEN;
    bool isOnlySeconds = false;
    Vek3Enum::DisplayMode displayMode = Vek3Enum::SHOW_TOTAL;
    uint currentRun = 1;
    uint lapToBeStop = 0;
    uint bestTimeOfRuns = 0;
    bool isForerunnerEnabled = false;
    // The runs listed count for the total as given; the others as a fresh
    // race counts them: runs 0 to 999 do.
    QMap<int, bool> runsForTotal;
    Vek3Enum::SpeedUnit speedUnit = Vek3Enum::SPEED_UNIT_KMH;
    // The unit's text as the race names it.
    QString speedString = QStringLiteral("kmh");
    Vek3Enum::PointPrecision pointPrecision = Vek3Enum::POINT_PRECISION_UNIT;
    Vek3Enum::PenaltyPointVisualizationMode penaltyPointVisualizationMode = Vek3Enum::PEN;
    int twoLaneStateValue = 0;
    boost::optional<qint64> currentReferenceRecord;
    // The start groups with their bib ranges; none: no groups model. Their
    // runs stay as given: a race without group runs would fold every run
    // into run 1, so rows of other runs need the race.
    Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Group> groups;
    // The race's events in row order; none: no events model (an empty
    // list: a race that timed nothing).
    boost::optional<Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Event>> events;
    // By bib: the average speed from the start to the finish, in the race's
    // unit, rounded to the thousandth.
    QMap<qint64, double> finishSpeeds;
    // The bibs of the start list, in its order.
    QList<int> startList;
    // The values stored with board rows 0, 1, ... (none: a row without one).
    QList<boost::optional<qint64>> boardData;
    // The ranking's rows in ranking order, each with its position as its
    // rank; none: no rankings model (an empty list: a race that ranked
    // nothing).
    boost::optional<Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Ranking>> rankings;
    bool rankingValid = false;
    bool rankingEnabled = true;
    uint rankRun = 1;
    uint rankLogicalChannel = Vek3Enum::QSTOP;
    // The program ranks the last laps: a gap counts the laps between rows.
    bool takesLaps = false;
    // The race's program as a table stands for it; empty: none.
    Wenlo::Vek3::UI::ProgramHold program;

    // --- two lanes
    // The running-time flags of lanes 0 and 1 as the race's program left
    // them.
    std::array<bool, 2> runningTimeFlags{};
    // --- swimming heats
    // The board the rows draw on stops its running times at a heat's first
    // arrival (a board setting, not the race's).
    bool stopAfterFirstArrival = false;
    // --- show jumping / names
    // By bib: the athlete's name as the race shows it ("SURNAME Given") and
    // nation; a bib not listed has no athlete.
    QMap<int, std::pair<QString, QString>> names;
};

class TableBoardData final : public Wenlo::Vek3::UI::BoardDataSource
{
public:
    using Vek3Enum = Wenlo::Vek3::UI::Vek3Enum;
    using Values = TableBoardValues;

    explicit TableBoardData(Values values) : m_values(std::move(values))
    {
        if (!m_values.groups.isEmpty()) {
            const auto groups = m_values.groups;
            m_groups = std::make_unique<Wenlo::Vek3::UI::GroupsListModelEx>(nullptr, [groups] { return groups; });
            m_groups->refresh();
        }
    }

    // The values a test set; set them while no layout runs.
    Values &values() { return m_values; }

    int programType() const override { return m_values.programType; }
    uint timePrecision() const override { return m_values.timePrecision; }
    bool isOnlySeconds() const override { return m_values.isOnlySeconds; }
    Vek3Enum::DisplayMode displayMode() const override { return m_values.displayMode; }
    uint currentRun() const override { return m_values.currentRun; }
    uint lapToBeStop() const override { return m_values.lapToBeStop; }
    uint bestTimeOfRuns() const override { return m_values.bestTimeOfRuns; }
    bool isForerunnerEnabled() const override { return m_values.isForerunnerEnabled; }
    bool getRunsForTotal(int run) const override
    {
        return m_values.runsForTotal.value(run, run >= 0 && run <= 999);
    }
    Vek3Enum::SpeedUnit speedUnit() const override { return m_values.speedUnit; }
    QString getSpeedString() const override { return m_values.speedString; }
    Vek3Enum::PointPrecision pointPrecision() const override { return m_values.pointPrecision; }
    Vek3Enum::PenaltyPointVisualizationMode penaltyPointVisualizationMode() const override
    {
        return m_values.penaltyPointVisualizationMode;
    }
    Wenlo::Vek3::UI::ProgramHold program() const override { return m_values.program; }

    bool runningTimeFlag(int lane) const override { return m_runningTimeFlags.at(std::size_t(lane)); }
    void setRunningTimeFlag(int lane, bool on) override { m_runningTimeFlags.at(std::size_t(lane)) = on; }
    int twoLaneStateValue() const override { return m_values.twoLaneStateValue; }
    boost::optional<qint64> currentReferenceRecord() const override { return m_values.currentReferenceRecord; }
    bool takeRankingPage() override { return false; }
    bool takeTimeToBeat(bool, RankingPtr *, RankingPtr *) override { return false; }
    void requestTimeToBeatReset() override {}

    bool hasEvents() const override { return bool(m_values.events); }
    EventPtr findStart(int bibNumber, int run) override
    {
        return newest([&](const EventPtr &e) {
            return of(e, bibNumber, run) && e->getLogicalChannel() == Vek3Enum::QSTART;
        });
    }
    EventPtr findStop(int bibNumber, int run) override
    {
        return newest([&](const EventPtr &e) {
            return of(e, bibNumber, run) && e->getLogicalChannel() == Vek3Enum::QSTOP;
        });
    }
    bool isEliminatedAtStart(int bibNumber, int run) override
    {
        const EventPtr start = findStart(bibNumber, run);
        return start && (start->getFlag() & ELIMINATED);
    }
    bool existEvent(int bibNumber, int run, int logicalChannel) override
    {
        return bool(newest([&](const EventPtr &e) {
            return of(e, bibNumber, run) && e->getLogicalChannel() == logicalChannel;
        }));
    }
    bool isRunning(int bibNumber, int run) override
    {
        return findStart(bibNumber, run) && !findStop(bibNumber, run);
    }
    EventPtr findPrevious(int bibNumber, int run, int logicalChannel, qint64 requiredFlags,
                          qint64 excludedFlags) override
    {
        return newest([&](const EventPtr &e) {
            return of(e, bibNumber, run)
                && (logicalChannel == Vek3Enum::QNO_LOGICAL_CHANNEL || e->getLogicalChannel() == logicalChannel)
                && (e->getFlag() & requiredFlags) == requiredFlags && !(e->getFlag() & excludedFlags);
        });
    }
    EventPtr findStartAndBaseTime(int bibNumber, int run, boost::optional<qint64> *baseTime, bool) override
    {
        // No earlier run: a base of 0.
        *baseTime = 0;
        return findStart(bibNumber, run);
    }
    EventPtr findLastLap(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags) override
    {
        return highestPassage(bibNumber, run, requiredFlags | EventBits::LAP_BIT_FLAG, excludedFlags, 0);
    }
    EventPtr findLastPassage(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags) override
    {
        return highestPassage(bibNumber, run, requiredFlags, excludedFlags,
                              EventBits::LAP_BIT_FLAG | EventBits::STOP_BIT_FLAG);
    }
    qint64 calcBaseTime(int, uint, boost::optional<qint64> &baseTime) override
    {
        baseTime = 0;
        return 1;
    }
    // The run time from the start (the total: no earlier run), the lap time
    // from the passage before: the start for lap 1, for the finish the lap
    // listed last between the start and it (none without one), else the lap
    // numbered one less.
    EventPtr calcEventTimes(int bibNumber, int run, int logicalChannel, const EventPtr &event, bool withBase,
                            Wenlo::Vek3::UI::Result &row, const boost::optional<int> &, qint64) override
    {
        const EventPtr passage = event ? event : newest([&](const EventPtr &e) {
            return of(e, bibNumber, run) && e->getLogicalChannel() == logicalChannel;
        });
        const EventPtr start = findStart(bibNumber, run);
        if (!passage || !start || passage == start || !passage->getTicks() || !start->getTicks())
            return start;
        Q_UNUSED(withBase)
        row.RunTime = *passage->getTicks() - *start->getTicks();
        row.TotalTime = row.RunTime;
        const qint64 channel = passage->getLogicalChannel();
        const auto lapBefore = [&](const EventPtr &e) {
            return of(e, bibNumber, run) && e->getLogicalChannel() == channel - 1;
        };
        const EventPtr previous = channel == 1 ? start
            : channel == Vek3Enum::QSTOP     ? lapBetween(start, passage)
                                             : newest(lapBefore);
        if (previous && previous->getTicks())
            row.LapTime = *passage->getTicks() - *previous->getTicks();
        if (channel == Vek3Enum::QSTOP && m_values.finishSpeeds.contains(bibNumber))
            row.AverageSpeedStSp = m_values.finishSpeeds.value(bibNumber);
        return start;
    }
    // The result of a first-phase run as the program's settings of run
    // score it: the start's penalty and the program's time penalty; nothing
    // carried (no earlier run), no time correction, no table C time.
    EventPtr calcShowJumpingResult(uint bibNumber, uint run, uint logicalChannel, Wenlo::Vek3::UI::Result &row,
                                   boost::optional<qint64> *resultTime, double *points, int, bool,
                                   int kind) override
    {
        row.reset();
        const Wenlo::Vek3::UI::ProgramHold &program = m_values.program;
        if (!program || !program->showJumpingRun(int(run)))
            return EventPtr();
        const EventPtr finish =
            findPrevious(int(bibNumber), int(run), int(logicalChannel), 0, EventBits::NOT_VALID_OR_SPEED);
        const EventPtr start = finish ? findStart(int(bibNumber), int(run)) : EventPtr();
        if (!start)
            return EventPtr();
        calcEventTimes(int(bibNumber), int(run), int(finish->getLogicalChannel()), finish, false, row, boost::none,
                       0);
        if (resultTime)
            *resultTime = row.TotalTime;
        // Kind 15: the start's points without the time's.
        constexpr int NO_TIME_PENALTY = 15;
        const double startPenalty = start->getPenalty().value_or(0.0);
        const double timePenalty = kind != NO_TIME_PENALTY && row.TotalTime
            ? program->timePenaltyOf(*row.TotalTime, int(run))
            : 0.0;
        if (points)
            *points = startPenalty + timePenalty;
        row.PhasePenalty = startPenalty;
        row.FinalPenalty = startPenalty;
        row.TotalPenalty = startPenalty;
        row.PhaseTimePenalty = timePenalty;
        row.FinalTimePenalty = timePenalty;
        return finish;
    }
    EventPtr lastArrival(int run, qint64 excludedFlags, uint bibNumber, const EventPtr &before) override
    {
        if (!m_values.events)
            return EventPtr();
        const auto &events = *m_values.events;
        int row = before ? events.indexOf(before) - 1 : events.size() - 1;
        for (; row >= 0; --row) {
            const EventPtr &e = events.at(row);
            if (e->getLogicalChannel() == Vek3Enum::QSTOP && (run <= 0 || e->getRun() == run)
                && (bibNumber == 0 || e->getBibNumber() == bibNumber) && !(e->getFlag() & excludedFlags)
                && !(e->getFlag() & Vek3Enum::QANN))
                return e;
        }
        return EventPtr();
    }

    bool hasRankings() const override { return bool(m_values.rankings); }
    bool isRankingValid() const override { return m_values.rankingValid; }
    bool isRankingEnabled() const override { return m_values.rankingEnabled; }
    int rankingRowCount() const override { return m_values.rankingValid ? rankingRows().size() : 0; }
    int getRankingCount() const override { return rankingRowCount(); }
    uint rankRun() const override { return m_values.rankRun; }
    uint rankLogicalChannel() const override { return m_values.rankLogicalChannel; }
    boost::optional<int> rankingGroup() const override { return m_rankingGroup; }
    // The rows stay as they are: the race reloads them later, on its own
    // thread.
    bool setRankingFilter(const boost::optional<int> &group) override
    {
        if (m_rankingGroup == group)
            return false;
        m_rankingGroup = group;
        return true;
    }
    bool takeRankingRestart() override { return false; }
    bool getRankData(int position, RankingPtr &row) override
    {
        const bool inside = position >= 0 && position < rankingRows().size();
        row = inside ? rankingRows().at(position) : RankingPtr();
        return inside;
    }
    bool findRankInGroup(int count, const boost::optional<int> &group, RankingPtr *row, RankingPtr *first) override
    {
        if (row)
            row->clear();
        if (first)
            first->clear();
        if (count < 1 || count > rankingRowCount())
            return false;
        int counted = 0;
        RankingPtr groupFirst;
        for (const RankingPtr &r : rankingRows()) {
            const boost::optional<qint64> own = r->getRankingGroup();
            if (group && !(own && *own == *group))
                continue;
            if (++counted == 1)
                groupFirst = r;
            if (counted == count) {
                if (row)
                    *row = r;
                if (first)
                    *first = groupFirst;
                return true;
            }
        }
        return false;
    }
    // Without leader, previous or next: the bib's row of run and channel;
    // with them: the rows shown, the rows out of the ranking never a
    // neighbour.
    int rankingPosition(int bibNumber, int run, const boost::optional<int> &logicalChannel,
                        const boost::optional<int> &group, RankingPtr *row, RankingPtr *leader, RankingPtr *previous,
                        RankingPtr *next) override
    {
        for (RankingPtr *out : {row, leader, previous, next}) {
            if (out)
                out->clear();
        }
        const auto &rows = rankingRows();
        const auto ofGroup = [&](const RankingPtr &r) {
            return !group
                || (m_groups
                    && m_groups->isOfGroup(uint(r->getBibNumber()), uint(r->getRun()), uint(*group))
                        == boost::optional<uint>(uint(*group)));
        };
        if (!leader && !previous && !next) {
            for (const RankingPtr &r : rows) {
                if (r->getBibNumber() == bibNumber && r->getRun() == run
                    && (!logicalChannel || r->getLogicalChannel() == *logicalChannel) && ofGroup(r)) {
                    // The row as the store reads it: without its position.
                    if (row)
                        *row = r->copy();
                    return r->rank().toInt();
                }
            }
            return 0;
        }
        const auto out = [](const RankingPtr &r) {
            return bool(r->getRankingFlag() & Wenlo::Vek3::UI::RankingsListModelEx::OUT_OF_RANKING);
        };
        const Wenlo::Vek3::UI::RankingNeighbours found = Wenlo::Vek3::UI::findRankingNeighbours(
            rows, [&](int i) { return ofGroup(rows.at(i)); }, out, bibNumber, run, bool(group));
        const auto at = [&](int i) { return i < 0 ? RankingPtr() : rows.at(i); };
        if (row)
            *row = at(found.own);
        if (leader)
            *leader = at(found.leader);
        if (previous)
            *previous = found.own >= 0 ? at(found.above) : RankingPtr();
        if (next)
            *next = at(found.next);
        return found.own >= 0 ? rows.at(found.own)->rank().toInt() : 0;
    }
    void calcGap(const RankingPtr &row, const RankingPtr &reference, qint64 *timeGap, qint64 *penaltyTicks,
                 int *penaltyPrecision, int *lapGap, bool relative) override
    {
        if (!row)
            return;
        if (lapGap) {
            if (reference && m_values.takesLaps)
                *lapGap += int(row->getLap() - reference->getLap());
            else
                *lapGap = 0;
        }
        if (timeGap) {
            const bool gap = relative && reference && reference != row
                && m_values.programType != Wenlo::Vek3::UI::RunningRace::SHOW_JUMPING;
            *timeGap = gap ? row->getNetTime() - reference->getNetTime() : row->getNetTime();
        }
        if (penaltyTicks)
            *penaltyTicks = Wenlo::Vek3::UI::Utils::secondsToTicks(boost::optional<double>(row->getPenalty()));
        if (penaltyPrecision)
            *penaltyPrecision = int(Wenlo::Vek3::UI::Utils::getPenaltyPrecision());
    }

    boost::optional<qint64> storedBoardData(uint boardIndex) const override
    {
        return boardIndex < uint(m_values.boardData.size()) ? m_values.boardData.at(int(boardIndex)) : boost::none;
    }

    boost::optional<int> startListBib(int row) const override
    {
        return row >= 0 && row < m_values.startList.size() ? boost::optional<int>(m_values.startList.at(row))
                                                            : boost::none;
    }

    Wenlo::Vek3::UI::AthletesListModelEx *athletesModel() const override { return nullptr; }
    Wenlo::Vek3::UI::EventsListModelEx *eventsModel() const override { return nullptr; }
    Wenlo::Vek3::UI::GroupsListModelEx *groupsModel() const override { return m_groups.get(); }
    Wenlo::Vek3::UI::RankingsListModelEx *rankingModel() const override { return nullptr; }
    Wenlo::Vek3::UI::PointsListModelEx *pointModel() const override { return nullptr; }
    Wenlo::Vek3::UI::DisplayboardsListModelEx *displayboardModel() const override { return nullptr; }
    Wenlo::Vek3::UI::NextTosListModelEx *nextToModel() const override { return nullptr; }
    Wenlo::Vek3::UI::StartingListsListModelEx *startingListModel() const override { return nullptr; }

    // --- show jumping / names
    bool getNameByBibNumber(const boost::optional<int> &bibNumber, const boost::optional<int> &, QString &name,
                            QString &nation) override
    {
        const bool found = bibNumber && m_values.names.contains(*bibNumber);
        name = found ? m_values.names.value(*bibNumber).first : QString();
        nation = found ? m_values.names.value(*bibNumber).second : QString();
        return found;
    }

private:
    static constexpr qint64 ELIMINATED = 0x80000000LL;

    const Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Ranking> &rankingRows() const
    {
        static const Wenlo::Vek3::Entities::EntityList<Wenlo::Vek3::Entities::Ranking> none;
        return m_values.rankings ? *m_values.rankings : none;
    }

    // A valid event of bib and run.
    static bool of(const EventPtr &e, qint64 bibNumber, qint64 run)
    {
        return e->getBibNumber() == bibNumber && e->getRun() == run && !(e->getFlag() & Vek3Enum::QANN);
    }
    EventPtr newest(const std::function<bool(const EventPtr &)> &test) const
    {
        if (!m_values.events)
            return EventPtr();
        for (int row = m_values.events->size() - 1; row >= 0; --row) {
            if (test(m_values.events->at(row)))
                return m_values.events->at(row);
        }
        return EventPtr();
    }
    // The newest lap of passage's bib and run listed between start and
    // passage.
    EventPtr lapBetween(const EventPtr &start, const EventPtr &passage) const
    {
        const auto &events = *m_values.events;
        for (int row = events.indexOf(passage) - 1; row >= 0 && events.at(row) != start; --row) {
            const EventPtr &e = events.at(row);
            const qint64 channel = e->getLogicalChannel();
            if (of(e, passage->getBibNumber(), passage->getRun()) && (e->getFlag() & EventBits::LAP_BIT_FLAG)
                && channel >= 1 && channel <= Vek3Enum::QMAX_LAP_NUMBER)
                return e;
        }
        return EventPtr();
    }
    // The passage of the highest logical channel, the first of them; a
    // generic lap never counts.
    EventPtr highestPassage(uint bibNumber, uint run, qint64 requiredFlags, qint64 excludedFlags,
                            qint64 anyFlags) const
    {
        EventPtr best;
        if (!m_values.events || run == 0)
            return best;
        for (const EventPtr &e : *m_values.events) {
            const qint64 flags = e->getFlag();
            if (!of(e, bibNumber, run) || (flags & requiredFlags) != requiredFlags || (flags & excludedFlags)
                || (anyFlags && !(flags & anyFlags)) || e->getLogicalChannel() == Vek3Enum::QLAP_GENERIC)
                continue;
            if (!best || e->getLogicalChannel() > best->getLogicalChannel())
                best = e;
        }
        return best;
    }

    Values m_values;
    std::array<std::atomic<bool>, 2> m_runningTimeFlags{
        {{m_values.runningTimeFlags[0]}, {m_values.runningTimeFlags[1]}}};
    std::unique_ptr<Wenlo::Vek3::UI::GroupsListModelEx> m_groups;
    boost::optional<int> m_rankingGroup;
};

} // namespace BoardsTest
