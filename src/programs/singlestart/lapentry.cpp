// The operator's bib entry on the lap line without an input (step 1), the
// question for a lap that exists, the did-not-finish and skipped-lap
// declarations, and the wait while the start line is being edited.

#include "programs/singlestart/lapthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "app/inputbox.h"
#include "intake/keycontrol.h"
#include "app/msgbox.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/laplineconstants.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace LapLine;

namespace {

// declareBibDNF stores its event on the stop channel with these flags, declareSkippedLap its own
// on the lap's channel with the pair below.
constexpr qint64 DNF_LAP_FLAGS = NA_FLAG | STOP_BIT_FLAG;
constexpr qint64 SKIPPED_LAP_FLAGS = SKIPPED_LAP_FLAG | LAP_BIT_FLAG;
// A passage that still counts after a substitution: no did-not-arrive either.
constexpr qint64 REPRINT_LAP_MASK = FINISH_MASK | NA_FLAG;

} // namespace

// --- step 1: the bib entry

void LapThread::enterBib()
{
    const RunningRace *open = race();
    EventsListModelEx *model = events();
    if (!open || !model) {
        setStep(5);
        return;
    }
    // The run is read from the race only while no bib is held. A bib kept in typedNumber by an
    // earlier Return keeps the run it was entered for.
    if (typedNumber == 0) {
        run = int(open->currentRun());
        emit lapRunChanged(QString::number(run));
        preReadKeyBuffer();
    }
    setUiStatus(SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT);
    emit uiStatusChanged(SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT);
    Entry entry = numberEntry("txtLapNumber", m_entryStart, MAX_BIB, ENTRY_KEYS, boost::none, true);
    // A quit leaves step, typedNumber and run as they are; nothing below may act on such an entry.
    if (entry.quit)
        return;
    // With no current run in the race, the run depends on the bib. It must be set before
    // getNextLap and the lookup in actOnTypedBib, which both search in run.
    if (entry.hasValue && open->currentRun() == 0 && entry.value != 0)
        run = int(model->getNextRun(uint(entry.value), 1, EventPtr(), Vek3Enum::QLAP_GENERIC));
    if (entry.hasValue && isLapModeManual() && isConfirm(entry.key) && entry.value != 0) {
        const uint next = model->getNextLap(uint(entry.value), uint(int(run)));
        if (next <= uint(MAX_LAP))
            showLapNumber(true, int(next));
    }
    // An entry without a bib, or with bib 0, is dropped: clearing typedNumber makes the next entry
    // read the race's run again.
    if (!entry.hasValue || entry.value == 0) {
        typedNumber = 0;
        setStep(5);
        setPreviousStep(1);
        return;
    }
    // On false the step is not changed here, so the entry can open again, starting from
    // m_entryStart.
    if (actOnTypedBib(entry))
        setStep(5);
}

// True when the entry ends (step 5); false: it starts again.
bool LapThread::actOnTypedBib(Entry &entry)
{
    EventsListModelEx *model = events();
    const int n = entry.value;
    // One lookup serves all the keys below: bib n's passage at lapNumber in run, or null. Bib and
    // lap are tested together, so null can also mean that the bib exists with other laps only.
    EventPtr found = findValid(n, run, lapNumber, FINISH_MASK);
    switch (entry.key) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (found) {
            showTypedBibTimes(found);
            // The typed bib is held while the question is open and stays only if the lap is
            // annulled. With 7 held and 12 typed, 12 is sent first; after an annulment 12 is sent
            // again and kept, after any other answer 7 is restored and sent.
            const int before = typedNumber;
            typedNumber = n;
            sendSetBibNumber(n);
            if (askLapExists(found)) {
                sendSetBibNumber(n);
            } else {
                typedNumber = before;
                sendSetBibNumber(before);
            }
        } else if (isLapModeManual()) {
            if (n != typedNumber) {
                typedNumber = n;
                sendSetBibNumber(n);
            }
            showLapNumber(true, lapNumber);
        } else {
            typedNumber = 0;
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int next = entry.key == Qt::Key_Up && n > 1 ? n - 1 : qMin(n + 1, MAX_BIB);
        showBib(true, next);
        if (const EventPtr shown = findValid(next, run, lapNumber, FINISH_MASK))
            showTypedBibTimes(shown);
        // Returning false reopens the entry, which then starts at the bib just shown.
        m_entryStart = next;
        return false;
    }
    case Qt::Key_F1:
        if (entry.alt) {
            if (program())
                program()->setManualCategory(n, run);
            return true;
        }
        if (!found) {
            Utils::bibNumberNotFound(uint(n));
            return true;
        }
        showEventTime(found);
        if (model->askAnnul(found))
            afterLapRemoved(n, run, int(found->getLogicalChannel()));
        return true;
    case Qt::Key_F2:
        if (!found) {
            Utils::bibNumberNotFound(uint(n));
            return true;
        }
        if (entry.alt) {
            model->duplicateEvent(found);
            return false;
        }
        return substituteLap(n, found);
    case Qt::Key_F3:
        // Alt is tested first because a did-not-finish needs no existing lap. Without Alt, an
        // existing lap is turned into a skipped one; a new skipped lap is stored only when both
        // run and lap are known, as 0 in either names no passage.
        if (entry.alt)
            declareBibDNF(n);
        else if (found)
            declareSkippedLap(n, run, lapNumber, found);
        else if (run != 0 && lapNumber != 0)
            declareSkippedLap(n, run, lapNumber);
        else
            Utils::bibNumberNotFound(uint(n));
        return true;
    case Qt::Key_F4:
        if (program() && program()->isFastEditActive())
            return false;
        if (entry.alt && found) {
            if (refusesDeclaration(found))
                return true;
            EventsListModelEx::EventChange change;
            // Only the bits in KEPT_HIGH_BITS survive, so every other flag the event carried is
            // cleared before it is sent and printed.
            change.flags = found->getFlag() & KEPT_HIGH_BITS;
            model->modifyEvent(found, change);
            serialOut(found, REASON_FINISH);
            print(found, FINISH_FORM, false);
        }
        return true;
    case Qt::Key_F5:
        if (program() && program()->isFastEditActive())
            return false;
        {
            setUiStatus(SIEnum::STATUS_LAP_EDIT);
            emit uiStatusChanged(SIEnum::STATUS_LAP_EDIT);
            const Entry lap = numberEntry("txtLap", 0, MAX_LAP, GROUP_ENTRY_KEYS, boost::none);
            if (lap.quit)
                return false;
            showLapNumber(true, lap.value);
            // The bib typed before F5 is offered again, now for the lap just entered.
            m_entryStart = n;
        }
        return false;
    default:
        return false;
    }
}

// F2: the lap goes to the bib the operator gives; false when he cancels
// (the entry starts again).
bool LapThread::substituteLap(int bib, EventPtr lap)
{
    // This local shared pointer keeps the application alive while the question waits and until the
    // last printout below.
    const QSharedPointer<Application> application = applicationPointer;
    EventsListModelEx *model = events();
    if (!application || !model)
        return true;
    // Read before the change, because both bibs are looked up by this channel afterwards.
    const int lapChannel = int(lap->getLogicalChannel());
    showEventTime(lap);
    showBib(true, bib);
    const boost::optional<int> answer =
        askSubstitution(bib);
    // Without an answer, a quit ends the entry, while a plain cancel starts it again.
    if (!answer)
        return isQuitRequested();
    const int other = *answer;
    if (other == bib)
        return true;
    // If bib 12's lap 3 goes to bib 15 and 15 already has a valid lap 3 in this run, the operator
    // settles the conflict; otherwise the event is changed directly.
    if (const EventPtr taken = findValid(other, run, lapChannel, FINISH_MASK))
        model->askBibNumberConflict(lap, taken);
    else
        model->changeEvent(lap, other, run, lapChannel, true, true);
    redoRanking();
    Printer *printer = application->printer();
    Result result;
    // Both bibs are looked up afresh, since the outcome of a conflict is not returned here: either
    // may be left with a passage or without one, and only an existing passage is printed.
    if (const EventPtr left = findValid(bib, run, lapChannel, REPRINT_LAP_MASK)) {
        calcTimes(left, result);
        if (printer)
            printer->printTimeResult(uint(bib), 0, result);
    }
    const EventPtr moved = findValid(other, run, lapChannel, REPRINT_LAP_MASK);
    if (!moved)
        return true;
    showMovedOnBoard(other, moved);
    // Emptied so that no value of the first bib's result carries over into the second printout.
    result = Result();
    calcTimes(moved, result);
    if (printer)
        printer->printTimeResult(uint(other), 0, result);
    return true;
}

// The rank is shown only along with a lap time; when showLapTime reports false, the event's own
// time is shown instead.
void LapThread::showTypedBibTimes(const EventPtr &lap)
{
    Result result;
    calcTimes(lap, result);
    if (showLapTime(result, false))
        showPassageRank(result);
    else
        showEventTime(lap);
}

// True only when the lap was annulled, which tells the caller to keep the typed bib. Displaying
// the lap or leaving the question returns false.
bool LapThread::askLapExists(const EventPtr &lap)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return false;
    const QString title = tr("%1 exists!").arg(Utils::getLogicalChannelString(uint(lap->getLogicalChannel())));
    const Qt::Key answer = application->messageBox().show(title, tr("Display"), tr("Annul Event"), tr("Quit"),
                                                          QString(), QString(), Qt::Key_F3);
    if (answer == Qt::Key_F2 || answer == Qt::Key_F4) {
        EventPtr annulled = lap;
        events()->annulEvent(annulled, true);
        afterLapRemoved(int(lap->getBibNumber()), int(lap->getRun()), int(lap->getLogicalChannel()));
        return true;
    }
    if (answer == Qt::Key_F1) {
        const RunningRace *open = race();
        RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
        const boost::optional<int> shown = board ? board->shown.get().bib : boost::none;
        // The lap goes to the board only if the board shows nobody or this same bib, so another
        // athlete's display is not overwritten. Group 0's mutex is held until putLapTime has
        // returned.
        if (board && (!shown || *shown == int(lap->getBibNumber()))) {
            QMutexLocker lock(&board->commandGroup(0).mutex);
            putLapTime(lap, displayMode(), true);
        }
    }
    return false;
}

void LapThread::declareBibDNF(int bib)
{
    EventsListModelEx *model = events();
    if (!model || bib == 0)
        return;
    // A valid finish has to be annulled first. If the operator refuses, nothing is stored and the
    // finish stays.
    const EventPtr finish = findValid(bib, run, Vek3Enum::QSTOP, FINISH_MASK);
    if (finish && !model->askAnnulPrevious(finish))
        return;
    const EventPtr stored =
        model->storeBasic(QVariant(), bib, run, Vek3Enum::QSTOP, 0, DateTime::getDateTime(), DNF_LAP_FLAGS);
    purge(bib, run, Vek3Enum::QSTOP);
    // When nothing was stored, the stop queue is still told to refresh, since the rank has already
    // been purged; the serial output and printout are left out.
    if (!stored) {
        Utils::postMessage(STOP_QUEUE, REFRESH);
        return;
    }
    // The board's did-not-finish line and FINISH_CHANGED are for the case where the stop worker is
    // on this very bib and run. For any other competitor a refresh is enough.
    if (bib == stopWorkerBib() && int(run) == stopWorkerRun()) {
        putBoard(DNF_LINE_COMMAND, 0, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, NO_DISPLAY_MODE);
        Utils::postMessage(STOP_QUEUE, FINISH_CHANGED);
    } else {
        Utils::postMessage(STOP_QUEUE, REFRESH);
    }
    serialOut(stored, REASON_DNF);
    print(stored, DNF_FORM, false);
}

void LapThread::declareSkippedLap(int bib, int lapRun, int lap, EventPtr existing)
{
    EventsListModelEx *model = events();
    if (!model)
        return;
    // An existing event is marked in place and not printed; only a newly stored one is. Both paths
    // end in afterLapRemoved, as the lap no longer counts either way.
    if (existing) {
        model->setSkippedLap(existing);
    } else {
        const EventPtr stored =
            model->storeBasic(QVariant(), bib, lapRun, lap, 0, DateTime::getDateTime(), SKIPPED_LAP_FLAGS);
        print(stored, SKIP_FORM, false);
    }
    afterLapRemoved(bib, lapRun, lap);
}

// A lap no longer counts: its rank goes, the board shows the athlete's
// running time again when it shows him.
void LapThread::afterLapRemoved(int bib, int lapRun, int lap)
{
    const RunningRace *open = race();
    if (displayMode() == Vek3Enum::SHOW_TOTAL) {
        purge(bib, lapRun, lap);
        showLastPassageRank(bib, lapRun);
    }
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    // Bib and run are compared from one copy, so they belong to the same reading of the board. An
    // empty bib equals no number, so a board showing nobody gets no command.
    const RunningDisplayboard::Shown shown = board ? board->shown.get() : RunningDisplayboard::Shown();
    if (board && shown.bib == boost::optional<int>(bib) && shown.run == lapRun)
        putBoard(RUNNING_TIME_COMMAND, bib, lapRun, Vek3Enum::QNO_LOGICAL_CHANNEL, displayMode());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
