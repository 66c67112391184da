#pragma once
// What the Application holds of the layers above it, and the one place that
// builds, starts and stops it: the key emitter and the on-screen input
// source, the devices, the printer and the serial link, the raw-event
// buffers, the cyclic handler and the five service workers, and the lists of
// the open race database. The Application keeps the order of its steps and
// the typed pointers (Held) that the rest of the program reads; the parts
// build, call and delete what those pointers name.
//
// One implementation is installed when the library loads (the shell's
// application assembly), in the way the race's parts are; without one every
// step does nothing, every pointer stays null and every question has the
// neutral answer written here.
//
// Thread rules: every step runs on the GUI thread, as the Application's own
// callers do; sound may be called from any thread (the hardware states its
// own rules).

#include "app/installedpart.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>

class QQmlContext;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Application;
class BTDevices;
class Clima;
class ConfigurationsListModelEx;
class CyclicHandlerEx;
class EventGenerator;
class GPS;
class HandleEvents;
class HandleProtobufBTThread;
class KeyEmitter;
class Printer;
class RacesListModelEx;
class RawEventsListModel;
class Serial;
class SerialPathFinder;
class SerialScheduler;
class ServiceThread;
class SystemHw;
class TavixDevice;

class ApplicationParts : public InstalledPart<ApplicationParts>
{
public:
    static constexpr int RAW_EVENTS_BUFFER_COUNT = 6;

    // The Application's pointers to what the parts built; null while absent.
    struct Held
    {
        // Children of the Application from its construction on.
        KeyEmitter *keyEmitter = nullptr;
        EventGenerator *eventGenerator = nullptr;
        // Children of the Application from init on.
        SystemHw *systemHw = nullptr;
        GPS *gps = nullptr;
        BTDevices *btDevices = nullptr;
        TavixDevice *tavixDevice = nullptr;
        Printer *printer = nullptr;
        Serial *serial = nullptr;
        Clima *clima = nullptr;
        // Buffer 0 start, 1 stop, 2 lap, 3 to 5 their locked twins.
        std::array<RawEventsListModel *, RAW_EVENTS_BUFFER_COUNT> rawEventsModels{};
        // Each worker owns its thread (QObject::thread()); both are deleted
        // by Utils::stopThread once the thread has ended.
        CyclicHandlerEx *cyclicHandler = nullptr;
        HandleEvents *handleEvents = nullptr;
        SerialPathFinder *serialPathFinder = nullptr;
        SerialScheduler *serialScheduler = nullptr;
        ServiceThread *serviceThread = nullptr;
        HandleProtobufBTThread *handleProtobufBTThread = nullptr;
        // The lists of the open race database.
        QSharedPointer<RacesListModelEx> racesModel;
        QSharedPointer<ConfigurationsListModelEx> configurationsModel;
    };

    virtual ~ApplicationParts() = default;


    // --- building, in the order the Application calls them

    // The key emitter and the on-screen input source (while it is constructed).
    virtual void buildInputs(Application &application, Held &held) { Q_UNUSED(application) Q_UNUSED(held) }
    // A key emitter of its own, for a window shown before the main one (the
    // start-up synchronisation prompt).
    virtual std::unique_ptr<QObject> makeKeyEmitter() { return nullptr; }
    // The start clock, GPS, Bluetooth devices and start clock display, and
    // the QML names of them and of the inputs.
    virtual void buildDevices(Application &application, Held &held, QQmlContext &context)
    {
        Q_UNUSED(application) Q_UNUSED(held) Q_UNUSED(context)
    }
    // The types of the layers above that cross threads by name.
    virtual void registerMetaTypes() {}
    // The printer, the serial link and the weather station, published, and
    // the program names QML reads while no race is open.
    virtual void buildOutputs(Application &application, Held &held, QQmlContext &context)
    {
        Q_UNUSED(application) Q_UNUSED(held) Q_UNUSED(context)
    }
    // The six raw-event buffers, published.
    virtual void buildRawEventBuffers(Application &application, Held &held, QQmlContext &context)
    {
        Q_UNUSED(application) Q_UNUSED(held) Q_UNUSED(context)
    }
    // The devices read their settings and start; the printer prints the
    // release unless a race is being recovered.
    virtual void startDevices(Held &held, bool raceRecovery) { Q_UNUSED(held) Q_UNUSED(raceRecovery) }
    // At the quit, after the workers: the devices' own threads (the tone
    // players) have ended on return; the devices stay until the Application goes.
    virtual void stopDevices(Held &held) { Q_UNUSED(held) }

    // --- the hardware

    virtual void sound(const Held &held, int frequency) { Q_UNUSED(held) Q_UNUSED(frequency) }
    virtual bool isInCalibration(const Held &held) const { Q_UNUSED(held) return false; }

    // --- the workers

    virtual void startCyclicHandler(Held &held) { Q_UNUSED(held) }
    virtual void stopCyclicHandler(Held &held) { Q_UNUSED(held) }
    // Creates and starts the absent service workers; the Bluetooth worker's
    // thread is named after the start or a restart.
    virtual void startServiceWorkers(Held &held, QQmlContext &context, bool atStart)
    {
        Q_UNUSED(held) Q_UNUSED(context) Q_UNUSED(atStart)
    }
    // Asks all to end, then stops each; a worker that will not stop stays.
    virtual void closeServiceWorkers(Held &held, QQmlContext &context) { Q_UNUSED(held) Q_UNUSED(context) }
    virtual void suspendServiceWorkers(Held &held) { Q_UNUSED(held) }
    virtual void resumeServiceWorkers(Held &held) { Q_UNUSED(held) }
    // The intake worker alone: false when it would not stop (it stays).
    virtual bool stopIntakeWorker(Held &held) { Q_UNUSED(held) return true; }
    virtual void startIntakeWorker(Held &held) { Q_UNUSED(held) }
    // Suspends the intake and service workers and waits until neither is in
    // the race's objects; returns what resumes the ones that were running.
    virtual std::function<void()> quietenRaceWorkers(Held &held)
    {
        Q_UNUSED(held) return [] {};
    }
    // Asks the intake worker to delete the consumed rows of the raw-events
    // journal; false without an intake worker.
    virtual bool clearJournalThroughIntake(Held &held) { Q_UNUSED(held) return false; }
    // The timing inputs whose rows the journal has not taken yet.
    virtual int unjournaledInputs(Held &held) const { Q_UNUSED(held) return 0; }

    // --- the raw inputs

    virtual void generateEvent(uint logicalChannel, uint physicalChannel)
    {
        Q_UNUSED(logicalChannel) Q_UNUSED(physicalChannel)
    }
    virtual bool isBufferedEvent(bool resendAllMessage, bool askToDelete)
    {
        Q_UNUSED(resendAllMessage) Q_UNUSED(askToDelete) return false;
    }

    // --- the lists of the open race database ("RacesModel", "ConfigurationsModel")

    // Builds and publishes them; the previous ones go once QML names the new.
    virtual void buildRaceModels(Held &held, QQmlContext &context) { Q_UNUSED(held) Q_UNUSED(context) }
    // Withdraws and drops them.
    virtual void releaseRaceModels(Held &held, QQmlContext &context) { Q_UNUSED(held) Q_UNUSED(context) }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
