// The operator's entries at the start line: a number without a start impulse
// (step 1), the number of the stored start (step 2), a stored start without
// number (step 3), the substitution and the did-not-start declarations.

#include "programs/singlestart/startthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "app/inputbox.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/setdata.h"
#include "programs/singlestart/startthreadconstants.h"
#include "programs/singlestart/stopthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StartLine;

namespace {

// The one is cast to KeyMask before the shift, because bit 33 of MENU_KEY would not fit a 32-bit
// int.
constexpr KeyMask bitOf(int bit)
{
    return KeyMask(1) << bit;
}

constexpr KeyMask ESCAPE_KEY = bitOf(0);
constexpr KeyMask BDISP_KEY = bitOf(2);
constexpr KeyMask ARROW_KEYS = bitOf(3) | bitOf(4);
constexpr KeyMask F1_TO_F3 = bitOf(7) | bitOf(8) | bitOf(9);
constexpr KeyMask F4_F5 = bitOf(16) | bitOf(17);
constexpr KeyMask MENU_KEY = bitOf(33);
// Exit keys of a number typed without an impulse. This is the widest set, as Escape and Menu end
// the entry and F4 and F5 lead on to the time and the run.
constexpr KeyMask FIRST_ENTRY_KEYS = ESCAPE_KEY | MENU_KEY | ARROW_KEYS | F1_TO_F3 | F4_F5 | BDISP_KEY;
// Escape and Menu are left out, so while the number of a stored start is edited they are not
// passed as keys that end the entry.
constexpr KeyMask EDIT_ENTRY_KEYS = ARROW_KEYS | F1_TO_F3 | F4_F5 | BDISP_KEY;
// F4 and F5 are left out: a start still waiting for its number has no time or run edit in
// enterMissingNumber.
constexpr KeyMask MISSING_ENTRY_KEYS = ESCAPE_KEY | MENU_KEY | ARROW_KEYS | F1_TO_F3 | BDISP_KEY;
// F10 to F12, F14 and F15 do nothing in the number edit.
constexpr KeyMask EDIT_IGNORED_KEYS = bitOf(21) | bitOf(22) | bitOf(23) | bitOf(25) | bitOf(32);

// Highest number an entry accepts. The arrow keys of step 1 compute their number themselves and
// check it against the same limit.
constexpr uint MAX_BIB = 59999;
constexpr uint MAX_RUN = 999;
constexpr int QUIET_DISPLAY_MODE = 8;
constexpr int END_RUNNING_TIME_COMMAND = 513;
constexpr int RESULT_COMMAND = 128;
constexpr int CLEAR_COMMAND = 64;
constexpr int RUNNING_TIME_COMMAND = 512;
constexpr int LAST_COMMAND_PAUSE_BIT = 32;
constexpr int RESULT_PAUSE_TIMER = 0;

} // namespace

// --- the entries

StartThread::Entry StartThread::numberEntry(int step, int preset, bool timed)
{
    // Shared number field of steps 1 to 3. The step picks the exit keys, the lower limit and the
    // ignored keys; the caller decides what the returned key means.
    preReadKeyBuffer();
    const QSharedPointer<Application> application = applicationPointer;
    const PrgSingleStart *prg = program();
    // The field is passed as not enabled while the fast edit or the menu is in use, although the
    // entry itself still runs.
    const bool enabled = !(prg && (prg->isFastEditActive() || prg->isInMenu));
    const KeyMask exits = step == 1 ? FIRST_ENTRY_KEYS : (step == 2 ? EDIT_ENTRY_KEYS : MISSING_ENTRY_KEYS);
    // A time limit needs both the caller's wish and a set m_startEditTimeout. The step methods
    // clear that member once the operator has acted, so the next round of the same edit gets no
    // limit.
    const boost::optional<quint32> timeOut =
        timed && m_startEditTimeout ? boost::optional<quint32>(*m_startEditTimeout) : boost::none;
    // The timer is handed over just together with a time limit; editStoredNumber stops it after
    // the entry.
    TimerSoftware *timer = timeOut && application ? &application->softwareTimer(START_EDIT_TIMER) : nullptr;
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    // Step 2 starts at 1 because a stored start is to get a real number; steps 1 and 3 also accept
    // 0, which their callers read as "no number".
    const boost::optional<quint32> value = keyControl().getInt(
        findField("txtStartNumber"), enabled, true, quint32(preset), quint32(step == 2 ? 1 : 0), MAX_BIB, exits, &key,
        &alt, KeyControl::MODE_KEEP_KEYS, timeOut, Qt::Key_Return, timer, false, 0, step == 3,
        step == 2 ? EDIT_IGNORED_KEYS : 0);
    Entry entry;
    // An entry that ends without a value counts as 0. This differs from runEntry, which falls back
    // to its preset.
    entry.value = int(value.value_or(0));
    // Menu is folded into Escape here, so the switches of the callers need no case for it.
    entry.key = key == Qt::Key_Menu ? Qt::Key_Escape : key;
    entry.alt = alt;
    // Read after the wait. Callers must test quit before they use value or key, because a quit can
    // end the entry at any point.
    entry.quit = isQuitRequested();
    return entry;
}

StartThread::Entry StartThread::runEntry(int step, int preset)
{
    // Run field for F5 in steps 1 and 2. The range is 1 to 999 and no time limit is passed, since
    // the operator has asked for this entry.
    const PrgSingleStart *prg = program();
    const bool enabled = !(prg && (prg->isFastEditActive() || prg->isInMenu));
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const boost::optional<quint32> value =
        keyControl().getInt(findField("txtStartRun"), enabled, true, quint32(preset), 1u, MAX_RUN,
                            step == 1 ? FIRST_ENTRY_KEYS : EDIT_ENTRY_KEYS, &key, &alt, 0);
    Entry entry;
    // Without a value the preset stays, so a broken-off entry cannot set the run to 0.
    entry.value = int(value.value_or(uint(preset)));
    entry.key = key == Qt::Key_Menu ? Qt::Key_Escape : key;
    entry.alt = alt;
    entry.quit = isQuitRequested();
    return entry;
}

void StartThread::leaveEntry(int nextStep)
{
    // F5 may have moved startRun to another run. When the race has a fixed current run the entry
    // ends by going back to it; a current run of 0 means free runs, and then startRun is kept.
    const RunningRace *open = race();
    if (open && open->currentRun() != 0)
        startRun = int(open->currentRun());
    setStep(nextStep);
}

// --- step 1: a number without a start impulse

void StartThread::enterNumber()
{
    // Step 1. One number is read, then enterNumberWithStart acts on the key and may ask for
    // another round with a changed run.
    setUiStatus(SIEnum::STATUS_START_NUMBER_NO_TIME_EDIT);
    emit uiStatusChanged(SIEnum::STATUS_START_NUMBER_NO_TIME_EDIT);
    // Kept before any lookup changes startRun. The comparison with it later tells whether the free
    // run has already been moved on.
    const int shownRun = startRun;
    Entry entry = numberEntry(1, m_previousNumber, false);
    if (entry.quit)
        return;
    // Zero clears the expected number whatever key ended the entry, and step 5 shows the empty
    // field.
    if (entry.value == 0) {
        startNumber = 0;
        m_previousNumber = 0;
        setStep(5);
        return;
    }
    // A free run or a run entry looks the number up again with the same key.
    while (enterNumberWithStart(entry, shownRun)) {
        // A repeat has two sources. With Return the lookup has already moved startRun and nothing
        // is asked; with F5 the run is asked for first.
        if (entry.key == Qt::Key_F5) {
            if (program() && program()->isFastEditActive())
                return;
            setUiStatus(SIEnum::STATUS_START_RUN_NO_TIME_EDIT);
            emit uiStatusChanged(SIEnum::STATUS_START_RUN_NO_TIME_EDIT);
            const Entry run = runEntry(1, shownRun);
            if (run.quit)
                return;
            // The key that ended the run entry replaces F5. Number 12 with F5, then run 3 with
            // Return, is looked up as 12 in run 3 with Return; a second F5 would ask for the run
            // again.
            startRun = run.value;
            m_previousNumber = entry.value;
            entry.key = run.key;
            entry.alt = run.alt;
        }
    }
}

// True when the lookup repeats with entry's key (free runs, F5).
bool StartThread::enterNumberWithStart(const Entry &entry, int shownRun)
{
    EventsListModelEx *model = events();
    RunningRace *open = race();
    PrgSingleStart *prg = program();
    const int n = entry.value;
    // A current run of 0 means that athletes have their own run count, so the run must be worked
    // out from the number.
    const bool freeRuns = open->currentRun() == 0;
    // startRun is read anew on each call, which is how a repeated lookup sees the run chosen in
    // the round before.
    const EventPtr start = findStart(n, startRun, START_MASK);
    switch (entry.key) {
    case Qt::Key_Escape:
        setStep(5);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!start) {
            // Without a start in the shown run, free runs take the athlete's next run, while a
            // fixed run stays as it is.
            const int run = freeRuns ? nextRunOf(n) : int(startRun);
            // findStart looks at the start channel alone. This check covers all channels, so a
            // number that has other times in the run but no start is refused too.
            if (existInDatabase(n, run)) {
                refusal(tr("This athlete is already running"));
                setStep(5);
                return false;
            }
            startRun = run;
            startNumber = n;
            m_previousNumber = n;
            if (freeRuns)
                startRun = nextRunOf(n);
            boost::optional<int> planned;
            // The returned number is dropped; the call is made for the planned time it fills in.
            model->nextStart(false, n, false, true, &planned);
            plannedStartTime = planned ? boost::optional<qint64>(*planned) : boost::none;
            sendSetBibNumber(n);
            setStep(5);
            return false;
        }
        // First find in free runs: go on to the run after this start and look again. With shownRun
        // 1 and a result of 2, the second pass has startRun 2, so a start found there leads to the
        // annul question and not to a further repeat.
        if (freeRuns && startRun == shownRun) {
            startRun = int(model->getNextRun(0, 1, start, Vek3Enum::QNO_LOGICAL_CHANNEL));
            return true;
        }
        // The time of the old start is shown while the operator is asked about it, and cleared
        // again before step 5.
        setShownStartEvent(start);
        // After a yes the number is expected again. The ranking and the board still hold values
        // from the annulled start, so both are updated here.
        if (model->askAnnulPrevious(start)) {
            startNumber = n;
            sendSetBibNumber(n);
            purgeRanking(start, startRun);
            refreshBoardForBib(int(start->getBibNumber()), int(start->getRun()), false);
        }
        setShownStartEvent(EventPtr());
        setStep(5);
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Up means the lower number. At 1 it would give 0 and at 59999 Down would give 60000; both
        // are dropped and the field keeps its number.
        const int next = entry.key == Qt::Key_Up ? n - 1 : n + 1;
        if (next == 0 || next > int(MAX_BIB))
            return false;
        emit startNumberChanged(QString::number(next));
        setShownStartEvent(findStart(next, startRun, START_MASK));
        // This is the preset of the next entry in enterNumber, so the arrows go on from the number
        // just shown.
        m_previousNumber = next;
        return false;
    }
    case Qt::Key_F1:
        // Plain F1 annuls the start, or reports the number as not found. With Alt it calls
        // setManualCategory, which also works for a number that has not started.
        if (!start) {
            if (!entry.alt)
                Utils::bibNumberNotFound(uint(n));
            else
                prg->setManualCategory(n, startRun);
        } else if (!entry.alt) {
            setShownStartEvent(start);
            if (model->askAnnulPrevious(start)) {
                purgeRanking(start, startRun);
                refreshBoardForBib(int(start->getBibNumber()), int(start->getRun()), false);
            }
        } else {
            prg->setManualCategory(n, int(start->getRun()));
        }
        leaveEntry(5);
        return false;
    case Qt::Key_F2:
        // A declaration or another start with NP_FLAG or NA_FLAG is no real start, so it can be
        // neither copied nor given to someone else.
        if (!start || (start->getFlag() & (NP_FLAG | NA_FLAG))) {
            Utils::bibNumberNotFound(uint(n));
            leaveEntry(5);
        } else if (entry.alt) {
            // Alt stores a second event with the same number, run, channels, time and flags.
            model->storeBasic(QVariant(), start->getBibNumber(), start->getRun(), start->getLogicalChannel(),
                              start->getPhysicalChannel(), start->getTicks(), start->getFlag());
            setPreviousStep(1);
        } else {
            substitute(n, start, shownRun);
        }
        return false;
    case Qt::Key_F3:
        declareTypedDNS(n);
        return false;
    case Qt::Key_F4:
        if (prg->isFastEditActive())
            return false;
        if (start && (start->getFlag() & NP_FLAG) && !(start->getFlag() & ANN_FLAG)) {
            // Its time is the declaration's: it must not become a start time.
            refusal(tr("Can't edit DNS event"));
            setStep(5);
            return false;
        }
        // Plain F4 edits the time and, without a start, creates one. With Alt the flags of an
        // existing start are cleared, and without a start nothing happens.
        if (!entry.alt)
            editStartTime(n, start, true);
        else if (start)
            clearStartFlags(start);
        if (open->currentRun() != 0)
            startRun = int(open->currentRun());
        // When the number was the proposed one, it is now dealt with and step 4 searches for the
        // next. Any other number leaves the expected one in place; step 5 does not update the
        // starting list, so that is done here.
        if (n == m_previousNumber) {
            setStep(4);
        } else {
            setStep(5);
            refreshStartingList();
        }
        return false;
    case Qt::Key_F5:
        // True sends enterNumber to the run entry. In the fast edit the run cannot be changed, so
        // the entry just ends.
        return !prg->isFastEditActive();
    default:
        return false;
    }
}

// The time edit of a start of number (a new keyboard start without one).
void StartThread::editStartTime(int number, EventPtr start, bool noImpulse)
{
    // Used from step 1 with noImpulse true and from step 2 with the stored start. A null start
    // means that a confirmed time creates a new event.
    EventsListModelEx *model = events();
    const SIEnum::UiStatus status =
        m_storedStart && !noImpulse ? SIEnum::STATUS_START_TIME_EDIT : SIEnum::STATUS_START_TIME_EDIT_NO_EVENT;
    const SIEnum::UiStatus shown = start ? SIEnum::STATUS_START_TIME_EDIT : status;
    setUiStatus(shown);
    emit uiStatusChanged(shown);
    // The second argument lets the field show the time even of a start with NP_FLAG, which
    // otherwise reads as DNS.
    setShownStartEvent(start, true);
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const boost::optional<qint64> before = start ? start->getTicks() : boost::none;
    const qint64 ticks = keyControl().getTime(findField("txtStartTime"), true, true, before,
                                              ESCAPE_KEY | MENU_KEY | F1_TO_F3 | F4_F5, boost::none, &key, &alt, 0);
    // Nothing is written on quit, on Escape or Menu, for a time of 0 or when the time is
    // unchanged, so merely confirming the shown time does not touch the event.
    if (isQuitRequested() || key == Qt::Key_Escape || key == Qt::Key_Menu || ticks == 0 || (before && *before == ticks))
        return;
    if (start) {
        // Just the time is set in the change; number, run and flags are not part of it.
        EventsListModelEx::EventChange change;
        change.ticks = ticks;
        if (!model->modifyEvent(start, change))
            return;
    } else {
        // KEYB_FLAG marks the start as typed. It is stored for startRun, so a run chosen with F5
        // has to be set before this call.
        model->storeBasic(QVariant(), number, startRun, Vek3Enum::QSTART, 0, ticks, START_BIT_FLAG | KEYB_FLAG);
    }
    // Results are measured from the start time, so the ranking is worked out again after either
    // kind of change.
    if (RankingsListModelEx *rankings = race()->realTimeRankingModel)
        rankings->redoRanking(false, false);
    pauseAfterNotice();
}

void StartThread::clearStartFlags(EventPtr start)
{
    // The flags are replaced, not merged: every bit outside KEPT_HIGH_BITS is dropped.
    EventsListModelEx::EventChange change;
    change.flags = start->getFlag() & KEPT_HIGH_BITS;
    if (!events()->modifyEvent(start, change))
        return;
    // Sent and printed after the change has been stored, so a refused change leaves no output
    // behind.
    serialOut(start, REASON_START);
    print(start, START_FORM, true);
}

// --- step 2: the number of the stored start

void StartThread::editStoredNumber()
{
    // Step 2. m_shownRun is the run the edit began with and must survive repeated rounds, which
    // are marked by a previous step of 2, 3 or 6. acceptEditedNumber compares startRun with it to
    // see whether the run was changed.
    if (previousStep() != 2 && previousStep() != 3 && previousStep() != 6)
        m_shownRun = startRun;
    setUiStatus(SIEnum::STATUS_START_NUMBER_EDIT);
    emit uiStatusChanged(SIEnum::STATUS_START_NUMBER_EDIT);
    emit startNumberChanged(QString::number(m_previousNumber));
    const Entry entry = numberEntry(2, m_previousNumber, true);
    // The entry is over, also when it ended by a quit, so its timer must not fire into the work
    // that follows.
    if (const QSharedPointer<Application> application = applicationPointer)
        application->softwareTimer(START_EDIT_TIMER).stop();
    // Tested after the wait and not before it, since every case below works on m_storedStart.
    if (entry.quit || !m_storedStart)
        return;
    const int n = entry.value;
    PrgSingleStart *prg = program();
    EventsListModelEx *model = events();
    switch (entry.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return goes on to the search for the next number. F3 stores in the same way but goes to
        // step 9, which uses the impulse for a further start.
        acceptEditedNumber(n, 4);
        break;
    case Qt::Key_F3:
        if (!prg->isFastEditActive())
            acceptEditedNumber(n, 9);
        else
            model->addSkip(m_storedStart, int(m_storedStart->getRun()), KEYB_FLAG);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The proposal replaces m_previousNumber, so confirming it looks like an unchanged number.
        // The mark 3 prevents that: with 12 stored and 13 proposed, Return gives 13 equal to
        // m_previousNumber, yet the start is still renumbered.
        proposeNeighbour(entry.key == Qt::Key_Up);
        setPreviousStep(3);
        break;
    case Qt::Key_F1:
        annulStoredStart(n);
        break;
    case Qt::Key_F2:
    case Qt::Key_F13:
        skipStoredStart(entry.alt);
        break;
    case Qt::Key_F4:
        if (prg->isFastEditActive())
            break;
        // The typed number is kept as the preset, and the mark 3 makes the next confirmation store
        // it although it then equals the preset.
        editStartTime(n, m_storedStart, false);
        m_previousNumber = n;
        setPreviousStep(3);
        break;
    case Qt::Key_F5: {
        if (prg->isFastEditActive())
            break;
        setUiStatus(SIEnum::STATUS_START_RUN_EDIT);
        emit uiStatusChanged(SIEnum::STATUS_START_RUN_EDIT);
        // The preset is the run the edit began with, not a run typed in an earlier round.
        const Entry run = runEntry(2, m_shownRun);
        if (run.quit)
            return;
        startRun = run.value;
        m_previousNumber = n;
        // The operator is at work on this start, so the next number entry must not run into the
        // time limit.
        m_startEditTimeout = boost::none;
        setPreviousStep(3);
        break;
    }
    default:
        break;
    }
}

void StartThread::acceptEditedNumber(int n, int nextStep)
{
    // Both are read at the start because they decide between a plain confirmation and a number or
    // run that still has to be stored.
    const int previous = m_previousNumber;
    const int marker = previousStep();
    // An untouched number is confirmed without writing anything. The marks 3 and 6 mean that
    // number, run or time was handled in an earlier round, so those go through the checks below.
    if (n == previous && marker != 3 && marker != 6) {
        setStep(nextStep);
        return;
    }
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    const bool freeRuns = open->currentRun() == 0;
    const EventPtr started = findStart(n, startRun, START_MASK);
    // Entered for a number that has a start in this run, and also when another number is typed
    // after a proposal or a refusal. In the second case started may be null.
    if (started || (marker == 6 && n != previous)) {
        // The number and run found are those of the stored start itself, so there is no conflict
        // and nothing to change.
        if (int(m_storedStart->getBibNumber()) == n && int(m_storedStart->getRun()) == startRun) {
            setStep(nextStep);
            return;
        }
        // In a fixed run, or once the operator has changed the run, the older start has to give
        // way first. A no leaves the stored start as it was and empties the proposal.
        if (!freeRuns || startRun != m_shownRun) {
            if (!model->askAnnulPrevious(started)) {
                m_previousNumber = 0;
                m_startEditTimeout = boost::none;
                return;
            }
            // The old start leaves the ranking before its number is given to the stored start.
            if (started)
                purgeRanking(started, startRun);
            // Output comes last because serialOut and print read m_storedStart, which must carry
            // the new number by then.
            addToCurrentGroup(n, startRun);
            renumberStoredStart(n);
            serialOut(m_storedStart, REASON_START);
            print(m_storedStart, groupForm(START_FORM), false);
            setStep(nextStep);
            return;
        }
        // Free runs do not annul but move on to another run. If 7 has started in shown run 1 and
        // getNextRun gives 2, run 2 is proposed; the next Return finds no start of 7 there and
        // stores it.
        startRun = started ? int(model->getNextRun(0, 1, started, Vek3Enum::QNO_LOGICAL_CHANNEL)) : 1;
        if (startRun == m_shownRun) {
            setStep(nextStep);
            return;
        }
        proposeRun(n);
        return;
    }
    // A new number in free runs brings its own next run. If that differs from the run of the
    // stored start, the operator sees it and has to confirm before anything is written.
    if (freeRuns && n != previous) {
        startRun = nextRunOf(n);
        if (int(m_storedStart->getRun()) != startRun) {
            proposeRun(n);
            return;
        }
    }
    // There is no start, but another event of this number exists in the run. The mark 6 keeps a
    // second Return with the same number from passing as an unchanged one.
    if (existInDatabase(n, startRun)) {
        refusal(tr("This athlete is already running"));
        m_startEditTimeout = boost::none;
        setPreviousStep(6);
        return;
    }
    // The old number was already announced as started, so it goes out as skipped while the event
    // still carries it.
    if (m_storedStart->getBibNumber() != 0) {
        serialOut(m_storedStart, REASON_SKIPPED);
        print(m_storedStart, SKIPPED_FORM, true);
    }
    addToCurrentGroup(n, startRun);
    renumberStoredStart(n);
    // A start without number is stored but neither sent nor printed.
    if (n != 0) {
        serialOut(m_storedStart, REASON_START);
        print(m_storedStart, groupForm(START_FORM), false);
        const StopThread *stop = program()->stopThread;
        // The stop line may be waiting for the old number. It is told when it is on the run this
        // edit began with and is not being edited.
        if (n != previous && stop && stop->stopRun == m_shownRun
            && stop->editStatus() != SIEnum::STOP_EDIT_SUSPENDED) {
            if (open->isGroupMode()) {
                // In group mode a refresh of the other lines is enough. Otherwise the stop line
                // gets the new number just if it shows the old one: after 12 becomes 13, a stop
                // line on 12 moves to 13 and one on 11 is left alone.
                postToOtherLines();
            } else if (stop->stopNumber == previous) {
                startNumber = n;
                notifyRenumbered(n);
            }
        }
    }
    setStep(nextStep);
}

void StartThread::proposeNeighbour(bool backward)
{
    // Zero means that there is no neighbour, and the number shown so far is kept. Nothing is
    // stored here; the next confirmation does that.
    const uint next = events()->nextStart(false, m_previousNumber, backward, true, nullptr);
    if (next != 0)
        m_previousNumber = int(next);
    m_startEditTimeout = boost::none;
}

void StartThread::proposeRun(int n)
{
    // The proposed run becomes the shown run, so the next round sees it as known, and the mark 6
    // makes a Return on the same number store it instead of passing it through.
    emitStartRun();
    m_shownRun = startRun;
    m_previousNumber = n;
    m_startEditTimeout = boost::none;
    setPreviousStep(6);
}

void StartThread::renumberStoredStart(int n)
{
    // Number and run are written in one change. startRun must therefore hold the wanted run before
    // the call.
    EventsListModelEx::EventChange change;
    change.bibNumber = n;
    change.run = int(startRun);
    events()->modifyEvent(m_storedStart, change);
}

void StartThread::notifyRenumbered(int number)
{
    // The stop line takes number and run from the record; the lap line gets a plain refresh.
    auto record = SetDataPtr::create();
    record->bibNumber = number;
    record->run = int(startRun);
    Utils::postMessage(STOP_QUEUE, NEW_NUMBER, QVariant::fromValue(record));
    Utils::postMessage(LAP_QUEUE, REFRESH);
    pauseAfterNotice();
}

void StartThread::annulStoredStart(int number)
{
    // The typed number is stored before the annulment, so that the annulled event carries the
    // number the operator saw.
    EventsListModelEx::EventChange change;
    change.bibNumber = number;
    events()->modifyEvent(m_storedStart, change);
    events()->annulEvent(m_storedStart, true);
    purgeRanking(m_storedStart, startRun);
    refreshBoardForBib(number, int(m_storedStart->getRun()), false);
    setStep(5);
}

void StartThread::skipStoredStart(bool alt)
{
    // Sent and printed before the event is marked as skipped, then ranking and board drop the
    // athlete.
    serialOut(m_storedStart, REASON_SKIPPED);
    print(m_storedStart, SKIPPED_FORM, true);
    events()->setSkipped(m_storedStart);
    purgeRanking(m_storedStart, int(m_storedStart->getRun()));
    refreshBoardForBib(int(m_storedStart->getBibNumber()), int(m_storedStart->getRun()), false);
    // With Alt the raw events of the start buffer are skipped as well, not just this one start.
    if (alt)
        events()->skipRawEvents(START_BUFFER, startRun, START_BIT_FLAG);
    setStep(5);
}

// --- step 3: a stored start without number

void StartThread::enterMissingNumber()
{
    // Step 3. The entry begins at 0 and has no time limit. A typed number is not stored here but
    // handed to step 2, which has the checks for double starts and runs.
    setUiStatus(SIEnum::STATUS_START_NUMBER_EVENT_NO_NUMBER_EDIT);
    emit uiStatusChanged(SIEnum::STATUS_START_NUMBER_EVENT_NO_NUMBER_EDIT);
    emit startNumberChanged(QString::number(m_previousNumber));
    const Entry entry = numberEntry(3, 0, false);
    if (entry.quit || !m_storedStart)
        return;
    const int n = entry.value;
    EventsListModelEx *model = events();
    EventsListModelEx::EventChange noNumber;
    // Zero is set on purpose: it writes "no number" into the event.
    noNumber.bibNumber = 0;
    switch (entry.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        // The key is pushed again and the number becomes the preset of step 2, so that entry can
        // end at once with the same key. Return and F3 thus keep their different next steps.
        if (n > 0) {
            if (const QSharedPointer<Application> application = applicationPointer)
                application->keyEmitter().push(entry.key);
            m_startEditTimeout = boost::none;
            model->modifyEvent(m_storedStart, noNumber);
            m_previousNumber = n;
            setStep(2);
        } else {
            // Return without a number keeps the start waiting, unless it came from a reused
            // impulse.
            m_previousNumber = 0;
            if (isImpulseReused) {
                // The chain of starts on one impulse ends: the extra start goes.
                model->modifyEvent(m_storedStart, noNumber);
                model->annulEvent(m_storedStart, true);
                setStep(4);
            }
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The neighbour is shown in step 2, where the operator can confirm it or move on.
        proposeNeighbour(entry.key == Qt::Key_Up);
        setStep(2);
        break;
    case Qt::Key_F1:
        model->annulEvent(m_storedStart, true);
        setStep(5);
        break;
    case Qt::Key_F2:
    case Qt::Key_F13:
        // The start has no number yet, so unlike in skipStoredStart nothing is sent, printed or
        // taken from the ranking.
        model->setSkipped(m_storedStart);
        if (entry.alt)
            model->skipRawEvents(START_BUFFER, startRun, START_BIT_FLAG);
        setStep(5);
        break;
    default:
        // Escape and the remaining keys store nothing. A typed number is remembered as the next
        // preset; with 0 the step changes just at the end of a chain of reused impulses.
        m_previousNumber = n;
        if (n != 0)
            setStep(5);
        else if (isImpulseReused)
            setStep(4);
        break;
    }
}

// --- substitution

void StartThread::substitute(int n, EventPtr start, int shownRun)
{
    Q_UNUSED(shownRun)
    const QSharedPointer<Application> application = applicationPointer;
    // The start of n is given to another number m. The start time stays with the event, and what
    // happens depends on whether m is free, has started or was declared.
    EventsListModelEx *model = events();
    RunningRace *open = race();
    if (!application)
        return;
    setShownStartEvent(start);
    const boost::optional<int> answer =
        askSubstitution(n);
    // No answer means cancelled: the start is untouched and the step is not changed.
    if (!answer)
        return;
    const int m = *answer;
    // Typing the same number is allowed and changes nothing, but the entry is still left in the
    // normal way.
    if (m != n) {
        const EventPtr taken = findStart(m, startRun, START_MASK);
        if (!taken) {
            model->changeEvent(start, m, startRun, Vek3Enum::QSTART, true, true);
            startNumber = m;
            m_previousNumber = m;
            const StopThread *stop = program()->stopThread;
            // A stop line that waits for n in this run would otherwise keep a number that no
            // longer has this start.
            if (stop && stop->stopNumber == n && stop->stopRun == startRun
                && stop->editStatus() != SIEnum::STOP_EDIT_SUSPENDED) {
                if (open->isGroupMode()) {
                    Utils::postMessage(STOP_QUEUE, REFRESH);
                } else {
                    auto record = SetDataPtr::create();
                    record->bibNumber = m;
                    Utils::postMessage(STOP_QUEUE, NEW_NUMBER, QVariant::fromValue(record));
                }
                Utils::postMessage(LAP_QUEUE, REFRESH);
                pauseAfterNotice();
            }
        } else if (!(taken->getFlag() & (NP_FLAG | NA_FLAG))) {
            // Both numbers have a real start, so the operator has to settle the conflict.
            model->askBibNumberConflict(start, taken);
        } else {
            EventPtr declared = taken;
            // The declaration of m has to go first; otherwise m would hold a declaration and a
            // start in the same run.
            model->annulEvent(declared, true);
            model->changeEvent(start, m, startRun, Vek3Enum::QSTART, true, true);
        }
        // Either number may already have a finish, and both results depend on who owns the start,
        // so both are printed again.
        if (!open->isGroupMode()) {
            // The serial link's online switch is left as it is: these
            // reprints send nothing, and other workers keep sending.
            reprintFinish(n);
            reprintFinish(m);
        }
        if (RankingsListModelEx *rankings = open->realTimeRankingModel)
            rankings->redoRanking(false, false);
    }
    // When m was free, m_previousNumber is m by now and step 4 follows. With preset 12, n 20 and
    // an m of 15 that had already started, neither matches and step 5 keeps the expected number.
    const int previous = m_previousNumber;
    leaveEntry(n == previous || m == previous ? 4 : 5);
}

void StartThread::reprintFinish(int number)
{
    // Does nothing for a number without a finish in startRun, so substitute can call it for both
    // numbers without asking first.
    RunningRace *open = race();
    const QSharedPointer<Application> application = applicationPointer;
    const EventPtr finish =
        events()->findPrevious(QVariant(), number, startRun, Vek3Enum::QSTOP, EventPtr(), 0, FINISH_MASK);
    if (!finish || !application)
        return;
    // The result is calculated again from the stored events, so it already reflects the changed
    // start.
    Result row;
    events()->calcEventTimes(QVariant(), number, startRun, Vek3Enum::QSTOP, finish, false, row, nullptr, boost::none, 0,
                             false, true);
    if (Printer *printer = application->printer())
        printer->printTimeResult(uint(number), 1, row);
    RunningDisplayboard *board = open->displayboard.load();
    if (!board)
        return;
    // The board is rewritten just when it shows this very finish; a result of someone else stays
    // up.
    const RunningDisplayboard::Shown shown = board->shown.get();
    if (!shown.bib || *shown.bib != int(finish->getBibNumber()) || shown.run != int(finish->getRun()))
        return;
    const int mode = open->bestTimeOfRuns() != 0 ? 0 : displayMode();
    const int last = board->lastCommand.get().code;
    // A running time has to be ended before the result is put up.
    if (last == RUNNING_TIME_COMMAND) {
        board->putCommand(0, END_RUNNING_TIME_COMMAND, shown.bib, shown.run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                          QUIET_DISPLAY_MODE);
        board->putCommand(0, RESULT_COMMAND, number, startRun, Vek3Enum::QSTOP, mode);
    } else if (last & LAST_COMMAND_PAUSE_BIT) {
        // The pause timer of the old result is stopped first, so that it cannot end the display of
        // the new one. As an example of the bit test, 37 & 32 is 32 and enters here, while 128 &
        // 32 is 0 and leaves the board alone.
        application->softwareTimer(RESULT_PAUSE_TIMER).stop();
        board->putCommand(0, CLEAR_COMMAND, 0, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, QUIET_DISPLAY_MODE);
        board->putCommand(0, RESULT_COMMAND, number, startRun, Vek3Enum::QSTOP, mode);
    }
}

// --- did-not-start

void StartThread::declareTypedDNS(int n)
{
    // On refusal the check has already restored the run and set step 5, so nothing is left to do
    // here.
    if (!checkRiduzorevFirst(n, startRun, true))
        return;
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    const EventPtr start = findStart(n, startRun, START_MASK);
    // An existing start has to be annulled before the declaration is stored, so one number does
    // not hold both. A no ends the entry without a declaration.
    if (start && !model->askAnnulPrevious(start)) {
        leaveEntry(5);
        refreshStartingList();
        return;
    }
    storeDeclaration(n, startRun);
    // Just a replaced start can have led to a finish, whose ranking entry now has to go.
    if (start)
        purgeFinished(int(start->getBibNumber()), int(start->getRun()), int(start->getLogicalChannel()));
    // The declaration was for a run chosen with F5. The line returns to the current run and goes
    // on with its expected number; otherwise a declared proposal makes step 4 search for the next.
    if (open->currentRun() != 0 && int(open->currentRun()) != startRun) {
        startRun = int(open->currentRun());
        setStep(5);
        refreshStartingList();
    } else if (m_previousNumber == n) {
        setStep(4);
    } else {
        setStep(5);
        refreshStartingList();
    }
}

void StartThread::declareDNS()
{
    // Declares the expected number, not a typed one, so it is refused while an edit on the start
    // line is active or suspended.
    const SIEnum::EditStatus status = editStatus();
    if (status != SIEnum::START_EDIT_DISABLED && status != SIEnum::START_EDIT_ENABLED)
        return;
    // Copied once, so that the checks, the group entry and the stored event all refer to the same
    // number and run.
    const int n = startNumber;
    const int run = startRun;
    EventsListModelEx *model = events();
    if (!model || !checkRiduzorevFirst(n, run, false) || n == 0 || findStart(n, run, DNS_CHECK_MASK))
        return;
    addToCurrentGroup(n, run);
    if (!storeDeclaration(n, run))
        return;
    purgeFinished(n, run, Vek3Enum::QSTART);
    // The refresh makes the loop search for the next number, since the declared one is no longer
    // expected.
    Utils::postMessage(START_QUEUE, REFRESH);
}

StartThread::EventPtr StartThread::storeDeclaration(int number, int run)
{
    // The event carries the moment of the declaration as its time. That is no start time, which is
    // why F4 in step 1 refuses to edit it.
    const EventPtr declared =
        events()->storeBasic(QVariant(), number, run, Vek3Enum::QSTART, 0, DateTime::getDateTime(), DNS_FLAGS);
    serialOut(declared, REASON_DNS);
    print(declared, DNS_FORM, true);
    return declared;
}

void StartThread::purgeFinished(int bib, int run, int logicalChannel)
{
    // Without a finish in this run neither the ranking nor the board has anything to remove.
    if (!events()->findPrevious(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), 0, START_MASK))
        return;
    if (RankingsListModelEx *rankings = race()->realTimeRankingModel)
        rankings->rankPurge(bib, run, logicalChannel, true, 0);
    refreshBoardForBib(bib, run, true);
}

// --- the ranking after a change

void StartThread::purgeRanking(const EventPtr &event, int run)
{
    // Callers may pass a null event or have no ranking open; both end here.
    RunningRace *open = race();
    RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr;
    if (!event || !rankings)
        return;
    // The ranking is touched just if this run counts in it: as part of a total in display mode 1,
    // or as the run being ranked. The run argument decides that, while the entry removed is the
    // one of the event's own run.
    if ((displayMode() == 1 && open->getRunsForTotal(run)) || uint(run) == rankings->rankRun())
        rankings->rankPurge(int(event->getBibNumber()), int(event->getRun()), int(event->getLogicalChannel()), true, 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
