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
    bool ranksByChallenges() const override { return getIsRankingByChallenges() && startMode != 5; }
    // what the intake asks (parallelslalomintake.cpp)
    int routeChannel(int logicalChannel) const override;

    // The stored track names, "RED" and "BLUE" from the start.
    QString getTrackColorString(int track) const override
    {
        return track == 0 || track == 1 ? trackNames[std::size_t(track)] : QString();
    }
    char getTrackColorLetter(int track) const override
    {
        const QString name = getTrackColorString(track);
        return name.isEmpty() ? 0 : name.at(0).toLatin1();
    }
    std::array<QString, LANES> trackNames{{tr("RED"), tr("BLUE")}};

    // The head-to-head answers of the two tracks, from the lanes below
    // until the program has a worker.
    int getLeftTrackSideDisplayboard() const override { return int(leftTrackSideDisplayboard.load()); }
    bool getIsUsePhaseBracket() const override { return isUsePhaseBracket; }
    QString getPhaseName(int run) const override { return bracketPhaseName(run); }
    bool getIsRankingByChallenges() const override { return isRankingByChallenges; }
    boost::optional<int> getTrackBibNumber1() const override { return laneBibOf(0); }
    boost::optional<int> getTrackBibNumber2() const override { return laneBibOf(1); }
    Entities::EntityPtr<Entities::Event> getStartEvent1() const override { return laneStartEvents[0]; }
    Entities::EntityPtr<Entities::Event> getStartEvent2() const override { return laneStartEvents[1]; }
    qint64 getBaseTime1() const override { return laneTimeOffsets[0]; }
    qint64 getBaseTime2() const override { return laneTimeOffsets[1]; }

    // The lanes' start events and carried times, set while no running time
    // is being enabled; their bibs (0: none) from any thread.
    std::array<Entities::EntityPtr<Entities::Event>, LANES> laneStartEvents;
    std::array<qint64, LANES> laneTimeOffsets{};
    std::array<std::atomic<int>, LANES> laneBibs{};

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

private:
    boost::optional<int> laneBibOf(int lane) const
    {
        const int bib = laneBibs[std::size_t(lane)];
        return bib != 0 ? boost::optional<int>(bib) : boost::none;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
