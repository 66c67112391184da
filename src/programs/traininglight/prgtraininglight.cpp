// PrgTrainingLight: construction, the showings of its page, leaving it, the
// page's, keys' and hardware's slots, and the end of the worker.

#include "programs/traininglight/prgtraininglight.h"
#include "programs/programlinks.h"
#include "programs/startlightpoll.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "programs/traininglight/traininglightlogging.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int QUIT_MESSAGE_MS = 1500;

Application *application()
{
    return applicationPointer.data();
}

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

} // namespace

PrgTrainingLight::PrgTrainingLight(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
{
    if (Application *app = application())
        cyclicHandler = app->cyclicHandler();
    if (!race || race->isNewRace() != Vek3Enum::RECALLED_RACE)
        return;
    const auto entity = race->race();
    const auto config = entity ? entity->getidConfiguration() : nullptr;
    const QString code = config ? config->getidConfiguration() : QString();
    if (code == QLatin1String("TL_TR"))
        configuration = TLEnum::TRAINING;
    else if (code == QLatin1String("TL_RA"))
        configuration = TLEnum::RACE;
}

PrgTrainingLight::~PrgTrainingLight()
{
    qCDebug(lcTrainingLight).noquote() << framed("Init ~PrgTrainingLight");
    // A worker still running would go on using this object.
    if (worker)
        closeThreads();
    qCDebug(lcTrainingLight).noquote() << framed("~PrgTrainingLight");
}

void PrgTrainingLight::init(QObject *page)
{
    if (!m_race)
        return;
    const Vek3Enum::RaceStatus status = m_race->isNewRace();
    m_race->setIsExitProgram(status != Vek3Enum::NEW_RACE);
    m_race->isJustOpened = status == Vek3Enum::NEW_RACE;
    form = page;
    eventsModel = m_race->eventsModel;
    // The race's status says which showing this is; a worker is made once.
    if (!worker)
        initFirst(page);
    else
        initLater();
    {
        std::lock_guard<std::mutex> lock(lightMutex);
        lastLightColour = boost::none;
        lastLightTime = boost::none;
    }
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
}

void PrgTrainingLight::initFirst(QObject *page)
{
    worker = Utils::createWorker<TrainingLightThread>(QStringLiteral("trainingLightThread"), this, page);
    connectForm(page);
    connectHardware();
    worker->thread()->start(QThread::InheritPriority);
}

void PrgTrainingLight::initLater()
{
    if (Application *app = application()) {
        if (!app->raceRecovery())
            RawEventsListModel::isBufferedEvent(true, true);
        else
            RawEventsListModel::resendAllEventsMessages();
    }
    worker->resume();
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
    startStartLightPoll(cyclicHandler, [this](unsigned slot) { pollStartLight(slot); });
}

void PrgTrainingLight::connectForm(QObject *page)
{
    if (!page)
        return;
    // The page may lack some of these signals; only those it has are linked.
    linkPageSignals(page, this,
                    {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                     {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                     {SIGNAL(setQuit()), SLOT(onSetQuit())},
                     {SIGNAL(handleBDispKey(bool)), SLOT(onHandleBDispKey(bool))},
                     {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))}},
                    connections);
}

void PrgTrainingLight::connectHardware()
{
    SystemHw *hardware = application() ? application()->systemHw() : nullptr;
    if (!hardware)
        return;
    linkLineLockChanges(*hardware, this, connections);
    linkLineLockHandles(*hardware, this, connections);
}

void PrgTrainingLight::closeThreads()
{
    qCDebug(lcTrainingLight).noquote() << framed("Init stopThread PrgTrainingLight");
    if (worker)
        worker->storeRows();
    // Each stop returns once no callback of its event runs any more.
    stopStartLightPoll(cyclicHandler);
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
    if (worker) {
        emit worker->quit();
        // A paused worker runs on to its end.
        worker->resume();
        Utils::stopThread(&worker, false);
    }
    qCDebug(lcTrainingLight).noquote() << framed("stopThread PrgTrainingLight");
}

void PrgTrainingLight::saveCurrentValues()
{
    if (worker)
        worker->storeRows();
}

QString PrgTrainingLight::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgTrainingLight/PrgTrainingLight.qml");
}

QString PrgTrainingLight::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgTrainingLight/MenuTrainingLight.qml");
}

void PrgTrainingLight::setCurrentUiStatus(TLEnum::UiStatus status)
{
    if (currentUiStatus.exchange(int(status)) != int(status))
        emit currentUIStatusChanged();
}

bool PrgTrainingLight::refusesToLeave()
{
    if (!worker || !worker->isKeyEntryWaiting())
        return false;
    emit worker->keyControl().setError();
    if (Application *app = application())
        app->messageBox().show(tr("Please confirm the entered data"), QUIT_MESSAGE_MS);
    return true;
}

bool PrgTrainingLight::checkQuit()
{
    return !refusesToLeave();
}

void PrgTrainingLight::onSetQuit()
{
    if (refusesToLeave())
        return;
    if (worker)
        worker->pause();
    if (m_race)
        m_race->setIsExitProgram(true);
    if (worker)
        worker->storeRows();
    stopStartLightPoll(cyclicHandler);
    emit closing();
}

void PrgTrainingLight::onQuitFromSettings()
{
    Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
}

void PrgTrainingLight::onQmlDestroyed(QObject *) {}

void PrgTrainingLight::onLineStatusStartLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), isLocked,
                                                 {});
}

void PrgTrainingLight::onLineStatusLapLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), isLocked, {});
}

void PrgTrainingLight::onLineStatusStopLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), isLocked,
                                                 {});
}

void PrgTrainingLight::onLineStatusAuxLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        RawEventsListModel::showLockedLineEvents(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), isLocked, {});
}

void PrgTrainingLight::onLineStatusStartLockedHandle()
{
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("START LCK"), m_race->lineStatusStart.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingLight::onLineStatusLapLockedHandle()
{
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("LAP LCK"), m_race->lineStatusLap.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingLight::onLineStatusStopLockedHandle()
{
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("STOP LCK"), m_race->lineStatusStop.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingLight::onLineStatusAuxLockedHandle()
{
    if (m_race && worker)
        RawEventsListModel::showLockedLineEvents(QStringLiteral("AUX LCK"), m_race->lineStatusAux.get(), false,
                                                 worker->lockedLineEvent);
}

void PrgTrainingLight::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked(RawEventsListModel::EventPtr());
}

void PrgTrainingLight::onHandleBDispKey(bool altPressed)
{
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (!altPressed || !board)
        return;
    if (board->readCleared())
        board->reenable(false, true);
    else
        board->clear(true, false);
}

void PrgTrainingLight::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (altPressed && light)
        light->modifyAutoSequence();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
