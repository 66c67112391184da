#pragma once
// The dual-timer program in least form: the lanes of its base, its four icon
// lists (children of the program, published to QML by the race), the track
// colours and bibs the lists show, and its own options that the race
// parameters set. Applying the configuration takes the race parameters, the
// header is the configuration's name and section, and closing has no worker
// to stop yet.
//
// Thread rules: trackColor and getColorOfItem from any thread; the lists as
// their header says.

#include "models/dualtimeritemrules.h"
#include "programs/dualtimer/prgbasedual.h"
#include "programs/raceconfiguration.h"
#include "race/guarded.h"

#include <QString>
#include <QVariantMap>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DualTimerItemsListModelEx;

class PrgDualTimer : public PrgBaseDual, public DualTimerItemRules
{
    Q_OBJECT
public:
    static constexpr int DEFAULT_TIME_LAP_BLOCKED = 10;

    // Creates the four lists over race (empty without one).
    explicit PrgDualTimer(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgDualTimer() override;

    void applyRaceConfiguration() override { applyRaceParameters(race()); }
    void printHeader(bool printName) override
    {
        printProgramHeader(race(), printName, ProgramSection::DualTimer);
    }
    void closeThreads() override {}

    // what the models' icon lists ask
    qint64 itemStartTimerValue() const override { return 10 * qint64(timeLapBlocked); }
    int itemColour(int itemIndex) override { return getColorOfItem(itemIndex); }
    bool showsItemBib() const override { return isUseBibNumberInFlag; }
    QString itemBibText(int itemIndex) const override { return getItemBibText(itemIndex); }
    // what the intake asks (basedualintake.cpp)
    int queuedLane(bool stopLine) const override;
    bool holdsLane(int lane, bool stopLine) const override;

    // The colour code (DTEnum::Color) of track itemIndex in trackColor; a
    // missing track is added with an empty value and reads 0.
    int getColorOfItem(int itemIndex);
    // The colour of the track's code in trackColor: "RED", "BLUE", "WHITE",
    // "GREEN" or "YELLOW"; empty for no colour.
    QString getTrackColorString(int track) const override;
    // The colour's first letter; a blank for no colour.
    QChar getTrackLetter(int track) const override;
    // The bib the lists show for track itemIndex (0 to 3): the race
    // parameter "CurrentBibNumber1" .. "CurrentBibNumber4"; empty otherwise.
    QString getItemBibText(int itemIndex) const;

    int timeLapBlocked = DEFAULT_TIME_LAP_BLOCKED;
    // A DTEnum::Configuration; the layouts offered depend on it.
    std::atomic<int> configuration{0};
    // Read by the intake and the boards' executors too, as is isReverseTrack.
    std::atomic<bool> isHandleHalfTurn{false};
    std::atomic<bool> isChangeTrackAfterStart{false};
    bool isUseBibNumberInFlag = false;
    std::atomic<bool> isReverseTrack{false};
    // Colour code by track index as text "0" to "3".
    Guarded<QVariantMap> trackColor;
    // The intake reads the first icon of before-down (stop) and before-up (lap).
    DualTimerItemsListModelEx *listBeforeUp = nullptr;
    DualTimerItemsListModelEx *listAfterUp = nullptr;
    DualTimerItemsListModelEx *listBeforeDown = nullptr;
    DualTimerItemsListModelEx *listAfterDown = nullptr;
    // what the printouts ask (dualtimersection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::DualTimer; }
    void printConfigurationSection(Printer &printer) const override;


    // what the boards ask (prgdualtimerboards.cpp)
    bool holdsRunningTimeFlag() const override;
    bool isQuadSkating() const override;
    bool isRally() const override;
    int trackAfterLaps(int current, uint lapToBeStop) const override;
    QString extraLaneBibText(int item) const override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
