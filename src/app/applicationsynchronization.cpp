// The Application's synchronisation state: the current record (kept in
// memory, stored under "LastSynchronization", handed to every opened race),
// the check and test switches, the synchronisation output at a set time and
// the start-up prompt.

#include "app/application.h"

#include "app/applogging.h"
#include "app/synchronizationjson.h"
#include "app/ticktime.h"
#include "entities/synchronizatione.h"
#include "entities/wenloexception.h"
#include "race/runningrace.h"

#include <QDateTime>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::EntityPtr;
using Entities::Synchronizatione;

namespace {

const QString KEY_LAST_SYNCHRONIZATION = QStringLiteral("LastSynchronization");
const QString SYNCHRO_OUTPUT_MENU = QStringLiteral("SynchroOutput");
// A system clock this far from the PC clock has jumped: the stored record is stale.
constexpr qint64 CLOCK_AGREEMENT_TICKS = 3000000;

} // namespace

void Application::synchronizeAtStart()
{
    const qint64 pcNow = TickTime::fromDateTime(QDateTime::currentDateTime());
    const qint64 systemNow = TickTime::now();
    if (m_correctlyClosedAtStart || qAbs(systemNow - pcNow) > CLOCK_AGREEMENT_TICKS)
        applySynchronization(Vek3Enum::NO_SYNCH_ORIGIN, pcNow, boost::none, boost::none);
    else
        loadLastSynchronization(pcNow);
}

EntityPtr<Synchronizatione> Application::ensureSynchronization()
{
    if (!m_currentSynchronization)
        m_currentSynchronization = EntityPtr<Synchronizatione>::create();
    return m_currentSynchronization;
}

EntityPtr<Synchronizatione> Application::currentSynchronization() const
{
    return m_currentSynchronization;
}

void Application::applySynchronization(int origin, qint64 timestamp, const boost::optional<qint64> &offset,
                                       const boost::optional<qint64> &sourceOrigin)
{
    const EntityPtr<Synchronizatione> record = ensureSynchronization();
    record->setOrigin(origin);
    record->setTimestamp(timestamp);
    record->setOffset(offset);
    record->setSourceOrigin(sourceOrigin);
    if (const QSharedPointer<RunningRace> race = getRunningRace())
        race->addSynchronization(record);
    storeSetting(KEY_LAST_SYNCHRONIZATION, SynchronizationJson::toText(*record));
    emit synchronizationOriginChanged();
}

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
        applySynchronization(Vek3Enum::NO_SYNCH_ORIGIN, TickTime::now(), boost::none, boost::none);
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
    return m_synchroAtTime ? TickTime::timeOfDayText(*m_synchroAtTime) : QString();
}

void Application::setSynchroAtTime(const QString &text)
{
    m_synchroAtTimeTimer.stop();
    if (!text.isEmpty()) {
        scheduleSynchroAtTime(TickTime::parseTimeOfDay(text), true);
        return;
    }
    scheduleSynchroAtTime(boost::none, false);
    m_synchroAtTime = boost::none;
    emit synchroAtTimeChanged();
}

QString Application::repetitionSynchroAtTime() const
{
    return m_repetitionSynchroAtTime ? TickTime::timeOfDayText(*m_repetitionSynchroAtTime) : QString();
}

void Application::setRepetitionSynchroAtTime(const QString &text)
{
    m_repetitionSynchroAtTime = text.isEmpty() ? boost::none : TickTime::parseTimeOfDay(text);
    emit repetitionSynchroAtTimeChanged();
}

void Application::scheduleSynchroAtTime(const boost::optional<qint64> &value, bool recompute)
{
    m_synchroAtTime = value;
    if (m_synchroAtTime) {
        if (recompute) {
            const qint64 now = TickTime::now();
            const qint64 today = (now / TickTime::TICKS_PER_DAY) * TickTime::TICKS_PER_DAY;
            const qint64 timeOfDay = now - today;
            m_synchroAtTime = today + *value + (timeOfDay < *value ? 0 : TickTime::TICKS_PER_DAY);
        }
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
    if (!m_synchroAtTime || m_synchroPulseSent || TickTime::now() < *m_synchroAtTime)
        return;
    m_synchroPulseSent = true;
    emit synchSent();
    if (m_repetitionSynchroAtTime && *m_repetitionSynchroAtTime > 0)
        scheduleSynchroAtTime(*m_synchroAtTime + *m_repetitionSynchroAtTime, false);
    else
        scheduleSynchroAtTime(boost::none, false);
    emit reloadMenuModel(SYNCHRO_OUTPUT_MENU);
}

void Application::showStartSynchro()
{
    // Nothing requests the prompt (it needs a message box and a key emitter
    // that this build does not have), so it stays shut.
    if (!m_startSynchroRequested)
        return;
    m_isInSynchroMenu = false;
    m_isCheckSynchro = false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
