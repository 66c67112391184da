#pragma once
// The vintage-cars training program in least form: its on-course
// table of 60 entries, a running-time refresh that only announces itself, and
// the tube sequence that the race parameters set (no worker yet, so there are
// no live values to save and nothing to stop). Applying the configuration
// takes the race parameters; the header is the configuration's name.
//
// Thread rules: the table is set while no running time is being enabled; the
// refresh runs on a cyclic task thread.

#include "programs/traininglight/trainingentry.h"
#include "programs/raceconfiguration.h"

#include <QObject>
#include <QVector>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PrgVintageCarsTraining : public QObject
{
    Q_OBJECT
public:
    explicit PrgVintageCarsTraining(RunningRace *race = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
    {
    }

    RunningRace *race() const { return m_race; }

    // One step of the tube sequence.
    struct TubeStep
    {
        int fromTube = 0;
        int toTube = 0;
    };

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    void saveCurrentValues() {}
    void applyRaceConfiguration() { applyRaceParameters(m_race); }
    void printConfiguration(bool printName) { printConfigurationName(m_race, printName); }
    void closeThreads() {}

    std::array<TrainingEntry, 60> onCourse;
    QVector<TubeStep> tubesSequence;

signals:
    void runningTimeRefreshed(unsigned slot);

private:
    RunningRace *const m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
