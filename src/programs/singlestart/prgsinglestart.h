#pragma once
// The single-start program in least form: the athlete on course that
// the running time counts from, a running-time refresh that only announces
// itself, the edit menu and workers' typed numbers that the intake reads, and
// the options that the race parameters set (no live values to save yet). It
// has no workers of its own yet: applying the configuration takes the race
// parameters, the header is the configuration's name, and closing has no
// worker to stop.
//
// Thread rules: the on-course record is set while no running time is being
// enabled; the refresh runs on a cyclic task thread. The edit-menu fields may
// be read and set from any thread; the workers are set before the race's
// inputs reach them and cleared after.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/raceconfiguration.h"

#include <QObject>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LapThread;
class RunningRace;
class StartThread;
class StopThread;

class PrgSingleStart : public QObject
{
    Q_OBJECT
    // The race is timed as a Riduzorev race: after the first run a bib may
    // start under another number (the starting list's Aux).
    Q_PROPERTY(bool isRiduzorev READ isRiduzorev WRITE setIsRiduzorev NOTIFY isRiduzorevChanged)
public:
    struct OnCourse
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        boost::optional<qint64> totalOffset;
    };

    explicit PrgSingleStart(RunningRace *race = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
    {
    }

    RunningRace *race() const { return m_race; }

    bool isRiduzorev() const { return m_isRiduzorev; }
    void setIsRiduzorev(bool value)
    {
        if (m_isRiduzorev.exchange(value) != value)
            emit isRiduzorevChanged();
    }

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    void saveCurrentValues() {}
    void applyRaceConfiguration() { applyRaceParameters(m_race); }
    void printConfiguration(bool printName) { printConfigurationName(m_race, printName); }
    void closeThreads() {}

    // Null start event: nobody on course.
    OnCourse onCourse;

    // The edit menu: whether it is open, the bib typed in it (0: none) and
    // the lines (1 start, 2 lap, 4 stop) it is for (0: all).
    std::atomic<bool> isInEdit{false};
    std::atomic<int> numberInEditMenu{0};
    std::atomic<int> flagInEditMenu{0};

    // The run being timed; 0 before the first.
    std::atomic<int> currentRun{0};

    // Null while not running.
    StartThread *startThread = nullptr;
    LapThread *lapThread = nullptr;
    StopThread *stopThread = nullptr;

    bool isLockKeyDeleteEvent = false;
    bool isBreakLineAfterEvent = false;
    bool isDisplayboardActiveInEditMenu = false;
    int lastLapsMode = 0;
    bool isPrintAllNetTimesAtStop = true;
    bool isReferenceTimeRiduzorev = false;
    bool isAutoStartStopChange = true;
    uint stopToIncreaseRun = 0;
    bool isShowRankLap = false;
    bool isStartAutoSearch = false;
    bool isStopAutoSearch = true;
    bool isLapAutoSearch = false;
    bool isStopAutoStore = false;
    uint stopEditTime = 500;
    uint lapEditTime = 500;
    uint lapDisplayTime = 500;
    bool isLapAutoStore = false;
    int lapMode = 0;
    int autoSkip = 0;
    uint startEditTime = 600;
    qint64 delayRadioBEvent = 0;

signals:
    void runningTimeRefreshed(unsigned slot);
    void isRiduzorevChanged();

private:
    RunningRace *const m_race;
    std::atomic<bool> m_isRiduzorev{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
