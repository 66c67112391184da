/*
 * Wires the show-jumping worker to its form, program and race, and keeps its life, its status and
 * the texts it shows. Pausing and quitting set the gate first and then post to the queue, so that
 * a worker waiting there wakes and sees the change. setStatus announces and saves a new state,
 * while a recalled race gets its state back from saved values and stored events. The show
 * functions other than showRank pass their text through holdText, which drops repeats under
 * textMutex before a signal goes out. The start events have a mutex of their own, eventsMutex.
 */
#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/programpause.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

// requeueEarlierEvent waits this long after switching the timing off and before its F1 action.
constexpr unsigned long EARLIER_START_WAIT_MS = 100;
// Format bits that showTime combines with the precision of the time shown.
constexpr uint RUNNING_FORMAT = 0x2060;

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

} // namespace

ShowJumpingThread::ShowJumpingThread(PrgShowJumping *program, QObject *form, QObject *parent)
    : QObject(parent)
    , keyControl(std::make_unique<KeyControl>())
{
    // The gate is closed before the first signal is connected, so the worker begins paused until
    // resumeWorker opens it.
    gate.suspend();
    connectSignals(program, form);
    if (Application *app = applicationPointer.data())
        connections.append(
            connect(app, &Application::eventReceived, this, &ShowJumpingThread::eventReceived, Qt::DirectConnection));
    // Both connections are direct, so the slots run in the thread that emits. A queued call would
    // wait for the event loop of the worker's thread, which does not turn while the worker blocks
    // on its queue.
    connections.append(connect(this, &ShowJumpingThread::quit, this, &ShowJumpingThread::quitHandler,
                               Qt::DirectConnection));
}

ShowJumpingThread::~ShowJumpingThread()
{
    // The connections are cut here, while the members still exist. QObject's own destructor would
    // cut them only after the members are gone, and a direct call from another thread could arrive
    // in between.
    qDebug().noquote() << framed("~ShowJumpingThread");
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        QObject::disconnect(connection);
}

void ShowJumpingThread::connectSignals(PrgShowJumping *owner, QObject *page)
{
    // Owner and page may each be null; the parts that need them are then left out. The race's
    // models and devices are taken over before restoreCurrentValues and the first show calls
    // below, which use runningRace.
    program = owner;
    form = page;
    runningRace = owner ? owner->race() : nullptr;
    if (runningRace) {
        eventsModel = runningRace->eventsModel;
        runningDisplayboard = runningRace->displayboard;
        startLight = runningRace->sema;
        rankingsModel = runningRace->rankingModel;
        serial = runningRace->serial;
        printer = runningRace->printer;
    }
    if (Application *app = applicationPointer.data())
        cyclicHandler = app->cyclicHandler();
    if (page) {
        bibNumberField = page->findChild<QObject *>(QStringLiteral("txtBibNumber"));
        runField = page->findChild<QObject *>(QStringLiteral("txtRun"));
        timeField = page->findChild<QObject *>(QStringLiteral("txtTime"));
        // The fields are known only as QObject, so the connection goes by signal name and is made
        // only where the field has such a signal. Queued delivery runs the slot later, in the
        // event loop of this object's thread.
        const struct
        {
            QObject *field;
            const char *slot;
        } focus[] = {{bibNumberField, SLOT(onBibNumberCheckFocus())},
                     {runField, SLOT(onRunCheckFocus())},
                     {timeField, SLOT(onTimeCheckFocus())}};
        for (const auto &entry : focus)
            if (entry.field && entry.field->metaObject()->indexOfSignal("checkFocus()") >= 0)
                connections.append(connect(entry.field, SIGNAL(checkFocus()), this, entry.slot, Qt::QueuedConnection));
        const struct
        {
            const char *signal;
            const char *slot;
        } links[] = {
            {SIGNAL(keyPressed(int, int)), SLOT(onKeyPressed(int, int))},
            {SIGNAL(addPenalty(double, bool)), SLOT(onAddPenalty(double, bool))},
            {SIGNAL(addTimeCorrection(int, bool)), SLOT(onAddTimeCorrection(int, bool))},
            {SIGNAL(nextItemSelected(int, int, int)), SLOT(onNextItemSelected(int, int, int))},
            {SIGNAL(memoSetPenalty(int, double)), SLOT(onMemoSetPenalty(int, double))},
            {SIGNAL(memoSetTimeCorrection(int, int)), SLOT(onMemoSetTimeCorrection(int, int))},
        };
        // SIGNAL puts a code character in front of the signature, which the + 1 skips.
        // normalizedSignature then removes the spaces, so "keyPressed(int, int)" is looked up as
        // "keyPressed(int,int)". Signals the page does not have are passed over.
        for (const auto &link : links)
            if (page->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(link.signal + 1).constData()) >= 0)
                connections.append(connect(page, link.signal, this, link.slot));
    }
    // These connections join signal to signal. The two for the time are queued even within one
    // thread, so showTime does not wait for their receivers; the others run directly or queued,
    // depending on the threads.
    if (owner) {
        connections << connect(this, &ShowJumpingThread::timeChanged, owner, &PrgShowJumping::timeChanged,
                               Qt::QueuedConnection)
                    << connect(this, &ShowJumpingThread::timeVisibleChanged, owner,
                               &PrgShowJumping::timeVisibleChanged, Qt::QueuedConnection)
                    << connect(this, &ShowJumpingThread::runChanged, owner, &PrgShowJumping::runChanged)
                    << connect(this, &ShowJumpingThread::bibNumberChanged, owner, &PrgShowJumping::bibNumberChanged)
                    << connect(this, &ShowJumpingThread::phaseChanged, owner, &PrgShowJumping::phaseChanged)
                    << connect(this, &ShowJumpingThread::penaltyChanged, owner, &PrgShowJumping::penaltyChanged)
                    << connect(this, &ShowJumpingThread::timeCorrectionChanged, owner,
                               &PrgShowJumping::timeCorrectionChanged)
                    << connect(this, &ShowJumpingThread::setPenaltyChanged, owner, &PrgShowJumping::setPenaltyChanged)
                    << connect(this, &ShowJumpingThread::runnerStatusChanged, owner,
                               &PrgShowJumping::runnerStatusChanged)
                    << connect(this, &ShowJumpingThread::maxTimeChanged, owner, &PrgShowJumping::maxTimeChanged)
                    << connect(this, &ShowJumpingThread::rankChanged, owner, &PrgShowJumping::rankChanged)
                    << connect(this, &ShowJumpingThread::uiStatusChanged, owner, &PrgShowJumping::uiStatusChanged)
                    << connect(this, &ShowJumpingThread::statusChanged, owner, &PrgShowJumping::statusChanged)
                    << connect(this, &ShowJumpingThread::uiStatusRefresh, owner, &PrgShowJumping::uiStatusRefresh);
    }
    // Restored before the displays are blanked below, because restoreCurrentValues changes the
    // fields without showing them.
    if (runningRace && runningRace->isNewRace() == Vek3Enum::RECALLED_RACE)
        restoreCurrentValues();
    // The loaded settings reach the rankings as their setters would pass them.
    if (owner && rankingsModel)
        rankingsModel->maxRankingRows = owner->maxNumberInRank;
    if (owner && runningRace)
        runningRace->rankingPenaltyFlag = !owner->isSubtractPenaltyIfMaxTime;
    // On a first call the held texts are still null, so each blank is sent and the form starts
    // empty.
    showTime(boost::none);
    showRun(boost::none, false);
    showBibNumber(boost::none, false);
    showPhase(boost::none);
    showPenalty(boost::none);
    showTimeCorrection(boost::none);
    showSetPenalty(boost::none);
    emit runnerStatusChanged(QString());
    emit maxTimeChanged(QString());
    emit rankChanged(QString());
}

// --- life

void ShowJumpingThread::process()
{
    qDebug().noquote() << framed("ShowJumpingThread process");
    // The worker's whole run takes place inside this call; finished goes out only once it has
    // returned.
    crnShowJumping();
    emit finished();
}

void ShowJumpingThread::pauseWorker()
{
    // The gate closes before the message is posted. In the other order the worker could wake, find
    // the gate open and wait on the queue again.
    gate.suspend();
    Utils::postMessage(QUEUE, WAKE_ONLY, QVariant(), QVariant());
}

void ShowJumpingThread::resumeWorker()
{
    gate.resume();
}

bool ShowJumpingThread::isKeyEntryWaiting() const
{
    return keyControl->isBusy();
}

void ShowJumpingThread::quitHandler()
{
    // The quit request comes before the three wake-ups, so whichever wait ends first, the worker
    // finds the request already made.
    gate.requestQuit();
    // Ends a typed entry the worker waits on, and every later one.
    keyControl->close();
    // Ends an operator box the worker waits on (it waits in an event loop of
    // its thread); a worker without a thread of its own leaves the GUI alone.
    QThread *own = thread();
    const QCoreApplication *instance = QCoreApplication::instance();
    if (instance && own != instance->thread())
        own->quit();
    Utils::postMessage(QUEUE, WAKE_ONLY, QVariant(), QVariant());
}

void ShowJumpingThread::eventReceived()
{
    // Only posts a message, because this runs in the thread that announced the event; the worker
    // takes the event up in its own.
    Utils::postMessage(QUEUE, EVENT_MESSAGE, QVariant(), QVariant());
}

void ShowJumpingThread::timeOutTimer()
{
    showTime(boost::none);
    showBibNumber(boost::none, false);
}

// --- state

void ShowJumpingThread::saveStatus() const
{
    // The status is saved as its number, and restoreCurrentValues reads it back under the same
    // key. Renumbering SJEnum would change what already saved races mean.
    if (runningRace)
        runningRace->saveValue(QStringLiteral("CurrentStatus"), QString::number(status.load()));
}

// An unchanged status is neither announced nor saved unless force is set. Without notify only the
// value in memory changes, and notifiedStatus keeps the last status that was announced.
void ShowJumpingThread::setStatus(int newStatus, bool notify, bool force)
{
    if (newStatus == status && !force)
        return;
    status = newStatus;
    if (!notify)
        return;
    emit statusChanged(SJEnum::Status(newStatus));
    notifiedStatus = newStatus;
    // Posted after status has its new value, so a worker woken by it already reads the new state.
    Utils::postMessage(QUEUE, WAKE_ONLY, QVariant(), QVariant());
    saveStatus();
}

namespace {

// AUX_BIT marks a start stored ahead by a countdown, or a stop that is an interruption. A null
// event is neither marked nor unmarked, so the two tests are not opposites.
bool marked(const ShowJumpingThread::EventPtr &event)
{
    return event && (event->getFlag() & AUX_BIT);
}

bool unmarked(const ShowJumpingThread::EventPtr &event)
{
    return event && !(event->getFlag() & AUX_BIT);
}

} // namespace

ShowJumpingThread::StoredRun ShowJumpingThread::storedRunEvents()
{
    StoredRun found;
    if (!runningRace || !eventsModel)
        return found;
    const int run = int(runningRace->currentRun());
    // Both phases are searched, whichever one is running. With the run at FIRST_PHASE_LAST_RUN +
    // 2, the first phase is run 2 and the second is FIRST_PHASE_LAST_RUN + 2.
    found.phase1Run = run > FIRST_PHASE_LAST_RUN ? run - FIRST_PHASE_LAST_RUN : run;
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = quint32(bibNumber.load());
    info.excludedFlags = SPEED | ANNULLED;
    const auto collect = [&](int phaseRun) {
        PhaseEvents phase;
        info.run = quint32(phaseRun);
        // A later match replaces an earlier one of the same channel, so the phase keeps the last
        // countdown, start and stop. found.last takes a match on other channels too.
        for (EventPtr event = eventsModel->findNext(info, false); event;) {
            found.last = event;
            const qint64 channel = event->getLogicalChannel();
            if (channel == COUNTDOWN_CHANNEL)
                phase.countdown = event;
            else if (channel == START_CHANNEL)
                phase.start = event;
            else if (channel == STOP_CHANNEL)
                phase.stop = event;
            // The search has to step past the event just found, or findNext would return it again;
            // no event after it ends the loop.
            info.current = eventsModel->move(event, 1);
            info.stop = eventsModel->getLast();
            if (!info.current)
                break;
            event = eventsModel->findNext(info, false);
        }
        // The second phase's search starts again from the first event.
        eventsModel->positionSearch(info, false);
        return phase;
    };
    // The second phase is collected last, so found.last is its last event whenever it has one.
    found.first = collect(found.phase1Run);
    found.second = collect(found.phase1Run + FIRST_PHASE_LAST_RUN);
    return found;
}

// Tests the stages from the latest back to the earliest, since a run that got further still holds
// the events of the stages before. A countdown under way, for example, has a countdown and a
// marked start: the start fails the unmarked test and the result is COUNTDOWN.
int ShowJumpingThread::statusOfStoredRun(const StoredRun &found, int unchanged) const
{
    const PhaseEvents &first = found.first;
    const PhaseEvents &second = found.second;
    const bool twoPhases = program && program->isTwoPhases(0);
    if (second.stop)
        return unmarked(second.stop) ? SJEnum::HORSE_ARRIVED
            : unmarked(second.start) ? SJEnum::RUNNING_STOPPED
                                     : SJEnum::COUNTDOWN_STOPPED;
    if (unmarked(second.start))
        return SJEnum::HORSE_RUNNING_2;
    if (second.countdown)
        return SJEnum::COUNTDOWN_2;
    // An interruption after a real start stopped the ride; one after a start still marked stopped
    // the countdown.
    if (marked(first.stop))
        return unmarked(first.start) ? SJEnum::RUNNING_STOPPED : SJEnum::COUNTDOWN_STOPPED;
    if (first.stop) {
        if (!twoPhases)
            return SJEnum::HORSE_ARRIVED;
        if (program->concourseType == SJEnum::BARRAGE)
            return SJEnum::BARRAGE_PAUSE;
        // For other two-phase types a finished first phase does not settle the status, so the
        // caller's value stands.
        return unchanged;
    }
    if (unmarked(first.start))
        return twoPhases ? SJEnum::HORSE_RUNNING_1 : SJEnum::HORSE_RUNNING;
    if (first.countdown)
        return SJEnum::COUNTDOWN;
    return program && program->startTime != 0 ? SJEnum::WAITING : SJEnum::WAITING_NO_COUNTDOWN;
}

void ShowJumpingThread::restoreStartEvents()
{
    if (!runningRace || !eventsModel || !program)
        return;
    const StoredRun found = storedRunEvents();
    if (found.last)
        currentEvent = found.last;
    const int restored = statusOfStoredRun(found, notifiedStatus);
    // Set here as well, because setStatus returns early when the restored status equals the
    // present one and would leave notifiedStatus behind.
    notifiedStatus = restored;
    setStatus(restored, true, false);
}

void ShowJumpingThread::saveCurrentValues()
{
    if (!runningRace)
        return;
    runningRace->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bibNumber.load()));
    runningRace->saveValue(QStringLiteral("CurrentRun"), QString::number(runningRace->currentRun()));
    saveStatus();
}

void ShowJumpingThread::restoreCurrentValues()
{
    if (!runningRace)
        return;
    // The fields are set directly, not through setStatus, so recalling a race sends no signal and
    // saves nothing. The keys must match those in saveCurrentValues and saveStatus.
    const QVariant id = runningRace->getIdRace();
    bibNumber = int(runningRace->loadUIntValue(id, QStringLiteral("CurrentBibNumber"), 1));
    runningRace->restoreCurrentRun(runningRace->loadUIntValue(id, QStringLiteral("CurrentRun"), 1));
    status = runningRace->loadIntValue(id, QStringLiteral("CurrentStatus"), 1);
    savedStatus = status;
    notifiedStatus = status.load();
}

ShowJumpingThread::EventPtr ShowJumpingThread::getCurrentStartEvent() const
{
    // The second phase's start wins unless it is missing or annulled. The first phase's start is
    // returned without such a test, so the result can be null or annulled.
    QMutexLocker lock(&eventsMutex);
    if (phase2StartEvent && !(phase2StartEvent->getFlag() & ANNULLED))
        return phase2StartEvent;
    return phase1StartEvent;
}

// Returns true when the raw event was put back, which a caller must not then handle as well. Only
// an earlier time counts: against a start at 500 ticks, 499 goes back and 500 does not. A raw
// event without ticks goes back too.
bool ShowJumpingThread::requeueEarlierEvent(const EventPtr &startEvent, const EventPtr &rawEvent)
{
    if (!startEvent || !rawEvent || !startEvent->getTicks())
        return false;
    if (rawEvent->getTicks() && *rawEvent->getTicks() >= *startEvent->getTicks())
        return false;
    if (program) {
        program->isTiming = false;
        program->phaseTimer.set(boost::none);
    }
    setRunningTimeFlags(false, false);
    ProgramPause::pause(EARLIER_START_WAIT_MS);
    operatorAction(KEY_F1, true, false);
    EventPtr back = rawEvent;
    RawEventsListModel::pushEventSafe(0, back);
    return true;
}

void ShowJumpingThread::updateRank(const Result &result, const EventPtr &stopEvent, bool show)
{
    if (!stopEvent || !rankingsModel || !runningRace)
        return;
    // A copy, because showJumpingGetResultForRanking works on the row through a pointer and the
    // caller's result is const.
    Result row = result;
    // Past the time limit the rider is taken out of the ranking and the rank is blanked, even when
    // show is false.
    if (stopEvent->getFlag() & TIME_LIMIT_BIT) {
        rankingsModel->rankPurge(int(stopEvent->getBibNumber()), int(stopEvent->getRun()), STOP_CHANNEL, true, false);
        showRank(boost::none);
        return;
    }
    rankingsModel->showJumpingGetResultForRanking(&row, stopEvent);
    const int rank = rankingsModel->rankDisplay(row, int(runningRace->displayMode()));
    if (show)
        showRank(rank != 0 ? boost::optional<int>(rank) : boost::none);
}

// --- the displays

QString ShowJumpingThread::text(const char *source)
{
    // The source text is the key of the translation, padding included: changing the spaces in "
    // START    " would lose its translation.
    return QCoreApplication::translate("ShowJumpingThread", source);
}

// Returns whether the caller has to send its signal, which it does with the lock released. A blank
// is held as an empty text and equals a null one, so a second blank in a row is dropped; force
// sends a repeat all the same.
bool ShowJumpingThread::holdText(QString &held, const QString &shown, bool force)
{
    QMutexLocker lock(&textMutex);
    if (!force && !held.isNull() && held == shown)
        return false;
    // A null text differs from every text shown, the empty one too.
    held = shown.isNull() ? QStringLiteral("") : shown;
    return true;
}

void ShowJumpingThread::showBibNumber(const boost::optional<int> &bib, bool force)
{
    if (holdText(bibNumberText, bib ? QString::number(*bib) : QString(), force))
        emit bibNumberChanged(bibNumberText);
}

void ShowJumpingThread::showRun(const boost::optional<int> &run, bool force)
{
    // A second-phase run is shown under its first-phase number: FIRST_PHASE_LAST_RUN + 1 appears
    // as 1. The phase field tells the two apart.
    const QString shown = run ? QString::number(*run > FIRST_PHASE_LAST_RUN ? *run - FIRST_PHASE_LAST_RUN : *run)
                              : QString();
    if (holdText(runText, shown, force))
        emit runChanged(runText);
}

void ShowJumpingThread::showPhase(const boost::optional<int> &run)
{
    QString shown;
    if (run) {
        if (program && program->isTwoPhases(uint(*run)))
            shown = *run > FIRST_PHASE_LAST_RUN ? QStringLiteral("2") : QStringLiteral("1");
        else
            shown = text("One");
    }
    if (holdText(phaseText, shown, false))
        emit phaseChanged(phaseText);
}

void ShowJumpingThread::showTime(const boost::optional<qint64> &ticks, const boost::optional<uint> &precision)
{
    QString shown;
    if (ticks && runningRace)
        shown = DateTime::displayTime(*ticks, precision.value_or(runningRace->timePrecision()) | RUNNING_FORMAT,
                                      runningRace->isOnlySeconds());
    if (!holdText(timeText, shown, false))
        return;
    emit timeChanged(shown.isNull() ? QStringLiteral("") : shown);
    emit timeVisibleChanged(true);
}

void ShowJumpingThread::showTimeCorrection(const boost::optional<qint64> &ticks)
{
    QString shown;
    if (ticks && runningRace)
        shown = DateTime::displayTime(*ticks, runningRace->timePrecision() | SECONDS_FORMAT, true).trimmed();
    if (holdText(timeCorrectionText, shown, false))
        emit timeCorrectionChanged(shown.isNull() ? QStringLiteral("") : shown);
}

namespace {

QString penaltyTextOf(const boost::optional<double> &seconds)
{
    // No value gives a null text, which blanks the field, while a penalty of 0 is formatted and
    // shown.
    if (!seconds)
        return QString();
    return DateTime::displayTime(Utils::secondsToTicks(seconds), Utils::getPenaltyPrecision() | SECONDS_FORMAT, true)
        .trimmed();
}

} // namespace

void ShowJumpingThread::showPenalty(const boost::optional<double> &seconds)
{
    const QString shown = penaltyTextOf(seconds);
    if (holdText(penaltyText, shown, false))
        emit penaltyChanged(shown.isNull() ? QStringLiteral("") : shown);
}

void ShowJumpingThread::showSetPenalty(const boost::optional<double> &seconds)
{
    const QString shown = penaltyTextOf(seconds);
    if (holdText(setPenaltyText, shown, false))
        emit setPenaltyChanged(shown.isNull() ? QStringLiteral("") : shown);
}

void ShowJumpingThread::showRank(const boost::optional<int> &rank)
{
    // No text is held for the rank, so a repeated value is sent again.
    emit rankChanged(rank ? QString::number(*rank) : QString());
}

void ShowJumpingThread::refreshRunValues(const boost::optional<double> &shownPenalty)
{
    // The penalty is shown before the checks below, so it is refreshed even with the countdown
    // stopped or no start stored.
    showPenalty(shownPenalty);
    if (status == SJEnum::COUNTDOWN_STOPPED)
        return;
    const EventPtr start = getCurrentStartEvent();
    if (!start)
        return;
    // Until the horse runs, the start event may exist already, stored ahead by the countdown, but
    // its time correction is kept off the display.
    switch (status) {
    case SJEnum::RESET_STATE:
    case SJEnum::WAITING:
    case SJEnum::WAITING_NO_COUNTDOWN:
    case SJEnum::COUNTDOWN:
    case SJEnum::COUNTDOWN_2:
        showTimeCorrection(boost::none);
        break;
    default:
        showTimeCorrection(start->getTimeCorrection());
        break;
    }
    const bool secondPhase = start->getRun() > FIRST_PHASE_LAST_RUN;
    showSetPenalty(getTotalPenalty(secondPhase, false));
    const qint64 flags = start->getFlag();
    // The time limit takes precedence over the phase's maximum time. With neither flag set no
    // signal is sent, and the text shown before stays.
    if (flags & TIME_LIMIT_BIT)
        emit maxTimeChanged(text("T > TLim"));
    else if (flags & (secondPhase ? MAX_TIME_PHASE2 : MAX_TIME_PHASE1))
        emit maxTimeChanged(text("T > TMax"));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
