/*
 * Builds the Application's inputs, devices, outputs, raw-event buffers and race lists, stores them
 * in Held and publishes them to QML as context properties. Order matters: buildDevices publishes
 * what buildInputs made, and startDevices uses what buildDevices and buildOutputs made without
 * checking for null. The sound, calibration and stop calls do check, so they can come before the
 * devices exist. The race lists have a shorter life than the rest: they can be rebuilt or released
 * while the Application runs.
 */
#include "shell/applicationassembly.h"

#include "app/application.h"
#include "app/qmluri.h"
#include "app/utils.h"
#include "biz/racesbiz.h"
#include "bluetooth/btdevices.h"
#include "devices/clima.h"
#include "devices/gps.h"
#include "devices/systemhw.h"
#include "devices/systemstatus.h"
#include "devices/tavixdevice.h"
#include "intake/eventgenerator.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/configurationslistmodelex.h"
#include "models/raceslistmodelex.h"
#include "models/result.h"
#include "models/veknetdevice.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QQmlContext>
#include <QQmlEngine>
#include <QVector>
#include <qqml.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Objects of one source file are initialised in the order they are defined, so assembly must stay
// above the line that installs its address.
ApplicationAssembly assembly;
const ApplicationParts *const previousParts = ApplicationParts::install(&assembly);

const QString START_CLOCK_ERROR_COLOR = QStringLiteral("#d12f2f");
constexpr int START_CLOCK_ERROR_MS = 1500;
constexpr int SOUND_MS = 300;

// Indexed by buffer number: buildRawEventBuffers gives model n the name at n, so reordering this
// table would show QML the wrong buffer.
const char *const RAW_EVENTS_LIST_NAMES[ApplicationParts::RAW_EVENTS_BUFFER_COUNT] = {
    "StartRawEventsList",       "StopRawEventsList",       "LapRawEventsList",
    "LockedStartRawEventsList", "LockedStopRawEventsList", "LockedLapRawEventsList"};

const QString CONTEXT_RACES_MODEL = QStringLiteral("RacesModel");
const QString CONTEXT_CONFIGURATIONS_MODEL = QStringLiteral("ConfigurationsModel");

} // namespace

void ApplicationAssembly::buildInputs(Application &application, Held &held)
{
    held.keyEmitter = new KeyEmitter;
    held.keyEmitter->setParent(&application);
    held.eventGenerator = new EventGenerator(&application);
}

// Unlike the emitter of buildInputs, this one has no parent: the caller owns it through the
// returned pointer.
std::unique_ptr<QObject> ApplicationAssembly::makeKeyEmitter()
{
    return std::make_unique<KeyEmitter>();
}

void ApplicationAssembly::buildDevices(Application &application, Held &held, QQmlContext &context)
{
    held.systemHw = new SystemHw(&application);
    held.gps = new GPS(&application);
    held.btDevices = new BTDevices(&application);
    held.tavixDevice = new TavixDevice(&application);
    // The Application is the connection's context object, so the lambda runs in its thread and the
    // connection ends with it.
    QObject::connect(held.tavixDevice, &TavixDevice::someError, &application,
                     [](const QString &err) { Utils::showInfoMessage(err, START_CLOCK_ERROR_MS, START_CLOCK_ERROR_COLOR); });

    context.setContextProperty(QStringLiteral("keyEmitter"), held.keyEmitter);
    context.setContextProperty(QStringLiteral("eventGenerator"), held.eventGenerator);
    context.setContextProperty(QStringLiteral("systemHw"), held.systemHw);
    context.setContextProperty(QStringLiteral("gps"), held.gps);
    context.setContextProperty(QStringLiteral("btDevices"), held.btDevices);
    context.setContextProperty(QStringLiteral("tavixDevice"), held.tavixDevice);

    // A local static is initialised once, so the QML types are registered a single time even if
    // this method runs again.
    static const int eventGeneratorType = qmlRegisterType<EventGenerator>(QML_URI, 1, 0, "EventGenerator");
    Q_UNUSED(eventGeneratorType)
    static const int systemStatusType = qmlRegisterType<SystemStatus>(QML_URI, 1, 0, "SystemStatusItem");
    Q_UNUSED(systemStatusType)
}

// Queued signals copy their arguments through the meta-type system, which must know these types by
// name before such a signal is sent.
void ApplicationAssembly::registerMetaTypes()
{
    qRegisterMetaType<VekNetDevice>("VekNetDevice");
    qRegisterMetaType<Result>("Result");
    qRegisterMetaType<QVector<Result>>("QVector<Result>");
}

void ApplicationAssembly::buildOutputs(Application &application, Held &held, QQmlContext &context)
{
    held.printer = new Printer(&application);
    held.serial = new Serial(&application);
    held.clima = new Clima(&application);
    context.setContextProperty(QStringLiteral("printer"), held.printer);
    context.setContextProperty(QStringLiteral("serial"), held.serial);
    context.setContextProperty(QStringLiteral("clima"), held.clima);

    RunningRace::publishNoProgram(&context);
}

void ApplicationAssembly::buildRawEventBuffers(Application &application, Held &held, QQmlContext &context)
{
    for (int n = 0; n < RAW_EVENTS_BUFFER_COUNT; ++n) {
        auto *buffer = new RawEventsListModel(&application, n);
        held.rawEventsModels[static_cast<std::size_t>(n)] = buffer;
        context.setContextProperty(QString::fromLatin1(RAW_EVENTS_LIST_NAMES[n]), buffer);
    }
}

// The devices are started on the calling thread, with pending events handled before and after so
// that the interface does not wait for the whole sequence. After a race recovery the release
// version is not printed.
void ApplicationAssembly::startDevices(Held &held, bool raceRecovery)
{
    QCoreApplication::processEvents();
    held.gps->init();
    held.systemHw->start();
    held.serial->start();
    held.printer->init();
    held.clima->init();
    QCoreApplication::processEvents();
    if (!raceRecovery) {
        held.printer->printReleaseVersion();
        QCoreApplication::processEvents();
    }
}

// Silences the tones and nothing more; no device is deleted or cleared from held.
void ApplicationAssembly::stopDevices(Held &held)
{
    if (held.systemHw)
        held.systemHw->stopTones();
}

void ApplicationAssembly::sound(const Held &held, int frequency)
{
    // Without the hardware object the request is dropped silently.
    if (held.systemHw)
        held.systemHw->setSound(frequency, SOUND_MS, false, false);
}

bool ApplicationAssembly::isInCalibration(const Held &held) const
{
    return held.systemHw && held.systemHw->isInCalibration();
}

void ApplicationAssembly::generateEvent(uint logicalChannel, uint physicalChannel)
{
    RawEventsListModel::generateEvent(logicalChannel, physicalChannel);
}

bool ApplicationAssembly::isBufferedEvent(bool resendAllMessage, bool askToDelete)
{
    return RawEventsListModel::isBufferedEvent(resendAllMessage, askToDelete);
}

// Replaces both lists, for the first time or over earlier ones. Each new list is published before
// the old one is let go, so the QML name never refers to a deleted object.
void ApplicationAssembly::buildRaceModels(Held &held, QQmlContext &context)
{
    // The list receives its query as a function, and each call of it goes through a fresh
    // RacesBiz.
    QSharedPointer<RacesListModelEx> races = QSharedPointer<RacesListModelEx>::create(
        nullptr, [] { return Biz::RacesBiz().list(false); }, true);
    // The shared pointer owns the list, so the QML engine must never delete it: create() puts the
    // object and its reference count in one block of memory.
    QQmlEngine::setObjectOwnership(races.data(), QQmlEngine::CppOwnership);
    context.setContextProperty(CONTEXT_RACES_MODEL, races.data());
    // The previous list goes once QML names the new one.
    held.racesModel.swap(races);
    // After the swap this variable holds the previous list, or null the first time, so the reset
    // drops the old one and not the new.
    races.reset();

    QSharedPointer<ConfigurationsListModelEx> configurations = QSharedPointer<ConfigurationsListModelEx>::create();
    QQmlEngine::setObjectOwnership(configurations.data(), QQmlEngine::CppOwnership);
    context.setContextProperty(CONTEXT_CONFIGURATIONS_MODEL, configurations.data());
    held.configurationsModel.swap(configurations);
    configurations.reset();
}

void ApplicationAssembly::releaseRaceModels(Held &held, QQmlContext &context)
{
    // Each name is withdrawn from QML before its list is released; the other way round, bindings
    // could still reach a deleted list.
    context.setContextProperty(CONTEXT_RACES_MODEL, nullptr);
    held.racesModel.reset();
    context.setContextProperty(CONTEXT_CONFIGURATIONS_MODEL, nullptr);
    held.configurationsModel.reset();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
