// TrainingLightThread: the texts of a row, the outputs of a new passage and
// the displayboard's running time.

#include "programs/traininglight/traininglightthread.h"

#include "boards/runningdisplayboard.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

// Turns a row into text signals and passes new passages to the serial link, printer and
// displayboard. displayRow redraws a row: it blanks an empty one, finishes one marked for clearing
// by setting it to CLEARED, and hands the others to refreshRow. A cleared row 0 keeps its bib on
// show, since that athlete is next to start, while cleared rows below go blank. refreshRow takes
// its times from eventTimes and serves the outputs when told the passage is new, so a plain redraw
// prints nothing twice.
void TrainingLightThread::displayRow(int index)
{
    if (index < 0 || index >= ROW_COUNT || !m_program)
        return;
    Row shown = row(index);
    if (!shown.bibNumber || (index > 0 && (shown.status & TLEnum::STATUS_CLEARED))) {
        emitRowTextsEmpty(index);
        return;
    }
    emit bibNumberChanged(index, numberText(shown.bibNumber));
    emit infoChanged(index, shown.info);
    const bool toClear = (shown.status & ROW_TO_CLEAR_BITS) == ROW_TO_CLEAR_BITS;
    settleRunAndBaseTime(index, shown, toClear);
    emit runChanged(index, numberText(shown.run));
    if (!toClear) {
        refreshRow(index, false);
        return;
    }
    if (shown.status != TLEnum::STATUS_TO_CLEAR_NO_TIME)
        emit timeChanged(index, DateTime::displayNetTime(shown.baseTime.value_or(0)));
    emit lapDataChanged(index, QString());
    emit speedDataChanged(index, QString());
    emit infoChanged(index, QString());
    setRowStatus(index, TLEnum::STATUS_CLEARED);
}

// Works on a copy of the row and throws if that has no bib or run, so callers must pass an
// occupied row. isNew is true right after a passage has been stored; with false the texts are
// emitted and nothing else is sent.
void TrainingLightThread::refreshRow(int index, bool isNew)
{
    if (index < 0 || index >= ROW_COUNT || !m_program)
        return;
    const Row shown = row(index);
    if (!shown.bibNumber || !shown.run)
        throw Exceptions::WenloException(QStringLiteral("Row %1 has no athlete").arg(index));
    emit bibNumberChanged(index, numberText(shown.bibNumber));
    emit runChanged(index, numberText(shown.run));
    emit infoChanged(index, shown.info);
    // Without a passage the lap, speed and rank texts are blanked, while the time text is left as
    // it is.
    if (!shown.lastEvent) {
        emit lapDataChanged(index, QString());
        emit speedDataChanged(index, QString());
        emit stopRankChanged(index, QString());
        return;
    }
    RunningRace *open = race();
    Serial *serial = open ? open->serial : nullptr;
    Printer *printer = open ? open->printer : nullptr;
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    Result result = eventTimes(shown.lastEvent);
    const int bib = *shown.bibNumber;
    const int run = *shown.run;
    // A DNF has no times to show, so it ends here with its own text and, if new, its own output
    // lines.
    if (shown.lastEvent->getFlag() & NA_FLAG) {
        emit timeChanged(index, tr("DNF"));
        emit lapDataChanged(index, QString());
        emit speedDataChanged(index, QString());
        if (!isNew)
            return;
        if (board) {
            // Bib and run are compared from one snapshot of the board. Queued commands are dropped
            // when the board shows this very run and the row is the lowest occupied one, so a DNF
            // does not disturb another runner's display.
            const RunningDisplayboard::Shown onBoard = board->shown.get();
            if (onBoard.bib == shown.bibNumber && onBoard.run == run && isLowestOccupiedRow(index))
                board->discardQueuedCommands(uint(bib), run, boost::none, true);
        }
        if (serial)
            serial->serialOutEvent(true, true, shown.lastEvent, 'A', 0);
        if (printer)
            printer->printEvent(shown.lastEvent, DNF_LINE, WITH_OPTION);
        return;
    }
    const auto precisionTime = [this](qint64 ticks) { return rowTimeText(ticks); };
    const bool isStop = result.LogicalChannel == Vek3Enum::QSTOP;
    QString lapData;
    if (result.LapTime) {
        // A passage on channel 1 reads "LAP 1" followed by the time, and the stop reads "LAP F".
        const QString prefix = isStop ? tr("LAP F", "Final Lap") + QLatin1Char(' ')
                                      : tr("LAP") + QLatin1Char(' ') + QString::number(result.LogicalChannel)
                + QLatin1Char(' ');
        lapData = prefix + precisionTime(*result.LapTime) + QLatin1Char(' ');
    }
    emit lapDataChanged(index, lapData);
    const Vek3Enum::DisplayMode mode = open ? open->displayMode() : Vek3Enum::SHOW_MANCHE;
    // The time is emitted while the row's status shows a passage; for a runner without such a
    // status it is left alone. A missing time gives an empty text.
    if (shown.status & ROW_SHOWS_PASSAGE) {
        const boost::optional<qint64> time = mode != Vek3Enum::SHOW_MANCHE ? result.TotalTime : result.RunTime;
        emit timeChanged(index, time ? precisionTime(*time) : QString());
        if (shown.status & ROW_SHOWS_STOP) {
            RankingsListModelEx *rankings = open ? open->realTimeRankingModel : nullptr;
            // A rank of 0 stands for no rank and is shown as blank.
            const int rank = rankings ? rankings->rankDisplay(result, int(mode)) : 0;
            emit stopRankChanged(index, rank != 0 ? QString::number(rank) : QString());
        }
    }
    emit speedDataChanged(index, rowSpeedText(result));
    if (!isNew)
        return;
    if (serial)
        serial->serialOutEvent(true, true, shown.lastEvent, '0', 0);
    if (printer)
        printer->printEvent(shown.lastEvent, PASSAGE_LINE, 0);
    // With the option on, a lap prints no time result of its own, and printStopTimes prints the
    // whole run at the stop.
    const bool printAll = m_program->isPrintAllNetTimesAtStop;
    if (isStop) {
        printStopTimes(bib, run, result);
        // What is still queued for this run is discarded before the finish is shown. A finish goes
        // to the board from whichever row it is in, a lap just from the lowest occupied row.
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

// Also called when a late stop replaces an automatic DNF, so it takes bib and run as arguments and
// does not depend on a row.
void TrainingLightThread::printStopTimes(int bib, int run, const Result &result)
{
    Printer *printer = race() ? race()->printer : nullptr;
    if (!printer)
        return;
    if (m_program->isPrintAllNetTimesAtStop)
        printer->printRunResult(uint(bib), uint(run), true);
    else
        printer->printTimeResult(uint(bib), 1, result);
}

void TrainingLightThread::emitRowTextsEmpty(int index)
{
    for (auto signal : {&TrainingRowsWorker::bibNumberChanged, &TrainingRowsWorker::runChanged,
                        &TrainingRowsWorker::timeChanged, &TrainingRowsWorker::lapDataChanged,
                        &TrainingRowsWorker::speedDataChanged})
        emit(this->*signal)(index, QString());
    emit infoChanged(index, QString());
}

// Calculates the times of one event through the events model. Without a model or an event the
// result is a default Result, so callers must allow for times that are not set.
Result TrainingLightThread::eventTimes(const EventPtr &event)
{
    Result result;
    EventsListModelEx *events = eventsModel();
    const RunningRace *open = race();
    if (!events || !event)
        return result;
    const boost::optional<int> bestRuns = open ? boost::optional<int>(int(open->bestTimeOfRuns())) : boost::none;
    events->calcEventTimes(QVariant(), 0, 0, 0, event, true, result, nullptr, bestRuns, 0, false, true);
    return result;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
