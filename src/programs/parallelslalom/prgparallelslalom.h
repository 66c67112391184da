#pragma once
// The parallel-slalom program in least form: the two lanes of its base, its
// worker as the intake reads it, and its own options that the race parameters
// set. Applying the configuration takes the race parameters, the header is
// the configuration's name and section, and closing has no worker to stop
// yet.

#include "programs/dualtimer/prgbasedual.h"
#include "programs/raceconfiguration.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ParallelSlalomThread;

class PrgParallelSlalom : public PrgBaseDual
{
    Q_OBJECT
public:
    using PrgBaseDual::PrgBaseDual;

    void applyRaceConfiguration() override { applyRaceParameters(race()); }
    void printHeader(bool printName) override
    {
        printProgramHeader(race(), printName, ProgramSection::ParallelSlalom);
    }
    void closeThreads() override {}

    // what the models ask
    // Start mode 5 ranks no challenges.
    bool ranksByChallenges() const override { return isRankingByChallenges && startMode != 5; }
    // what the intake asks (parallelslalomintake.cpp)
    int routeChannel(int logicalChannel) const override;

    // The stored track names, "RED" and "BLUE" from the start.
    QString getTrackColorString(int track) const override
    {
        return track == 0 || track == 1 ? trackNames[std::size_t(track)] : QString();
    }
    QChar getTrackLetter(int track) const override
    {
        const QString name = getTrackColorString(track);
        return name.isEmpty() ? QChar() : name.at(0);
    }
    std::array<QString, LANES> trackNames{{tr("RED"), tr("BLUE")}};

    // Read by the intake's thread too.
    std::atomic<int> startMode{0};
    int dragsterMode = 0;
    std::atomic<bool> isStartLikeStop{false};
    // Null while not running.
    ParallelSlalomThread *worker = nullptr;
    // what the printouts ask (parallelslalomsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::ParallelSlalom; }
    void printConfigurationSection(Printer &printer) const override;


    // what the boards ask (prgparallelslalomboards.cpp)
    bool runsWithoutStart() const override;
    bool holdsRunningTimeFlag() const override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
