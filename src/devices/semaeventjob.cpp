// The generated start: at the start signal (the step with time 0) the light
// itself stores the competitor's start at the sequence base, as if the line
// had been crossed at the signal, or hands it to the program's start buffer.
// One job per applied step runs on the global pool ("SemaEventThread"); it
// reads only the snapshot the tick took, and runs one at a time with the
// start check.

#include "devices/sema.h"

#include "app/application.h"
#include "app/utils.h"
#include "database/databasepool.h"
#include "devices/deviceslogging.h"
#include "devices/semaconstants.h"
#include "devices/startprogram.h"
#include "entities/event.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "devices/semaonlinestart.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <chrono>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SemaConstants;
using namespace EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr int START_BUFFER = 0;
constexpr int LAP_BUFFER = 2;
constexpr int STOP_WORKER_QUEUE = 2;
constexpr int END_MESSAGE = 5;
constexpr qint64 GENERATED_PHYSICAL_CHANNEL = 9;
constexpr qint64 GENERATED_AFTER_START = GENERATED_START | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
constexpr int JOB_WAIT_SLICE_MS = 5;

EventPtr newStartEvent(qint64 base, qint64 logicalChannel)
{
    auto event = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    event->setTicks(boost::optional<qint64>(base));
    event->setPhysicalChannel(GENERATED_PHYSICAL_CHANNEL);
    event->setLogicalChannel(logicalChannel);
    return event;
}

// Into the program's buffer n like an input: journaled first, so a crash
// before the program takes it loses nothing. The pool thread keeps no
// journal store after its job.
void handToProgram(int n, EventPtr event)
{
    RawEventsListModel::journalOutsideEvent(event, false);
    RawEventsListModel::pushEventSafe(n, event);
}

// The bib's latest valid start in the run: whether he started at this signal
// is his last start's to tell, not an earlier one left valid.
EventPtr findStart(EventsListModelEx &events, RunningRace *race, const boost::optional<unsigned> &bib, int run)
{
    if (!bib)
        return {};
    EventInfo info;
    events.initSearch(info, true);
    info.bibNumber = *bib;
    info.run = quint32(run);
    info.logicalChannel = 0;
    info.requiredFlags = START_BIT_FLAG;
    info.excludedFlags = startSearchExclusion(race);
    return events.findNext(info, false);
}

void skipOlder(EventsListModelEx &events, EventPtr older)
{
    if (!older)
        return;
    EventsListModelEx::EventChange change;
    change.setMask = SKIPPED_FLAG | SKIPPED_LAP_FLAG;
    events.modifyEvent(older, change);
}

void outputStored(const EventPtr &stored, char reason, bool special, uint kind, uint options)
{
    Application *app = applicationPointer.data();
    if (!app || !stored)
        return;
    if (Serial *serial = app->serial()) {
        if (special)
            serial->serialOutSpecialEvent(stored, reason);
        else
            serial->serialOutEvent(true, true, stored, reason, false);
    }
    if (Printer *printer = app->printer())
        printer->printEvent(stored, kind, options);
}

} // namespace

void Sema::startGeneratedStartJob(bool firstPass, int step)
{
    GeneratedStartSnapshot snapshot;
    snapshot.firstPass = firstPass;
    snapshot.step = stepAt(step);
    if (step > 0)
        snapshot.previous = stepAt(step - 1);
    snapshot.generate = isGenerateStart;
    snapshot.base = m_base ? *m_base : 0;
    snapshot.bib = m_nextBib;
    snapshot.run = m_nextRun;
    {
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        ++m_pendingJobs;
    }
    QThreadPool::globalInstance()->start([this, snapshot] {
        runGeneratedStartJob(snapshot);
        emit generatedStartHandled();
        std::lock_guard<std::mutex> lock(m_jobsMutex);
        if (--m_pendingJobs == 0)
            m_jobsDone.notify_all();
    });
}

void Sema::waitForGeneratedStarts()
{
    // A job's store may wait for the GUI thread: there the wait keeps its
    // events going, never holding the lock across them.
    const bool guiThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    std::unique_lock<std::mutex> lock(m_jobsMutex);
    while (m_pendingJobs != 0) {
        if (!guiThread) {
            m_jobsDone.wait(lock);
            continue;
        }
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents, JOB_WAIT_SLICE_MS);
        lock.lock();
        m_jobsDone.wait_for(lock, std::chrono::milliseconds(JOB_WAIT_SLICE_MS));
    }
}

void Sema::runGeneratedStartJob(const GeneratedStartSnapshot &snapshot)
{
    Utils::setCurrentThreadName(QStringLiteral("SemaEventThread"));
    // A failure loses this start only: it is logged, and the pool thread's
    // connection goes as on every other way out.
    try {
        generateStart(snapshot);
    } catch (const std::exception &error) {
        qCCritical(lcDevices).noquote() << QStringLiteral("Generated start not stored: %1").arg(error.what());
    } catch (...) {
        qCCritical(lcDevices) << "Generated start not stored";
    }
    Dal_QxORM::removeDatabaseByThread();
}

void Sema::generateStart(const GeneratedStartSnapshot &snapshot)
{
    if (!m_race || !snapshot.firstPass || !snapshot.step || snapshot.step->time != 0)
        return;
    if ((snapshot.previous && snapshot.previous->time == 0) || !snapshot.generate)
        return;
    const StartProgram &answers = StartProgram::of(m_race);
    const bool singleStart = answers.startsFromList();
    // A single start without a bib still generates: the start worker numbers
    // the start it takes from its buffer.
    if (singleStart && !snapshot.run)
        return;
    EventsListModelEx *events = m_race->eventsModel;
    if (!events)
        return;
    const ProgramHold program = m_race->program();
    const bool onlineStartMode = isOnlineStartMode(program);
    // Without a run of his own the competitor starts in the race's run.
    const int run = snapshot.run ? *snapshot.run : int(m_race->currentRun());
    const qint64 base = snapshot.base;

    std::lock_guard<std::mutex> oneAtATime(m_generationMutex);
    EventPtr event = newStartEvent(base, 0);
    const EventPtr found = findStart(*events, m_race, snapshot.bib, run);
    bool started = found && found->getTicks() && *found->getTicks() >= base;
    if (answers.generatesOnlyInStartMode() && !onlineStartMode)
        started = false;
    else if (snapshot.bib && m_earlyStart && m_earlyStart->bib == *snapshot.bib && m_earlyStart->run == run
             && m_earlyStart->base == base)
        started = true;
    m_earlyStart = boost::none;

    if (started) {
        outputStored(events->storeEvent(int(*snapshot.bib), event, run, GENERATED_AFTER_START), 'S', false, 6, 1);
    } else if (onlineStartMode) {
        if (Application *app = applicationPointer.data()) {
            if (Printer *printer = app->printer())
                printer->printText(1, 2, QString::fromLatin1(START_SEPARATOR), false);
        }
        skipOlder(*events, found);
        const int bib = snapshot.bib ? int(*snapshot.bib) : 0;
        outputStored(events->storeEvent(bib, event, run, GENERATED_START), '0', true, 10, 0);
    } else if (!snapshot.bib || !singleStart) {
        handToProgram(START_BUFFER, event);
    } else {
        skipOlder(*events, found);
        {
            // The crossing that follows is judged for this competitor.
            Lock lock(sequenceMutex);
            if (m_nextBib == snapshot.bib)
                m_bibFrozen = true;
        }
        if (program)
            program->generatedStartStored(int(*snapshot.bib), run);
        outputStored(events->storeEvent(int(*snapshot.bib), event, run, GENERATED_START), '0', true, 10, 0);
        Utils::postMessage(STOP_WORKER_QUEUE, END_MESSAGE);
    }

    TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    if (!lanes || !lanes->startsLanesApart() || lanes->laneBib(1) == 0)
        return;
    const unsigned laneBib = unsigned(lanes->laneBib(1));
    const int laneRun = lanes->laneRun(1);
    // Lane 1's start is an event of its own, never the one above changed.
    EventPtr laneStart = newStartEvent(base, 0);
    if (!findStart(*events, m_race, laneBib, laneRun)) {
        laneStart->setLogicalChannel(1);
        handToProgram(LAP_BUFFER, laneStart);
    } else {
        outputStored(events->storeEvent(int(laneBib), laneStart, laneRun, SKIPPED_START), 'S', false, 6, 1);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
