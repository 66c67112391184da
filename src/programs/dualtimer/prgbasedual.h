#pragma once
// The two-lane programs in least form: the start events and time
// offsets of the two lanes, the earlier of the two starts, the lanes' bibs and
// running-time queries that the intake reads, a running-time refresh that
// only announces itself, its test of a challenge run (none is one yet), and
// the options of both programs that the race parameters set.
//
// Thread rules: the lanes are set while no running time is being enabled;
// the refresh runs on a cyclic task thread; the lane bibs and queries may be
// read and set from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QChar>
#include <QString>

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PrgBaseDual : public TimingProgram, public TwoLanes
{
    Q_OBJECT
public:
    // LANES (lane 0 carries the event flag QPISTA_R, lane 1 QPISTA_B) and
    // NO_LAP are TwoLanes'.
    // Lanes A to D; the dual timer uses all four.
    static constexpr int LANE_QUERIES = 4;

    explicit PrgBaseDual(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    // The earlier of the two lanes' start events: lane 0's on a tie, the
    // other when one is missing, null when both are.
    Entities::EntityPtr<Entities::Event> getEarlierEvent() const;
    // The lane flag of the earlier start event; 0 when there is none.
    qint64 getEarlierEventFlags() const;

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    // From the lane that started first.
    boost::optional<qint64> runningTimeOrigin() const override;
    // The offset of the lane that started first; 0 for none.
    qint64 runningTimeTotalOffset() const override;
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }

    // 1 when the lane's running time is to be restarted: today the value set
    // in laneRunningTimeRestart.
    int getLaneRunningTimeRestart(int lane) const
    {
        return lane >= 0 && lane < LANE_QUERIES ? laneRunningTimeRestart[std::size_t(lane)].load() : 0;
    }

    // No worker yet: no live values to save.
    void saveCurrentValues() override {}

    // what the models ask (usesPhaseBrackets with the boards' answers)
    bool ranksByChallenges() const override { return isRankingByChallenges; }
    bool racesTwoLanes() const override { return true; }
    // what the intake asks (basedualintake.cpp)
    bool restartsLaneRunningTime(int lane) const override { return getLaneRunningTimeRestart(lane) == 1; }
    boost::optional<RunningTimeCandidates> runningTimeCandidates(int channel, int bib, int run) const override;
    bool ranksGap(int run) const override { return isShowGap(run); }

    // The name of a track (0 or 1); the base names none.
    Q_INVOKABLE virtual QString getTrackColorString(int track) const
    {
        Q_UNUSED(track)
        return QString();
    }
    // The track's letter; the base gives the character 0.
    virtual QChar getTrackLetter(int track) const
    {
        Q_UNUSED(track)
        return QChar();
    }
    // The knockout phase of run (its tens) by name while phase brackets are
    // used; empty otherwise or for a tens value that is no phase.
    QString getPhaseName(int run) const { return isUsePhaseBracket ? phaseName(run / 10 * 10) : QString(); }
    // "Qualifications" for 0, "Finals" 10, "Semifinals" 20, "Quarters" 40,
    // "Eights" 80, "Sixteenths" 160; empty for any other value.
    static QString phaseName(int phase);

    // Whether run is a challenge run whose gap is shown; no run is one yet.
    bool isShowGap(int run) const
    {
        Q_UNUSED(run)
        return false;
    }

    std::array<Entities::EntityPtr<Entities::Event>, LANES> laneStartEvents;
    std::array<qint64, LANES> laneTimeOffsets{};
    // 0: no bib on the lane.
    std::array<std::atomic<int>, LANES> laneBibs{};
    std::array<std::atomic<int>, LANE_QUERIES> laneRunningTimeRestart{};

    // The displayboards' track state: the current track flag (QPISTA_R or
    // QPISTA_B, 0 none), the flags of the tracks that finished, each lane's
    // lap (NO_LAP: none yet) and the pair state (non-zero: boards show the
    // run time).
    std::atomic<uint> currentTrack{0};
    std::atomic<uint> trackFlagBits{0};
    std::array<std::atomic<uint>, LANES> laneLaps{{{NO_LAP}, {NO_LAP}}};
    std::atomic<int> pairState{0};
    // With the race's two-lane state value: whether the boards compare.
    std::atomic<bool> stateFlag{false};
    std::atomic<int> stateValue{0};
    qint64 maxGap = 0;
    bool isAutoMaxGap = false;
    // The track sides and the phase brackets are read by the intake and
    // the boards' executors too.
    std::atomic<uint> leftTrackSide{0x40000000};
    std::atomic<uint> leftTrackSideDisplayboard{0x40000000};
    bool isPrintAllNetTimesAtStop = true;
    std::atomic<bool> isUsePhaseBracket{false};
    bool isBreakLineAfterEvent = false;
    // Read by the ranking calculation's thread.
    std::atomic<bool> isRankingByChallenges{false};

    // what the boards ask (prgbasedualboards.cpp)
    TwoLanes *twoLanes() override { return this; }
    int laneBib(int lane) const override;
    Entities::EntityPtr<Entities::Event> laneStart(int lane) const override;
    int coupleState() const override;
    uint currentTrackFlag() const override;
    void setCurrentTrackFlag(uint flag) override;
    uint boardsLeftTrackFlag() const override;
    bool showsTrackComparison() const override;
    QChar trackLetterOf(int track) const override;
    QString trackNameOf(int track) const override;
    bool usesPhaseBrackets() const override;
    QString phaseNameOfRun(int run) const override { return getPhaseName(run); }

signals:
    void runningTimeRefreshed(unsigned slot);

private:
    int earlierLane() const;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
