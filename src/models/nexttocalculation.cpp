// NextTosListModelEx: the requests, the worker that computes the next-to
// lists from the race file, its merge into the rows and the wait of getNextTo.

#include "models/nexttoslistmodelex.h"

#include "app/utils.h"
#include "database/dbsession.h"
#include "database/databasepool.h"
#include "entities/event.h"
#include "entities/nextto.h"
#include "entities/poenum.h"
#include "entities/race.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "database/poolwait.h"
#include "models/modelprogram.h"
#include "models/startinglistslistmodelex.h"
#include "orm/session.h"
#include "race/runningrace.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 START_LINE = Vek3Enum::QSTART;
constexpr qint64 STOP_LINE = Vek3Enum::QSTOP;
constexpr int ANY_LINE = Vek3Enum::QNO_LOGICAL_CHANNEL;
constexpr unsigned long WAIT_FOREVER = static_cast<unsigned long>(-1);
// A starting-list configuration reads a lap count of 65535 as this many.
constexpr int STARTING_LIST_LAPS = 20;
constexpr unsigned long GUI_WAIT_MS = 10;
// How often a wait for rows in flight looks at the stop request again.
constexpr unsigned long ROWS_WAIT_MS = 100;
// The worker writes the passed marks it kept once it has had nothing to do
// this long, or once this many wait.
constexpr unsigned long UNWRITTEN_MARKS_IDLE_MS = 100;
constexpr int UNWRITTEN_MARKS_BOUND = 64;
// A look-up that waits this long checks that a cycle is still coming.
constexpr std::chrono::seconds PUBLISHED_WAIT(5);
// How often a parked look-up looks at its caller's quit.
constexpr std::chrono::milliseconds QUIT_LOOK(20);

// The worker that asks was told to quit (its thread's interruption): its
// look-up gives up.
bool callerQuits()
{
    return QThread::currentThread()->isInterruptionRequested();
}

bool isPassed(const Entities::NextTo &entry)
{
    return !NextToAthleteIndex::isPending(entry);
}

// Bib, run and line: one expected passage.
using SlotKey = QPair<qint64, QPair<qint64, qint64>>;

SlotKey slotOf(const Entities::NextTo &entry)
{
    return qMakePair(qint64(entry.getBibNumber()), qMakePair(qint64(entry.getRun()), qint64(entry.getLogicalChannel())));
}

QSet<const Entities::NextTo *> entriesOf(const NextTosListModelEx::NextToList &list)
{
    QSet<const Entities::NextTo *> entries;
    for (const auto &entry : list)
        entries.insert(entry.data());
    return entries;
}

} // namespace

// --- requests

boost::optional<int> NextTosListModelEx::onlineConfiguration() const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program ? program->onlineConfiguration() : boost::none;
}

bool NextTosListModelEx::followsPartner() const
{
    return bool(onlineConfiguration());
}

bool NextTosListModelEx::isStartingListConfiguration() const
{
    const boost::optional<int> configuration = onlineConfiguration();
    return configuration && (*configuration == POEnum::AUTOSTORICHE || *configuration == POEnum::START_MODE);
}

bool NextTosListModelEx::computes() const
{
    return !followsPartner() || isStartingListConfiguration();
}

void NextTosListModelEx::requestLocked()
{
    m_upToDate = false;
    m_requested = true;
    m_requests.clear();
}

void NextTosListModelEx::Scope::widen(const Scope &other)
{
    lapsMayMove = lapsMayMove || other.lapsMayMove;
    if (full)
        return;
    if (other.full) {
        full = true;
        athletes.clear();
        return;
    }
    athletes.unite(other.athletes);
}

bool NextTosListModelEx::Scope::covers(const NextTo &entry) const
{
    return full || athletes.contains(qMakePair(qint64(entry.getBibNumber()), qint64(entry.getRun())));
}

bool NextTosListModelEx::refresh()
{
    Scope everything;
    everything.full = true;
    request(everything);
    return true;
}

void NextTosListModelEx::request(const Scope &scope)
{
    // A change made inside a transaction reaches the worker's connection only
    // with its commit: a cycle started before it would publish the old state
    // as up to date, and nothing would ask again.
    const bool deferred = Orm::Session::deferUntilClosed(this, [this] { requestDeferred(); });
    std::unique_lock<std::mutex> calc(m_calcMutex);
    if (deferred) {
        m_deferred[QThread::currentThreadId()].widen(scope);
        return;
    }
    if (m_stopRequested || !computes())
        return;
    m_pending.widen(scope);
    requestLocked();
    // Posted once the calc lock is let go: the woken worker takes that
    // lock first.
    calc.unlock();
    m_requests.wake();
}

void NextTosListModelEx::requestDeferred()
{
    Scope scope;
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        scope = m_deferred.take(QThread::currentThreadId());
    }
    request(scope);
}

NextTosListModelEx::Scope NextTosListModelEx::appendScope(const Entities::Event &event)
{
    Scope athlete;
    athlete.athletes.insert(qMakePair(qint64(event.getBibNumber()), qint64(event.getRun())));
    // Only a lap can raise the last lap; an appended event lowers nothing.
    athlete.lapsMayMove = event.getFlag() & EventBits::LAP_BIT_FLAG;
    return athlete;
}

void NextTosListModelEx::recreate()
{
    std::unique_lock<std::mutex> calc(m_calcMutex);
    if (m_stopRequested || !computes())
        return;
    m_upToDate = false;
    m_requested = true;
    m_pending.full = true;
    m_pending.athletes.clear();
    clear();
    m_requests.clear();
    m_requests.wake();
}

void NextTosListModelEx::closeThread()
{
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        m_stopRequested = true;
        m_upToDate = false;
        m_requests.clear();
        m_requests.wake();
        m_published.notify_all();
    }
    // The worker may wait on a blocking call into this thread.
    Dal_QxORM::waitServingEvents(m_worker);
}

void NextTosListModelEx::connectRace()
{
    if (m_eventsModel) {
        m_observedEvents = m_eventsModel;
        // An appended event asks for its athlete at once, on the writing
        // thread: a getNextTo after the write must see it, and the row's
        // dataChanged may come later.
        m_eventsModel->setAppendObserver(
            this, [this](int, const EventsListModelEx::EventPtr &event) { request(appendScope(*event)); });
        // An edit may move any athlete: a full cycle.
        connect(m_eventsModel, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    }
    if (!m_race)
        return;
    connect(m_race, &RunningRace::isForerunnerEnabledChanged, this, [this](bool enabled) {
        {
            std::unique_lock<std::mutex> calc(m_calcMutex);
            if (enabled == m_forerunnerMode)
                return;
            m_forerunnerMode = enabled;
        }
        refresh();
    });
    connect(m_race, &RunningRace::currentRunChanged, this, [this] {
        if (m_race->isInitialized() && !isStartingListConfiguration())
            refresh();
    });
}

quint64 NextTosListModelEx::publishedCycles() const
{
    std::unique_lock<std::mutex> calc(m_calcMutex);
    return m_publishedCount;
}

quint64 NextTosListModelEx::startedCycles() const
{
    std::unique_lock<std::mutex> calc(m_calcMutex);
    return m_cyclesStarted;
}

// --- the wait of getNextTo

NextTosListModelEx::NextToPtr NextTosListModelEx::getNextTo(const boost::optional<int> &logicalChannel, bool lapsOnly,
                                                            const boost::optional<int> &bibNumber,
                                                            const boost::optional<bool> &next)
{
    try {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        if (m_stopRequested)
            return NextToPtr();
        const bool pending = m_requested;
        if (pending || !m_upToDate) {
            // The answer must come from a cycle that saw every request made
            // before this call: the pending one, or the one that took the last.
            const bool running = !pending && m_lastPublishedCycle < m_cyclesStarted;
            const quint64 target = running ? m_cyclesStarted : m_cyclesStarted + 1;
            const auto waiting = m_waitTargets.insert(target);
            const bool onGuiThread = isModelThread();
            const auto settled = [this, target] {
                return m_stopRequested || m_lastPublishedCycle >= target || callerQuits();
            };
            while (!settled()) {
                if (!onGuiThread) {
                    // Asleep until the worker publishes the cycle, in
                    // slices, so that the caller's quit ends the wait.
                    const auto parkedUntil = std::chrono::steady_clock::now() + PUBLISHED_WAIT;
                    while (!settled() && std::chrono::steady_clock::now() < parkedUntil)
                        m_published.wait_for(calc, QUIT_LOOK);
                    if (!settled())
                        askAgainIfIdleLocked(target);
                    continue;
                }
                // The worker's blocking calls into this thread must run meanwhile.
                m_published.wait_for(calc, std::chrono::milliseconds(GUI_WAIT_MS));
                calc.unlock();
                Utils::processEvents(0);
                calc.lock();
            }
            m_waitTargets.erase(waiting);
            if (m_stopRequested || callerQuits())
                return NextToPtr();
        }
        // The rows of the published cycles are the model thread's own to
        // apply: there they are in before it answers.
        while (isModelThread() && !m_stopRequested && m_appliesDone < m_appliesPosted) {
            calc.unlock();
            Utils::processEvents(0);
            calc.lock();
            if (m_appliesDone < m_appliesPosted)
                m_applied.wait_for(calc, std::chrono::milliseconds(GUI_WAIT_MS));
        }
        if (m_stopRequested)
            return NextToPtr();
        // Passed in the rows is passed, written to the file or not yet. A
        // look-up on one line needs only that line's marks.
        const QVariantList passedMeanwhile = m_unwrittenMarks.keys(logicalChannel);
        QMutexLocker model(&mutex());
        return service().getNextTo(m_idRace, logicalChannel, lapsOnly, bibNumber, next, passedMeanwhile);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextTosListModelEx::getNextTo", __FILE__,
                                           __LINE__);
        return NextToPtr();
    }
}

void NextTosListModelEx::askAgainIfIdleLocked(quint64 target)
{
    // No cycle under way and none asked for: the wait would last until the
    // race closes, and the line would take no passage meanwhile.
    if (m_stopRequested || m_lastPublishedCycle >= target || m_lastPublishedCycle < m_cyclesStarted || m_requested)
        return;
    qWarning().noquote() << QStringLiteral("Next-to look-up waited for cycle %1 that no request will start: asked again")
                                .arg(target);
    requestLocked();
    m_requests.wake();
}

// --- the worker

template <class Work> void NextTosListModelEx::onGuiThread(Work &&work)
{
    if (isModelThread())
        work();
    else
        QMetaObject::invokeMethod(this, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

void NextTosListModelEx::applyOnGuiThread(std::function<void()> work, const Scope &concerned)
{
    if (isModelThread()) {
        work();
        return;
    }
    const auto count = [this, concerned](int step) {
        if (concerned.full) {
            m_wholeAppliesInFlight += step;
            return;
        }
        for (const Athlete &athlete : concerned.athletes) {
            int &inFlight = m_athletesInFlight[athlete];
            inFlight += step;
            if (inFlight == 0)
                m_athletesInFlight.remove(athlete);
        }
    };
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        ++m_appliesPosted;
        count(1);
    }
    m_applier.post([this, work = std::move(work), count] {
        work();
        std::unique_lock<std::mutex> calc(m_calcMutex);
        ++m_appliesDone;
        count(-1);
        m_applied.notify_all();
    });
}

bool NextTosListModelEx::rowsInFlightLocked(const Scope &scope) const
{
    if (m_wholeAppliesInFlight > 0 || (scope.full && m_appliesDone < m_appliesPosted))
        return true;
    for (const Athlete &athlete : scope.athletes) {
        if (m_athletesInFlight.contains(athlete))
            return true;
    }
    return false;
}

bool NextTosListModelEx::waitForRows(const Scope &scope)
{
    std::unique_lock<std::mutex> calc(m_calcMutex);
    while (!m_stopRequested && rowsInFlightLocked(scope))
        m_applied.wait_for(calc, std::chrono::milliseconds(ROWS_WAIT_MS));
    return !m_stopRequested;
}

bool NextTosListModelEx::mustAbortLocked() const
{
    if (m_stopRequested)
        return true;
    if (!m_requested)
        return false;
    // A newer request waits; the cycle still completes for a getNextTo that waits for it.
    return m_waitTargets.empty() || *m_waitTargets.begin() > m_cyclesStarted;
}

bool NextTosListModelEx::mustAbort() const
{
    std::unique_lock<std::mutex> calc(m_calcMutex);
    return mustAbortLocked();
}

void NextTosListModelEx::calcLists()
{
    Utils::setCurrentThreadName(QStringLiteral("CalcListThread"));
    for (;;) {
        {
            std::unique_lock<std::mutex> calc(m_calcMutex);
            if (m_stopRequested)
                break;
        }
        runCycle();
    }
    writeUnwrittenMarks();
    Dal_QxORM::removeDatabaseByThread();
}

void NextTosListModelEx::runCycle()
{
    const bool marksWait = !m_unwrittenMarks.isEmpty();
    const bool requested = m_requests.take(marksWait ? UNWRITTEN_MARKS_IDLE_MS : WAIT_FOREVER);
    if (!requested && marksWait) {
        writeUnwrittenMarks();
        return;
    }
    quint64 cycle = 0;
    Scope scope;
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        cycle = ++m_cyclesStarted;
        // This cycle takes every request made so far; their tokens still on
        // their way start a cycle with nothing to do.
        m_requested = false;
        m_requests.clear();
        if (mustAbortLocked())
            return;
        scope = std::exchange(m_pending, Scope());
    }
    // The cycle compares with the rows: the earlier cycles' rows of its
    // athletes come first. Others' rows still on their way only hide
    // entries that are about to be placed, so partialHolds may then widen a
    // cycle, never narrow one.
    if (!waitForRows(scope))
        return;
    try {
        NextToList fresh;
        Lines lines;
        bool computed = computeList(fresh, scope, lines);
        if (computed && !scope.full && !partialHolds(fresh, scope)) {
            scope.widen(Scope{true, {}});
            fresh.clear();
            computed = computeList(fresh, scope, lines);
        }
        if (computed && scope.full && !waitForRows(scope))
            return;
        if (!computed || mustAbort() || !merge(fresh, scope)) {
            // The newer request that stopped this cycle takes its work over.
            std::unique_lock<std::mutex> calc(m_calcMutex);
            m_pending.widen(scope);
            return;
        }
        m_cycleLines = lines;
    } catch (const std::exception &e) {
        m_cycleLines = boost::none;
        qCritical().noquote() << QStringLiteral("****Exception**** NextTosListModelEx::refresh(): %1, file %2 line %3")
                                     .arg(QString::fromLocal8Bit(e.what()), QFileInfo(QStringLiteral(__FILE__)).fileName())
                                     .arg(__LINE__);
    }
    publish(cycle);
    // Written after the publication: a line waiting for this cycle's answer
    // does not wait for the write.
    if (m_unwrittenMarks.size() >= UNWRITTEN_MARKS_BOUND)
        writeUnwrittenMarks();
}

NextTosListModelEx::NextToPtr NextTosListModelEx::newEntry(qint64 bibNumber, qint64 run, qint64 logicalChannel) const
{
    auto entry = NextToPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    entry->setidRace(m_race ? m_race->race() : Entities::EntityPtr<Entities::Race>());
    entry->setBibNumber(bibNumber);
    entry->setRun(run);
    entry->setLogicalChannel(logicalChannel);
    return entry;
}

bool NextTosListModelEx::computeList(NextToList &fresh, Scope &scope, Lines &lines)
{
    if (!m_eventsModel)
        return true;
    const bool startingList = isStartingListConfiguration();
    const boost::optional<int> run =
        startingList ? boost::optional<int>() : boost::optional<int>(int(m_race->currentRun()));
    // A group start moves every member with one event; a starting list is read whole.
    if (startingList || m_race->isGroupMode() || !m_cycleLines || m_cycleLines->run != run)
        scope.widen(Scope{true, {}, true});
    // The last lap is a scan of the race's events: read only when it may have moved.
    int lastLap = scope.full || scope.lapsMayMove ? m_eventsModel->getMaxLapNumber(run ? QVariant(*run) : QVariant())
                                                  : m_cycleLines->lastLap;
    const int step = startingList ? 2 : 1;
    if (startingList && lastLap == int(Vek3Enum::QSTOP))
        lastLap = STARTING_LIST_LAPS;
    lines = Lines{run, lastLap};
    if (!scope.full && lastLap != m_cycleLines->lastLap)
        scope.widen(Scope{true, {}, true});

    if (onlineConfiguration() == int(POEnum::AUTOSTORICHE))
        emit passagesCountChanged(m_eventsModel->getNumberOfPassages(0, ANY_LINE),
                                  m_eventsModel->getLastNumberInTubes(), m_eventsModel->getLastTubeNumber());

    if (scope.full && startingList) {
        // The race's list is the GUI thread's: looked up, refreshed and read
        // there, so that a list replaced or deleted meanwhile is never reached.
        Entities::EntityList<Entities::StartingList> items;
        onGuiThread([this, &items] {
            if (StartingListsListModelEx *startingLists = m_race ? m_race->startingListModel : nullptr) {
                startingLists->refresh();
                items = startingLists->getStartingLists();
            }
        });
        for (const auto &item : items) {
            if (mustAbort())
                return false;
            if (!item || !item->getBibNumber() || !item->getRun())
                continue;
            const NextToPtr entry = newEntry(*item->getBibNumber(), *item->getRun(), START_LINE);
            entry->setFlag(boost::optional<qint64>(0));
            fresh.append(entry);
        }
        if (mustAbort())
            return false;
    }

    const auto appendPassages = [&](const EventsListModelEx::EventList &events, qint64 line) {
        for (const auto &event : events) {
            if (mustAbort())
                return false;
            if (event->getBibNumber() == 0 || event->getRun() == 0)
                continue;
            const NextToPtr entry = newEntry(event->getBibNumber(), event->getRun(), line);
            entry->setidEvent(event);
            entry->setTicks(event->getTicks());
            entry->setFlag(boost::optional<qint64>(event->getFlag() & FORERUNNER_BIT));
            fresh.append(entry);
        }
        return true;
    };
    const auto appendLines = [&](const boost::optional<int> &bibNumber) {
        for (unsigned line = unsigned(step); line <= unsigned(lastLap + step); line += unsigned(step)) {
            if (mustAbort())
                return false;
            if (!appendPassages(m_eventsModel->listFromDatabase(1, run, int(line), step, bibNumber), line))
                return false;
        }
        if (!followsPartner()) {
            if (mustAbort())
                return false;
            if (!appendPassages(m_eventsModel->listFromDatabase(1, run, boost::none, boost::none, bibNumber),
                                STOP_LINE))
                return false;
        }
        return true;
    };
    if (scope.full)
        return appendLines(boost::none);
    QSet<qint64> bibs;
    for (const Athlete &athlete : qAsConst(scope.athletes)) {
        // Another run's passages are in no line of this one.
        if (athlete.first != 0 && (!run || athlete.second == *run))
            bibs.insert(athlete.first);
    }
    for (const qint64 bib : qAsConst(bibs)) {
        if (!appendLines(int(bib)))
            return false;
    }
    return true;
}

bool NextTosListModelEx::partialHolds(const NextToList &fresh, const Scope &scope) const
{
    // Another athlete still expected keeps the lists; with only passed
    // entries of others, the lists stay while scope's athletes are expected.
    QMutexLocker model(&mutex());
    if (m_athletes.anyPendingBeside(scope.athletes))
        return true;
    const bool others = rows().size() > m_athletes.entriesOf(scope.athletes).size();
    return others && !fresh.isEmpty();
}

void NextTosListModelEx::markChanged(qint64 logicalChannel)
{
    std::unique_lock<std::mutex> calc(m_calcMutex);
    m_entryChanged = true;
    if (logicalChannel == STOP_LINE)
        m_stopEntryChanged = true;
    else
        m_lapEntryChanged = true;
}

NextTosListModelEx::NextToList NextTosListModelEx::inListOrder(const NextToList &entries) const
{
    if (entries.size() < 2)
        return entries;
    // The row pointers only: no entry object is read.
    NextToList ordered;
    ordered.reserve(entries.size());
    const NextToList &list = rows();
    for (int row = 0; row < list.size() && ordered.size() < entries.size(); ++row) {
        const NextTo *at = list.at(row).data();
        for (const NextToPtr &entry : entries) {
            if (entry.data() == at) {
                ordered.append(entry);
                break;
            }
        }
    }
    return ordered;
}

bool NextTosListModelEx::writeChanges(const NextToList &passed, const QVector<QPair<NextToPtr, NextToPtr>> &replaced,
                                      NextToList &stored, NextToList &gone)
{
    QVector<UnwrittenMarks::Mark> marks;
    {
        QMutexLocker model(&mutex());
        for (const NextToPtr &entry : passed) {
            marks.append({entry, entry->getFlag()});
            entry->setFlag(boost::optional<qint64>(entry->getFlag().value_or(0) | PASSED_BIT));
        }
    }
    if (replaced.isEmpty()) {
        m_unwrittenMarks.keep(marks);
        return true;
    }
    try {
        Biz::NextTosBiz store;
        Dal_QxORM::DbSession session;
        // An event deleted since the cycle read it took its rows along: its
        // entries are neither written nor placed, and their rows leave the
        // list. Asked inside the transaction, so no delete comes between.
        NextToList involved = passed;
        for (const auto &change : replaced) {
            if (change.first)
                involved.append(change.first);
            involved.append(change.second);
        }
        gone = store.withEventGone(involved);
        const QSet<const NextTo *> goneEntries = entriesOf(gone);
        NextToList stillPassed;
        for (const NextToPtr &entry : passed) {
            if (!goneEntries.contains(entry.data()))
                stillPassed.append(entry);
        }
        store.writeFlags(stillPassed);
        for (const auto &change : replaced) {
            if (change.first && !goneEntries.contains(change.first.data()))
                store.remove(change.first);
            if (goneEntries.contains(change.second.data())) {
                stored.append(NextToPtr());
                continue;
            }
            // Placed and inserted in this transaction, which a failure rolls
            // back whole: a savepoint of their own (addAtRowIndex) would only
            // add two statements per entry.
            store.setRowIndex(m_idRace, change.second);
            stored.append(store.add(change.second));
        }
        session.commit();
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextTosListModelEx::merge", __FILE__,
                                           __LINE__);
    }
    // Rolled back: the rows keep what the race file holds.
    stored.clear();
    gone.clear();
    takeBack(marks);
    return false;
}

void NextTosListModelEx::takeBack(const QVector<UnwrittenMarks::Mark> &marks)
{
    QMutexLocker model(&mutex());
    // Latest first: an entry marked twice gets its first flag back.
    for (auto mark = marks.crbegin(); mark != marks.crend(); ++mark)
        mark->entry->setFlag(mark->before);
}

void NextTosListModelEx::writeUnwrittenMarks()
{
    QVector<UnwrittenMarks::Mark> refused;
    NextToList gone;
    if (m_unwrittenMarks.write(refused, gone)) {
        if (gone.isEmpty())
            return;
        {
            std::unique_lock<std::mutex> calc(m_calcMutex);
            if (m_stopRequested)
                return;
        }
        // Their rows went with their events.
        applyOnGuiThread(
            [this, gone] {
                for (const NextToPtr &entry : gone)
                    dropRow(entry);
            },
            Scope{true, {}});
        return;
    }
    takeBack(refused);
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        if (m_stopRequested)
            return;
    }
    // As a refused cycle's: the next cycle waits for the reload.
    applyOnGuiThread([this] { updateListInternal(); }, Scope{true, {}});
}

bool NextTosListModelEx::merge(const NextToList &fresh, const Scope &scope)
{
    // A partial cycle looks at its athletes' rows only, in list order (the
    // first of two rows for one passage is the one kept).
    NextToList current;
    {
        QMutexLocker model(&mutex());
        current = scope.full ? rows() : inListOrder(m_athletes.entriesOf(scope.athletes));
    }
    if (scope.full && fresh.isEmpty()) {
        if (!current.isEmpty()) {
            {
                std::unique_lock<std::mutex> calc(m_calcMutex);
                m_entryChanged = m_lapEntryChanged = m_stopEntryChanged = true;
            }
            onGuiThread([this] { clear(); });
        }
        return true;
    }

    // Slots by key: with thousands of athletes on course a cycle must not
    // search the list, or ask the race file, once per entry.
    QSet<SlotKey> expected;
    expected.reserve(fresh.size());
    for (const NextToPtr &made : fresh) {
        if (!isPassed(*made))
            expected.insert(slotOf(*made));
    }
    // The rows still expected, by slot, as the race file holds them.
    QHash<SlotKey, NextToPtr> open;
    NextToList passed;
    bool anyKept = false;
    for (const NextToPtr &entry : current) {
        if (mustAbort())
            return false;
        if (!scope.covers(*entry))
            continue;
        if (isPassed(*entry)) {
            anyKept = true;
            continue;
        }
        const SlotKey slot = slotOf(*entry);
        if (expected.contains(slot)) {
            anyKept = true;
            if (!open.contains(slot))
                open.insert(slot, entry);
            continue;
        }
        // No longer expected there: the row stays, marked passed.
        passed.append(entry);
    }
    const bool clearFirst = scope.full && !anyKept && !current.isEmpty();
    if (clearFirst)
        open.clear();

    // Each new entry with the row it replaces (null for none).
    QVector<QPair<NextToPtr, NextToPtr>> replaced;
    for (const NextToPtr &entry : fresh) {
        if (mustAbort())
            return false;
        const SlotKey slot = slotOf(*entry);
        const NextToPtr stored = open.value(slot);
        if (stored && stored->getTicks() == entry->getTicks())
            continue;
        replaced.append(qMakePair(stored, entry));
        if (isPassed(*entry))
            open.remove(slot);
        else
            open.insert(slot, entry);
    }
    if (mustAbort())
        return false;
    if (passed.isEmpty() && replaced.isEmpty() && !clearFirst)
        return true;

    if (clearFirst) {
        // Everything goes: one call into the model's thread and one transaction.
        onGuiThread([&] {
            try {
                Dal_QxORM::DbSession session;
                NextToList made;
                for (const auto &change : qAsConst(replaced))
                    made.append(change.second);
                // The entries of an event deleted since the cycle read it.
                const QSet<const NextTo *> gone = entriesOf(Biz::NextTosBiz().withEventGone(made));
                clear();
                for (const NextToPtr &entry : qAsConst(made)) {
                    if (!gone.contains(entry.data()))
                        add(entry);
                }
                session.commit();
            } catch (const std::exception &e) {
                Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextTosListModelEx::merge", __FILE__,
                                                   __LINE__);
                // Rolled back: the rows as the race file holds them again.
                updateListInternal();
            }
        });
    } else {
        // The race file is written here, in one transaction, and the model's
        // thread only moves the rows: a finish among thousands should not
        // keep the GUI thread in the file. A waiting getNextTo reads the file,
        // so the cycle is published without waiting for a busy GUI thread.
        NextToList stored;
        NextToList gone;
        const bool written = writeChanges(passed, replaced, stored, gone);
        applyOnGuiThread([this, written, passed, replaced, stored, gone] {
            if (!written) {
                updateListInternal();
                return;
            }
            for (const NextToPtr &entry : gone)
                dropRow(entry);
            for (const NextToPtr &entry : qAsConst(passed)) {
                const int row = Biz::NextTosListModel::indexOf(entry);
                if (row >= 0)
                    emit dataChanged(index(row), index(row));
            }
            for (int i = 0; i < replaced.size(); ++i) {
                if (replaced.at(i).first)
                    dropRow(replaced.at(i).first);
                if (stored.at(i))
                    placeRow(stored.at(i));
            }
        }, scope);
    }
    for (const NextToPtr &entry : qAsConst(passed))
        markChanged(entry->getLogicalChannel());
    for (const auto &change : qAsConst(replaced))
        markChanged(change.second->getLogicalChannel());
    return true;
}

void NextTosListModelEx::publish(quint64 cycle)
{
    bool entryChanged = false;
    bool lapEntryChanged = false;
    bool stopEntryChanged = false;
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        if (mustAbortLocked())
            return;
        m_upToDate = !m_requested;
        std::swap(entryChanged, m_entryChanged);
        std::swap(lapEntryChanged, m_lapEntryChanged);
        std::swap(stopEntryChanged, m_stopEntryChanged);
    }
    // Emitted without the calc lock, so that a receiver may ask for a new
    // computation. Rows still on their way to the model's thread come first:
    // the signals follow them there, and a waiting getNextTo, which reads the
    // race file, need not wait for them.
    const auto announce = [this, entryChanged, lapEntryChanged, stopEntryChanged] {
        if (entryChanged)
            emit isNextToCompletedChanged();
        if (lapEntryChanged)
            emit isNextToLapChanged();
        if (stopEntryChanged)
            emit isNextToStopChanged();
    };
    bool rowsOnTheirWay = false;
    {
        std::unique_lock<std::mutex> calc(m_calcMutex);
        rowsOnTheirWay = m_appliesDone < m_appliesPosted;
    }
    if (rowsOnTheirWay && (entryChanged || lapEntryChanged || stopEntryChanged))
        QMetaObject::invokeMethod(this, announce, Qt::QueuedConnection);
    else
        announce();
    std::unique_lock<std::mutex> calc(m_calcMutex);
    m_lastPublishedCycle = cycle;
    ++m_publishedCount;
    m_published.notify_all();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
