// The Application's synchronisation state: the current record (kept in
// memory, stored under "LastSynchronization", handed to every opened race),
// the check and test switches, the synchronisation output at a set time and
// the start-up prompt (a window of its own with a local message box and key
// emitter, published in place of the application's for its time).

#include "app/application.h"

#include "app/applogging.h"
#include "app/clockaccess.h"
#include "app/raceaccess.h"
#include "app/synchronizationjson.h"
#include "entities/synchronizatione.h"
#include "entities/wenloexception.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>

#include <exception>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityPtr;
using Entities::Synchronizatione;

namespace {

const QString KEY_LAST_SYNCHRONIZATION = QStringLiteral("LastSynchronization");
const QString SYNCHRO_OUTPUT_MENU = QStringLiteral("SynchroOutput");
const QString START_SYNCHRO_QML = QStringLiteral("qrc:/customcontrols/StartSynchro.qml");
const QString START_SYNCHRO_WINDOW = QStringLiteral("StartSynchro");
const QString START_SYNCHRO_KEY_EMITTER = QStringLiteral("startSynchroKeyEmitter");
// Used for two things: the context property the QML reads, and the object name that
// askStartSynchro looks up inside the window.
const QString MESSAGE_BOX = QStringLiteral("messageBox");
// A system clock this far from the PC clock has jumped: the stored record is stale.
constexpr qint64 CLOCK_AGREEMENT_TICKS = 3000000;

} // namespace

void Application::synchronizeAtStart()
{
    ClockAccess &clock = ClockAccess::installed();
    const qint64 pcNow = clock.pcNow();
    const qint64 systemNow = clock.now();
    // After a correct close there is nothing to resume, so the state starts without an origin at
    // the PC time. Otherwise the stored record is used as long as the clocks agree: a difference
    // of exactly 3000000 ticks still passes, 3000001 does not.
    if (m_correctlyClosedAtStart || qAbs(systemNow - pcNow) > CLOCK_AGREEMENT_TICKS)
        clock.applySynchronizationAt(Vek3Enum::NO_SYNCH_ORIGIN, pcNow);
    else
        loadLastSynchronization(pcNow);
}

// Creates the record at first need and returns the same one from then on. Later synchronisations
// are written into it in place, so holders of the pointer see the new values.
EntityPtr<Synchronizatione> Application::ensureSynchronization()
{
    if (!m_currentSynchronization)
        m_currentSynchronization = EntityPtr<Synchronizatione>::create();
    return m_currentSynchronization;
}

// Null until ensureSynchronization has run for the first time.
EntityPtr<Synchronizatione> Application::currentSynchronization() const
{
    return m_currentSynchronization;
}

// The fields are complete before the race and the stored text take the record. Without a running
// race it is just kept and stored. Nothing is caught here: an exception reaches the caller, and
// the steps after it, the signal included, do not happen.
void Application::applySynchronization(int origin, qint64 timestamp, const boost::optional<qint64> &offset,
                                       const boost::optional<qint64> &sourceOrigin)
{
    const EntityPtr<Synchronizatione> record = ensureSynchronization();
    record->setOrigin(origin);
    record->setTimestamp(timestamp);
    record->setOffset(offset);
    record->setSourceOrigin(sourceOrigin);
    if (const QSharedPointer<RunningRace> race = getRunningRace())
        RaceAccess::installed().addSynchronization(*race, record);
    storeSetting(KEY_LAST_SYNCHRONIZATION, SynchronizationJson::toText(*record));
    emit synchronizationOriginChanged();
}

// A missing key, a text that restore refuses and an exception all lead to the last line, which
// sets all four fields and so overwrites whatever a failed restore left behind. A successful
// restore returns without storing or emitting.
void Application::loadLastSynchronization(qint64 now)
{
    const EntityPtr<Synchronizatione> record = ensureSynchronization();
    try {
        if (m_settings.contains(KEY_LAST_SYNCHRONIZATION)
            && SynchronizationJson::restore(m_settings.value(KEY_LAST_SYNCHRONIZATION).toString(), *record))
            return;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::loadLastSynchronization",
                                           __FILE__, __LINE__);
    }
    applySynchronization(Vek3Enum::NO_SYNCH_ORIGIN, now, boost::none, boost::none);
}

void Application::resetSynchronization()
{
    try {
        applySynchronization(Vek3Enum::NO_SYNCH_ORIGIN, ClockAccess::installed().now(), boost::none, boost::none);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::Application::resetSynchronization",
                                           __FILE__, __LINE__);
    }
}

boost::optional<qint64> Application::getCurrentIdSync() const
{
    // The record is replaced only on the GUI thread and never dropped once made.
    const EntityPtr<Synchronizatione> record = m_currentSynchronization;
    if (!record)
        return boost::none;
    return record->getidSynchronization();
}

Vek3Enum::SynchronizationOrigin Application::synchronizationOrigin() const
{
    if (!m_currentSynchronization)
        return Vek3Enum::NO_SYNCH_ORIGIN;
    return static_cast<Vek3Enum::SynchronizationOrigin>(m_currentSynchronization->getOrigin());
}

void Application::setIsCheckSynchro(bool value)
{
    m_isCheckSynchro = value;
    emit isCheckSynchroChanged();
}

void Application::setIsTestSynchro(bool value)
{
    m_isTestSynchro = value;
    emit isTestSynchroChanged();
}

QString Application::synchroAtTime() const
{
    return m_synchroAtTime ? ClockAccess::installed().wholeSecondsText(*m_synchroAtTime) : QString();
}

// The text is a time of day, so it is scheduled with recompute on, which turns it into its next
// occurrence. A parse that yields no value ends the plan just as an empty text does.
void Application::setSynchroAtTime(const QString &text)
{
    m_synchroAtTimeTimer.stop();
    if (!text.isEmpty()) {
        scheduleSynchroAtTime(ClockAccess::installed().parseTimeOfDay(text), true);
        return;
    }
    scheduleSynchroAtTime(boost::none, false);
    emit synchroAtTimeChanged();
}

QString Application::repetitionSynchroAtTime() const
{
    return m_repetitionSynchroAtTime ? ClockAccess::installed().wholeSecondsText(*m_repetitionSynchroAtTime)
                                     : QString();
}

// Changes the interval alone and leaves the current plan in place; checkSynchroAtTime reads it
// when the planned time is reached.
void Application::setRepetitionSynchroAtTime(const QString &text)
{
    m_repetitionSynchroAtTime = text.isEmpty() ? boost::none : ClockAccess::installed().parseTimeOfDay(text);
    emit repetitionSynchroAtTimeChanged();
}

// Returns a copy made under the mutex that scheduleSynchroAtTime holds for its write, so another
// thread cannot read a half-written value.
boost::optional<qint64> Application::plannedSynchroTicks() const
{
    QMutexLocker locker(&m_mutex);
    return m_synchroAtTime;
}

// With recompute the value is a time of day to be moved to its next occurrence; without it the
// value is already the planned instant and is taken as it is. No value cancels the plan and stops
// the timer.
void Application::scheduleSynchroAtTime(const boost::optional<qint64> &value, bool recompute)
{
    boost::optional<qint64> planned = value;
    if (planned && recompute)
        planned = ClockAccess::installed().nextTimeOfDay(*value);
    {
        // The lock ends before the signal below, so that a slot calling plannedSynchroTicks does
        // not wait for a mutex its own thread holds.
        QMutexLocker locker(&m_mutex);
        m_synchroAtTime = planned;
    }
    if (m_synchroAtTime) {
        m_synchroAtTimeTimer.start();
        m_synchroPulseSent = false;
        // The trigger output of the device has nothing to program in this build.
    } else {
        m_synchroAtTimeTimer.stop();
    }
    emit synchroAtTimeChanged();
}

void Application::checkSynchroAtTime()
{
    if (!m_synchroAtTime || m_synchroPulseSent || ClockAccess::installed().now() < *m_synchroAtTime)
        return;
    // Set before the signal, so that a check made from within a slot does not send a second pulse
    // for the same time.
    m_synchroPulseSent = true;
    emit synchSent();
    // The next time counts from the planned one, not from now, so late checks do not add up. With
    // 1000 planned and an interval of 500, a check at 1003 plans 1500 and not 1503. No interval,
    // or one of 0 or less, ends the series.
    if (m_repetitionSynchroAtTime && *m_repetitionSynchroAtTime > 0)
        scheduleSynchroAtTime(*m_synchroAtTime + *m_repetitionSynchroAtTime, false);
    else
        scheduleSynchroAtTime(boost::none, false);
    emit reloadMenuModel(SYNCHRO_OUTPUT_MENU);
}

void Application::showStartSynchro()
{
    if (!m_startSynchroRequested || m_parts.isInCalibration(m_held))
        return;
    const std::unique_ptr<QObject> startSynchroKeyEmitter = m_parts.makeKeyEmitter();
    m_rootContext->setContextProperty(START_SYNCHRO_KEY_EMITTER, startSynchroKeyEmitter.get());
    MsgBox localMessageBox;

    QQmlComponent component(m_engine, QUrl(START_SYNCHRO_QML));
    QObject *object = component.create();
    // The engine must not collect the object, because it is deleted by hand below.
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    if (component.isError() || !object) {
        qCWarning(lcApp) << component.errors();
    } else {
        // The local box is visible to the QML for the time of the prompt; the application's own
        // must be put back before this one goes out of scope.
        m_rootContext->setContextProperty(MESSAGE_BOX, &localMessageBox);
        auto *window = object->findChild<QQuickWindow *>(START_SYNCHRO_WINDOW);
        object->setParent(m_engine);
        if (window) {
            window->setTitle(QCoreApplication::applicationName() + QStringLiteral(" - ")
                             + QCoreApplication::applicationVersion());
            askStartSynchro(*window, localMessageBox);
        }
        m_rootContext->setContextProperty(MESSAGE_BOX, &m_messageBox);
    }
    delete object;
    m_isInSynchroMenu = false;
    m_isCheckSynchro = false;
    // The emitter is destroyed when the function returns, so the context must let go of it first.
    m_rootContext->setContextProperty(START_SYNCHRO_KEY_EMITTER, nullptr);
}

void Application::askStartSynchro(QQuickWindow &window, MsgBox &messageBox)
{
    messageBox.setMessageBox(window.findChild<QObject *>(MESSAGE_BOX));
    const Qt::Key answer = messageBox.show(tr("The system has not been synchronized\nDo you want synchronize now?"),
                                           QString(), tr("Yes"), tr("No"));
    // F2 alone leads on to the synchronisation page; any other answer closes the window and the
    // start goes on.
    if (answer != Qt::Key_F2) {
        window.close();
        return;
    }
    // Until the operator closes the synchronisation page (a closed window is
    // hidden), or the application quits.
    QEventLoop loop;
    // Records a window hidden while showSynchro is still running: quit() has no effect on a loop
    // that has not started, and exec() would then wait for a close that has already happened.
    bool closed = false;
    connect(&window, &QWindow::visibleChanged, &loop, [&](bool visible) {
        if (visible)
            return;
        closed = true;
        loop.quit();
    });
    // Queued, so that a quit posted between the test below and exec() is still delivered once the
    // loop runs. Having the loop as receiver also removes these connections when it goes out of
    // scope.
    connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(this, &Application::isClosingChanged, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // If showSynchro cannot be invoked there is no page to wait for, so the loop is skipped.
    if (QMetaObject::invokeMethod(&window, "showSynchro") && !closed && !m_isClosing)
        loop.exec();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
