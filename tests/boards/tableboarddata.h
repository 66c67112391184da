#pragma once
// The board layouts' data source filled from a table instead of an open
// race: the race values a row needs, no program, and of the models only the
// start groups, built from the table without a race (every other look-up of
// results and names answers empty), so a layout draws without opening a
// race.

#include "boards/boarddatasource.h"
#include "entities/entityptr.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "models/groupslistmodelex.h"

#include <QMap>
#include <QString>

#include <array>
#include <atomic>
#include <memory>

namespace BoardsTest {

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
    Wenlo::Vek3::UI::ProgramHold program() const override { return {}; }

    bool runningTimeFlag(int lane) const override { return m_runningTimeFlags.at(std::size_t(lane)); }
    void setRunningTimeFlag(int lane, bool on) override { m_runningTimeFlags.at(std::size_t(lane)) = on; }
    int twoLaneStateValue() const override { return m_values.twoLaneStateValue; }
    boost::optional<qint64> currentReferenceRecord() const override { return m_values.currentReferenceRecord; }
    bool takeRankingPage() override { return false; }
    bool takeTimeToBeat(bool, RankingPtr *, RankingPtr *) override { return false; }
    void requestTimeToBeatReset() override {}

    Wenlo::Vek3::UI::AthletesListModelEx *athletesModel() const override { return nullptr; }
    Wenlo::Vek3::UI::EventsListModelEx *eventsModel() const override { return nullptr; }
    Wenlo::Vek3::UI::GroupsListModelEx *groupsModel() const override { return m_groups.get(); }
    Wenlo::Vek3::UI::RankingsListModelEx *rankingModel() const override { return nullptr; }
    Wenlo::Vek3::UI::PointsListModelEx *pointModel() const override { return nullptr; }
    Wenlo::Vek3::UI::DisplayboardsListModelEx *displayboardModel() const override { return nullptr; }
    Wenlo::Vek3::UI::NextTosListModelEx *nextToModel() const override { return nullptr; }
    Wenlo::Vek3::UI::StartingListsListModelEx *startingListModel() const override { return nullptr; }

private:
    Values m_values;
    std::array<std::atomic<bool>, 2> m_runningTimeFlags{};
    std::unique_ptr<Wenlo::Vek3::UI::GroupsListModelEx> m_groups;
};

} // namespace BoardsTest
