// What a lap input becomes: stored for its athlete and lap, numbered
// automatically or by the operator, confirmed or corrected, printed and
// sent, and an athlete's last lap turned into the finish.

#include "programs/singlestart/lapthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/singlestart/laplineconstants.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"


namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace LapLine;

namespace {

constexpr char REASON_LAP = '0';

} // namespace

// --- code 11: a lap input

void LapThread::takeLapInput()
{
    // The pointer tests come first in the condition, so with no model, race or program the buffer
    // is not asked for its event. From here the input is either stored as skipped, taken as a
    // start-light input, or stored as a lap and passed to step 10 or 11.
    EventsListModelEx *model = events();
    RunningRace *open = race();
    PrgSingleStart *prg = program();
    EventPtr input;
    if (!model || !open || !prg || !RawEventsListModel::getEventSafe(LAP_BUFFER, input) || !input)
        return;
    const int inputBib = int(input->getBibNumber());
    const SIEnum::SkipMode skip = prg->getAutoSkip();
    // A skipped input still needs a run. When the race has no fixed run (currentRun is 0) and the
    // input carries a bib, the model is asked for that bib's next run, counting from 1. Otherwise
    // the line's own run serves.
    const auto storeSkipped = [&] {
        const int skipRun = inputBib != 0 && open->currentRun() == 0
                                ? int(model->getNextRun(uint(inputBib), 1, EventPtr(), Vek3Enum::QLAP_GENERIC))
                                : int(run);
        model->addSkip(input, skipRun, LAP_BIT_FLAG);
    };
    // With this program type the line numbers and confirms nothing: the input is kept as skipped,
    // under the line's run, and the step stays as it is.
    if (open->programType() == 1) {
        model->addSkip(input, run, LAP_BIT_FLAG);
        return;
    }
    // An input without a bib that comes in while the program is in edit is skipped too, whereas
    // one that brings its own bib goes on. Skipping here happens before any line is locked or any
    // field changes.
    if (skip == SIEnum::SKIP_AUTO || skip == SIEnum::SKIP_ALL || (inputBib == 0 && prg->getIsInEdit())) {
        storeSkipped();
        return;
    }
    // Tested before the lines are locked and before the run and the display are touched, so an
    // input taken here leaves them as they were in this method.
    if (isStartLightInput(*open, *model, input))
        return;
    // An input flagged QWAS_LOCKED locks nothing, even with the setting on.
    const bool breaksLines = prg->getIsBreakLineAfterEvent() && !(input->getFlag() & QWAS_LOCKED);
    // Unlocked again when the store refuses the input, unless a line was locked before.
    const bool locksLines = breaksLines && !open->isAnyLineLocked();
    if (breaksLines)
        open->setAllLinesLocked(true);
    // The run is overwritten just below when the race has no fixed run. The old value is kept so
    // that a refused store can put it back and the line goes on waiting for the run it expected.
    const int expectedRun = run;
    if (inputBib != 0 && open->currentRun() == 0)
        run = int(model->getNextRun(uint(inputBib), 1, EventPtr(), Vek3Enum::QLAP_GENERIC));
    // A display timer that is not idle means the fields still hold the previous lap's time. The
    // typed bib is dropped with it, otherwise the automatic branch below could give the previous
    // athlete's number to this input. Emptying the shown pair makes selectStep draw the selection
    // anew.
    if (stopDisplayTimer()) {
        typedNumber = 0;
        lapNumber = 1;
        showEventTime(EventPtr());
        setShown(boost::none, boost::none);
    }
    if (skip == SIEnum::SKIP_SEMIAUTO && typedNumber == 0) {
        storeSkipped();
        return;
    }
    int bib = inputBib;
    int nextStep = 11;
    // In automatic mode the typed bib is given to an unnumbered input if the channel fits the
    // awaited lap. With 12 typed and lap 3 awaited, an input on channel 3 gets bib 12, a generic
    // one gets bib 12 and channel 3, and one on channel 2 stays at bib 0 for autoStep to look up.
    if (!isLapModeManual()) {
        nextStep = 10;
        if (bib == 0 && typedNumber != 0) {
            if (int(input->getLogicalChannel()) == lapNumber) {
                bib = typedNumber;
            } else if (lapNumber != 0 && input->getLogicalChannel() == Vek3Enum::QLAP_GENERIC) {
                bib = typedNumber;
                input->setLogicalChannel(lapNumber);
            }
        }
    } else if (bib == 0) {
        // Manual mode takes the typed number whatever the channel; if nothing was typed the bib
        // stays 0 and the operator gives it in manualStep.
        bib = typedNumber;
    }
    m_lap = model->storeEvent(bib, input, run, LAP_BIT_FLAG);
    if (!m_lap) {
        // The store told the operator; the input stays unconfirmed in the
        // journal for the next opening, and the line waits as before it.
        if (locksLines)
            open->setAllLinesLocked(false);
        run = expectedRun;
        return;
    }
    // Set after the store has accepted the input, because beforePass confirms whatever is held
    // here. sameTimeForNext also reads the original channel from it, after the lap may have become
    // a finish.
    m_rawInput = input;
    setStep(nextStep);
}

// --- step 10: automatic numbering

void LapThread::autoStep()
{
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    Result result;
    // An input on a numbered lap channel but without a bib goes to the athlete expected there, and
    // takes both bib and run from that entry. A generic lap is not looked up. If nobody is
    // expected the bib stays 0, and confirmLapEvent then skips the lap.
    if (m_lap && m_lap->getBibNumber() == 0 && m_lap->getLogicalChannel() != Vek3Enum::QLAP_GENERIC) {
        NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
        const auto expected =
            nextTos ? nextTos->getNextTo(int(m_lap->getLogicalChannel()), false) : NextTosListModelEx::NextToPtr();
        if (expected) {
            EventsListModelEx::EventChange change;
            change.bibNumber = expected->getBibNumber();
            change.run = expected->getRun();
            model->modifyEvent(m_lap, change);
        }
    }
    // The order matters: showLapEvent fills the result, and for a lap that is not a finish
    // confirmLapEvent decides from its RunTime, without asking, whether to accept or skip.
    showLapEvent(m_lap, result);
    preReadKeyBuffer();
    const EventPtr confirmed = confirmLapEvent(m_lap, result, boost::none);
    if (confirmed)
        m_lap = confirmed;
    // Step 4 redraws the selection before step 5, so a lap that became the finish does not leave
    // its values in the fields.
    if (confirmed && confirmed->getLogicalChannel() == Vek3Enum::QSTOP && step() == 5)
        setStep(4);
}

// --- step 11: manual numbering

void LapThread::manualStep()
{
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    const PrgSingleStart *prg = program();
    Result result;
    EventPtr lap = m_lap;
    if (!lap) {
        setStep(5);
        return;
    }
    // Remembered now, since the lap may get a number below and would no longer look generic when
    // the operator's answer is handled.
    const bool wasGeneric = lap->getLogicalChannel() == Vek3Enum::QLAP_GENERIC;
    boost::optional<int> givenLap;
    if (lap->getBibNumber() != 0 && wasGeneric) {
        showBib(true, int(lap->getBibNumber()));
        showLapNumber(true, Vek3Enum::QLAP_GENERIC);
        // The answer is either a lap number or one of three special values. Past the limit or not
        // running, the operator is told and the lap stays generic; without a usable bib or run the
        // bib is taken off. A real number is put on the lap for display and noted in givenLap, so
        // it can be withdrawn later.
        const uint next = model->getNextLap(uint(lap->getBibNumber()), uint(lap->getRun()));
        if (next == EventsListModelEx::LAP_PAST_LIMIT) {
            Utils::showInfoMessage(tr("Lap number overflow !!!!"), 3000, QStringLiteral("#007743"));
        } else if (next == EventsListModelEx::NOT_RUNNING) {
            Utils::showInfoMessage(tr("N.%1 not running!").arg(lap->getBibNumber()), 3000,
                                   QStringLiteral("#007743"));
        } else if (next == EventsListModelEx::NO_BIB_OR_RUN) {
            EventsListModelEx::EventChange change;
            change.bibNumber = 0;
            model->modifyEvent(lap, change);
        } else {
            EventsListModelEx::EventChange change;
            change.logicalChannel = qint64(next);
            model->modifyEvent(lap, change);
            givenLap = int(next);
        }
    } else if (lap->getBibNumber() == 0 && prg && prg->getIsLapAutoSearch()) {
        // The expected athlete's bib is taken if no event exists yet for that bib in this lap's
        // run and channel, so the search does not create a duplicate. Unlike autoStep, the lap
        // keeps its own run.
        NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
        const auto expected =
            nextTos ? nextTos->getNextTo(int(lap->getLogicalChannel()), true) : NextTosListModelEx::NextToPtr();
        if (expected
            && !model->findEvent(QVariant(), int(expected->getBibNumber()), int(lap->getRun()),
                                 int(lap->getLogicalChannel()), EventPtr())) {
            EventsListModelEx::EventChange change;
            change.bibNumber = expected->getBibNumber();
            model->modifyEvent(lap, change);
        }
    }
    showLapEvent(lap, result);
    boost::optional<uint> editTime;
    // The edit time is granted on the first pass over a lap that has a bib. Keys such as the
    // arrows make confirmLapEvent set the previous step to 11, so once the operator has started to
    // correct, the next entry is given no edit time.
    if (previousStep() != 11 && lap->getBibNumber() != 0 && prg && (prg->isFastEditActive() || prg->getIsLapAutoStore()))
        editTime = prg->getLapEditTime();
    preReadKeyBuffer();
    const EventPtr confirmed = confirmLapEvent(lap, result, editTime);
    if (confirmed) {
        m_lap = confirmed;
        const int bib = int(confirmed->getBibNumber());
        // Still at step 11 means the lap is not settled, so a number given above goes back to
        // generic and is worked out again for the bib now on it. Say bib 7 was given lap 4 and the
        // operator moves the lap to bib 9: channel 4 is withdrawn and the next pass asks for 9's
        // next lap. A number typed with F5 that differs from givenLap is kept.
        if (step() == 11 && bib != 0 && wasGeneric && givenLap && int(confirmed->getLogicalChannel()) == *givenLap) {
            EventsListModelEx::EventChange change;
            change.logicalChannel = Vek3Enum::QLAP_GENERIC;
            EventPtr back = confirmed;
            model->modifyEvent(back, change);
            // A purge of a ranking not calculated yet asks for the calculation.
            RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr;
            if (rankings && rankings->rankPurge(bib, int(confirmed->getRun()), *givenLap, true, false))
                showLastPassageRank(bib, int(confirmed->getRun()));
        }
        if (confirmed->getLogicalChannel() == Vek3Enum::QSTOP && step() == 5)
            setStep(4);
        // The lap is finished with, and its bib stays selected unless the display is cleared,
        // which sets typedNumber back to 0. That happens in group mode, when more inputs wait and
        // no automatic search will number them, and in semi-automatic skipping, where a bib of 0
        // makes the following inputs skipped until a new one is typed.
        if (step() == 4 || step() == 5) {
            typedNumber = bib;
            if ((open && open->isGroupMode())
                || (prg && !prg->getIsLapAutoSearch() && RawEventsListModel::hasEvents(LAP_BUFFER))
                || (prg && prg->getAutoSkip() == SIEnum::SKIP_SEMIAUTO))
                clearDisplay();
        }
    } else if (open && open->isGroupMode()) {
        clearDisplay();
    }
}

// --- what a lap shows

bool LapThread::showLapEvent(const EventPtr &lap, Result &result)
{
    EventsListModelEx *model = events();
    RunningRace *open = race();
    if (!lap || lap->getLogicalChannel() == Vek3Enum::QSTART || !model || !open)
        return false;
    EventPtr shown = lap;
    emit lapRunChanged(QString::number(shown->getRun()));
    // Run 0 has no times to calculate, so just the lap number and the input's own time are shown,
    // and the board gets nothing.
    if (shown->getRun() == 0) {
        showLapNumber(true, int(shown->getLogicalChannel()));
        showEventTime(shown);
        return false;
    }
    // Emptied before the returns below, so a lap without a bib leaves no RunTime from an earlier
    // pass for confirmLapEvent to act on.
    result = Result();
    const bool isFinish = shown->getLogicalChannel() == Vek3Enum::QSTOP;
    if (shown->getBibNumber() != 0) {
        // Looks for another event of the same bib, run and channel. In automatic mode a lap that
        // finds one loses its bib, is left without times and so ends up skipped. In manual mode,
        // or for a finish, the operator is asked, and just when the earlier event carries
        // EARLIER_START_FLAG; otherwise the lap keeps its bib here.
        const EventPtr earlier = model->findPrevious(QVariant(), int(shown->getBibNumber()), int(shown->getRun()),
                                                     int(shown->getLogicalChannel()), shown, 0, FINISH_MASK);
        if (earlier) {
            bool loses = !isLapModeManual() && !isFinish;
            if ((isLapModeManual() || isFinish) && (earlier->getFlag() & EARLIER_START_FLAG)) {
                waitForStartEdit(shown);
                loses = !model->askAnnul(earlier);
                if (loses && isFinish)
                    putBoard(CLEAR_COMMAND, boost::none, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, NO_DISPLAY_MODE);
            }
            if (loses) {
                EventsListModelEx::EventChange change;
                change.bibNumber = 0;
                model->modifyEvent(shown, change);
            }
        }
    }
    const int bib = int(shown->getBibNumber());
    showBib(true, bib);
    showLapNumber(true, int(shown->getLogicalChannel()));
    // A changed step means a first pass over this lap, so the memory of what was sent is emptied
    // and the board gets the lap even if its data equal the previous one's. On repeated passes the
    // comparison below stops the same lap from being sent twice.
    if (step() != previousStep())
        m_lastSent = EventPtr::create();
    if (bib == 0) {
        if (isFinish || isLapModeManual())
            showEventTime(shown);
        return true;
    }
    calcTimes(shown, result);
    // The display timer is armed in automatic mode, where no entry is open and the fields should
    // clear themselves. In manual mode the time stays while the operator answers. Without a
    // calculated time the input's own time is shown instead.
    if (!showLapTime(result, !isLapModeManual()))
        showEventTime(shown);
    const auto sameAsSent = [&] {
        return m_lastSent && m_lastSent->getBibNumber() == shown->getBibNumber()
               && m_lastSent->getLogicalChannel() == shown->getLogicalChannel()
               && m_lastSent->getRun() == shown->getRun() && m_lastSent->getTicks() == shown->getTicks()
               && m_lastSent->getFlag() == shown->getFlag();
    };
    // The five compared fields are copied into a separate event, so changing the lap afterwards
    // does not change what it is compared with.
    const auto rememberSent = [&] {
        m_lastSent = EventPtr::create();
        m_lastSent->setBibNumber(shown->getBibNumber());
        m_lastSent->setLogicalChannel(shown->getLogicalChannel());
        m_lastSent->setRun(shown->getRun());
        m_lastSent->setTicks(shown->getTicks());
        m_lastSent->setFlag(shown->getFlag());
    };
    RunningDisplayboard *board = open->displayboard.load();
    GroupsListModelEx *groups = open->groupsModel;
    if (!isFinish) {
        const int stopBib = stopWorkerBib();
        // An intermediate lap goes to the board if it is numbered, belongs to the stop worker's
        // run, and that worker has selected the same bib or none. Otherwise it would replace the
        // athlete the board is following. The rank on the lap line is shown either way.
        bool updates = int(shown->getRun()) == stopWorkerRun() && shown->getLogicalChannel() != Vek3Enum::QLAP_GENERIC
                       && (stopBib == bib || stopBib == 0);
        showPassageRank(result);
        if (!updates || !board || sameAsSent())
            return true;
        // The mutex is held over the whole sequence, so another thread that takes it cannot put a
        // command between the selection and the times that rely on it.
        QMutexLocker lock(&board->commandGroup(0).mutex);
        putBoard(SELECT_COMMAND, bib, int(shown->getRun()), Vek3Enum::QNO_LOGICAL_CHANNEL, NO_DISPLAY_MODE);
        const int mode = open->bestTimeOfRuns() != 0 ? int(Vek3Enum::SHOW_MANCHE) : displayMode();
        const uint totalLaps = groups ? groups->getTotalLaps(uint(bib), uint(shown->getRun()), boost::none,
                                                             open->lapToBeStop())
                                      : 0;
        // With lapToBeStop set and 5 laps in total, lap 5 is the last: its time is put once and
        // the running time is not started again. Lap 4 is followed by the running time of the stop
        // worker's bib, if it has one.
        const bool lastLap = open->lapToBeStop() != 0 && shown->getLogicalChannel() == qint64(totalLaps);
        putLapTime(shown, mode, lastLap);
        if (!lastLap && stopBib != 0)
            putBoard(RUNNING_TIME_COMMAND, stopBib, int(shown->getRun()), Vek3Enum::QNO_LOGICAL_CHANNEL, displayMode());
        rememberSent();
        return true;
    }
    // A finish is sent whatever the stop worker has selected, and no running time follows it.
    showPassageRank(result);
    if (!board || sameAsSent())
        return true;
    QMutexLocker lock(&board->commandGroup(0).mutex);
    putBoard(SELECT_COMMAND, bib, int(shown->getRun()), Vek3Enum::QNO_LOGICAL_CHANNEL, NO_DISPLAY_MODE);
    putLapTime(shown, displayMode(), false);
    rememberSent();
    return true;
}

// --- the confirmation

LapThread::Entry LapThread::lapEntry(const EventPtr &lap, const boost::optional<uint> &editTime)
{
    const RunningRace *open = race();
    const quint64 keys = (open && open->isGroupMode() ? GROUP_ENTRY_KEYS : ENTRY_KEYS) | MENU_KEY | MORE_KEYS;
    return numberEntry("txtLapNumber", int(lap->getBibNumber()), MAX_BIB, keys, editTime, true);
}

// Takes a key and a number from a pending key, the operator or the automatic rule, then acts on
// them. A returned event with the step unchanged means the lap is to be shown and asked again;
// after acceptLap it comes back with step 4. An empty pointer means there is nothing more to do
// with this lap, for instance because it was skipped or annulled or the entry was quit.
LapThread::EventPtr LapThread::confirmLapEvent(EventPtr lap, Result &result, const boost::optional<uint> &editTime)
{
    if (!lap || lap->getLogicalChannel() == Vek3Enum::QSTART)
        return EventPtr();
    const PrgSingleStart *prg = program();
    const bool fastEdit = prg && prg->isFastEditActive();
    const bool isFinish = lap->getLogicalChannel() == Vek3Enum::QSTOP;
    Entry entry;
    // A key left pending when the bib had to be changed first is replayed with the lap's present
    // bib, so the number matches and the action goes ahead without a new entry.
    if (m_hasPendingKey && lap->getBibNumber() != 0) {
        entry.key = m_pendingKey;
        entry.value = int(lap->getBibNumber());
    } else if (isLapModeManual() || isFinish) {
        if (!waitForStartEdit(lap))
            return EventPtr();
        entry = askForPassage(lap, fastEdit, [&] { return lapEntry(lap, editTime); }, true);
        if (entry.quit)
            return EventPtr();
    } else {
        // Automatic laps are not asked about: with a RunTime they act as if Return had been
        // pressed, without one as if F2 had, which skips them.
        entry.key = result.RunTime ? Qt::Key_Return : Qt::Key_F2;
        entry.value = int(lap->getBibNumber());
    }

    switch (entry.key) {
    case Qt::Key_Up:
    // The lap moves to the neighbour's bib and run in the list of expected athletes, then is asked
    // again. Marking the step as repeated keeps the sent-lap memory and withholds a new edit time.
    case Qt::Key_Down: {
        const RunningRace *open = race();
        NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
        const auto neighbour = nextTos ? nextTos->getNextTo(int(lap->getLogicalChannel()), true,
                                                           int(lap->getBibNumber()), entry.key == Qt::Key_Down)
                                       : NextTosListModelEx::NextToPtr();
        if (neighbour)
            moveLap(lap, int(neighbour->getBibNumber()), int(neighbour->getRun()));
        m_rank.showText(QString());
        setPreviousStep(step());
        return lap;
    }
    case Qt::Key_F1:
        annulPassage(lap);
        return EventPtr();
    case Qt::Key_F2:
    // F15 is the key with which skipEvent ends an open entry, so it skips like F2.
    case Qt::Key_F15:
        skipLap(lap, entry.alt);
        return EventPtr();
    case Qt::Key_F3:
        // F3 has three meanings: with Alt, on a lap that is not a finish, the input is given back;
        // when the entry says it annuls the copy, the copy is annulled; otherwise the same time
        // goes to the next athlete.
        if (entry.alt && !isFinish && !entry.annulsCopy) {
            giveInputBack(lap);
            return lap;
        }
        if (entry.annulsCopy) {
            annulCopy(lap);
            return EventPtr();
        }
        return sameTimeForNext(lap, result, entry.value);
    case Qt::Key_F4:
        editLapTime(lap, entry.value);
        return lap;
    case Qt::Key_F5:
        editLapNumber(lap, entry.value);
        return lap;
    default:
        break;
    }
    if (!isConfirm(entry.key)) {
        setPreviousStep(step());
        return lap;
    }
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    const int n = entry.value;
    const int oldBib = int(lap->getBibNumber());
    if (n != oldBib) {
        // Without a fixed run, the number typed may belong in another run than the lap's, so the
        // start is looked for in that bib's next run.
        const int checkRun = open && open->currentRun() != 0
                                 ? int(lap->getRun())
                                 : int(model->getNextRun(uint(n), 1, EventPtr(), Vek3Enum::QLAP_GENERIC));
        const bool hasStart = model->findPrevious(QVariant(), n, checkRun, Vek3Enum::QSTART, EventPtr(), 0,
                                                  FINISH_MASK_WITH_SPEED);
        // A lap that already had a bib, or a typed bib with a start, is moved and shown again with
        // its times before it counts. An unnumbered lap given bib 23 with no start goes straight
        // on, so that applyFinishRule can turn it into 23's start where that applies.
        if (oldBib != 0 || hasStart) {
            moveLap(lap, n, open && open->currentRun() == 0 ? boost::optional<int>(checkRun) : boost::none);
            m_rank.showText(QString());
            m_hasPendingKey = false;
            return lap;
        }
        const EventPtr earlier = findValid(n, int(lap->getRun()), int(lap->getLogicalChannel()), NOT_VALID);
        if (earlier && !model->askAnnulPrevious(earlier))
            return lap;
        EventsListModelEx::EventChange change;
        change.bibNumber = n;
        model->modifyEvent(lap, change);
        // showLapEvent returned before calculating because the lap had no bib, so the times must
        // be worked out once the finish rule has settled the channel.
        m_bibJustSet = true;
    } else if (lap->getFlag() & ANN_FLAG) {
        lap = findValid(n, int(lap->getRun()), int(lap->getLogicalChannel()), FINISH_MASK);
        if (!lap)
            return EventPtr();
    }
    // A refusal has two causes told apart by the step: at 5 the lap became a start and is done,
    // otherwise the operator kept the existing finish and the lap is asked again.
    if (!applyFinishRule(lap, result))
        return step() == 5 ? EventPtr() : lap;
    if (m_bibJustSet) {
        calcTimes(lap, result);
        m_bibJustSet = false;
    }
    acceptLap(lap, result);
    return lap;
}

// Item 5 of the finish rule: the passage is sent, printed and shown.
void LapThread::acceptLap(const EventPtr &lap, Result &result)
{
    serialOut(lap, REASON_LAP);
    print(lap, FINISH_FORM, false);
    printPassageTime(lap, result);
    // Something was already sent for this lap, but its time or bib has changed since, so it is
    // shown again to bring the board up to date.
    if (m_lastSent && m_lastSent->getBibNumber() != 0
        && (m_lastSent->getTicks() != lap->getTicks() || m_lastSent->getBibNumber() != lap->getBibNumber()))
        showLapEvent(lap, result);
    m_hasPendingKey = false;
    setStep(4);
}

// Settles whether a confirmed lap is really a start or a finish, changing the event and the result
// in place. True lets the caller go on to accept it; false tells it to stop.
bool LapThread::applyFinishRule(EventPtr &lap, Result &result)
{
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    GroupsListModelEx *groups = open ? open->groupsModel : nullptr;
    const int bib = int(lap->getBibNumber());
    const int lapRun = int(lap->getRun());
    const uint totalLaps =
        groups && open ? groups->getTotalLaps(uint(bib), uint(lapRun), boost::none, open->lapToBeStop()) : 0;
    // Outside group mode, a generic lap of a bib with no start in this run counts as its start. It
    // is sent and printed here and the step set to 5, because the caller does not go on to
    // acceptLap.
    if (open && !open->isGroupMode() && totalLaps != 0 && lap->getLogicalChannel() == Vek3Enum::QLAP_GENERIC
        && bib != 0 && !model->existStart(bib, lapRun)) {
        EventsListModelEx::EventChange change;
        change.logicalChannel = Vek3Enum::QSTART;
        change.flags = (lap->getFlag() & ~LAP_BIT_FLAG) | START_BIT_FLAG;
        model->modifyEvent(lap, change);
        typedNumber = 0;
        serialOut(lap, REASON_LAP);
        print(lap, FINISH_FORM, false);
        Utils::postEventChangeMessage(lap, false, false);
        m_hasPendingKey = false;
        setStep(5);
        return false;
    }
    // With 5 laps in total, lap 4 passes unchanged while lap 5 goes on to become the finish. A
    // total of 0 means no lap is the last one.
    if (totalLaps == 0 || lap->getLogicalChannel() != qint64(totalLaps))
        return true;
    const EventPtr finish = findValid(bib, lapRun, Vek3Enum::QSTOP, FINISH_MASK);
    if (finish && !model->askAnnulPrevious(finish))
        return false;
    // Kept because the channel is about to become QSTOP: the printed line names the original lap,
    // and the way back needs its number.
    const int lapChannel = int(lap->getLogicalChannel());
    EventsListModelEx::EventChange change;
    change.logicalChannel = Vek3Enum::QSTOP;
    change.flags = (lap->getFlag() & ~LAP_BIT_FLAG) | STOP_BIT_FLAG;
    model->modifyEvent(lap, change);
    Utils::postMessage(STOP_QUEUE, FINISH_CHANGED);
    calcTimes(lap, result);
    // A finish without a run time cannot stand, so lap 5, turned into QSTOP, becomes lap 5 again
    // with its lap flag. The method still returns true and it is accepted as an ordinary lap.
    if (result.RunTime) {
        const QSharedPointer<Application> application = applicationPointer;
        if (Printer *printer = application ? application->printer() : nullptr)
            printer->printText(0, 0,
                               tr("N %1 %2 >>> STOP").arg(bib).arg(Utils::getLogicalChannelString(uint(lapChannel)))
                                   + QStringLiteral("\r\n"));
    } else {
        EventsListModelEx::EventChange back;
        back.logicalChannel = lapChannel;
        back.flags = (lap->getFlag() & ~STOP_BIT_FLAG) | LAP_BIT_FLAG;
        model->modifyEvent(lap, back);
    }
    showPassageRank(result);
    return true;
}

// Gives the lap to another bib, with the run kept unless one is passed; a passed run also becomes
// the line's own. The old bib, run and channel are read before the change, because the serial line
// and the ranking must withdraw the lap under its former identity.
void LapThread::moveLap(EventPtr &lap, int bib, const boost::optional<int> &newRun)
{
    const int oldBib = int(lap->getBibNumber());
    const int oldRun = int(lap->getRun());
    const int channel = int(lap->getLogicalChannel());
    EventsListModelEx::EventChange change;
    change.bibNumber = bib;
    if (newRun) {
        change.run = *newRun;
        run = *newRun;
    }
    events()->modifyEvent(lap, change);
    const QSharedPointer<Application> application = applicationPointer;
    // Receivers first get the lap annulled for the old bib and run, then the same time under the
    // new ones.
    if (application && application->serial()) {
        application->serial()->updateSerialOutDynamic(true, uint(oldBib), channel, oldRun, REASON_ANNULLED,
                                                      lap->getTicks());
        application->serial()->updateSerialOutDynamic(true, uint(bib), channel, int(lap->getRun()), REASON_FINISH,
                                                      lap->getTicks());
    }
    if (oldBib != 0) {
        purge(oldBib, oldRun, channel);
        showLastPassageRank(oldBib, oldRun);
    }
}

void LapThread::skipLap(EventPtr &lap, bool alt)
{
    events()->setSkipped(lap);
    // With Alt the next waiting input is taken from the buffer as well and stored as skipped in
    // the same run.
    if (alt) {
        EventPtr next;
        if (RawEventsListModel::getEventSafe(LAP_BUFFER, next) && next)
            events()->addSkip(next, int(lap->getRun()), LAP_BIT_FLAG);
    }
    forgetPassage(lap);
    setStep(5);
}

// F3: the passage counts for its bib and its time goes to the next athlete
// as well; Return on 0 right after annuls that copy.
LapThread::EventPtr LapThread::sameTimeForNext(EventPtr lap, Result &result, int value)
{
    // If the number was changed in the same entry, the lap has to belong to the new bib before its
    // time is copied, so number and F3 are passed on and the lap returns for another pass.
    if (value != int(lap->getBibNumber())) {
        askAgainWithBib(lap, value, Qt::Key_F3);
        return lap;
    }
    if (!applyFinishRule(lap, result))
        return step() == 5 ? EventPtr() : lap;
    // The copy keeps the channel of its input, not what the passage became.
    return countAndCopyForNext(lap, result, m_rawInput ? m_rawInput->getLogicalChannel() : lap->getLogicalChannel());
}

void LapThread::editLapTime(EventPtr &lap, int value)
{
    // F4 with 15 typed over bib 12 first moves the lap to 15 and leaves F4 pending. On the next
    // pass confirmLapEvent replays it with value 15, which now matches, and the time entry opens.
    if (value != int(lap->getBibNumber())) {
        moveLap(lap, value, boost::none);
        m_pendingKey = Qt::Key_F4;
        m_hasPendingKey = true;
        return;
    }
    Result result;
    // Applied before the edit, so a last lap is already the finish when its time is changed. If
    // the rule refuses, no entry opens.
    if (!applyFinishRule(lap, result))
        return;
    m_hasPendingKey = false;
    editPassageTime(lap, "txtLapTime", GROUP_ENTRY_KEYS);
}

void LapThread::editLapNumber(EventPtr &lap, int value)
{
    EventsListModelEx *model = events();
    EventsListModelEx::EventChange bib;
    bib.bibNumber = value;
    model->modifyEvent(lap, bib);
    if (!waitForStartEdit(lap))
        return;
    // Set before the entry opens, because refocus picks the lap field from this status.
    setUiStatus(SIEnum::STATUS_LAP_EDIT);
    emit uiStatusChanged(SIEnum::STATUS_LAP_EDIT);
    // A generic lap has no number to offer, so the entry starts at 0; leaving it at 0 keeps the
    // channel as it is.
    const int preset = lap->getLogicalChannel() == Vek3Enum::QLAP_GENERIC ? 0 : int(lap->getLogicalChannel());
    const Entry entry = numberEntry("txtLap", preset, MAX_LAP, GROUP_ENTRY_KEYS, boost::none);
    if (entry.quit)
        return;
    if (entry.value >= 1) {
        EventsListModelEx::EventChange change;
        change.logicalChannel = entry.value;
        model->modifyEvent(lap, change);
    }
    // The key that closed the lap entry is handed back for the next one, so the operator need not
    // press it again.
    pushBackKey(entry.key);
    setPreviousStep(step());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
