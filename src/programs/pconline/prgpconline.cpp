// PrgPcOnline: construction, its settings, the showings of its page, leaving
// it, the page's, keys' and hardware's slots, and the end of the worker.

#include "programs/pconline/prgpconline.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinelogging.h"
#include "programs/pconline/pconlinepresets.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/programlinks.h"
#include "programs/raceconfiguration.h"
#include "programs/singlestart/setdata.h"
#include "programs/startlightpoll.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int QUIT_MESSAGE_MS = 1500;
// Has to equal PcOnlineThread::SELECTED_ITEM, the code under which the worker's handleMessage
// hands the first value to selectItem. Change both together.
constexpr int SELECTED_ITEM_MESSAGE = 0;
// Events that do not count as the selected entry's: annulled, skipped and
// the like.
constexpr qint64 NOT_A_PASSAGE_FLAGS = 0x408030;
constexpr int BOARD_GROUP = 0;
constexpr int BOARD_READY_COMMAND = 512;
constexpr int GAUGE_STEPS_PER_SECOND = 100;

Application *application()
{
    return applicationPointer.data();
}

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

} // namespace

PrgPcOnline::PrgPcOnline(RunningRace *race, QObject *parent)
    : TimingProgram(race, parent)
{
    if (Application *app = application())
        cyclicHandler = app->cyclicHandler();
    // Only a recalled race brings its configuration along. A code that matches no known
    // configuration gives an empty optional, and the default stays.
    if (race && race->isNewRace() == Vek3Enum::RECALLED_RACE) {
        if (const boost::optional<POEnum::Configuration> reopened =
                pcOnlineConfigurationOfCode(configurationCode(race)))
            m_configuration = *reopened;
    }
}

PrgPcOnline::~PrgPcOnline()
{
    // A worker still running would go on using this object.
    if (worker)
        closeThreads();
}

// --- settings

void PrgPcOnline::setConfiguration(POEnum::Configuration value)
{
    // exchange swaps the value and returns the old one in a single atomic step, so setting the
    // same value again emits nothing. isUsingBibs is derived from the configuration, hence the
    // second signal.
    if (m_configuration.exchange(int(value)) == int(value))
        return;
    emit configurationChanged();
    emit isUsingBibsChanged();
}

bool PrgPcOnline::isUsingBibs() const
{
    // Read once, so both comparisons see the same value even if another thread changes it. The
    // test depends on the order of the enumerators: one added between these two would count as
    // using bibs.
    const int value = m_configuration;
    return value >= POEnum::ASSEGNAZIONE_PETTORALI && value <= POEnum::START_MODE;
}

void PrgPcOnline::setTimeToConfirm(int value)
{
    // This setter and its siblings emit only when store returns true, which keeps a binding that
    // writes its own value back from going round in circles.
    if (store(timeToConfirm, value))
        emit timeToConfirmChanged();
}

void PrgPcOnline::setTimeToInsertNumber(int value)
{
    if (store(timeToInsertNumber, value))
        emit timeToInsertNumberChanged();
}

void PrgPcOnline::setIsAlwaysInEdit(bool value)
{
    if (store(isAlwaysInEdit, value))
        emit isAlwaysInEditChanged();
}

void PrgPcOnline::setIsPrintTimeImmediately(bool value)
{
    if (store(isPrintTimeImmediately, value))
        emit isPrintTimeImmediatelyChanged();
}

void PrgPcOnline::setBibMode(POEnum::BibMode value)
{
    if (store(bibMode, int(value)))
        emit bibModeChanged();
}

void PrgPcOnline::setRightMenuMode(POEnum::RightMenuMode value)
{
    if (store(rightMenuMode, int(value)))
        emit rightMenuModeChanged();
}

void PrgPcOnline::setIsHoldHoffTimeFastTube(bool value)
{
    if (store(isHoldHoffTimeFastTube, value))
        emit isHoldHoffTimeFastTubeChanged();
}

void PrgPcOnline::setIsPrintSkippedEvents(bool value)
{
    if (store(isPrintSkippedEvents, value))
        emit isPrintSkippedEventsChanged();
}

void PrgPcOnline::saveSetting(const char *key, qint64 value)
{
    // The value is kept in the race as decimal text. Without a race the setting still applies to
    // this object but is not saved.
    if (m_race)
        m_race->saveValue(QLatin1String(key), QString::number(value));
}

void PrgPcOnline::setAvailableInterval1(qlonglong seconds)
{
    // An unchanged value returns here, so it costs neither a write to the race nor a signal. For a
    // new one the saving comes before the signal.
    if (!store(availableInterval1, qint64(seconds)))
        return;
    saveSetting("AvailableInterval1", seconds);
    emit availableInterval1Changed();
}

void PrgPcOnline::setAvailableInterval2(qlonglong seconds)
{
    if (!store(availableInterval2, qint64(seconds)))
        return;
    saveSetting("AvailableInterval2", seconds);
    emit availableInterval2Changed();
}

void PrgPcOnline::setAvailableInterval3(qlonglong seconds)
{
    if (!store(availableInterval3, qint64(seconds)))
        return;
    saveSetting("AvailableInterval3", seconds);
    emit availableInterval3Changed();
}

void PrgPcOnline::setTubesCount(int value)
{
    if (!store(tubesCount, value))
        return;
    saveSetting("TubesCount", value);
    emit tubesCountChanged();
}

qlonglong PrgPcOnline::availableInterval(const std::atomic<qint64> &seconds) const
{
    const qint64 value = seconds;
    const Sema *light = m_race ? m_race->sema.load() : nullptr;
    const boost::optional<qint64> minimum = light ? light->lastMinRepetitionTime() : boost::none;
    // The interval is in seconds and the light's minimum in ticks, so the interval is scaled up
    // first. An interval of 10 with a minimum of 15 seconds' worth of ticks gives 0, meaning not
    // available; a minimum of exactly 10 seconds still gives 10.
    if (minimum && *minimum > value * TICKS_PER_SECOND)
        return 0;
    return value;
}

// --- the page's showings

void PrgPcOnline::init(QObject *page)
{
    if (!m_race)
        return;
    // Has to be undone on each showing, because onSetQuit sets it and cyclicRefresh returns at
    // once while it is set.
    m_race->setIsExitProgram(false);
    form = page;
    events = m_race->eventsModel;
    // The race's status says which showing this is; a worker is made once.
    if (!worker)
        initFirst(page);
    else
        initLater();
    {
        // The lock keeps these resets from mixing with a cyclicRefresh in progress. The remembered
        // values are made ones that no real reading equals, such as -1 for a count, so the next
        // refresh sends everything anew to a page that has shown nothing yet.
        std::lock_guard<std::mutex> lock(refreshMutex);
        shownWaitingCount = 0;
        lastWaitingCount = -1;
        shownLockedCount = 0;
        lastLockedCount = -1;
        lastGauge = boost::none;
        lastLightColour = boost::none;
        lastLightText = boost::none;
    }
    m_race->setIsNewRace(Vek3Enum::OLD_RACE);
    m_race->isJustOpened = false;
    if (RunningDisplayboard *board = m_race->displayboard)
        board->putCommand(BOARD_GROUP, BOARD_READY_COMMAND, RunningDisplayboard::OptionalUint(1u), 1,
                          Vek3Enum::QNO_LOGICAL_CHANNEL, 0, RunningDisplayboard::OptionalUint(),
                          RunningDisplayboard::OptionalUint(), boost::none, true);
}

void PrgPcOnline::initFirst(QObject *page)
{
    worker = Utils::createWorker<PcOnlineThread>(QStringLiteral("PcOnlineThread"), this, page);
    connectForm(page);
    connectHardware();
    // Started last, after the page and the hardware are linked. The worker was constructed paused,
    // so its loop stops at the gate and takes no input until initLater resumes it.
    worker->thread()->start(QThread::InheritPriority);
}

void PrgPcOnline::initLater()
{
    if (Application *app = application()) {
        if (!app->raceRecovery())
            RawEventsListModel::isBufferedEvent(true, true);
        else
            RawEventsListModel::resendAllEventsMessages();
    }
    // Undoes the pause from the constructor or from onSetQuit: the same worker goes on with its
    // state. The poll that drives cyclicRefresh, stopped by onSetQuit, is started again with it.
    worker->resume();
    startStartLightPoll(cyclicHandler, [this](unsigned slot) { cyclicRefresh(slot); });
}

void PrgPcOnline::connectForm(QObject *page)
{
    if (!page)
        return;
    // The page may lack some of these signals; only those it has are linked.
    linkPageSignals(page, this,
                    {{SIGNAL(destroyed(QObject *)), SLOT(onQmlDestroyed(QObject *))},
                     {SIGNAL(quitFromSettings()), SLOT(onQuitFromSettings())},
                     {SIGNAL(setQuit()), SLOT(onSetQuit())},
                     {SIGNAL(nextItemSelected(int, int, int)), SLOT(onNextItemSelected(int, int, int))},
                     {SIGNAL(handleLampKey(bool)), SLOT(onHandleLampKey(bool))}},
                    connections);
}

void PrgPcOnline::connectHardware()
{
    if (SystemHw *hardware = application() ? application()->systemHw() : nullptr) {
        linkLineLockChanges(*hardware, this, connections);
        linkLineLockHandles(*hardware, this, connections);
    }
    if (Sema *light = m_race->sema) {
        // availableInterval compares the three settings with the light's minimum repetition time.
        // When that minimum changes the readable values may change too, although no setter was
        // called, so the three signals are sent.
        connections << connect(light, &Sema::lastMinRepetitionTimeChanged, this,
                               &PrgPcOnline::availableInterval1Changed)
                    << connect(light, &Sema::lastMinRepetitionTimeChanged, this,
                               &PrgPcOnline::availableInterval2Changed)
                    << connect(light, &Sema::lastMinRepetitionTimeChanged, this,
                               &PrgPcOnline::availableInterval3Changed);
    }
}

// --- the refresh

void PrgPcOnline::cyclicRefresh(unsigned)
{
    // The exit flag stops the refresh as soon as onSetQuit has set it, even before the poll itself
    // has been stopped.
    if (!m_race || m_race->isExitProgram())
        return;
    std::lock_guard<std::mutex> lock(refreshMutex);
    refreshMemory();
    refreshGauge();
    refreshStartLight();
}

void PrgPcOnline::refreshMemory()
{
    const bool lockFlag = m_race->isLineLocked(Vek3Enum::QSTART) || m_race->isAnyLineLocked()
        || m_race->isLineLocked(Vek3Enum::QSTOP);
    shownWaitingCount = RawEventsListModel::totalEventCount();
    shownLockedCount = RawEventsListModel::totalLockedEventCount();
    // The two counts and the lock flag are compared together, because the text below depends on
    // all three.
    if (lockFlag == lastLockFlag && shownWaitingCount == lastWaitingCount && shownLockedCount == lastLockedCount)
        return;
    lastLockFlag = lockFlag;
    lastWaitingCount = shownWaitingCount;
    lastLockedCount = shownLockedCount;
    // Examples of the text: 3 waiting and nothing locked gives "3", 3 waiting and 2 locked gives
    // "3#2", a locked line with no inputs gives "#0", and nothing at all gives an empty text.
    QString text = shownWaitingCount != 0 ? QString::number(shownWaitingCount) : QString();
    if (lockFlag || shownLockedCount != 0)
        text += QLatin1Char('#') + QString::number(shownLockedCount);
    emit memoryChanged(text);
}

void PrgPcOnline::refreshGauge()
{
    Application *app = application();
    if (!app)
        return;
    // The timers are shown in hundredths of a second, so a timeToConfirm of 5 gives a full scale
    // of 500.
    int maxValue = timeToConfirm * GAUGE_STEPS_PER_SECOND;
    int value = 0;
    TimerSoftware &editTimer = app->softwareTimer(EDIT_TIMER);
    TimerSoftware &entryTimer = app->softwareTimer(ENTRY_TIMER);
    // The confirm window takes precedence over the entry timer, which brings its own scale from
    // timeToInsertNumber. With neither running the value is 0 and the gauge goes empty.
    if (editTimer.isRunning()) {
        value = int(editTimer.counter().get());
    } else if (entryTimer.isRunning()) {
        value = int(entryTimer.counter().get());
        maxValue = timeToInsertNumber * GAUGE_STEPS_PER_SECOND;
    }
    if (lastGauge && *lastGauge == value)
        return;
    lastGauge = value;
    emit timerGaugeChanged(value, maxValue);
}

void PrgPcOnline::refreshStartLight()
{
    Sema *light = m_race->sema;
    if (!light)
        return;
    const QPair<QString, int> shown = light->getSemaTime();
    // Compares the light's present reading with the last colour and text and brings these up to
    // date, so only what differs is sent to the page.
    const StartLightChange change = updateStartLight(shown, lastLightColour, lastLightText);
    emitStartLightChange(*this, change, shown);
    const int pixels = light->numOfPixels();
    // Empty until the first refresh with a light, so the first pixel count is sent whatever it is.
    // After that only a change is.
    if (!lastPixels || *lastPixels != pixels) {
        lastPixels = pixels;
        emit semaPixelsChanged(pixels);
    }
}

// --- leaving the page, the end of the worker

bool PrgPcOnline::refusesToLeave()
{
    // An open entry of the key control means typed data not yet confirmed. The page then has to
    // stay: the entry is marked as wrong, a message is shown for 1.5 seconds and the caller gets
    // true.
    if (!worker || !worker->isKeyEntryWaiting())
        return false;
    emit worker->keyControl().setError();
    if (Application *app = application())
        app->messageBox().show(tr("Please confirm the entered data"), QUIT_MESSAGE_MS);
    return true;
}

bool PrgPcOnline::checkQuit()
{
    return !refusesToLeave();
}

void PrgPcOnline::onSetQuit()
{
    if (refusesToLeave())
        return;
    // The worker is only paused, not ended, so a later init finds it and resumes it. The pause is
    // requested before the bib is saved, and the poll is stopped before closing is emitted, so no
    // refresh reaches a page on its way out.
    if (worker)
        worker->pause();
    if (m_race)
        m_race->setIsExitProgram(true);
    if (worker)
        worker->saveCurrentBib();
    stopStartLightPoll(cyclicHandler);
    emit closing();
}

void PrgPcOnline::saveCurrentValues()
{
    if (worker)
        worker->saveCurrentBib();
}

void PrgPcOnline::closeThreads()
{
    qCDebug(lcPcOnline).noquote() << framed("Init stopThread PrgPcOnline");
    // Saved first, while the worker that holds the bib still exists.
    if (worker)
        worker->saveCurrentBib();
    // Returns once no refresh runs any more.
    stopStartLightPoll(cyclicHandler);
    // Cut before the worker is stopped, so signals from the page, the lines and the light no
    // longer reach this object while it is being taken down.
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    connections.clear();
    if (worker) {
        // The quit request goes before the resume. In the other order a paused loop would be let
        // through its gate and could start a further pass, taking an input, before it learned that
        // it has to end.
        emit worker->quit();
        // A paused worker runs on to its end.
        worker->resume();
        Utils::stopThread(&worker, false);
    }
    qCDebug(lcPcOnline).noquote() << framed("stopThread PrgPcOnline");
}

QString PrgPcOnline::timingPageUrl() const
{
    return configuration() == POEnum::START_MODE ? QStringLiteral("qrc:/prgs/PrgPcOnline/PrgPcOnlineStart.qml")
                                                 : QStringLiteral("qrc:/prgs/PrgPcOnline/PrgPcOnline.qml");
}

QString PrgPcOnline::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgPcOnline/MenuPcOnline.qml");
}

// --- the page's and the hardware's slots

void PrgPcOnline::onQuitFromSettings() {}

void PrgPcOnline::onQmlDestroyed(QObject *) {}

void PrgPcOnline::onLineStatusStartLockedChanged(bool isLocked)
{
    // The four change slots act only when the race shows locked events in a popup, and they pass
    // on the line's new state. The handle slots below skip that condition and pass false.
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handOverLockedLine(*m_race, LockedLine::Start, isLocked, {});
}

void PrgPcOnline::onLineStatusLapLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handOverLockedLine(*m_race, LockedLine::Lap, isLocked, {});
}

void PrgPcOnline::onLineStatusStopLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handOverLockedLine(*m_race, LockedLine::Stop, isLocked, {});
}

void PrgPcOnline::onLineStatusAuxLockedChanged(bool isLocked)
{
    if (m_race && m_race->isDisplayEventLockedWithPopup())
        handOverLockedLine(*m_race, LockedLine::Aux, isLocked, {});
}

void PrgPcOnline::onLineStatusStartLockedHandle()
{
    // Hands the line over as no longer locked whatever the popup setting is; a missing race is the
    // only thing that stops it. The other three lines work alike.
    if (m_race)
        handOverLockedLine(*m_race, LockedLine::Start, false, {});
}

void PrgPcOnline::onLineStatusLapLockedHandle()
{
    if (m_race)
        handOverLockedLine(*m_race, LockedLine::Lap, false, {});
}

void PrgPcOnline::onLineStatusStopLockedHandle()
{
    if (m_race)
        handOverLockedLine(*m_race, LockedLine::Stop, false, {});
}

void PrgPcOnline::onLineStatusAuxLockedHandle()
{
    if (m_race)
        handOverLockedLine(*m_race, LockedLine::Aux, false, {});
}

void PrgPcOnline::onAllLineStatusLockedHandle()
{
    RawEventsListModel::handleAllLocked(RawEventsListModel::EventPtr());
}

void PrgPcOnline::onNextItemSelected(int bibNumber, int run, int logicalChannel)
{
    // With checkEventExist the worker checks and reports; without it an
    // entry that already has its event is dropped quietly.
    if (!checkEventExist && events
        && events->findPrevious(QVariant(), bibNumber, run, logicalChannel, EventPtr(), 0, NOT_A_PASSAGE_FLAGS))
        return;
    // A shared object carries the three numbers through the queue, with the logical channel in the
    // value field. It is filled before it is posted and not touched here afterwards, since the
    // worker reads it on its own thread.
    const SetDataPtr data = SetDataPtr::create();
    data->bibNumber = bibNumber;
    data->value = logicalChannel;
    data->run = run;
    Utils::postMessage(PROGRAM_QUEUE, SELECTED_ITEM_MESSAGE, QVariant::fromValue(data), QVariant());
}

void PrgPcOnline::onHandleLampKey(bool altPressed)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    // The key works only together with Alt and with a light present; otherwise it is ignored
    // without notice.
    if (altPressed && light)
        light->modifyAutoSequence();
}

int PrgPcOnline::searchNextRun(int bibNumber)
{
    // May be called before init has set events, so the race's list is fetched on demand and kept.
    // If there is still no list, the bib has no earlier passages to count and gets run 1.
    if (!events)
        events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return 1;
    return int(events->getNextRun(uint(bibNumber), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
}

boost::optional<TimingProgram::NextStarter> PrgPcOnline::nextStarter() const
{
    const PcOnlineThread *thread = worker;
    if (!thread || !m_race)
        return boost::none;
    // The run is filled in whenever a worker and a race exist, the bib only when one is current,
    // so a caller has to expect a starter without a bib. currentBib takes the worker's mutex, so
    // this may run beside the loop.
    NextStarter next;
    if (const boost::optional<quint32> bib = thread->currentBib())
        next.bib = unsigned(*bib);
    next.run = int(m_race->currentRun());
    return next;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
