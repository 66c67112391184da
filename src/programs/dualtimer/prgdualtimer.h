#pragma once
// The dual-timer program in least form: the lanes of its base, its stop
// and lap queues as the intake reads them, and its own options that the race
// parameters set. Applying the configuration takes the race parameters, the
// header is the configuration's name, and closing has no worker to stop yet.

#include "programs/dualtimer/prgbasedual.h"
#include "programs/raceconfiguration.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DualTimerItemsListModelEx;

class PrgDualTimer : public PrgBaseDual
{
    Q_OBJECT
public:
    using PrgBaseDual::PrgBaseDual;

    void applyRaceConfiguration() { applyRaceParameters(race()); }
    void printConfiguration(bool printName) { printConfigurationName(race(), printName); }
    void closeThreads() {}

    int timeLapBlocked = 10;
    bool isHandleHalfTurn = false;
    bool isChangeTrackAfterStart = false;
    bool isUseBibNumberInFlag = false;
    bool isReverseTrack = false;
    // Null until made.
    DualTimerItemsListModelEx *stopQueue = nullptr;
    DualTimerItemsListModelEx *lapQueue = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
