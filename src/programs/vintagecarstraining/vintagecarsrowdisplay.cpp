// VintageCarsTrainingThread: the texts of a row (times, trial, deviations,
// speeds and the run's trials) and the outputs of a new passage.

#include "programs/vintagecarstraining/vintagecarstrainingthread.h"

#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"
#include "entities/wenloexception.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarspassages.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

Result VintageCarsTrainingThread::eventTimes(const EventPtr &event)
{
    // Without an events model the result goes back as constructed.
    Result result;
    if (EventsListModelEx *events = eventsModel())
        events->calcEventTimes(QVariant(), 0, 0, 0, event, true, result, nullptr, boost::none, 0, true, true);
    return result;
}

// Describes a trial that has not been run yet. It has the same four keys as the entries of
// trialEntries, so both can stand in one list; a trial without a reference counts as 0, and its
// time and penalty stay empty.
QVariantMap VintageCarsTrainingThread::pendingTrial(int trial) const
{
    RunningRace *open = race();
    const qint64 reference = open ? open->referenceTimes.value(trial, 0) : 0;
    return QVariantMap{{QStringLiteral("Lap"), QString::number(trial)},
                       {QStringLiteral("ReferenceTime"), DateTime::displayNetTime(reference).trimmed()},
                       {QStringLiteral("Time"), QString()},
                       {QStringLiteral("EventPenalty"), QString()}};
}

// Lists the run's passages in event order and, as long as the run has no finish and a further
// reference exists, the trial now under way. Without a race, an events model or a last event the
// list is empty.
QVariantList VintageCarsTrainingThread::trialEntries(const Result &result, const EventPtr &last)
{
    QVariantList laps;
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events || !last)
        return laps;
    // With split references the times count from the start, so each trial shows its run time;
    // otherwise it shows the time of its own lap.
    const bool sinceStart = open->referenceTimeType() == Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT;
    const uint format = open->timePrecision() | Vek3Enum::QFMT_RUNNING;
    EventPtr lastFound;
    VintageCarsPassages::forEachPassage(*events, uint(result.BibNumber), uint(result.Run), [&](const EventPtr &passage) {
        // Remembered on each visit, so that after the walk it holds the run's last trial passage,
        // or nothing if none was found.
        lastFound = passage;
        // The times are worked out anew for each passage, so the cost of a refresh grows with the
        // number of passages in the run.
        const Result times = eventTimes(passage);
        const boost::optional<qint64> time = sinceStart ? times.RunTime : times.LapTime;
        const double difference = events->calcEventPenalty(times.event, times.startEvent, false, false);
        laps.append(QVariantMap{
            {QStringLiteral("Lap"), QString::number(VintageCarsPassages::trialNumber(*events, passage))},
            {QStringLiteral("ReferenceTime"),
             DateTime::displayNetTime(events->getReferenceTime(int(times.LogicalChannel))).trimmed()},
            {QStringLiteral("Time"),
             time ? DateTime::displayTime(*time, format, open->isOnlySeconds()).trimmed() : QString()},
            {QStringLiteral("EventPenalty"), DateTime::displayPenalty(difference, Vek3Enum::QFMT_GAP)}});
    });
    // A finish closes the run, so no pending trial follows it.
    if (lastFound && lastFound->getLogicalChannel() == Vek3Enum::QSTOP)
        return laps;
    const int next = lastFound ? int(lastFound->getLogicalChannel()) + 1 : 1;
    // With three references and a last passage on channel 2, trial 3 is added as pending; after
    // channel 3 the next would be 4, and nothing is added.
    if (next <= open->referenceTimes.get().size())
        laps.append(pendingTrial(next));
    return laps;
}

void VintageCarsTrainingThread::emitRowTextsEmpty(int index, bool withLaps)
{
    // The braces need pointers of one common type, so only signals with the same class and
    // signature can share this loop; the others are emitted singly below.
    for (auto signal : {&TrainingRowsWorker::lapDataChanged, &TrainingRowsWorker::speedDataChanged,
                        &TrainingRowsWorker::stopRankChanged})
        emit(this->*signal)(index, QString());
    emit avgDevChanged(index, QString());
    emit sumDevChanged(index, QString());
    // With laps wanted, the list is not empty but shows trial 1 as pending.
    emit lapsChanged(index, withLaps ? QVariantList{pendingTrial(1)} : QVariantList());
}

// Shows the trial the car is on, which is one past its last passage: after channel 2 it shows
// trial 3. A car without an event is on trial 1, and a finished one stays on the last trial, taken
// as the number of references.
void VintageCarsTrainingThread::updateCurrentTrial(int index)
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!isValidRow(index) || !open || !events)
        return;
    const Row shown = row(index);
    int reference = 1;
    if (!shown.lastEvent) {
        emit currentTrialChanged(index, QStringLiteral("1"));
    } else if (shown.lastEvent->getLogicalChannel() == Vek3Enum::QSTOP) {
        emit currentTrialChanged(index, QString::number(open->referenceTimes.get().size()));
        // The finish asks for its reference under the stop channel, while the number shown is the
        // size of the table.
        reference = Vek3Enum::QSTOP;
    } else {
        reference = int(shown.lastEvent->getLogicalChannel()) + 1;
        emit currentTrialChanged(index, QString::number(reference));
    }
    // The events model's existReferenceTime is the one "has a reference"
    // question (for the finish: the table is not empty).
    emit currentReferenceTimeChanged(index, events->existReferenceTime(reference)
                                                ? DateTime::displayNetTime(events->getReferenceTime(reference)).trimmed()
                                                : QString());
}

// Leads to one of three results: an emptied row, a refresh of the texts from the events, or, for a
// row waiting to be cleared, the empty texts of a car about to start.
void VintageCarsTrainingThread::displayRow(int index)
{
    if (!isValidRow(index))
        return;
    Row shown = row(index);
    // Below the top row one of the clear bits is enough to blank the line. Row 0 goes on, because
    // it shows the car that starts next.
    if (!shown.bibNumber || (index > 0 && (shown.status & ROW_TO_CLEAR_BITS))) {
        for (auto signal : {&TrainingRowsWorker::bibNumberChanged, &TrainingRowsWorker::runChanged,
                            &TrainingRowsWorker::timeChanged})
            emit(this->*signal)(index, QString());
        emit lapTimeChanged(index, QString());
        emit lapDataChanged(index, QString());
        emit speedDataChanged(index, QString());
        emit lapsChanged(index, QVariantList());
        emit currentTrialChanged(index, QString());
        emit currentReferenceTimeChanged(index, QString());
        return;
    }
    emit bibNumberChanged(index, numberText(shown.bibNumber));
    // Here both bits must be set. Rows below the top never get this far with either of them, so
    // the clearing branch at the end serves row 0.
    const bool toClear = (shown.status & ROW_TO_CLEAR_BITS) == ROW_TO_CLEAR_BITS;
    settleRunAndBaseTime(index, shown, toClear);
    // Tested only after the run has been settled above. A car still without a run throws, so
    // callers must reckon with an exception here.
    if (!shown.run)
        throw Exceptions::WenloException(QStringLiteral("Row %1 has no run").arg(index));
    emit runChanged(index, numberText(shown.run));
    if (!toClear) {
        refreshRow(index, false);
        return;
    }
    // Only the exact status STATUS_TO_CLEAR puts the times back to the base time and zero and
    // lists the first trial. With any other status the times are left alone, as when handleStart
    // rolls the rows down with STATUS_TO_CLEAR_NO_TIME.
    const bool withTime = shown.status == VTEnum::STATUS_TO_CLEAR;
    if (withTime) {
        emit timeChanged(index, DateTime::displayNetTime(shown.baseTime.value_or(0)));
        emit lapTimeChanged(index, DateTime::displayNetTime(0));
    }
    emitRowTextsEmpty(index, withTime);
    updateCurrentTrial(index);
    setRowStatus(index, VTEnum::STATUS_CLEARED);
}

// Rewrites the texts of a row from its last event. Serial link, printer and board are served only
// when isNew is set, so a mere redisplay sends and prints nothing a second time. The row must have
// a car and a run, otherwise it throws.
void VintageCarsTrainingThread::refreshRow(int index, bool isNew)
{
    if (!isValidRow(index))
        return;
    const Row shown = row(index);
    if (!shown.bibNumber || !shown.run)
        throw Exceptions::WenloException(QStringLiteral("Row %1 has no car").arg(index));
    emit bibNumberChanged(index, numberText(shown.bibNumber));
    emit runChanged(index, numberText(shown.run));
    updateCurrentTrial(index);
    // A car that has only started has no passage to calculate. The method ends here even for a new
    // event, as handleStart sends and prints the start itself.
    if (!shown.lastEvent || shown.lastEvent->getLogicalChannel() == Vek3Enum::QSTART) {
        if (index == 0 && !shown.lastEvent) {
            emit timeChanged(0, DateTime::displayNetTime(shown.baseTime.value_or(0)));
            emit lapTimeChanged(0, DateTime::displayNetTime(0));
        }
        emitRowTextsEmpty(index, true);
        return;
    }
    RunningRace *open = race();
    Serial *serial = open ? open->serial : nullptr;
    Printer *printer = open ? open->printer : nullptr;
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    Result result = eventTimes(shown.lastEvent);
    const int bib = *shown.bibNumber;
    const int run = *shown.run;
    // Tested before the normal texts, since a car that did not finish has no times to show: the
    // row reads DNF and its other fields are emptied.
    if (shown.lastEvent->getFlag() & NA_FLAG) {
        emit timeChanged(index, tr("DNF"));
        emit lapTimeChanged(index, QString());
        emit lapDataChanged(index, QString());
        emit speedDataChanged(index, QString());
        emit avgDevChanged(index, QString());
        emit sumDevChanged(index, QString());
        emit lapsChanged(index, QVariantList());
        if (!isNew)
            return;
        if (board) {
            // One copy is taken, so that bib and run belong to the same moment. The queue is
            // discarded only if the board shows this very car and run and the row is the lowest
            // occupied one.
            const RunningDisplayboard::Shown onBoard = board->shown.get();
            if (onBoard.bib == shown.bibNumber && onBoard.run == run && isLowestOccupiedRow(index))
                board->discardQueuedCommands(uint(bib), run, boost::none, true);
        }
        if (serial)
            serial->serialOutEvent(true, true, shown.lastEvent, 'A', 0);
        if (printer)
            printer->printEvent(shown.lastEvent, DNF_LINE, WITH_OPTION);
        printAllData(0, 0, 0, shown.lastEvent);
        return;
    }
    const auto precisionTime = [this](qint64 ticks) { return rowTimeText(ticks); };
    const bool isStop = result.LogicalChannel == Vek3Enum::QSTOP;
    EventsListModelEx *events = eventsModel();
    // The trial number comes from trialNumber, so a finish without Aux shows one above the highest
    // lap. Without a lap time the field is emptied.
    emit lapDataChanged(index, result.LapTime && events
                                   ? tr("# TR ", "Trial")
                                       + QString::number(VintageCarsPassages::trialNumber(*events, shown.lastEvent))
                                       + QLatin1Char(' ') + precisionTime(*result.LapTime)
                                   : QString());
    const Vek3Enum::DisplayMode mode = open ? open->displayMode() : Vek3Enum::SHOW_MANCHE;
    // Without one of these bits the two time fields are left as they are, while the speed,
    // deviation and trial texts below are still renewed.
    if (shown.status & ROW_SHOWS_PASSAGE) {
        // The run time is shown in SHOW_MANCHE, which configTraining sets, and the total in other
        // modes, such as configRace's SHOW_TOTAL.
        const boost::optional<qint64> time = mode != Vek3Enum::SHOW_MANCHE ? result.TotalTime : result.RunTime;
        emit timeChanged(index, time ? precisionTime(*time) : QString());
        emit lapTimeChanged(index, result.LapTime ? precisionTime(*result.LapTime) : QString());
        if (shown.status & ROW_SHOWS_STOP) {
            RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr;
            const int rank = rankings ? rankings->rankDisplay(result, int(mode)) : 0;
            // A rank of 0 means none and gives an empty field.
            emit stopRankChanged(index, rank != 0 ? QString::number(rank) : QString());
        }
    }
    emit speedDataChanged(index, rowSpeedText(result));
    // The average is rounded to a tenth and the total is not: 12.34 shows as 12.3 here but as
    // 12.34 in the next line.
    emit avgDevChanged(index, VintageCarsPassages::deviationText(result.AvgPenalty, true));
    emit sumDevChanged(index, VintageCarsPassages::deviationText(result.TotalPenalty, false));
    emit lapsChanged(index, trialEntries(result, shown.lastEvent));
    if (!isNew)
        return;
    if (serial)
        serial->serialOutEvent(true, true, shown.lastEvent, '0', 0);
    if (printer)
        printer->printEvent(shown.lastEvent, PASSAGE_LINE, 0);
    const bool printAll = m_program->isPrintAllNetTimesAtStop;
    if (isStop) {
        // The single result is printed only when the program does not print all net times at the
        // stop; printAllData is called at a finish in both cases.
        if (!printAll && printer)
            printer->printTimeResult(uint(bib), 1, result);
        printAllData(0, 0, 0, shown.lastEvent);
        // A finish clears the car's waiting board commands and is shown from whatever row it is
        // in. A lap is shown only from the lowest occupied row, so that cars further up do not
        // take the board from it.
        if (board)
            board->discardQueuedCommands(uint(bib), run, boost::none, true);
        showPassageOnBoard(bib, run, int(result.LogicalChannel));
    } else {
        if (!printAll && printer)
            printer->printTimeResult(uint(bib), 0, result);
        if (isLowestOccupiedRow(index))
            showPassageOnBoard(bib, run, int(result.LogicalChannel));
    }
    updateDisplayboard();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
