// PcOnlineThread: one input into a passage (channel, bib and run, the
// duplicate and reference checks, the store, what is shown and sent), the
// start light driven by the stop line in start mode, and the vintage-car
// tube windows.

#include "programs/pconline/pconlinethread.h"

#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <mutex>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Turns one raw input from the start, stop or lap buffer into a stored passage. storePassage first
// deals with start-light commands, then settles channel, bib and run, refuses duplicates and times
// outside the reference, stores, and at the end shows, sends and prints as the configuration asks.
// For vintage cars, printing is mostly put off: updateTubeWindow opens a window for a tube's
// passage, and a later input on that tube makes tubeTimeout print the whole group. The windows
// live in tubes, and m_passagePending marks a passage still open for the operator.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr qint64 START_FLAG = 1;
constexpr qint64 LAP_FLAG = 2;
constexpr qint64 STOP_FLAG = 4;
constexpr qint64 SEQUENCE_STARTED_FLAGS = 9;
constexpr qint64 SEQUENCE_STOPPED_FLAGS = 12;
constexpr qint64 NOT_A_PASSAGE = 0x408030;
constexpr qint64 NOT_A_REFERENCE = 0x4083a0;
// A tube impulse kept from the vintage-car outputs.
constexpr qint64 SILENT_TUBE_FLAG = 0x4000000;
constexpr uint LAP_LIMIT = 61444;
// These numbers are shared with RawEventsListModel::putEventSafe: a refused input goes back into
// the buffer whose number it came with.
constexpr int START_BUFFER = 0;
constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;

// Recognises an input when it comes round a second time. Without a valid id the object's address
// serves, which works only while the same object is passed along.
QString inputKey(const PcOnlineThread::EventPtr &input)
{
    const QVariant id = input->getidEvent();
    return id.isValid() ? id.toString() : QString::number(quintptr(input.data()));
}

} // namespace

// False means that the input ended early: it was a command, was confirmed without a passage, went
// back to its buffer, or was stored and fully handled on a side path. The buffer is emptied when
// the input was put back or the store failed. A failed store throws.
bool PcOnlineThread::storePassage(EventPtr &raw, EventPtr &passage, boost::optional<int> &buffer, bool &wasDeferred)
{
    if (!raw || !events || !m_program)
        return true;
    const int config = configuration();
    Sema *light = race ? race->sema.load() : nullptr;

    // 1, 2: start mode's commands to the start light.
    if (config == POEnum::START_MODE && raw->getLogicalChannel() == Vek3Enum::QSTOP) {
        // In start mode the stop line commands the light, so this input does not become a passage
        // itself.
        startLightCommand(raw);
        return false;
    }
    if (config == POEnum::START_MODE && light && light->checkStartEvent(raw) == 1) {
        events->confirmEvent(raw);
        return false;
    }

    // 3: the passage left pending when this input had to wait.
    if (wasDeferred) {
        // Cleared at once so that the catch-up runs a single time for a deferral.
        wasDeferred = false;
        const TimerSoftware *timer = editTimer();
        // Sends and prints the passage held back by waitsToPrint in step 11, unless the edit timer
        // is still running. This comes before currentBib() is read, so a bib changed by
        // applyBibMode already counts for this input.
        if (m_passagePending && !(timer && timer->isRunning()) && config == POEnum::ASSEGNAZIONE_PETTORALI
            && !m_program->isPrintTimeImmediately) {
            if (const EventPtr owner = events->getLastOwnerEvent()) {
                send(owner, '0');
                print(owner);
            }
            if (shouldAdvance())
                applyBibMode();
        }
    }

    // 4: defaults.
    int run = config == POEnum::START_MODE && race ? int(race->currentRun()) : 1;
    const boost::optional<quint32> current = currentBib();
    int bib = current ? int(*current) : 0;

    // 5: the tube a vintage-car impulse belongs to.
    const int tubesCount = m_program->tubesCount;
    if (tubesCount != 0 && bib == 0) {
        const EventPtr last = events->queryEvents(QVariant(), boost::none, boost::none, boost::none, EventPtr());
        const int parity = int(raw->getLogicalChannel() & 1);
        int channel = parity;
        if (last) {
            // With timeToConfirm 3 the limit is 150000 ticks. If the last event was on channel 2,
            // an impulse 100000 ticks later stays on tube 1. After 200000 ticks and with three
            // tubes it moves to tube 2, channel 4 plus parity, and takes over the run. After the
            // last tube it falls back to tube 0. A missing time counts as 0.
            const qint64 since = raw->getTicks().value_or(0) - last->getTicks().value_or(0);
            const int lastTube = int(last->getLogicalChannel() / 2);
            if (since < qint64(m_program->timeToConfirm) * TICKS_PER_SECOND) {
                channel = int(last->getLogicalChannel()) + parity;
            } else if (lastTube + 1 < tubesCount) {
                channel = 2 * lastTube + 2 + parity;
                raw->setRun(last->getRun());
                run = int(last->getRun());
            }
        }
        raw->setLogicalChannel(channel);
    }
    const int lc = int(raw->getLogicalChannel());
    const int tubeIndex = lc / 2;

    // 6: bib and run.
    const int rawBib = int(raw->getBibNumber());
    // Runs count from 1, so an answer of 0 becomes run 1.
    const auto nextRun = [this, lc](int forBib, int defaultRun) {
        const int next = int(events->getNextRun(uint(forBib), uint(defaultRun), EventPtr(), uint(lc)));
        return next == 0 ? 1 : next;
    };
    switch (config) {
    case POEnum::NO_ASSEGNAZIONE_PETTORALI:
        if (current) {
            run = nextRun(bib, run);
        } else {
            findNextBib(bib, run, raw, boost::none);
        }
        break;
    case POEnum::ASSEGNAZIONE_PETTORALI:
        if (rawBib != 0) {
            bib = rawBib;
            run = nextRun(bib, run);
        } else if (current) {
            run = nextRun(bib, run);
        } else {
            findNextBib(bib, run, raw, boost::none);
        }
        break;
    case POEnum::AUTOSTORICHE:
        // Odd channels are manual inputs and leave the choice to findNextBib, even when the input
        // carries a bib. On even channels the input's own bib wins; the current bib counts at tube
        // 0 only, since further tubes must match a car already under way.
        if (lc % 2 != 0) {
            findNextBib(bib, run, raw, boost::none);
        } else if (rawBib != 0) {
            bib = rawBib;
            run = nextRun(bib, run);
        } else if (!current || tubeIndex != 0) {
            findNextBib(bib, run, raw, boost::none);
        } else {
            run = nextRun(bib, run);
        }
        break;
    case POEnum::START_MODE:
        if (rawBib != 0) {
            bib = rawBib;
            run = nextRun(bib, run);
        } else if (race) {
            // The current bib, if there is one, stays in place; only the run is taken from the
            // race.
            run = int(race->currentRun());
        }
        break;
    default:
        break;
    }

    // 7: a duplicate goes back to its own buffer, unconfirmed, and comes
    // again without the refused bib; refused a second time it is stored
    // without bib.
    if (bib != 0 && isDuplicate(bib, run, lc, EventPtr())) {
        const QString key = inputKey(raw);
        // remove() is true when this input was refused before, so the second refusal drops the bib
        // and does not send the input round again without end.
        if (m_refusedOnce.remove(key) || !buffer) {
            bib = 0;
        } else {
            m_refusedOnce.insert(key);
            duplicateNotice();
            setBib(boost::none);
            raw->setBibNumber(0);
            RawEventsListModel::putEventSafe(*buffer, raw);
            buffer = boost::none;
            return false;
        }
    }

    // 8.
    passage.reset();

    // 9: a car's time between two tubes must fit the reference window.
    if (config == POEnum::AUTOSTORICHE && tubeIndex != 0 && bib != 0 && lc % 2 == 0 && race
        && race->findReferenceTime(tubeIndex)) {
        // checkReference may change bib to another car whose time fits. If none fits, the passage
        // is stored with bib 0 and run 1, sent, and printed only when isPrintSkippedEvents is set.
        // A tube without a reference time skips this check.
        if (!checkReference(bib, run, raw)) {
            passage = events->storeEvent(0, raw, 1, STOP_FLAG);
            if (!passage) {
                buffer = boost::none;
                throw std::runtime_error("the passage was not stored");
            }
            send(passage, '0');
            if (m_program->isPrintSkippedEvents) {
                print(passage);
                separator();
            }
            return false;
        }
    }

    // 10: the store, by the buffer the input came from.
    if (!buffer)
        throw std::runtime_error("an input without buffer");
    switch (*buffer) {
    case START_BUFFER:
        // A second start of the same bib and run is stored with bib 0 and does not replace
        // lastStart.
        if (config == POEnum::START_MODE && events->existStart(bib, run)) {
            passage = events->storeEvent(0, raw, run, START_FLAG);
        } else {
            passage = events->storeEvent(bib, raw, run, START_FLAG);
            if (passage)
                m_program->lastStart = passage;
        }
        break;
    case STOP_BUFFER:
        passage = events->storeEvent(bib, raw, run, STOP_FLAG);
        break;
    case LAP_BUFFER:
        if (config == POEnum::START_MODE) {
            if (lc != int(Vek3Enum::QLAP1)) {
                events->confirmEvent(raw);
                return false;
            }
            const int currentRun = race ? int(race->currentRun()) : 1;
            // Looks for a start of the current run and gives its bib to this lap, provided that
            // bib has no QLAP1 in the run yet. Only one start is tried; otherwise the lap is
            // stored with bib 0.
            EventInfo info;
            info.logicalChannel = Vek3Enum::QSTART;
            info.run = quint32(currentRun);
            info.excludedFlags = NOT_A_PASSAGE;
            events->initSearch(info, true);
            const EventPtr start = events->findNext(info, false);
            int lapBib = 0;
            if (start
                && !events->findPrevious(QVariant(), int(start->getBibNumber()), currentRun, Vek3Enum::QLAP1,
                                         EventPtr(), 0, NOT_A_PASSAGE))
                lapBib = int(start->getBibNumber());
            passage = events->storeEvent(lapBib, raw, currentRun, LAP_FLAG);
            if (!passage) {
                buffer = boost::none;
                throw std::runtime_error("the passage was not stored");
            }
            send(passage, '0');
            print(passage);
            return false;
        }
        // Laps above the highest number are confirmed without being stored, and so is the generic
        // lap for vintage cars.
        if ((lc > int(Vek3Enum::QMAX_LAP_NUMBER) && lc != int(Vek3Enum::QLAP_GENERIC))
            || (lc == int(Vek3Enum::QLAP_GENERIC) && config == POEnum::AUTOSTORICHE)) {
            events->confirmEvent(raw);
            return false;
        }
        // A generic lap with a known bib becomes that bib's next lap. Without a bib, or from
        // LAP_LIMIT upwards, it stays generic. lc still holds the old channel, so the code below
        // reads the channel from the passage.
        if (lc == int(Vek3Enum::QLAP_GENERIC) && bib != 0) {
            const uint lap = events->getNextLap(uint(bib), uint(run));
            if (lap < LAP_LIMIT)
                raw->setLogicalChannel(qlonglong(lap));
        }
        passage = events->storeEvent(bib, raw, run, LAP_FLAG);
        break;
    default:
        throw std::runtime_error("an input of an unknown buffer");
    }
    if (!passage) {
        // The store told the operator; the input stays in the journal.
        buffer = boost::none;
        throw std::runtime_error("the passage was not stored");
    }

    // 11: shown, sent, and its window opened.
    const bool waitsToPrint = config == POEnum::ASSEGNAZIONE_PETTORALI && !m_program->isPrintTimeImmediately
        && m_program->timeToConfirm != 0;
    if (config == POEnum::NO_ASSEGNAZIONE_PETTORALI || config == POEnum::ASSEGNAZIONE_PETTORALI)
        setBib(bib);
    // With bib assignment, a confirm time of 6 and no immediate printing, nothing is sent or
    // printed here. With a confirm time of 0 the passage goes out now and is closed right after.
    if (config != POEnum::AUTOSTORICHE && !waitsToPrint) {
        send(passage, '0');
        print(passage);
        weatherPrint(passage);
    }
    if (config == POEnum::ASSEGNAZIONE_PETTORALI || config == POEnum::START_MODE) {
        if (m_program->timeToConfirm == 0) {
            closePassage();
            return true;
        }
        emit logicalChannelChanged(uint(passage->getLogicalChannel()));
        emit timeChanged(displayedTime(raw));
        // The counter gets 100 for each second: a confirm time of 3 gives 300.
        if (TimerSoftware *timer = editTimer())
            timer->counter() = unsigned(m_program->timeToConfirm * 100);
        m_passagePending = true;
        return true;
    }
    if (config == POEnum::NO_ASSEGNAZIONE_PETTORALI) {
        emit logicalChannelChanged(uint(passage->getLogicalChannel()));
        emit timeChanged(displayedTime(raw));
        m_passagePending = true;
        return true;
    }
    if (config != POEnum::AUTOSTORICHE)
        return true;
    if (!passage->getTicks())
        throw std::runtime_error("a vintage-car passage without time");
    const int index = int(passage->getLogicalChannel() / 2);
    TubeState &record = tubes[index];
    // An expired window must be closed before this passage is judged, because the test of
    // record.event below tells whether a window is still open.
    tubeTimeout(*passage->getTicks(), record);
    const bool silent = passage->getFlag() & SILENT_TUBE_FLAG;
    // Manual and aux impulses are sent at once. They are printed here only when no window is open;
    // otherwise printing is left to tubeTimeout.
    if (passage->getLogicalChannel() % 2 != 0 || passage->getAux()) {
        send(passage, '0');
        if (!record.event) {
            print(passage);
            weatherPrint(passage);
            separator();
        }
        return true;
    }
    if (index >= 1) {
        if (tubesCount != 0) {
            emit logicalChannelChanged(uint(passage->getLogicalChannel()));
            emit timeWithTimerChanged(displayedTime(passage));
        }
        if (!silent)
            send(passage, '0');
        updateTubeWindow(passage);
        return true;
    }
    if (passage->getBibNumber() != 0 && !silent)
        send(passage, '0');
    // Tube 0 has used up the current bib, so it is cleared and not given to the next car.
    setBib(boost::none);
    emit logicalChannelChanged(uint(passage->getLogicalChannel()));
    if (passage->getBibNumber() == 0) {
        emit timeChanged(displayedTime(passage));
        m_passagePending = true;
        QVariant first;
        QVariant second;
        // Posted only when no such message is waiting, so several passages without a bib do not
        // pile up requests.
        if (!Utils::findMessage(QUEUE, BIB_ENTRY, first, second, false))
            Utils::postMessage(QUEUE, BIB_ENTRY);
    } else {
        emit timeWithTimerChanged(displayedTime(passage));
        m_passagePending = false;
    }
    updateTubeWindow(passage);
    return true;
}

// Measures from the tube before: for channel 4 it looks up the same bib and run on channel 2. The
// caller ensures an even channel from tube 1 up and an existing race. On failure bib comes back as
// 0.
bool PcOnlineThread::checkReference(int &bib, int run, const EventPtr &raw)
{
    const int lc = int(raw->getLogicalChannel());
    const int tubeIndex = lc / 2;
    QSet<int> refused;
    while (bib != 0) {
        EventInfo info;
        info.bibNumber = quint32(bib);
        info.run = quint32(run);
        info.logicalChannel = quint32(lc - 2);
        info.excludedFlags = NOT_A_REFERENCE;
        events->initSearch(info, true);
        const EventPtr previous = events->findNext(info, false);
        if (previous && previous->getTicks() && raw->getTicks()
            && race->getLapReference(tubeIndex, *raw->getTicks() - *previous->getTicks()))
            return true;
        // The next bib the tubes offer, until one comes back refused.
        refused.insert(bib);
        // The refused set ends the loop: each further round needs a bib not tried before.
        int next = bib;
        int nextRun = run;
        if (!findNextBib(next, nextRun, raw, bib) || next == 0 || refused.contains(next))
            break;
        bib = next;
        run = nextRun;
    }
    bib = 0;
    return false;
}

void PcOnlineThread::startLightCommand(const EventPtr &raw)
{
    Sema *light = race ? race->sema.load() : nullptr;
    if (!light)
        return;
    const qint64 ticks = raw->getTicks().value_or(0);
    boost::optional<bool> started;
    // In manual mode the command pauses or resumes a running sequence, or starts a new one at the
    // time of the input. Nothing is printed or stored in this mode.
    if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_MANUAL) {
        std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
        if (light->sequenceStatus() && !light->isOff()) {
            light->changePause();
        } else {
            light->startAutoSequence(ticks);
            light->setStartReference(ticks);
        }
        return;
    }
    if (!light->sequenceStatus())
        return;
    {
        // The lock covers only the work on the light; it is released before anything is printed or
        // stored.
        std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
        if (!light->isOff()) {
            light->changePause();
            started = false;
        } else {
            // The sequence status is asked again after this call. If there is no sequence any
            // more, started stays empty and the command leaves no record.
            light->calculateRepetitionTime();
            if (light->sequenceStatus()) {
                light->changePause();
                started = true;
            }
        }
    }
    if (!started)
        return;
    const QString equals = QStringLiteral("======================\r\n");
    printText(equals);
    if (printer)
        printer->printTime(1, 2, 0x4025, ticks, 0, 0, true, boost::none);
    printText(QStringLiteral(" ") + (*started ? tr("Seq. started") : tr("Seq. stopped")) + QStringLiteral("!\r\n"));
    printLine(equals);
    events->storeBasic(QVariant(), 0, race->currentRun(), Vek3Enum::QSTART, 0, ticks,
                       *started ? SEQUENCE_STARTED_FLAGS : SEQUENCE_STOPPED_FLAGS);
}

// --- the tube windows

void PcOnlineThread::updateTubeWindow(const EventPtr &event)
{
    if (configuration() != POEnum::AUTOSTORICHE || !event || event->getLogicalChannel() % 2 != 0)
        return;
    const int index = int(event->getLogicalChannel() / 2);
    // Tube 0 may open a window without a bib, since the operator can still enter one; further
    // tubes need a bib.
    if (index != 0 && event->getBibNumber() == 0)
        return;
    TubeState &record = tubes[index];
    // An open window keeps its first passage as owner, and later impulses do not extend it. An
    // owner flagged QANN gives way to the new passage.
    if (record.deadline && record.event && !(record.event->getFlag() & Vek3Enum::QANN))
        return;
    record.passageTime = event->getTicks();
    if (race && race->isCronoCut())
        DateTime::roundOptionalTimeToPrecision(record.passageTime);
    if (!record.passageTime)
        return;
    // A passage at tick 1000000 with a confirm time of 3 closes at 1150000. A later time in the
    // tube's queue replaces this: with 900000 and 1040000 queued, the first is dropped and the
    // deadline becomes 1040000. The time used stays in the queue.
    record.deadline = *record.passageTime + qint64(m_program ? m_program->timeToConfirm.load() : 0) * TICKS_PER_SECOND;
    QList<qint64> &queue = tubeQueues[index];
    while (!queue.isEmpty()) {
        if (queue.first() > *record.passageTime) {
            record.deadline = queue.first();
            break;
        }
        queue.removeFirst();
    }
    record.event = event;
}

void PcOnlineThread::tubeTimeout(qint64 time, TubeState &tube)
{
    const EventPtr owner = tube.event;
    // An input exactly at the deadline still belongs to the window. An owner without a bib, or one
    // flagged QANN, is not printed or closed here.
    if (!owner || owner->getBibNumber() == 0 || (owner->getFlag() & Vek3Enum::QANN) || !tube.deadline
        || time <= *tube.deadline || !events)
        return;
    const qint64 passageTime = tube.passageTime.value_or(0);
    // Back to the first event of the window.
    EventPtr start;
    // Walks back over the events since the passage and also takes manual impulses up to 1 s before
    // it. For a passage at 1000000, a manual one at 960000 is included, while one at 940000 ends
    // the walk.
    for (EventPtr at = events->getLast(); at; at = events->move(at, -1)) {
        const boost::optional<qint64> ticks = at->getTicks();
        if (ticks && *ticks >= passageTime) {
            start = at;
            continue;
        }
        const bool manualJustBefore = ticks && at->getLogicalChannel() % 2 != 0 && !at->getAux()
            && passageTime - *ticks <= TICKS_PER_SECOND;
        if (!manualJustBefore)
            break;
        start = at;
    }
    bool runPrinted = false;
    for (EventPtr at = start; at; at = events->move(at, 1)) {
        if (at->getTicks() && *at->getTicks() >= *tube.deadline)
            break;
        const qint64 lc = at->getLogicalChannel();
        // Only the owner's channel and the manual channel next to it belong to the group: for an
        // owner on 4, these are 4 and 5.
        if (lc != owner->getLogicalChannel() && lc != owner->getLogicalChannel() + 1)
            continue;
        if (at->getRun() != 0 && at->getRun() != owner->getRun())
            continue;
        EventsListModelEx::EventChange change;
        // Links the event to the owner's row. An event without a run also takes the owner's run.
        change.aux = owner->getRowIndex();
        if (at->getRun() == 0)
            change.run = owner->getRun();
        EventPtr changed = at;
        events->modifyEvent(changed, change);
        // The run line is printed once for the group, and only from run 2 upwards.
        if (!runPrinted && changed->getRun() > 1) {
            printText(tr("Run") + QStringLiteral(" ") + QString::number(changed->getRun()) + QStringLiteral("\r\n"));
            runPrinted = true;
        }
        if (!(changed->getFlag() & SILENT_TUBE_FLAG))
            printKind(changed, 9);
    }
    separator();
    // With event and deadline gone, the next passage on this tube can open a new window.
    tube.event.reset();
    tube.deadline = boost::none;
    tube.armed = false;
}

// Drops the window without printing its group, and forgets the passage time as well, which
// tubeTimeout leaves in place.
void PcOnlineThread::resetTube(int index)
{
    if (configuration() != POEnum::AUTOSTORICHE)
        return;
    TubeState &record = tubes[index];
    record.deadline = boost::none;
    record.passageTime = boost::none;
    record.event.reset();
    record.armed = false;
}

PcOnlineThread::TubeState PcOnlineThread::tube(int index) const
{
    // Uses find because a lookup with [] would add an entry; an unknown tube gives an empty state.
    // The caller gets a copy.
    const auto found = tubes.find(index);
    return found == tubes.end() ? TubeState() : found->second;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
