#pragma once
// A head-to-head program a board table stands in for the race's: its two
// lanes answer from values, as the dual timer or the parallel slalom
// answers for the race a fixture prepares. Also the two-lane answers a
// table is held to against its race (twoLaneAnswers).
//
// Thread rules: the values stay as made and the current track flag is
// atomic, so every member may be used from any thread.

#include "boards/boarddatasource.h"
#include "entities/event.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>

namespace BoardsTest {

struct TableTwoLaneValues
{
    using EventPtr = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Event>;

    // Lanes 0 and 1.
    std::array<int, 2> laneBibs{};
    std::array<EventPtr, 2> laneStarts;
    std::array<int, 2> laneRuns{};
    std::array<qint64, 2> laneBaseTimes{};
    int coupleState = 0;
    uint currentTrackFlag = 0;
    uint boardsLeftTrackFlag = 0;
    bool showsTrackComparison = true;
    std::array<QChar, 2> trackLetters;
    std::array<QString, 2> trackNames;
    bool usesPhaseBrackets = false;
    // By run; a run not listed has no phase name.
    QMap<int, QString> phaseNames;
    // The runs listed show the gap as given; the others unless run 0.
    QMap<int, bool> gapRuns;
    bool runsWithoutStart = false;
    bool holdsRunningTimeFlag = false;
    bool isQuadSkating = false;
    bool isRally = false;
    bool isDragster = false;
    bool startsLanesApart = false;
    // The bib texts of list items 2 and 3.
    std::array<QString, 2> extraLaneBibTexts;
};

class TableTwoLaneProgram final : public Wenlo::Vek3::UI::TimingProgram, public Wenlo::Vek3::UI::TwoLanes
{
public:
    using Values = TableTwoLaneValues;
    using EventPtr = Values::EventPtr;

    explicit TableTwoLaneProgram(Values values)
        : m_values(std::move(values)), m_currentTrackFlag(m_values.currentTrackFlag)
    {
    }

    void applyRaceConfiguration() override {}
    void printHeader(bool) override {}
    TwoLanes *twoLanes() override { return this; }

    int laneBib(int lane) const override { return ofLane(m_values.laneBibs, lane, 0); }
    EventPtr laneStart(int lane) const override { return ofLane(m_values.laneStarts, lane, EventPtr()); }
    int coupleState() const override { return m_values.coupleState; }
    uint currentTrackFlag() const override { return m_currentTrackFlag; }
    void setCurrentTrackFlag(uint flag) override { m_currentTrackFlag = flag; }
    uint boardsLeftTrackFlag() const override { return m_values.boardsLeftTrackFlag; }
    bool showsTrackComparison() const override { return m_values.showsTrackComparison; }
    QChar trackLetterOf(int track) const override { return ofLane(m_values.trackLetters, track, QChar()); }
    QString trackNameOf(int track) const override { return ofLane(m_values.trackNames, track, QString()); }
    bool usesPhaseBrackets() const override { return m_values.usesPhaseBrackets; }
    QString phaseNameOfRun(int run) const override { return m_values.phaseNames.value(run); }
    bool showsGapInRun(int run) const override { return m_values.gapRuns.value(run, run != 0); }
    bool runsWithoutStart() const override { return m_values.runsWithoutStart; }
    bool holdsRunningTimeFlag() const override { return m_values.holdsRunningTimeFlag; }
    bool isQuadSkating() const override { return m_values.isQuadSkating; }
    bool isRally() const override { return m_values.isRally; }
    qint64 laneBaseTime(int lane) const override { return ofLane(m_values.laneBaseTimes, lane, qint64(0)); }
    int laneRun(int lane) const override { return ofLane(m_values.laneRuns, lane, 0); }
    bool isDragster() const override { return m_values.isDragster; }
    bool startsLanesApart() const override { return m_values.startsLanesApart; }
    QString extraLaneBibText(int item) const override
    {
        return ofLane(m_values.extraLaneBibTexts, item - 2, QString());
    }

private:
    template <class T>
    static T ofLane(const std::array<T, 2> &values, int lane, T none)
    {
        return lane == 0 || lane == 1 ? values.at(std::size_t(lane)) : none;
    }

    const Values m_values;
    std::atomic<uint> m_currentTrackFlag;
};

// What the layouts ask of a source's two lanes and running-time flags, one
// answer a line, a lane's start as eventText writes it; "twoLanes -"
// without a two-lane program.
inline QStringList twoLaneAnswers(Wenlo::Vek3::UI::BoardDataSource &source,
                                  const std::function<QString(const TableTwoLaneValues::EventPtr &)> &eventText)
{
    const Wenlo::Vek3::UI::ProgramHold program = source.program();
    Wenlo::Vek3::UI::TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    QStringList values;
    for (int lane = 0; lane < 2; ++lane)
        values << QStringLiteral("runningTimeFlag(%1) %2").arg(lane).arg(source.runningTimeFlag(lane));
    if (!lanes)
        return values << QStringLiteral("twoLanes -");
    for (int lane = 0; lane < 2; ++lane) {
        values << QStringLiteral("laneBib(%1) %2").arg(lane).arg(lanes->laneBib(lane))
               << QStringLiteral("laneStart(%1) %2").arg(lane).arg(eventText(lanes->laneStart(lane)))
               << QStringLiteral("laneRun(%1) %2").arg(lane).arg(lanes->laneRun(lane))
               << QStringLiteral("laneBaseTime(%1) %2").arg(lane).arg(lanes->laneBaseTime(lane))
               << QStringLiteral("trackLetterOf(%1) %2").arg(lane).arg(lanes->trackLetterOf(lane).unicode())
               << QStringLiteral("trackNameOf(%1) %2").arg(lane).arg(lanes->trackNameOf(lane))
               << QStringLiteral("extraLaneBibText(%1) %2").arg(lane + 2).arg(lanes->extraLaneBibText(lane + 2));
    }
    values << QStringLiteral("coupleState %1").arg(lanes->coupleState())
           << QStringLiteral("currentTrackFlag %1").arg(lanes->currentTrackFlag(), 0, 16)
           << QStringLiteral("boardsLeftTrackFlag %1").arg(lanes->boardsLeftTrackFlag(), 0, 16)
           << QStringLiteral("showsTrackComparison %1").arg(lanes->showsTrackComparison())
           << QStringLiteral("usesPhaseBrackets %1").arg(lanes->usesPhaseBrackets())
           << QStringLiteral("runsWithoutStart %1").arg(lanes->runsWithoutStart())
           << QStringLiteral("holdsRunningTimeFlag %1").arg(lanes->holdsRunningTimeFlag())
           << QStringLiteral("isQuadSkating %1").arg(lanes->isQuadSkating())
           << QStringLiteral("isRally %1").arg(lanes->isRally())
           << QStringLiteral("isDragster %1").arg(lanes->isDragster())
           << QStringLiteral("startsLanesApart %1").arg(lanes->startsLanesApart());
    for (const int run : {0, 1, 2, 10, 11}) {
        values << QStringLiteral("phaseNameOfRun(%1) %2").arg(run).arg(lanes->phaseNameOfRun(run))
               << QStringLiteral("showsGapInRun(%1) %2").arg(run).arg(lanes->showsGapInRun(run));
    }
    for (const int current : {0, 0x20000000, 0x40000000}) {
        for (const uint laps : {0u, 1u, 4u})
            values << QStringLiteral("trackAfterLaps(%1, %2) %3")
                          .arg(current, 0, 16)
                          .arg(laps)
                          .arg(lanes->trackAfterLaps(current, laps), 0, 16);
    }
    return values;
}

} // namespace BoardsTest
