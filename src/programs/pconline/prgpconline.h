#pragma once
// The PC-online program in least form: its configuration mode, which tells a
// vintage-car race, its mode (3 lets the service worker start the starting
// list automatically), the hold-off of the fast tube's even channels, its
// worker (null: none runs yet), and the options that the race parameters set
// (no live values to save and nothing to stop). Applying the configuration
// takes the race parameters; the header is the configuration's name and
// section.
//
// Thread rules: the configuration, mode, the hold-off and the options the
// intake, the links and the models read on their threads are atomic; the
// other options are the race parameters' and the configuration printout's,
// on the GUI thread.

#include "entities/poenum.h"
#include "programs/raceconfiguration.h"
#include "race/timingprogram.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PcOnlineThread;
class PrgPcOnline : public TimingProgram
{
    Q_OBJECT
public:
    explicit PrgPcOnline(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    POEnum::Configuration configuration() const { return m_configuration; }
    void setConfiguration(POEnum::Configuration value) { m_configuration = value; }
    // Configurations 1 to 3 time bibs.
    bool isUsingBibs() const { return int(m_configuration) >= 1 && int(m_configuration) <= 3; }
    void saveCurrentValues() override {}
    void applyRaceConfiguration() override { applyRaceParameters(m_race); }
    void printHeader(bool printName) override
    {
        printProgramHeader(m_race, printName, ProgramSection::PcOnline);
    }
    void closeThreads() override {}

    // what the models ask
    boost::optional<int> onlineConfiguration() const override { return int(configuration()); }
    int vintageCarTubes() const override;
    bool checksEventExists() const override { return checkEventExist; }
    bool searchesBibZero() const override;
    void reprintPassage(qint64 rowIndex) override;
    // what the links ask
    bool sendsOnlyEventsWithBib() const override { return sendOnlyEventsWithBibNumber; }
    bool sendsBibNumbers() const override { return isUsingBibs(); }

    // what the printouts ask (pconlinesection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::PcOnline; }
    void printConfigurationSection(Printer &printer) const override;

    // what the intake asks
    boost::optional<qint64> channelHoldoff(int logicalChannel) const override
    {
        if (isHoldHoffTimeFastTube && logicalChannel % 2 == 0)
            return qint64(holdHoffTimeFastTube);
        return boost::none;
    }
    // Mode AUTO_START_MODE starts the starting list automatically.
    bool startsDueAthletes() const override { return mode == AUTO_START_MODE; }
    // A vintage-car race queues its stops and laps with the starts.
    bool buffersAllAsStarts() const override { return configuration() == POEnum::AUTOSTORICHE; }

    static constexpr int AUTO_START_MODE = 3;
    std::atomic<int> mode{0};

    int resendDataCount = 20;
    // Read by the intake, the links and the models.
    std::atomic<bool> checkEventExist{false};
    std::atomic<bool> sendOnlyEventsWithBibNumber{false};
    int timeToConfirm = 6;
    int timeToInsertNumber = 0;
    bool isAlwaysInEdit = false;
    bool isPrintTimeImmediately = false;
    int bibMode = 0;
    qint64 availableInterval1 = 30;
    qint64 availableInterval2 = 60;
    qint64 availableInterval3 = 120;
    std::atomic<int> tubesCount{0};
    bool isPrintSkippedEvents = true;

    // Ticks; used in place of the line's hold-off for even logical channels
    // while isHoldHoffTimeFastTube is on.
    std::atomic<bool> isHoldHoffTimeFastTube{false};
    std::atomic<qint64> holdHoffTimeFastTube{0};
    // Null while not running.
    PcOnlineThread *worker = nullptr;

private:
    std::atomic<POEnum::Configuration> m_configuration{POEnum::NO_ASSEGNAZIONE_PETTORALI};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
