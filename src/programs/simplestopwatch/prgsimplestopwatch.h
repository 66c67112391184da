#pragma once
// The simple-stopwatch program in least form: the record the running time
// counts from, the time offsets, the mode, the hold-off of its inputs, the
// two running-time refreshes (mode 1 and the others), which only announce
// themselves, its configuration and worker as the intake reads them, and the
// options that the race parameters set (no live values to save yet). Applying
// the configuration takes the race parameters, the header is the
// configuration's name and section, and closing has no worker to stop yet.
//
// Thread rules: the records are set while no running time is being enabled;
// the refreshes run on a cyclic task thread; holdoffTime and configuration
// may be read and set from any thread; the worker is set before the race's
// inputs reach it and cleared after.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/raceconfiguration.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/timingprogram.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class PrgSimpleStopwatch : public TimingProgram
{
    Q_OBJECT
public:
    struct Current
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        qint64 timeOffset = 0;
    };

    explicit PrgSimpleStopwatch(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    void refreshRunningTimeMode1(unsigned slot) { emit runningTimeMode1Refreshed(slot); }
    boost::optional<qint64> runningTimeOrigin() const override
    {
        const boost::optional<qint64> start = current.startEvent ? current.startEvent->getTicks() : boost::none;
        return start ? boost::optional<qint64>(*start + timeOffset + current.timeOffset) : boost::none;
    }
    // Mode 1 refreshes the running time of its own display.
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        if (mode == 1)
            return [this](unsigned slot) { refreshRunningTimeMode1(slot); };
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }
    void saveCurrentValues() override {}
    // Copies of the worker's last stored and current events; null without a
    // worker.
    Entities::EntityPtr<Entities::Event> getLastEvent() const
    {
        return worker ? worker->lastEvent.get() : Entities::EntityPtr<Entities::Event>();
    }
    Entities::EntityPtr<Entities::Event> getCurrentEvent() const
    {
        return worker ? worker->currentEvent.get() : Entities::EntityPtr<Entities::Event>();
    }
    void applyRaceConfiguration() override { applyRaceParameters(m_race); }
    void printHeader(bool printName) override
    {
        printProgramHeader(m_race, printName, ProgramSection::SimpleStopwatch);
    }
    void closeThreads() override {}

    // what the models ask
    bool keysAthletesByAux2() const override { return true; }
    bool handlesBibInAux() const override { return isHandleBibNumber; }
    bool ranksFirstStopOnly() const override { return !isHandleBibNumber; }
    bool flagsCalculatedAuto() const override { return false; }
    bool printsNumberedStartTime() const override;
    boost::optional<qint64> countdownBase() const override;
    // what the intake asks (simplestopwatchintake.cpp)
    qint64 slidingHoldoff() const override { return holdoffTime; }
    int routeChannel(int logicalChannel) const override;
    bool checkSequence(IntakeImpulse &impulse) override;
    bool keepsRunningTimeAtStop() const override;
    bool clearsRunningTimeAtStart() const override;
    void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList) override;

    // The score of the points display; no scoring source feeds it yet.
    uint pointValue() const { return 0; }

    // Null start event: nothing running.
    Current current;
    qint64 timeOffset = 0;
    // The boards' view of the stopwatch: its state (6: a shown bib keeps its
    // start time off the boards) and the start time it counts from.
    std::atomic<int> state{0};
    std::atomic<qint64> currentStartTime{0};
    int mode = 0;
    // Ticks; 0: none. An input within it of the previous one is ignored and
    // still restarts it.
    std::atomic<qint64> holdoffTime{0};
    // 7: hippodrome sequences.
    std::atomic<int> configuration{0};
    // Null while not running.
    SimpleStopwatchThread *worker = nullptr;
    // The bib of an event is its Aux2, and an aux event counts as a stop.
    std::atomic<bool> isHandleBibNumber{false};

    int timeLapBlocked = 0;
    int stopTimeAfterArrival = 0;
    bool isPrintOnlySplit = false;
    // Read by the intake's thread.
    std::atomic<bool> isStartLikeStop{false};
    bool isNewRaceAfterStop = false;
    bool isPrintStartTime = false;
    bool isPrintAllNetTimesAtStop = false;
    bool isSingleCountdown = true;
    qint64 countdownBaseTime = 0;
    bool isFollowTimeOfDay = false;
    int currentLapToBeStop = 1;
    bool isAlwaysInEdit = true;
    int currentHippodromeSequence = -1;

    // what the links ask
    bool handlesBibInAux2() const override { return isHandleBibNumber; }
    bool netTimeEvents(Entities::EntityPtr<Entities::Event> &last,
                       Entities::EntityPtr<Entities::Event> &current) const override
    {
        last = getLastEvent();
        current = getCurrentEvent();
        return true;
    }

    // what the printouts ask (simplestopwatchsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::SimpleStopwatch; }
    void printConfigurationSection(Printer &printer) const override;
    // what the boards ask (prgsimplestopwatchboards.cpp)
    bool countsPoints() const override;
    uint boardsPointValue() const override;
    boost::optional<qint64> stopwatchStartTime() const override;
    bool stopwatchHidesStart() const override;
    qint64 stopwatchTimeOffset() const override;
    Entities::EntityPtr<Entities::Event> stopwatchCurrentEvent() const override;

signals:
    void runningTimeRefreshed(unsigned slot);
    void runningTimeMode1Refreshed(unsigned slot);

};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
