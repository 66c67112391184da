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
#include "race/timingprogram.h"

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PrgTrainingLight : public TimingProgram
{
    Q_OBJECT
public:
    explicit PrgTrainingLight(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    boost::optional<qint64> runningTimeOrigin() const override { return runningTimeOriginOf(onCourse); }
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }
    void saveCurrentValues() override {}
    void applyRaceConfiguration() override { applyRaceParameters(m_race); }
    void printHeader(bool printName) override
    {
        printProgramHeader(m_race, printName, ProgramSection::TrainingLight);
    }
    void closeThreads() override {}

    // what the models ask
    bool showsStartInfo() const override { return isShowInfo; }

    std::array<TrainingEntry, 6> onCourse;

    bool isPrintAllNetTimesAtStop = true;
    int confirmTimeStart = 0;
    int confirmTimeLap = 0;
    int confirmTimeStop = 0;
    bool isShowInfo = false;

    // what the links ask (the printouts too)
    bool sendsStartInfo() const override { return isShowInfo; }

    // what the printouts ask (traininglightsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::TrainingLight; }
    void printConfigurationSection(Printer &printer) const override;

signals:
    void runningTimeRefreshed(unsigned slot);

};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
