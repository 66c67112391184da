/*
 * Runs a loop that makes one pass of the periodic services, sleeps up to PASS_MS and starts over
 * until quit. The pause, wait, pass and quit flags share one mutex; one condition wakes the
 * worker, the other wakes whoever waits for a pass to end. A pass serves the cyclic outputs and,
 * with a race open, stores the next planned start once its time has come. To delete objects of the
 * race, call suspend, then waitUntilIdle, and resume afterwards.
 */
#include "intake/servicethread.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/startinglist.h"
#include "entities/wenloexception.h"
#include "intake/cyclicoutputs.h"
#include "intake/intakelines.h"
#include "intake/intakelogging.h"
#include "intake/startlightdrive.h"
#include "models/eventslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>
#include <QDeadlineTimer>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
constexpr int START_WORKER_QUEUE = 0;
constexpr int AUTO_START_MESSAGE = 9;
} // namespace

ServiceThread::ServiceThread(QObject *parent)
    : QObject(parent)
{
    // process keeps its thread busy until quit, so a queued slot on that thread would not run in
    // time to end the loop; the direct call runs on the emitter's thread.
    connect(this, &ServiceThread::quit, this, &ServiceThread::quitHandler, Qt::DirectConnection);
}

void ServiceThread::suspend()
{
    // Wakes nobody: a sleeping loop sees the pause only when its sleep ends, so isWaiting can turn
    // true up to PASS_MS later, though no new pass starts meanwhile.
    QMutexLocker locker(&m_mutex);
    m_paused = true;
}

void ServiceThread::resume()
{
    QMutexLocker locker(&m_mutex);
    m_paused = false;
    m_condition.wakeAll();
}

bool ServiceThread::isSuspended() const
{
    QMutexLocker locker(&m_mutex);
    return m_paused;
}

bool ServiceThread::isWaiting() const
{
    QMutexLocker locker(&m_mutex);
    return m_waiting;
}

bool ServiceThread::isPassUnderWay() const
{
    QMutexLocker locker(&m_mutex);
    return m_passUnderWay;
}

bool ServiceThread::waitUntilIdle(unsigned long timeoutMs)
{
    // One fixed deadline for the whole loop, so repeated wake-ups do not lengthen the wait.
    const QDeadlineTimer deadline{qint64(timeoutMs)};
    QMutexLocker locker(&m_mutex);
    while (m_passUnderWay && !m_quit)
        if (!m_idle.wait(&m_mutex, deadline))
            break;
    // Judged by the flags, not by the wait's result: a pass that ended right at the deadline still
    // counts as idle.
    return !m_passUnderWay && !m_quit;
}

void ServiceThread::quitHandler()
{
    QMutexLocker locker(&m_mutex);
    m_quit = true;
    m_paused = false;
    m_condition.wakeAll();
    m_idle.wakeAll();
}

void ServiceThread::process()
{
    for (;;) {
        {
            QMutexLocker locker(&m_mutex);
            if (m_paused) {
                m_waiting = true;
                // Checked again after each wake-up, since a suspend may follow a resume before
                // this thread gets the mutex back.
                while (m_paused && !m_quit)
                    m_condition.wait(&m_mutex);
                m_waiting = false;
            }
            if (m_quit)
                break;
            // Set under the same lock as the pause check: a suspend either stops this pass from
            // starting, or waitUntilIdle finds it under way.
            m_passUnderWay = true;
        }
        // A standard exception costs only this pass; the flag below is still cleared, or
        // waitUntilIdle would run into its timeout.
        try {
            pass();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ServiceThread::process", __FILE__,
                                               __LINE__);
        }
        QMutexLocker locker(&m_mutex);
        m_passUnderWay = false;
        m_idle.wakeAll();
        // Quit and resume end the sleep early.
        if (!m_quit)
            m_condition.wait(&m_mutex, PASS_MS);
        if (m_quit)
            break;
    }
    emit finished();
}

void ServiceThread::pass()
{
    // The counted copy keeps the application alive until the pass ends.
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    CyclicOutputs &outputs = CyclicOutputs::installed();
    outputs.serviceStation(*application);
    const QSharedPointer<RunningRace> race = application->getRunningRace();
    if (!race)
        return;
    outputs.beforeAutomaticStart(*race);
    startDueAthlete(*race);
    outputs.afterAutomaticStart(*race);
}

void ServiceThread::startDueAthlete(RunningRace &race)
{
    // Held until the start is told to the program: closing the race waits.
    const ProgramHold program = race.program();
    StartingListsListModelEx *startingList = race.nextStartingListModel;
    if (!program || !program->startsDueAthletes() || !startingList)
        return;
    const auto entry = startingList->nextAutoStart();
    // Handed over before the checks, so the race also gets the null entry when no automatic start
    // is next.
    race.setSharedItem(entry);
    if (!entry)
        return;
    const boost::optional<qint64> planned =
        entry->getStartTime() ? boost::optional<qint64>(DateTime::qDateTimeToTicks(*entry->getStartTime()))
                              : entry->getAux();
    // With neither a start time nor Aux there is nothing to wait for. A start planned at tick 1000
    // is left alone at 999 and due from 1000 on.
    if (!planned || *planned > DateTime::getDateTime())
        return;
    if (!entry->getBibNumber() || !entry->getRun()) {
        // The entry stays due in later passes; remembering it keeps the warning from being logged
        // twice a second.
        if (entry != m_reportedEntry) {
            m_reportedEntry = entry;
            qCWarning(lcIntake) << "An automatic start without bib or run is due; it is skipped";
        }
        return;
    }
    EventsListModelEx *events = race.eventsModel;
    if (!events)
        return;
    const int bib = int(*entry->getBibNumber());
    const int run = int(*entry->getRun());
    // Started already (by hand, or by an earlier pass): the list moves on.
    if (events->findPrevious(QVariant(), bib, run, Vek3Enum::QSTART, EventsListModelEx::EventPtr(), 0, NOT_A_START_FLAGS)) {
        startingList->refreshNextAutoStart();
        return;
    }
    StartLightDrive::installed().confirmBib(race, unsigned(bib));
    EventsListModelEx::EventPtr stored;
    // Stores the planned time, not the current one: a start planned for 10:00:00.0 and noticed at
    // 10:00:00.4 is stored as 10:00:00.0, so the pass interval does not shift it.
    events->store(stored, QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)), bib, run, Vek3Enum::QSTART,
                  AUTO_START_PHYSICAL_CHANNEL, planned, boost::none, boost::none, boost::none, boost::none,
                  boost::none, AUTO_START_FLAGS);
    // Refused (the store told the operator): still due, tried again next
    // pass; the bib joins its group only once it started.
    if (!stored)
        return;
    program->dueAthleteStarted(bib, run);
    IntakeLines::installed().recordAutomaticStart(race, stored);
    startingList->refreshNextAutoStart();
    startingList->removeElement(bib, run);
    Utils::postMessage(START_WORKER_QUEUE, AUTO_START_MESSAGE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
