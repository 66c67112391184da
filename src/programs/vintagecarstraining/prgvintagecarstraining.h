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
#include "race/timingprogram.h"
#include "race/tubestep.h"

#include <QVector>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PrgVintageCarsTraining : public TimingProgram
{
    Q_OBJECT
public:
    explicit PrgVintageCarsTraining(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    // One step of the tube sequence.
    using TubeStep = UI::TubeStep;

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    boost::optional<qint64> runningTimeOrigin() const override { return runningTimeOriginOf(onCourse); }
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }
    void saveCurrentValues() override {}
    void applyRaceConfiguration() override { applyRaceParameters(m_race); }
    void printHeader(bool printName) override { printConfigurationName(m_race, printName); }
    // Penalties are part of every vintage-car ranking.
    bool showsPenaltyInRanking(int run) const override
    {
        Q_UNUSED(run)
        return true;
    }
    void closeThreads() override {}

    std::array<TrainingEntry, 60> onCourse;
    QVector<TubeStep> tubesSequence;

signals:
    void runningTimeRefreshed(unsigned slot);

};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
