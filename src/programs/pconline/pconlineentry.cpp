// PcOnlineThread: the messages that act on the pending passage: the next-to
// selection, the end of the confirm window, the bib entry with its ending
// keys, the run entry, the start-light notice, skip and annul.

#include "programs/pconline/pconlinethread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinelogging.h"
#include "programs/pconline/prgpconline.h"
#include "programs/singlestart/setdata.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Carries a pending passage from its arrival to its close: a bib is chosen from a list, typed in
// or left out, and the event is then written, sent and printed, or skipped or annulled. lastEvent
// is that passage while m_passagePending holds, and closePassage ends it, so work that needs it
// pending comes before the close. bibEntry loops over bibEntryStep and lets the ending key choose
// between confirmBib, entryTimedOut, skip and annul. giveBib and selectItem share runForBib and
// modifyPassage. Run entry and the start-light notice act on the race's current run and bib.
constexpr KeyMask bitOf(int bit)
{
    return KeyMask(1) << bit;
}

// Escape, Up, Down, F1 to F4 and Menu end a bib entry step.
constexpr KeyMask BIB_ENTRY_KEYS = bitOf(0) | bitOf(3) | bitOf(4) | bitOf(7) | bitOf(8) | bitOf(9) | bitOf(16) | bitOf(33);
// The Escape and Menu bits of BIB_ENTRY_KEYS, without the arrows and F keys, which have no meaning
// in a run entry.
constexpr KeyMask RUN_ENTRY_KEYS = bitOf(0) | bitOf(33);
constexpr int MAX_BIB = 59999;
constexpr int MAX_RUN = 999;
// A next lap below this is written as the passage's logical channel; from this value up there is
// no lap to give, and the passage is handled by run instead.
constexpr uint LAP_LIMIT = 61444;
constexpr qint64 START_FLAG = 1;
constexpr qint64 LAP_FLAG = 2;
constexpr qint64 STOP_FLAG = 4;
constexpr qint64 DID_NOT_ARRIVE_STOP = 0x104;

Application *application()
{
    return applicationPointer.data();
}

// Maps the raw input buffer to the flag of the stored event: 0 is a start, 1 a stop and any other
// a lap.
qint64 sourceFlag(int buffer)
{
    return buffer == 0 ? START_FLAG : (buffer == 1 ? STOP_FLAG : LAP_FLAG);
}

bool sure(const QString &question)
{
    Application *app = application();
    return app && app->messageBox().sure(question);
}

} // namespace

// Writes the bib, and the run or channel only when given, so boost::none leaves the stored one as
// it is. Callers check events beforehand. A failed write is logged and returned as false.
bool PcOnlineThread::modifyPassage(EventPtr &passage, int bib, const boost::optional<int> &run,
                                   const boost::optional<int> &logicalChannel)
{
    EventsListModelEx::EventChange change;
    change.bibNumber = bib;
    if (run)
        change.run = *run;
    if (logicalChannel)
        change.logicalChannel = *logicalChannel;
    const bool written = events->modifyEvent(passage, change);
    if (!written)
        qCWarning(lcPcOnline) << "PcOnlineThread: the passage's bib was not written";
    return written;
}

// Picks the run a bib would get, without changing anything in the race. Needs events, and
// lastEvent too in AUTOSTORICHE, where the search depends on that passage's run and channel and a
// result of 0 becomes 1. Start mode asks for the bib's next run at the start; other configurations
// use the current run, or 1 without a race.
int PcOnlineThread::runForBib(int bib)
{
    if (configuration() == POEnum::AUTOSTORICHE) {
        const int run = int(events->getNextRun(uint(bib), uint(lastEvent->getRun()), EventPtr(),
                                               uint(lastEvent->getLogicalChannel())));
        return run == 0 ? 1 : run;
    }
    if (configuration() == POEnum::START_MODE && race)
        return int(events->getNextRun(uint(bib), race->currentRun(), EventPtr(), Vek3Enum::QSTART));
    return race ? int(race->currentRun()) : 1;
}

// False means a duplicate: nothing was written and the caller should let the operator choose
// again. With no passage or no events there is nothing to do, and it returns true.
bool PcOnlineThread::giveBib(int bib)
{
    if (!lastEvent || !events)
        return true;
    const int config = configuration();
    const int lc = int(lastEvent->getLogicalChannel());
    if (lc == int(Vek3Enum::QLAP_GENERIC)) {
        const uint lap = events->getNextLap(uint(bib), uint(lastEvent->getRun()));
        if (lap < LAP_LIMIT) {
            // The old record goes out under code 'a', which drainInputs uses for annulled inputs,
            // and must do so before modifyPassage replaces the bib it carries.
            if (lastEvent->getBibNumber() != 0) {
                send(lastEvent, 'a');
                printKind(lastEvent, 1);
            }
            modifyPassage(lastEvent, bib, boost::none, int(lap));
            return true;
        }
    }
    const int run = runForBib(bib);
    if (isDuplicate(bib, run, lc, lastEvent)) {
        duplicateNotice();
        return false;
    }
    // Typing the same bib again withdraws nothing. If 12 becomes 15, the record with 12 is
    // withdrawn first and the one with 15 is sent below.
    if (lastEvent->getBibNumber() != 0 && int(lastEvent->getBibNumber()) != bib) {
        send(lastEvent, 'a');
        printKind(lastEvent, 1);
    }
    if (config == POEnum::AUTOSTORICHE) {
        modifyPassage(lastEvent, bib, run);
        updateTubeWindow(lastEvent);
    } else {
        if (config == POEnum::START_MODE && race) {
            // The bib's next run may differ from the race's current one, so race and page are
            // moved to it together.
            race->restoreCurrentRun(uint(run));
            emit runChanged(QString::number(run));
        }
        modifyPassage(lastEvent, bib, run);
        print(lastEvent);
    }
    // Sent after the write, so that the record carries the new bib and run.
    send(lastEvent, '0');
    weatherPrint(lastEvent);
    return true;
}

// --- code 0

void PcOnlineThread::selectItem(const QVariant &value)
{
    const SetDataPtr data = value.value<SetDataPtr>();
    // Data with a value other than 0 is ignored; a missing value counts as 0.
    if (!data || (data->value && *data->value != 0))
        return;
    if (TimerSoftware *timer = editTimer())
        timer->stop();
    setBib(data->bibNumber ? boost::optional<int>(*data->bibNumber) : boost::none);
    const boost::optional<quint32> current = currentBib();
    if (!m_passagePending || !current || !lastEvent || !events)
        return;
    const int bib = int(*current);
    const int config = configuration();
    const int lc = int(lastEvent->getLogicalChannel());
    // Outside generic laps LAP_LIMIT serves as "no lap", which sends the passage to the duplicate
    // and run branches below.
    const uint lap = lc == int(Vek3Enum::QLAP_GENERIC) ? events->getNextLap(uint(bib), uint(lastEvent->getRun()))
                                                       : LAP_LIMIT;
    if (lap < LAP_LIMIT) {
        modifyPassage(lastEvent, bib, boost::none, int(lap));
    } else if (isDuplicate(bib, runForBib(bib), lc, lastEvent)) {
        // AUTOSTORICHE leaves the passage pending, so another bib can still be chosen. The other
        // configurations report the duplicate, set the current bib to 0 and go on to close the
        // passage without writing this bib.
        if (config == POEnum::AUTOSTORICHE) {
            duplicateNotice();
            return;
        }
        infoMessage(tr("!!!ATTENTION EVENT ALREADY EXIST!!!"));
        setCurrentBib(0u);
    } else {
        const int run = runForBib(bib);
        modifyPassage(lastEvent, bib, run);
        if (config == POEnum::AUTOSTORICHE)
            updateTubeWindow(lastEvent);
        else
            print(lastEvent);
        send(lastEvent, '0');
        weatherPrint(lastEvent);
    }
    // Closed here at once: its bib advances once, and it is not sent again.
    if (TimerSoftware *timer = editTimer())
        timer->stop();
    closePassage();
}

// --- code 2

void PcOnlineThread::confirmWindowOver()
{
    TimerSoftware *timer = editTimer();
    // A timer still counting means that this message does not belong to the end of the present
    // window, so the passage stays open.
    if (timer && timer->isCounting())
        return;
    // An expired window no longer holds the inputs.
    if (timer)
        timer->stopIfExpired();
    if (!m_passagePending)
        return;
    // When times are not printed at once, the last owner event goes out here, at the end of the
    // window, before the passage is closed.
    if (configuration() == POEnum::ASSEGNAZIONE_PETTORALI && m_program && !m_program->isPrintTimeImmediately
        && events) {
        if (const EventPtr owner = events->getLastOwnerEvent()) {
            send(owner, '0');
            print(owner);
            weatherPrint(owner);
        }
    }
    closePassage();
}

// --- code 1

int PcOnlineThread::bibEntryStep(bool timed)
{
    // Escape ends the loop in bibEntry; any key without an ending would make it spin.
    if (!bibNumberField || !m_program)
        return Qt::Key_Escape;
    const int config = configuration();
    const boost::optional<quint32> preset = currentBib();
    // A pending AUTOSTORICHE passage needs a real bib, so 0 is not accepted there.
    const boost::optional<quint32> minimum =
        config == POEnum::AUTOSTORICHE && m_passagePending ? boost::optional<quint32>(1u) : boost::none;
    // A timed entry starts at 0, which its time-out reports.
    const boost::optional<quint32> timeOut =
        timed ? boost::optional<quint32>(quint32(m_program->timeToInsertNumber * 100)) : boost::none;
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    // On a time-out the key comes back as QKEY_SPECIAL, which bibEntry hands to entryTimedOut. The
    // time-out is the set time by 100: 5 gives 500.
    const boost::optional<quint32> value = m_keyControl->getInt(
        bibNumberField, true, true, preset, minimum, quint32(MAX_BIB), BIB_ENTRY_KEYS, &key, &alt,
        config == POEnum::AUTOSTORICHE ? 0 : KeyControl::MODE_KEEP_KEYS, timeOut,
        Qt::Key(Vek3Enum::QKEY_SPECIAL), timed ? entryTimer() : nullptr, false, 0, timed);
    setCurrentBib(value);
    setBib(value ? boost::optional<int>(int(*value)) : boost::none);
    return int(key);
}

// Opens the entry and repeats it until a key ends it. The confirm timer is stopped first so that
// the window cannot run out while the operator types.
void PcOnlineThread::bibEntry()
{
    if (TimerSoftware *timer = editTimer())
        timer->stop();
    if (Application *app = application()) {
        // The keys typed before the entry opened are its first, in order;
        // an Enter that asked for the entry is not one of them.
        KeyEmitter &keys = app->keyEmitter();
        const int first = keys.take();
        if (first != 0 && first != Qt::Key_Enter && first != Qt::Key_Return)
            keys.push(first);
    }
    // Must be read before a timed entry sets the bib to 0, as that 0 would then count as a bib.
    // confirmBib needs the state from before the entry.
    const bool hadBib = bool(currentBib());
    const bool timed = m_passagePending && m_program && m_program->timeToInsertNumber != 0 && !hadBib;
    if (timed)
        setCurrentBib(0u);
    bool firstStep = true;
    for (;;) {
        // Only the first step is timed: once the operator has used an arrow or had a bib refused,
        // the entry waits without a limit.
        const int key = bibEntryStep(timed && firstStep);
        firstStep = false;
        if (gate().isQuitRequested())
            return;
        bool ends = false;
        // Read again after each step, because bibEntryStep has just stored the typed value.
        boost::optional<quint32> current = currentBib();
        switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Menu:
            setBib(current ? boost::optional<int>(int(*current)) : boost::none);
            ends = true;
            break;
        case Qt::Key_Up:
            if (current) {
                // Up wraps round: from 1 or 0 it goes to 59999, while Down stays at 59999. The
                // loop then reopens the field with the new value.
                setCurrentBib(*current <= 1 ? quint32(MAX_BIB) : *current - 1);
            }
            break;
        case Qt::Key_Down:
            if (current)
                setCurrentBib(*current >= quint32(MAX_BIB) ? quint32(MAX_BIB) : *current + 1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ends = confirmBib(hadBib);
            break;
        case Qt::Key_F1:
            ends = skipFromEntry(false);
            break;
        case Qt::Key_F3:
            // A refusal leaves only the switch, so ends stays false and the entry goes on. Without
            // a pending passage no question is asked and skipFromEntry returns false.
            if (m_passagePending && !sure(tr("Skip all events")))
                break;
            ends = skipFromEntry(true);
            break;
        case Qt::Key_F2:
            ends = annulFromEntry(false);
            break;
        case Qt::Key_F4:
            if (m_passagePending && !sure(tr("Annull all events")))
                break;
            ends = annulFromEntry(true);
            break;
        default:
            if (key == int(Vek3Enum::QKEY_SPECIAL)) {
                entryTimedOut();
                ends = true;
            }
            break;
        }
        if (ends)
            break;
    }
    if (currentBib())
        deferred = false;
}

// Returns whether the entry may end. The order of the branches matters: a pending passage with a
// bib comes first, and the check on the car before is reached only when no bib was set before the
// entry.
bool PcOnlineThread::confirmBib(bool hadBib)
{
    const int config = configuration();
    const boost::optional<quint32> current = currentBib();
    const int tubesCount = m_program ? m_program->tubesCount.load() : 0;
    if (m_passagePending && current && *current != 0) {
        if (!giveBib(int(*current)))
            return false;
    } else if (m_passagePending && !current && config == POEnum::AUTOSTORICHE) {
        // In AUTOSTORICHE an empty field cannot confirm a passage, so the entry stays open.
        return false;
    } else if (tubesCount != 0 && !hadBib && current) {
        // The car before did not pass every tube.
        const EventPtr last =
            events ? events->queryEvents(QVariant(), boost::none, boost::none, boost::none, EventPtr()) : EventPtr();
        // Two channels belong to one tube. With 3 tubes, channel 3 gives 3 / 2 + 1 = 2, which is
        // below 3, so the car has tubes left; channel 4 gives 3 and raises no question.
        if (last && int(last->getLogicalChannel() / 2) + 1 < tubesCount) {
            const QString bib = QString::number(last->getBibNumber());
            if (sure(tr("N.%1 did not finished!\nDeclare it DNF and pass to the set number").arg(bib))) {
                printText(tr("N.%1 did not finished!").arg(bib) + QStringLiteral("\r\n"));
                // The stop is stored under the earlier car's own bib and run, not under the number
                // just typed.
                const EventPtr stop = events->storeBasic(QVariant(), last->getBibNumber(), last->getRun(),
                                                         Vek3Enum::QSTOP, 0, DateTime::getDateTime(),
                                                         DID_NOT_ARRIVE_STOP);
                send(stop, 'A');
                printKind(stop, 3);
                separator();
            } else if (shouldAdvance()) {
                applyBibMode();
            }
        }
    } else if (m_passagePending && !current) {
        // Enter on an empty field lets the passage go out without a new bib.
        print(lastEvent);
        send(lastEvent, '0');
    }
    if (TimerSoftware *timer = editTimer())
        timer->stop();
    if (m_passagePending)
        closePassage();
    if (tubesCount != 0)
        emitPassagesCount();
    return true;
}

// Lets the passage go as it stands, with no bib written. lastEvent is used after closePassage, so
// the close has to leave it in place.
void PcOnlineThread::entryTimedOut()
{
    const int config = configuration();
    if (TimerSoftware *timer = editTimer())
        timer->stop();
    if (m_passagePending) {
        closePassage();
        send(lastEvent, '0');
        // AUTOSTORICHE prints such a passage only if skipped events are to be printed, and then
        // sets it off with a separator.
        if (config != POEnum::AUTOSTORICHE || (m_program && m_program->isPrintSkippedEvents)) {
            print(lastEvent);
            weatherPrint(lastEvent);
            if (config == POEnum::AUTOSTORICHE)
                separator();
        }
    }
    resetTube(0);
    if (m_program && m_program->tubesCount != 0)
        emitPassagesCount();
}

// --- skip and annul, of the pending passage (never another station's
// newer event)

bool PcOnlineThread::skipFromEntry(bool all)
{
    // False keeps the bib entry open: with no passage there is nothing to skip, and the key has no
    // effect.
    if (!m_passagePending)
        return false;
    skipCommand(all);
    return true;
}

bool PcOnlineThread::annulFromEntry(bool all)
{
    if (!m_passagePending)
        return false;
    annulCommand(all);
    return true;
}

// A skipped passage stays stored and is sent, but with bib 0; its run is left alone. The bib is
// cleared before sending so that the record goes out without it.
void PcOnlineThread::skipCommand(bool all)
{
    if (!m_passagePending || !lastEvent || !events)
        return;
    const int config = configuration();
    if (lastEvent->getBibNumber() != 0)
        modifyPassage(lastEvent, 0, boost::none);
    send(lastEvent, '0');
    if (config != POEnum::AUTOSTORICHE || (m_program && m_program->isPrintSkippedEvents)) {
        print(lastEvent);
        weatherPrint(lastEvent);
        if (config == POEnum::AUTOSTORICHE)
            separator();
    }
    // The waiting inputs are drained while this passage is still pending; it is closed afterwards.
    if (all) {
        EventPtr holder;
        drainInputs(false, holder);
    }
    endSkipOrAnnul();
}

void PcOnlineThread::annulCommand(bool all)
{
    // A passage already annulled is left alone, and is not closed here either.
    if (!m_passagePending || !lastEvent || !events || (lastEvent->getFlag() & Vek3Enum::QANN))
        return;
    events->annulEvent(lastEvent, false);
    if (all) {
        EventPtr holder;
        drainInputs(true, holder);
    }
    endSkipOrAnnul();
}

void PcOnlineThread::endSkipOrAnnul()
{
    if (TimerSoftware *timer = editTimer())
        timer->stop();
    closePassage();
    resetTube(0);
}

// Takes the waiting raw inputs, earliest first, until none is left, and stores each as skipped or
// annulled. holder ends up with the last stored event, or null if that store failed.
void PcOnlineThread::drainInputs(bool annul, EventPtr &holder)
{
    const int config = configuration();
    for (;;) {
        EventPtr input;
        boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(input);
        if (!buffer || !input)
            return;
        // Inputs from channel 2 up are stored as ordinary passages in AUTOSTORICHE, even during a
        // skip or annulment.
        if (config == POEnum::AUTOSTORICHE && input->getLogicalChannel() >= 2) {
            bool noDeferral = false;
            storePassage(input, holder, buffer, noDeferral);
            // The buffer was set when the input was taken, so this test matters only if
            // storePassage clears it.
            if (buffer)
                events->confirmEvent(input);
            continue;
        }
        const qint64 flags = sourceFlag(*buffer);
        if (annul) {
            // An annulled input keeps the bib it came with, except where bibs are not assigned; a
            // skipped one is stored with bib 0.
            const int bib = config == POEnum::NO_ASSEGNAZIONE_PETTORALI ? 0 : int(input->getBibNumber());
            holder = events->storeEvent(bib, input, 1, flags | Vek3Enum::QANN);
            if (!holder)
                continue;
            send(holder, 'a');
            printKind(holder, 1);
        } else {
            holder = events->storeEvent(0, input, 1, flags);
            if (!holder)
                continue;
            send(holder, '0');
            if (config != POEnum::AUTOSTORICHE || (m_program && m_program->isPrintSkippedEvents)) {
                print(holder);
                weatherPrint(holder);
                if (config == POEnum::AUTOSTORICHE)
                    separator();
            }
        }
    }
}

// --- code 4

void PcOnlineThread::runEntry()
{
    const boost::optional<quint32> current = currentBib();
    if (!current || !runField || !race || !events)
        return;
    Qt::Key key = Qt::Key(0);
    bool alt = false;
    const boost::optional<quint32> value =
        m_keyControl->getInt(runField, true, true, quint32(race->currentRun()), 1u, quint32(MAX_RUN), RUN_ENTRY_KEYS,
                             &key, &alt, KeyControl::MODE_KEEP_KEYS);
    // An empty field, Escape, Menu or a request to quit leaves the run unchanged.
    if (!value || key == Qt::Key_Escape || key == Qt::Key_Menu || gate().isQuitRequested())
        return;
    const int run = int(*value);
    EventPtr start = events->findEvent(QVariant(), int(*current), run, Vek3Enum::QSTART, EventPtr());
    if (start) {
        Application *app = application();
        // The box offers F3 to annul.
        const Qt::Key answer = app ? app->messageBox().show(tr("!!!ATTENTION EVENT ALREADY EXIST!!!"), QString(),
                                                            tr("Quit"), tr("Annul Event"))
                                   : Qt::Key(0);
        // The run already has a start for this bib. Only F3 frees it, by annulling the start and
        // its first lap, and moves the race there; any other answer keeps the current run.
        if (answer == Qt::Key_F3) {
            events->annulEvent(start, false);
            EventPtr lap = events->findEvent(QVariant(), int(*current), run, Vek3Enum::QLAP1, EventPtr());
            if (lap)
                events->annulEvent(lap, false);
            race->restoreCurrentRun(uint(run));
        }
    } else {
        race->restoreCurrentRun(uint(run));
    }
    // Sent after a refusal too, with the run the race really has, so the page does not keep
    // showing the number typed.
    emit runChanged(QString::number(race->currentRun()));
}

// --- code 5

void PcOnlineThread::startLightNotice()
{
    if (configuration() != POEnum::START_MODE || !race)
        return;
    const Sema *light = race->sema;
    if (!light)
        return;
    const int mode = light->sequenceMode;
    // Goes on for an automatic sequence that is running and not off, or for a manual light that is
    // off.
    const bool goesOn = (mode == SemaEnum::SEQUENCE_MODE_AUTO && light->sequenceStatus() && !light->isOff())
        || (mode == SemaEnum::SEQUENCE_MODE_MANUAL && light->isOff());
    if (!goesOn)
        return;
    // Moves to another bib only if there is none yet or the current one already has its start in
    // this run; a bib still waiting to start is kept.
    const boost::optional<quint32> current = currentBib();
    if (!current
        || (events
            && events->findPrevious(QVariant(), int(*current), int(race->currentRun()), Vek3Enum::QSTART, EventPtr(),
                                    0, Vek3Enum::QANN)))
        applyBibMode();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
