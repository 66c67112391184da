// The show-jumping worker takes a typed bib or run as the current rider.
// A rider who already rode that run is not overwritten: he gets a new run,
// the old run is deleted, or it is given to another bib. A new bib typed
// while a round is on takes the round over (a rider substituted on course)
// only when the operator says so: typed alone it keeps the round his.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

constexpr int NO_DISPLAY_MODE = 8;
// Highest bib accepted for a substitution; it fits the five characters of BIB_LENGTH.
constexpr int LAST_BIB = 59999;
constexpr uint PRINT_ATTRIBUTE = 2;
constexpr int NOTICE_MS = 1500;
constexpr int NO_RACE_MS = 3000;
constexpr int BIB_INPUT_METHOD = 65536;
constexpr int BIB_LENGTH = 5;
const char *const INFO_COLOUR = "#d29730";
// Takes the replaced bib first and the new one second, both unsigned.
const char *const SUBSTITUTED_LINE = QT_TRANSLATE_NOOP("ShowJumpingThread", "N.%u sost. with N.%u");

// The events found by info, in list order.
QVector<EventPtr> foundEvents(EventsListModelEx &events, EventInfo &info)
{
    // Collects the events completely before returning. moveRunTo changes the bib and run that the
    // search matches on, so it must not change events while the search is still walking the list.
    QVector<EventPtr> found;
    for (EventPtr event = events.findNext(info, false); event;) {
        found << event;
        info.current = events.move(event, 1);
        info.stop = events.getLast();
        if (!info.current)
            break;
        event = events.findNext(info, false);
    }
    return found;
}

} // namespace

// Returns the first valid event of the bib in that run, or null when there is none;
// checkCompetitorPresent takes null to mean that the run is still free for this rider.
EventPtr ShowJumpingThread::firstRunEvent(int bib, int run) const
{
    // Bib 0 would search every bib.
    if (!eventsModel || bib == 0)
        return EventPtr();
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = quint32(bib);
    info.run = quint32(run);
    // Countdown events are excluded too, so a rider with nothing but a countdown does not count as
    // present.
    info.excludedFlags = ANNULLED | AUX_BIT;
    return eventsModel->findNext(info, false);
}

// Makes bib and run current in the race, the program and the display without touching an event.
// Work that needs the previous rider or run has to be done before this call.
void ShowJumpingThread::takeOver(int bib, int run)
{
    bibNumber = bib;
    showBibNumber(bib, true);
    runningRace->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
    runningRace->setCurrentRun(run);
    program->loadRunSettings(run);
    showRun(run, true);
}

// Shows the bib and run still held by the worker, which replaces a typed number that was not
// accepted.
void ShowJumpingThread::restoreRiderDisplay()
{
    showBibNumber(bibNumber.load(), true);
    showRun(currentRun(), true);
}

// Gives both phases of the current round to bib and run. Returns true when second-phase events
// were moved, which tells the caller that the round had already reached its second phase.
bool ShowJumpingThread::moveRunTo(int previous, int bib, int run)
{
    // With L for FIRST_PHASE_LAST_RUN, a current run of L+2 gives 2. Events of run 2 then go to
    // run, and those of L+2 to run+L.
    const int onCourse = currentRun() > FIRST_PHASE_LAST_RUN ? currentRun() - FIRST_PHASE_LAST_RUN : currentRun();
    const auto move = [&](int fromRun, int toRun) {
        EventInfo info;
        eventsModel->initSearch(info, false);
        info.bibNumber = quint32(previous);
        info.run = quint32(fromRun);
        info.excludedFlags = ANNULLED;
        const QVector<EventPtr> found = foundEvents(*eventsModel, info);
        for (EventPtr event : found) {
            // Countdown events never reach the serial outputs.
            const bool sent = serial && !(event->getFlag() & AUX_BIT);
            // This send must come before modifyEvent, while the event still has its old bib and
            // run; the second one follows the change.
            if (sent)
                serial->serialOutEvent(true, true, event, 'a', false);
            EventsListModelEx::EventChange change;
            change.bibNumber = bib;
            change.run = toRun;
            eventsModel->modifyEvent(event, change);
            if (sent)
                serial->serialOutEvent(true, true, event, '0', false);
        }
        return !found.isEmpty();
    };
    // The first phase's result is dropped, since only the second phase decides the run to continue
    // with.
    move(onCourse, run);
    return move(onCourse + FIRST_PHASE_LAST_RUN, run + FIRST_PHASE_LAST_RUN);
}

bool ShowJumpingThread::substitutionConfirmed(int onCourse, int bib)
{
    Application *app = applicationPointer.data();
    if (!app)
        return false;
    // Without an application to ask, the method has already answered no, so the round stays with
    // its rider.
    const QString question = text("N.%1 is on course: give his round to N.%2?").arg(onCourse).arg(bib);
    // Both answers on keys the box shows; Escape keeps the round.
    const int key = app->messageBox().show(question, QString(), text("Keep"), text("Substitute"), QString(), QString(),
                                           Qt::Key_F2);
    // The box's texts belong to F1 to F5 in order, so Keep is on F2 and Substitute on F3. Anything
    // but F3, or a quit requested while the box was open, leaves the round as it is.
    return key == KEY_F3 && !gate.isQuitRequested();
}

// A rider not yet in the run is taken at once, or after a confirmation during a round. One already
// there gets only a notice while a round is running, and otherwise the operator chooses what
// happens to the old run.
void ShowJumpingThread::checkCompetitorPresent(int bib, int run, bool alt)
{
    if (!eventsModel || !runningRace || !program)
        return;
    // Read now because takeOver overwrites bibNumber, and the purge, the board and the printed
    // line still need the old bib.
    const int previous = bibNumber;
    bool inProgress = false;
    {
        // The lock covers only this read and is released before a message box can wait for the
        // operator.
        QMutexLocker lock(&eventsMutex);
        inProgress = bool(phase1StartEvent);
    }
    const int first = run > FIRST_PHASE_LAST_RUN ? run - FIRST_PHASE_LAST_RUN : run;
    const EventPtr present = firstRunEvent(bib, first);
    const QString presentText = text("The competitor n.%1 run n.%2 already present in memory");

    if (!present) {
        // The question comes last in the condition, so the box opens only when a round is on,
        // events exist and the bib really changes. Retyping the same bib with another run moves
        // the round without asking.
        if (inProgress && !eventsModel->isEmpty() && bib != previous && !substitutionConfirmed(previous, bib)) {
            restoreRiderDisplay();
            return;
        }
        bool secondPhase = false;
        // Must run before takeOver, because moveRunTo takes the round's run from currentRun().
        if (!eventsModel->isEmpty() && inProgress)
            secondPhase = moveRunTo(previous, bib, first);
        // Still uses the old bib and run, so it too has to come before takeOver. The board is
        // cleared only when the purge reports true.
        if (rankingsModel && rankingsModel->rankPurge(previous, currentRun(), STOP_CHANNEL, true, false))
            sendCommand(BOARD_CLEAR, 0, 0, ANY_CHANNEL, NO_DISPLAY_MODE, boost::none, boost::none, 0, previous != 0);
        // If second-phase events were moved to run 2, the current run becomes FIRST_PHASE_LAST_RUN
        // + 2, so the round goes on in its second phase.
        takeOver(bib, secondPhase ? first + FIRST_PHASE_LAST_RUN : first);
        if (inProgress && printer) {
            const QByteArray format = checkedFormat(text(SUBSTITUTED_LINE), SUBSTITUTED_LINE) + "\r\n";
            printer->printFormattedText(0, PRINT_ATTRIBUTE, format.constData(), uint(previous), uint(bib));
        }
        Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
        return;
    }

    const QString notice = presentText.arg(bib).arg(first);
    // Copied once, so that all three comparisons see the same state.
    const int current = status;
    if (current != SJEnum::IDLE && current != SJEnum::WAITING && current != SJEnum::WAITING_NO_COUNTDOWN) {
        Utils::showInfoMessage(notice, NOTICE_MS, QLatin1String(INFO_COLOUR));
        restoreRiderDisplay();
        return;
    }
    Application *app = applicationPointer.data();
    if (!app)
        return;
    int key = 0;
    // A start marked as not arrived offers no Substitute: the third text is empty.
    if (present->getLogicalChannel() == START_CHANNEL && (present->getFlag() & NOT_ARRIVED_BIT)) {
        key = app->messageBox().show(notice, text("New Run"), text("Delete Old"), QString(), QString(), text("Quit"),
                                     Qt::Key(KEY_F5));
    } else {
        const bool stopped =
            bool(eventsModel->findPrevious(QVariant(), bib, first, STOP_CHANNEL, EventPtr(), 0, ANNULLED | AUX_BIT));
        // alt skips the question only while the run has no valid stop; a finished run still asks.
        if (alt && !stopped) {
            // The operator goes on with the rider's run.
            takeOver(bib, first);
            Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
            return;
        }
        key = app->messageBox().show(notice, text("New Run"), text("Delete Old"), text("Substitute"), QString(),
                                     text("Quit"), Qt::Key(KEY_F5));
    }
    // A quit during the box drops the answer, and neither events nor the current rider change.
    if (gate.isQuitRequested())
        return;

    if (key == KEY_F1) {
        // The next run is counted from the current run, not from the one typed. 0 means that none
        // is left, and the old display comes back.
        const uint next = eventsModel->getNextRun(uint(bib), uint(currentRun()), EventPtr(), uint(ANY_CHANNEL));
        if (next != 0) {
            takeOver(bib, int(next));
            resetCompetitorDisplay();
        } else {
            Utils::showInfoMessage(text("No race available!"), NO_RACE_MS, QLatin1String(INFO_COLOUR));
            restoreRiderDisplay();
        }
    } else if (key == KEY_F2) {
        // The old run is flagged as annulled in both phases, and each phase's ranking entry is
        // purged after its events. The rider can then take the same run again, since firstRunEvent
        // skips annulled events.
        flagRunEvents(bib, first, ANNULLED, 'a');
        if (rankingsModel)
            rankingsModel->rankPurge(bib, first, STOP_CHANNEL, false, false);
        flagRunEvents(bib, first + FIRST_PHASE_LAST_RUN, ANNULLED, 'a');
        if (rankingsModel)
            rankingsModel->rankPurge(bib, first + FIRST_PHASE_LAST_RUN, STOP_CHANNEL, true, false);
        takeOver(bib, first);
        resetCompetitorDisplay();
    } else if (key == KEY_F3) {
        substituteRider(bib, first);
    } else if (key == KEY_F5) {
        restoreRiderDisplay();
    }
}

// Exchanges the events of bib and the typed bib in this run, then makes bib the current rider. The
// box opens with the current bib as its suggestion.
void ShowJumpingThread::substituteRider(int bib, int run)
{
    Application *app = applicationPointer.data();
    QString typed = QString::number(bibNumber.load());
    int key = app->inputBox().show(text("Substitute N.%1 with N.").arg(bib), typed, QString(), text("Ok"),
                                   text("Cancel"), QString(), QString(), BIB_INPUT_METHOD, BIB_LENGTH);
    // Ok sits on F2 and Cancel on F3 here. They are mapped to F4 and F5, so that the test below
    // accepts F4 and the Enter keys and refuses Cancel.
    if (key == KEY_F3)
        key = KEY_F5;
    else if (key == KEY_F2)
        key = KEY_F4;
    bool number = false;
    // Empty or non-numeric text leaves number false. Surrounding blanks are ignored, so " 12 "
    // gives 12, while 0 and 60000 are refused by the range test.
    const uint other = typed.trimmed().toUInt(&number);
    // Only a real bib takes the run: bib 0 would annul its events.
    const bool taken = (key == KEY_ENTER || key == KEY_RETURN || key == KEY_F4) && number && other >= 1
        && other <= uint(LAST_BIB) && !gate.isQuitRequested();
    if (!taken) {
        showBibNumber(bibNumber.load(), true);
        return;
    }
    // The other bib must not have a start in this run, or the swap would hand his existing ride to
    // bib.
    if (eventsModel->existStart(int(other), run)) {
        app->messageBox().show(text("The competitor n.%1 run n.%2 already present in memory").arg(other).arg(run),
                               NOTICE_MS);
        showBibNumber(bibNumber.load(), true);
        return;
    }
    // The swap writes in one transaction of the model's own thread: from
    // here its single writes would wait for this thread's open transaction.
    EventsListModelEx *events = eventsModel;
    const auto swap = [events, other, run, bib] { events->swapAllEvents(other, uint(run), uint(bib), uint(run)); };
    // A blocking queued call to the thread's own event loop would wait for itself forever, so on
    // the model's thread the swap is called directly.
    if (QThread::currentThread() == events->thread())
        swap();
    else
        QMetaObject::invokeMethod(events, swap, Qt::BlockingQueuedConnection);
    // The swap has finished by now on either path, so the ranking is rebuilt from the exchanged
    // events.
    if (rankingsModel)
        rankingsModel->redoRanking(false, false);
    bibNumber = bib;
    showBibNumber(bib, true);
    resetCompetitorDisplay();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
