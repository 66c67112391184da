// What the finish line shows: a stored finish with its net time and rank on
// the page and its board sequence, the stop bib with its running time, and
// the cleared stop area.

#include "programs/singlestart/stopthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stoplineconstants.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StopLine;

namespace {

// Turns the state of the finish line into page signals and board commands. A stored finish goes
// through showFinish, which settles a double finish, computes the times, lets showStopTime pick
// the one for the display mode and then queues the board sequence. A bib or group without a finish
// goes through showBib or showGroup, which look up the start and set the running time going, or
// show the number without a time. The shown bib, run, group and start are members shared by these
// paths, and a bib and a group exclude each other. Board commands that belong together are queued
// under the mutex of command group 0.
constexpr uint QFMT_CRONO = 0x4000;
constexpr uint RUNNING_FORMAT = 0x2060;
constexpr uint HUNDRED_THOUSANDTHS = 5;
constexpr int BLANK_INDEX = 8;

// Compares by value, because the remembered finish is a copy and its pointer never equals the
// model's. A null on either side counts as different, so two nulls are not the same finish.
bool sameFinish(const StopThread::EventPtr &a, const StopThread::EventPtr &b)
{
    return a && b && a->getBibNumber() == b->getBibNumber() && a->getLogicalChannel() == b->getLogicalChannel()
           && a->getRun() == b->getRun() && a->getTicks() == b->getTicks() && a->getFlag() == b->getFlag();
}

} // namespace

// Returns false when the finish is not for this line, and true once the page has been served, even
// if no board sequence was sent. A null lastShown asks for the page alone. Otherwise it remembers
// the finish last sent to the boards, so that a repeated call for an unchanged finish does not
// queue its sequence again.
bool StopThread::showFinish(const EventPtr &finish, Result &result, EventPtr *lastShown)
{
    RunningRace *open = race();
    EventsListModelEx *model = events();
    if (!finish || !open || !model || finish->getLogicalChannel() == Vek3Enum::QSTART)
        return false;
    // An event with run 0 is accepted only while the race itself has no current run.
    if (open->currentRun() != 0 && finish->getRun() == 0)
        return false;
    if (!open->isExitProgram())
        emit stopRunChanged(QString::number(finish->getRun()));
    // The caller may pass a result still filled from another finish; its old times must not show
    // through where this one has none.
    result = Result();
    EventPtr shown = finish;
    const int bib = int(finish->getBibNumber());
    if (bib != 0) {
        // Looks for another finish of the same bib, run and channel. Bib 0 is left out, since any
        // number of finishes may wait without a bib.
        EventPtr earlier = model->findPrevious(QVariant(), bib, int(finish->getRun()),
                                               int(finish->getLogicalChannel()), finish, 0, FINISH_MASK);
        if (earlier && earlier != finish) {
            const PrgSingleStart *prg = program();
            const bool manualLaps = prg && prg->lapThread && prg->lapThread->isLapModeManual();
            // For the stop channel, or with manual laps, the operator may decide between the two
            // finishes. On another channel with automatic laps the new one loses its bib without a
            // question.
            if (manualLaps || finish->getLogicalChannel() == Vek3Enum::QSTOP) {
                // The order of the tests matters: the question comes last, so it appears only for
                // an earlier event with the owner flag and after waitForStartEdit has returned
                // true. If askAnnulPrevious returns false, the earlier finish keeps the bib, the
                // new one falls to bib 0 and the board is cleared.
                if ((earlier->getFlag() & OWNER_FLAG) && waitForStartEdit(finish)
                    && !model->askAnnulPrevious(earlier)) {
                    EventsListModelEx::EventChange change;
                    change.bibNumber = 0;
                    model->modifyEvent(shown, change);
                    putBoard(CLEAR_COMMAND, 0, 0, NO_DISPLAY_MODE);
                }
            } else {
                EventsListModelEx::EventChange change;
                change.bibNumber = 0;
                model->modifyEvent(shown, change);
            }
        }
    }
    emit stopNumberChanged(QString::number(shown->getBibNumber()));
    // After a step change a different finish is forgotten here, ahead of the return for bib 0.
    // Without this, going from bib 12 to a finish without a bib and back to 12 would find 12 still
    // remembered and send no sequence.
    if (lastShown && step() != previousStep() && *lastShown && !sameFinish(*lastShown, shown))
        *lastShown = EventPtr();
    // Without a bib there is no start to subtract, so the page shows the event's own time, and
    // neither rank nor boards are touched.
    if (shown->getBibNumber() == 0) {
        setShownEvent(shown, false);
        return true;
    }
    calcTimes(shown, result);
    // showStopTime has blanked the field when it returns false; the event's status or own time
    // then takes the place of the net time.
    if (!showStopTime(result))
        setShownEvent(shown, false);
    showPassageRank(result);
    if (!lastShown)
        return true;
    if (sameFinish(*lastShown, shown))
        return true;
    RunningDisplayboard *board = open->displayboard.load();
    if (board) {
        // Held over the selection and the whole sequence, so that no other holder of this mutex
        // can queue a command between them. putFinishSequence relies on it being held.
        QMutexLocker lock(&board->commandGroup(0).mutex);
        putBoard(SELECT_COMMAND, int(shown->getBibNumber()), int(shown->getRun()), NO_DISPLAY_MODE);
        putFinishSequence(shown, displayMode(), false);
    }
    // Keeps the five values sameFinish compares, not the shared pointer. If the event were changed
    // later, a shared pointer would change along with it and the difference would go unnoticed.
    auto copy = EventPtr::create();
    copy->setBibNumber(shown->getBibNumber());
    copy->setLogicalChannel(shown->getLogicalChannel());
    copy->setRun(shown->getRun());
    copy->setTicks(shown->getTicks());
    copy->setFlag(shown->getFlag());
    *lastShown = copy;
    return true;
}

// The finish commands of one finish, with board group 0 held by the caller.
// replay: the Display answer of the exists box, which shows the run's time
// in place of the display mode.
void StopThread::putFinishSequence(const EventPtr &finish, int mode, bool replay)
{
    const RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    const int bib = int(finish->getBibNumber());
    const int run = int(finish->getRun());
    const uint stopPause = board->stopPause;
    const uint lapPause = board->lapPause;
    // The channel is fixed to the stop channel whatever the finish's own is; boardsShowFinishOf
    // looks for exactly that channel.
    const auto put = [&](int shownMode, uint, uint) {
        board->putCommand(0, FINISH_COMMAND, bib, run, Vek3Enum::QSTOP, shownMode);
    };
    // Run 1 has no separate total, and other modes want a single time. With showLap on,
    // SHOW_MANCHE gives three commands: run, lap, run. In SHOW_LAP mode one command is enough, as
    // the lap is already the main time; a replay then shows the run's time instead.
    if (run < 2 || mode != Vek3Enum::SHOW_TOTAL) {
        const int shownMode = replay ? int(Vek3Enum::SHOW_MANCHE) : mode;
        if (board->showLap && mode != Vek3Enum::SHOW_LAP) {
            put(shownMode, stopPause / 3, lapPause / 3);
            put(Vek3Enum::SHOW_LAP, stopPause / 3, lapPause / 3);
            put(shownMode, stopPause / 3, lapPause / 3);
        } else {
            put(shownMode, stopPause, lapPause);
        }
        return;
    }
    // From here on the mode is the total and the run is at least 2. With best-time scoring the
    // run's time comes before the total, otherwise the total comes first.
    if (open->bestTimeOfRuns() != 0) {
        if (replay) {
            put(mode, stopPause, lapPause);
            put(mode, stopPause, lapPause);
        }
        put(Vek3Enum::SHOW_MANCHE, stopPause / 2, lapPause / 2);
        put(Vek3Enum::SHOW_TOTAL, stopPause / 2, lapPause / 2);
    } else {
        put(Vek3Enum::SHOW_TOTAL, stopPause / 2, lapPause / 2);
        put(Vek3Enum::SHOW_MANCHE, stopPause / 2, lapPause / 2);
    }
    // With nobody expected at the finish the total is put once more, so it is the last thing
    // queued. For run 2 without best-time scoring that gives total, run, total.
    NextTosListModelEx *nextTos = open->nextToModel;
    if (!nextTos || !nextTos->getNextTo(int(Vek3Enum::QSTOP), false))
        put(Vek3Enum::SHOW_TOTAL, stopPause / 2, lapPause / 2);
}

// Drops the group and the start but leaves stopNumber and stopRun alone, so the bib stays on the
// line while its time is being entered.
void StopThread::keepBibForInput()
{
    if (stopGroupNumber != 0) {
        stopGroupNumber = 0;
        emit stopGroupLabelVisibleChanged(false);
    }
    storedByIntake = false;
    // Not the previous athlete's start: the running time and reinit read it.
    setCurrentStart(EventPtr(), boost::none);
    emitStopRun();
}

// Takes one of three ways: a bib with a stored finish only has the running display stopped and the
// time cleared, a started one gets its running time, and one without a start gets its base time,
// if there is one. Bib 0 clears the line, and the run passed in is then ignored in favour of the
// race's current run.
void StopThread::showBib(int bib, int run, bool sendToSerial, bool showWithoutTime)
{
    if (stopGroupNumber != 0) {
        stopGroupNumber = 0;
        emit stopGroupLabelVisibleChanged(false);
    }
    if (bib == 0) {
        clearStop();
        return;
    }
    emit stopNumberChanged(QString::number(bib));
    storedByIntake = false;
    emit noTotalVisibleChanged(false);
    showRankText(QString());
    const RunningRace *open = race();
    EventsListModelEx *model = events();
    if (findFinish(bib, run, FINISH_MASK)) {
        stopShownFinish();
    } else if (model && open) {
        boost::optional<qint64> base;
        const EventPtr start =
            model->findStartAndBaseTime(bib, run, EventPtr(), &base, false, false, nullptr, boost::none);
        setCurrentStart(start, base);
        if (start) {
            // In total mode a later run without a base time can only count the run itself, so the
            // page says that there is no total.
            if (!base && displayMode() == Vek3Enum::SHOW_TOTAL && run > 1)
                emit noTotalVisibleChanged(true);
            const PrgSingleStart *prg = program();
            const int autoSkip = prg ? prg->getAutoSkip() : SIEnum::NO_AUTOSKIP;
            const QSharedPointer<Application> application = applicationPointer;
            CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr;
            // While finishes wait in the stop buffer the running time is not started, unless one
            // of the two automatic skip modes is set or the program is in edit.
            if (!RawEventsListModel::hasEvents(STOP_BUFFER) || autoSkip == SIEnum::SKIP_AUTO
                || autoSkip == SIEnum::SKIP_ALL || (prg && prg->getIsInEdit())) {
                RunningDisplayboard *board = open->displayboard.load();
                // stopNumber still holds the bib shown before this call. When the line moves from
                // 12 to 15, boards asked for 12 may follow, while boards asked for 20 keep what
                // they show. That is why stopNumber is assigned only at the end.
                if (board && !boardsShowOther(stopNumber)) {
                    QMutexLocker lock(&board->commandGroup(0).mutex);
                    const RunningDisplayboard::Shown asked = board->requested.get();
                    // If the boards are already running for another bib or run, a selection
                    // without a bib goes first. The same bib and run again, as on a refresh, skip
                    // it.
                    if (cyclic && cyclic->cyclicEvent(BOARD_RUNNING_TIME_TASK)
                        && !(asked.bib && *asked.bib == bib && asked.run == run))
                        putBoard(SELECT_COMMAND, boost::none, lastBoardRun(), NO_DISPLAY_MODE);
                    putBoard(RUNNING_TIME_COMMAND, bib, run, displayMode());
                    race()->runningTimeQueued = true;
                }
                // The field is blanked only if no running time is being drawn yet; a task already
                // active goes on writing to it.
                if (!cyclic || !cyclic->cyclicEvent(RUNNING_TIME_TASK))
                    setShownEvent(EventPtr(), false);
                if (cyclic) {
                    cyclic->enableRunningTimeCyclicEvent(Vek3Enum::DisplayMode(displayMode()), true);
                    race()->runningTimeStarted = true;
                }
            }
        } else {
            stopBoardRunningTime();
            // setCurrentStart has just stored the base time, so this shows the earlier runs' time,
            // or an empty field if there is none.
            emitStopTime(m_baseTime);
            if (showWithoutTime && !boardsShowOther(stopNumber))
                putBoard(WITHOUT_TIME_COMMAND, bib, run, displayMode());
        }
    }
    stopRun = run;
    emitStopRun();
    // The serial line hears of a bib only when it changes, so a refresh of the same athlete sends
    // nothing.
    if (bib != stopNumber) {
        stopNumber = bib;
        if (sendToSerial)
            sendSetBibNumber(bib);
    }
}

// The group's start is the start event stored under the group number.
void StopThread::showGroup(int group, int run, bool showWithoutTime)
{
    // A group takes the place of the bib; showBib does the reverse by setting the group to 0.
    stopNumber = 0;
    stopRun = run;
    if (group != stopGroupNumber) {
        stopGroupNumber = group;
        emit stopGroupLabelVisibleChanged(group != 0);
    }
    if (group == 0) {
        clearStop();
        return;
    }
    emit stopNumberChanged(QString::number(group));
    showRankText(QString());
    const RunningRace *open = race();
    EventsListModelEx *model = events();
    const EventPtr start = model ? model->findPrevious(QVariant(), group, run, Vek3Enum::QSTART, EventPtr(), 0,
                                                       GROUP_START_MASK)
                                 : EventPtr();
    setCurrentStart(start, boost::none);
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    // Unlike in showBib, the boards are compared with the new number. Boards last asked for a bib
    // other than this number are therefore left alone, while a cleared board is free.
    const bool boardsFree = board && !boardsShowOther(group);
    if (start) {
        if (boardsFree) {
            QMutexLocker lock(&board->commandGroup(0).mutex);
            putBoard(SELECT_COMMAND, boost::none, lastBoardRun(), Vek3Enum::SHOW_GROUP);
            putBoard(RUNNING_TIME_COMMAND, group, run, Vek3Enum::SHOW_GROUP);
            race()->runningTimeQueued = true;
        }
        const QSharedPointer<Application> application = applicationPointer;
        CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr;
        if (!cyclic || !cyclic->cyclicEvent(RUNNING_TIME_TASK))
            setShownEvent(EventPtr(), false);
        if (cyclic) {
            cyclic->enableRunningTimeCyclicEvent(Vek3Enum::SHOW_GROUP, true);
            race()->runningTimeStarted = true;
        }
    } else {
        stopBoardRunningTime();
        emitStopTime(boost::none);
        if (boardsFree) {
            QMutexLocker lock(&board->commandGroup(0).mutex);
            putBoard(SELECT_COMMAND, boost::none, lastBoardRun(), Vek3Enum::SHOW_GROUP);
            if (showWithoutTime)
                putBoard(WITHOUT_TIME_COMMAND, group, run, Vek3Enum::SHOW_GROUP);
        }
    }
    emitStopRun();
    // Emitted again because the test above is silent when the same group is shown a second time.
    emit stopGroupLabelVisibleChanged(true);
}

// Empties the members and the page and stops the running time, but queues no command to clear the
// boards; a caller that wants them changed sends its own. The run goes back to the race's current
// one, or to 1 without a race.
void StopThread::clearStop()
{
    stopNumber = 0;
    if (stopGroupNumber != 0) {
        stopGroupNumber = 0;
        emit stopGroupLabelVisibleChanged(false);
    }
    setCurrentStart(EventPtr(), boost::none);
    const RunningRace *open = race();
    stopRun = open ? int(open->currentRun()) : 1;
    showClearedBib(0);
    emitStopRun();
}

// The bib is only written to the page; stopNumber is not changed.
void StopThread::showClearedBib(int bib)
{
    stopShownFinish();
    emit stopNumberChanged(QString::number(bib));
    emit noTotalVisibleChanged(false);
    showRankText(QString());
    emitStopRun();
}

// The running time is stopped before the field is emptied, otherwise a line still being drawn
// could fill it again.
void StopThread::stopShownFinish()
{
    stopBoardRunningTime();
    m_shownEvent.reset();
    showStatusText(false);
}

void StopThread::setShownEvent(const EventPtr &event, bool forceTime)
{
    m_shownEvent = event;
    showStatusText(forceTime);
}

// Shows the event's own ticks, not a net time. Of several flags the first in this order wins, so
// an event with both NA_FLAG and SQ_FLAG reads DNF. forceTime passes over the flags and shows the
// time regardless.
void StopThread::showStatusText(bool forceTime)
{
    const EventPtr event = m_shownEvent;
    const RunningRace *open = race();
    if (!event || !open) {
        emit stopTimeChanged(QString(), QString());
        return;
    }
    const qint64 flags = event->getFlag();
    if (!forceTime && (flags & NA_FLAG))
        emit stopTimeChanged(tr("DNF", "DID NOT FINISHED"), QString());
    else if (!forceTime && (flags & NP_FLAG))
        emit stopTimeChanged(tr("DNS", "DID NOT STARTED"), QString());
    else if (!forceTime && (flags & SQ_FLAG))
        emit stopTimeChanged(tr("DSQ", "DISQUALIFIED"), QString());
    else if (event->getTicks())
        emit stopTimeChanged(DateTime::displayTime(*event->getTicks(), open->timePrecision() | QFMT_CRONO),
                             QString());
    else
        emit stopTimeChanged(QString(), QString());
}

// Picks the time for the display mode and returns false, with the field blanked, when the result
// has none; the caller then decides what to show instead.
bool StopThread::showStopTime(const Result &result)
{
    const RunningRace *open = race();
    boost::optional<qint64> chosen;
    bool noTotal = false;
    switch (displayMode()) {
    case Vek3Enum::SHOW_MANCHE:
    case Vek3Enum::SHOW_COUNTDOWN:
    case Vek3Enum::SHOW_FORERUNNER:
        chosen = result.RunTime;
        break;
    case Vek3Enum::SHOW_TOTAL:
        // The run's time stands in for a missing total, and with best-time scoring it is used even
        // when a total exists. The note that there is no total follows only from run 2 on, since
        // in run 1 nothing is lacking.
        if (!result.TotalTime || (open && open->bestTimeOfRuns() != 0)) {
            chosen = result.RunTime;
            noTotal = true;
        } else {
            chosen = result.TotalTime;
        }
        break;
    case Vek3Enum::SHOW_LAP:
        chosen = result.LapTime ? result.LapTime : result.RunTime;
        break;
    default:
        break;
    }
    if (!chosen) {
        m_shownEvent.reset();
        showStatusText(false);
        return false;
    }
    emitStopTime(chosen);
    if (noTotal && result.Run > 1)
        emit noTotalVisibleChanged(true);
    return true;
}

void StopThread::emitStopTime(const boost::optional<qint64> &ticks)
{
    const RunningRace *open = race();
    if (!ticks || !open) {
        emit stopTimeChanged(QString(), QString());
        return;
    }
    QString text = DateTime::displayTime(*ticks, open->timePrecision() | RUNNING_FORMAT, open->isOnlySeconds());
    // At this precision a space at index 8 is replaced by the character 0xFF. The size is tested
    // first, because a text of eight characters has no index 8.
    if (open->timePrecision() == HUNDRED_THOUSANDTHS && text.size() > BLANK_INDEX
        && text.at(BLANK_INDEX) == QLatin1Char(' '))
        text[BLANK_INDEX] = QChar(0xFF);
    // A day part other than zero travels as its own string, so the time text keeps its form.
    const qint64 day = DateTime::getOnlyDate(*ticks);
    emit stopTimeChanged(text, day != 0 ? QString::number(day) : QString());
}

void StopThread::showRankText(const QString &text)
{
    m_rank.showText(text);
}

void StopThread::clearPassageRank()
{
    emit noTotalVisibleChanged(false);
    showRankText(QString());
}

RankingsListModelEx *StopThread::rankings() const
{
    const RunningRace *open = race();
    return open ? open->realTimeRankingModel : nullptr;
}

// Start and base time change together under startMutex, and the program's on-course copy is
// written under the same lock so that the two do not drift apart. showNextExpected reads the start
// under this mutex.
void StopThread::setCurrentStart(const EventPtr &start, const boost::optional<qint64> &base)
{
    QMutexLocker lock(&startMutex);
    m_currentStart = start;
    m_baseTime = base;
    if (PrgSingleStart *prg = program()) {
        prg->onCourse.startEvent = start;
        prg->onCourse.totalOffset = base;
    }
}

void StopThread::stopBoardRunningTime()
{
    const QSharedPointer<Application> application = applicationPointer;
    CyclicHandlerEx *cyclic = application ? application->cyclicHandler() : nullptr;
    if (!cyclic || !cyclic->cyclicEvent(RUNNING_TIME_TASK))
        return;
    // No settling pause: the stop returns once no running-time line is being
    // drawn, and the board's commands run in order behind it, so a pause
    // would only hold the finish line up.
    cyclic->stopRunningTime();
}

RunningDisplayboard *StopThread::boards() const
{
    const RunningRace *open = race();
    return open ? open->displayboard.load() : nullptr;
}

// Goes by what the boards were last asked to show, not by what is drawn already, so commands still
// in the queue count. Boards asked for 12 give true for bib 15; no board, no bib or bib 0 gives
// false, meaning the boards are free.
bool StopThread::boardsShowOther(int bib) const
{
    const RunningDisplayboard *board = boards();
    if (!board)
        return false;
    const RunningDisplayboard::Shown asked = board->requested.get();
    return asked.bib && *asked.bib != 0 && *asked.bib != bib;
}

// True only if the last command carried the finish bit on the stop channel and the run on display
// matches. The bib is not compared.
bool StopThread::boardsShowFinishOf(int run) const
{
    const RunningDisplayboard *board = boards();
    if (!board)
        return false;
    const RunningDisplayboard::LastCommand last = board->lastCommand.get();
    return (last.code & FINISH_COMMAND) && last.logicalChannel == Vek3Enum::QSTOP && board->shown.get().run == run;
}

// Goes out without a logical channel, which keeps these commands apart from the finish commands of
// putFinishSequence. Without a board the command is dropped. A caller queuing several that belong
// together takes the group's mutex first.
void StopThread::putBoard(int command, const boost::optional<int> &bib, int run, int mode) const
{
    if (RunningDisplayboard *board = boards())
        board->putCommand(0, command, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL, mode);
}

// Goes with selections that name no bib, so that they keep the run the boards were last asked for.
int StopThread::lastBoardRun() const
{
    const RunningDisplayboard *board = boards();
    return board ? board->requested.get().run : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
