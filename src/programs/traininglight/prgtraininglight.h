#pragma once
// The training-light program in least form: its on-course table of 6 entries,
// a running-time refresh that only announces itself, and the options that the
// race parameters set (no worker yet, so there are no live values to save and
// nothing to stop). Applying the configuration takes the race parameters; the
// header is the configuration's name and section.
//
// Thread rules: the table is set while no running time is being enabled; the
// refresh runs on a cyclic task thread.

#include "programs/traininglight/trainingentry.h"
#include "programs/raceconfiguration.h"

#include <QObject>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PrgTrainingLight : public QObject
{
    Q_OBJECT
public:
    explicit PrgTrainingLight(RunningRace *race = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
    {
    }

    RunningRace *race() const { return m_race; }

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    void saveCurrentValues() {}
    void applyRaceConfiguration() { applyRaceParameters(m_race); }
    void printConfiguration(bool printName)
    {
        printProgramHeader(m_race, printName, ProgramSection::TrainingLight);
    }
    void closeThreads() {}

    std::array<TrainingEntry, 6> onCourse;

    bool isPrintAllNetTimesAtStop = true;
    int confirmTimeStart = 0;
    int confirmTimeLap = 0;
    int confirmTimeStop = 0;
    bool isShowInfo = false;

signals:
    void runningTimeRefreshed(unsigned slot);

private:
    RunningRace *const m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
