#pragma once
// The Application's parts above it, built, started and stopped for the one
// Application: the key emitter and the event generator, the devices, the
// printer, serial link and weather station, the raw-event buffers, the
// cyclic handler and the service workers, and the lists of the open race
// database. Installed as the Application's parts when the library loads; it
// keeps no state of its own (all it builds is held by the Application).
//
// Thread rules: those of ApplicationParts.

#include "app/applicationparts.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ApplicationAssembly : public ApplicationParts
{
public:
    void buildInputs(Application &application, Held &held) override;
    std::unique_ptr<QObject> makeKeyEmitter() override;
    void buildDevices(Application &application, Held &held, QQmlContext &context) override;
    void registerMetaTypes() override;
    void buildOutputs(Application &application, Held &held, QQmlContext &context) override;
    void buildRawEventBuffers(Application &application, Held &held, QQmlContext &context) override;
    void startDevices(Held &held, bool raceRecovery) override;
    void stopDevices(Held &held) override;

    void sound(const Held &held, int frequency) override;
    bool isInCalibration(const Held &held) const override;

    // applicationassemblyworkers.cpp
    void startCyclicHandler(Held &held) override;
    void stopCyclicHandler(Held &held) override;
    void startServiceWorkers(Held &held, QQmlContext &context, bool atStart) override;
    void closeServiceWorkers(Held &held, QQmlContext &context) override;
    void suspendServiceWorkers(Held &held) override;
    void resumeServiceWorkers(Held &held) override;
    bool stopIntakeWorker(Held &held) override;
    void startIntakeWorker(Held &held) override;
    std::function<void()> quietenRaceWorkers(Held &held) override;
    bool clearJournalThroughIntake(Held &held) override;
    int unjournaledInputs(Held &held) const override;

    void generateEvent(uint logicalChannel, uint physicalChannel) override;
    bool isBufferedEvent(bool resendAllMessage, bool askToDelete) override;

    void buildRaceModels(Held &held, QQmlContext &context) override;
    void releaseRaceModels(Held &held, QQmlContext &context) override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
