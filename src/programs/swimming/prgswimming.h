#pragma once
// The swimming program in least form: the start of the heat in the
// water, the configuration code, its worker as the intake and the results
// model read it, the right menu's mode, the pool side of each lane, a
// running-time refresh that only announces itself, and the options that the
// race parameters set (no live values to save yet). Applying the
// configuration takes the race parameters, the header prints the
// configuration, and closing has no worker to stop yet.
//
// Thread rules: the heat is set while no running time is being enabled; the
// refresh runs on a cyclic task thread; configuration, rightMenuMode, the
// atomic options and the lane sides (under the worker's mutex) may be read
// and set from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/swenum.h"
#include "programs/raceconfiguration.h"
#include "programs/swimming/swimmingthread.h"
#include "race/guarded.h"
#include "race/swimmingheats.h"
#include "race/timingprogram.h"
#include "race/uploadedswimmingrace.h"

#include <QMap>

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class PrgSwimming : public TimingProgram, public SwimmingHeats
{
    Q_OBJECT
public:
    struct Heat
    {
        Entities::EntityPtr<Entities::Event> startEvent;
    };

    explicit PrgSwimming(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    boost::optional<qint64> runningTimeOrigin() const override
    {
        return currentHeat.startEvent ? currentHeat.startEvent->getTicks() : boost::none;
    }
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }
    void saveCurrentValues() override {}
    void applyRaceConfiguration() override { applyRaceParameters(m_race); }
    // The header printed when a swimming race opens: the configuration's
    // name (withTitle), then, while the printer prints configurations, the
    // accuracy and rounding, the main lines and the special lap lengths of a
    // manual configuration that uses them.
    void printRaceHeader(bool withTitle);
    void printHeader(bool printName) override { printRaceHeader(printName); }
    void closeThreads() override {}

    // what the models ask
    bool runsHeatsOfLanes() const override { return true; }
    bool timesRowing() const override { return isRowing(); }
    bool hasHeatResults() const override { return hasWorker(); }
    boost::optional<SwimmingTrial> heatTrial(int run) const override;
    SwimmingTrial currentHeatTrial() const override { return currentTrial(); }
    int heatLaneSide(int run, int lane) const override { return getLaneSide(run, lane); }
    bool listsMissingLanes() const override { return rightMenuMode == SWEnum::MISSING_LIST; }
    int heatConfiguration() const override { return configuration; }
    Entities::EntityPtr<Entities::Event> currentHeatStart() const override { return currentHeat.startEvent; }
    bool holdsBackSkip(const Entities::EntityPtr<Entities::Event> &event) const override;
    bool rankHeat(int run) override;
    bool printHeatResults(int run, int lane) override;
    void markHeatLane(int run, uint bib, int state, bool on) override;
    uint heatLaneBib(int run, int lane) const override;
    void numberHeatLane(int run, int lane) override;
    void recoverHeatStartTime(const Entities::EntityPtr<Entities::Event> &event, int run) override;
    // what the intake asks (swimmingintake.cpp)
    bool numbersByInput() const override { return isRowing(); }
    bool holdsOffPerDevice() const override { return configuration != SWEnum::CONFIGURAZIONE_CANOTTAGGIO; }
    ImpulseTaken takeImpulse(IntakeImpulse &impulse, int lineKind) override;
    bool beepsLap(int run) const override;
    void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList) override;

    // Cleared when a new race opens; its meaning comes with the program.
    int newRaceCounter = 0;

    bool isArmedStartEnabled() const { return m_isArmedStartEnabled; }
    void setIsArmedStartEnabled(bool value) { m_isArmedStartEnabled = value; }
    bool isStaticRankingOnDisplayboard() const { return m_isStaticRankingOnDisplayboard; }
    void setIsStaticRankingOnDisplayboard(bool value)
    {
        if (m_isStaticRankingOnDisplayboard == value)
            return;
        m_isStaticRankingOnDisplayboard = value;
        emit isStaticRankingOnDisplayboardChanged();
    }

    // Null start event: no heat running.
    Heat currentHeat;
    // Null while not running.
    SwimmingThread *worker = nullptr;
    // The heats and their lengths by run (their types and the SIDE_* bits
    // are SwimmingHeats').
    Guarded<QMap<int, HeatLanes>> heatTable;
    Guarded<QMap<int, HeatLengths>> heatLengths;
    // Laps are shown as the swimmers touch at either side.
    std::atomic<bool> isLapMode{false};
    // Arrivals count per pool side.
    std::atomic<bool> isSideMode{false};
    // The lane's flag word on the side its swimmer is on; 0 for a lane
    // outside 1 to 10.
    int laneSideFlags(int run, int lane) const
    {
        if (lane < 1 || lane > 10)
            return 0;
        const int side = getLaneSide(run, lane);
        return heatTable.read([&](const QMap<int, HeatLanes> &table) {
            return table.value(run).at(std::size_t(lane - 1)).sideFlags.at(std::size_t(side & 1));
        });
    }
    // The side test: the lane's flag word on its side is tested and its
    // length ranked.
    bool isLaneSideFlagged(int run, int lane) const
    {
        const int flags = laneSideFlags(run, lane);
        return (flags & SIDE_TEST) && !(flags & SIDE_NOT_RANKED);
    }
    std::atomic<bool> isReady{true};
    // Laps are counted: a lane on another lap than the leader's is not shown.
    std::atomic<bool> isLapCounted{false};
    // The race numbers its lanes from 0.
    std::atomic<bool> isLaneFromZero{false};
    // The race's number of lanes.
    std::atomic<int> laneCount{10};
    // 0 stays 0; otherwise lane - 1 when the lanes count from 0.
    int getValueFromLaneNumber(int lane) const { return lane == 0 ? 0 : isLaneFromZero ? lane - 1 : lane; }
    // An SWEnum::Configuration code.
    std::atomic<int> configuration{0};
    bool isRowing() const
    {
        return configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
            || configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI;
    }
    // Timed by hand only: no touchpads (all but the automatic configurations).
    bool isOnlyManual() const
    {
        const int code = configuration;
        return code != SWEnum::CONFIGURAZIONE_AUTOMATICO_1_LATO && code != SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI
            && code != SWEnum::CONFIGURAZIONE_AUTOMATICO_2_LATI_START;
    }
    // An SWEnum::RightMenuMode code: what the page's right menu lists.
    std::atomic<int> rightMenuMode{SWEnum::MISSING_LIST};
    bool hasWorker() const { return worker != nullptr; }
    // The pool side (0 or 1) the swimmer of lane is on in run; 0 without
    // worker. Today the side is what setLaneSide stored.
    int getLaneSide(int run, int lane) const
    {
        if (!worker)
            return 0;
        QMutexLocker locker(&worker->mutex);
        return m_laneSides.value(qMakePair(run, lane), 0);
    }
    void setLaneSide(int run, int lane, int side)
    {
        if (!worker)
            return;
        QMutexLocker locker(&worker->mutex);
        m_laneSides.insert(qMakePair(run, lane), side);
    }
    // A copy of the worker's record of the race's current run.
    SwimmingTrial currentTrial() const;

    bool isSessionConfigured = false;
    std::atomic<qint64> timeFalseStartAnte{1000};
    std::atomic<qint64> timeFalseStartPost{125};
    uint poolLength = 25;
    // Read by the links' threads too.
    std::atomic<bool> isUsingBibNumbers{false};
    bool isPrintHeader = false;
    uint totalSides = 1;
    qint64 deltaManual = 0;
    qint64 autoManual = 0;
    qint64 autoTouchpad = 0;
    bool isPrintManualTime = true;
    bool isPrintTimeDifference = false;
    bool isPrintComplete = false;
    bool isUsingSpecialLength = false;
    bool isLaneNumberFrom0 = false;
    bool isDirectionRightToLeft = false;
    bool isBottomToTop = false;
    QMap<int, int> specialLengths;
    // The special length of lap index + 1 in metres; 0 for none.
    uint getSpecialLength(int index) const { return uint(specialLengths.value(index, 0)); }
    bool isAssignRowingEventsOnlyToCurrentRun = false;
    bool isPrintSkippedTimes = true;
    // A lane as printed: 0 stays 0; numbered from 0, the lane less one.
    uint getValueFromLaneNumber(uint lane) const { return lane != 0 && isLaneNumberFrom0 ? lane - 1 : lane; }
    // The heat number of each run, by run number; 0 for a run without one.
    Guarded<QMap<int, int>> runHeats;
    int heatOfRun(int run) const { return runHeats.get().value(run, 0); }
    // The races a partner uploads, in least form: the values of each race
    // of the race table, kept in memory.
    using UploadedRace = UploadedSwimmingRace;
    Guarded<QMap<int, UploadedRace>> uploadedRaces;

    // what the links ask (prgswimminglinks.cpp)
    bool recordsLanes() const override { return worker != nullptr; }
    bool laneOfBib(int run, uint bib, int &lane, bool &present) const override;
    bool storeUploadedRace(int number, const UploadedSwimmingRace &race, bool single, uint currentRun) override;

    // what the printouts ask
    boost::optional<uint> specialLapLength(int index) const override { return getSpecialLength(index); }
    bool printsLanes() const override { return true; }
    // printedLane: with the boards' answers
    int printedHeat(int run) const override { return heatOfRun(run); }
    bool entersBibNumbers() const override { return isUsingBibNumbers; }
    // what the boards ask (prgswimmingboards.cpp)
    const SwimmingHeats *swimmingHeats() const override { return this; }
    boost::optional<HeatLanes> lanesOfRun(int run) const override;
    HeatLengths lengthsOfRun(int run) const override;
    int raceLaneCount() const override;
    bool showsSideLaps() const override;
    bool countsPerSide() const override;
    bool countsHeatLaps() const override;
    bool isHeatReady() const override;
    int shownLane(int lane) const override;
    uint printedLane(uint lane) const override;
    int laneSideOf(int run, int lane) const override;
    bool isLaneSideTested(int run, int lane) const override;
    bool keepsStaticRanking() const override;
    void lapsOfRun(int run, uint *total, uint *done) const override;

signals:
    void runningTimeRefreshed(unsigned slot);
    void isStaticRankingOnDisplayboardChanged();

private:
    QMap<QPair<int, int>, int> m_laneSides;
    bool m_isArmedStartEnabled = false;
    bool m_isStaticRankingOnDisplayboard = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
