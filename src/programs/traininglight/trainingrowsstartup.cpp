// TrainingRowsWorker: the start-up of a new race, and the rows rebuilt from
// the stored race (a showing after leaving the page, code 13).

#include "programs/traininglight/trainingrowsworker.h"

#include "app/programpause.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Times are counted in ticks of 1/50000 second, so a gap given in seconds is multiplied by this
// before it is added to a time.
constexpr qint64 TICKS_PER_SECOND = 50000;
constexpr unsigned long RUNNING_TIME_STOP_MS = 100;
constexpr int BOARD_RELEASE = 513;
constexpr int BOARD_CLEAR = 64;
constexpr int BOARD_WAITING = 37;
constexpr int NO_RACE_MS = 3000;
const char *const NOTICE_COLOUR = "#d29730";
// Row statuses shared by the training programs.
constexpr int CLEARED = 1;
constexpr int RUNNING = 8;
constexpr int SHOW_LAP = 16;
constexpr int SHOW_STOP_TO_PRN = 96;
constexpr int DNF = 256;

using OptionalUint = RunningDisplayboard::OptionalUint;

// The flag falls only after the scheduler was told to stop and the 100 ms pause has passed. A null
// scheduler skips the stop, but the pause and the clearing still take place.
void stopRunningTime(RunningRace &open, CyclicHandlerEx *scheduler)
{
    if (scheduler)
        scheduler->stopRunningTime();
    ProgramPause::pause(RUNNING_TIME_STOP_MS);
    open.runningTimeFlags[0] = false;
}

} // namespace

// The limit is the stop reference time plus its upper gap. A Time of 3000000 ticks and an UpperGap
// of 10 seconds give 3000000 + 10 * 50000 = 3500000 ticks. No race, no stop reference, or a zero
// in either value gives 0.
qint64 TrainingRowsWorker::longestRunningTime() const
{
    const RunningRace *open = race();
    if (!open)
        return 0;
    const QMap<int, RunningRace::ReferenceData> references = open->referenceData.get();
    const auto stop = references.constFind(Vek3Enum::QSTOP);
    if (stop == references.cend() || stop->Time == 0 || stop->UpperGap == 0)
        return 0;
    return stop->Time + stop->UpperGap * TICKS_PER_SECOND;
}

// Prepares a just opened race in a fixed order: clock stopped, board cleared, row 0 given a bib
// and its next run, rows saved, and last the waiting athlete put on the board. Without a race or
// events model it returns before clearing isJustOpened, so the flag stays set.
void TrainingRowsWorker::initNewRace()
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events)
        return;
    open->isJustOpened = false;
    stopRunningTime(*open, scheduler());
    if (RunningDisplayboard *board = open->displayboard.load()) {
        const RunningDisplayboard::Shown shown = board->shown.get();
        board->putCommand(1, BOARD_RELEASE, shown.bib ? OptionalUint(uint(*shown.bib)) : OptionalUint(), shown.run,
                          Vek3Enum::QNO_LOGICAL_CHANNEL, Vek3Enum::NO_DISPLAY_MODE, boost::none, boost::none,
                          boost::none, true);
        for (const int group : {0, 1})
            board->putCommand(group, BOARD_CLEAR, OptionalUint(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                              Vek3Enum::NO_DISPLAY_MODE, boost::none, boost::none, boost::none, true);
    }
    // stopRunningTime has just cleared this flag, so it is set again here, after the board
    // commands.
    open->runningTimeFlags[0] = true;
    maxRunningTime = longestRunningTime();
    emit timeChanged(0, DateTime::displayTime(0, open->timePrecision() | Vek3Enum::QFMT_RUNNING));
    firstRowTimesShown();
    Row top;
    {
        // Bib 1 is only a fallback; a bib already in row 0 is kept. The copy lets the signal and
        // the run look-up below work without the lock.
        QMutexLocker lock(&m_rowsMutex);
        if (!rows[0].bibNumber)
            rows[0].bibNumber = 1;
        top = rows[0];
    }
    emit bibNumberChanged(0, numberText(top.bibNumber));
    // A result of 0 means there is no run left for this bib. Row 0 then loses its bib, the
    // operator gets the notice, and "0" is sent as the run text.
    const uint run = events->getNextRun(uint(*top.bibNumber), 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL);
    if (run != 0) {
        open->setCurrentRun(int(run));
    } else {
        noRaceAvailable();
        QMutexLocker lock(&m_rowsMutex);
        rows[0].bibNumber = boost::none;
    }
    emit runChanged(0, QString::number(run));
    firstRowPrepared();
    storeRows();
    // Read again because the bib may have been cleared and firstRowPrepared has run since the
    // first copy. The saved bib and the board command must match the row as it is now.
    top = row(0);
    if (top.bibNumber)
        open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(*top.bibNumber));
    RunningDisplayboard *board = open->displayboard.load();
    if (board && top.bibNumber && top.run) {
        for (const int group : {0, 1})
            board->putCommand(group, BOARD_WAITING, OptionalUint(uint(*top.bibNumber)), *top.run,
                              Vek3Enum::QNO_LOGICAL_CHANNEL, int(open->displayMode()), boost::none, boost::none,
                              boost::none, true);
    }
}

// Takes back what storeRow saved, where 0 stands for a missing number. Bib and run count only as a
// pair: bib 7 with run 0 leaves both empty. Only these two fields are replaced; status, events and
// base time stay as they were.
void TrainingRowsWorker::loadRows()
{
    RunningRace *open = race();
    if (!open)
        return;
    const QVariant idRace = open->getIdRace();
    for (int i = 0; i < rowCount(); ++i) {
        const QString index = QString::number(i);
        const uint bib = open->loadUIntValue(idRace, QStringLiteral("BibNumberRow") + index, 0);
        const uint run = open->loadUIntValue(idRace, QStringLiteral("RunRow") + index, 0);
        // Locked for each row after its values are read, so this method does not itself hold the
        // mutex during the look-ups. reloadSettings calls it with the mutex already held, which
        // works because the mutex is recursive.
        QMutexLocker lock(&m_rowsMutex);
        Row &loaded = rows[std::size_t(i)];
        loaded.bibNumber = bib != 0 && run != 0 ? boost::optional<int>(int(bib)) : boost::none;
        loaded.run = bib != 0 && run != 0 ? boost::optional<int>(int(run)) : boost::none;
    }
}

// Rebuilds the rows from the stored events. Saved bib and run pairs come first, free rows are then
// filled with further entries from the database list, and each row's status is worked out from its
// last event. The clock and the board are set at the end, once it is known whether anybody is on
// course.
void TrainingRowsWorker::reloadSettings()
{
    RunningRace *open = race();
    EventsListModelEx *events = eventsModel();
    if (!open || !events)
        return;
    open->clearIsExitProgramUnless([this] { return isPaused(); });
    // Read once, so every row's lap window is measured against the same moment.
    qint64 now = 0;
    DateTime::currentTicks(now);
    maxRunningTime = longestRunningTime();
    CyclicHandlerEx *const cyclic = scheduler();
    // With no events there is nothing to rebuild from: row 0 starts over with bib 1 and run 1, and
    // the clock is stopped.
    if (events->isEmpty()) {
        {
            QMutexLocker lock(&m_rowsMutex);
            rows[0].bibNumber = 1;
            rows[0].run = 1;
        }
        displayRow(0);
        emit timeChanged(0, DateTime::displayNetTime(0));
        clearedRowTimesShown(0);
        stopRunningTime(*open, cyclic);
        updateDisplayboard();
        return;
    }
    const bool total = open->displayMode() == Vek3Enum::SHOW_TOTAL;
    const boost::optional<int> bestRuns = int(open->bestTimeOfRuns());
    bool onCourse = false;
    {
        // Held for the whole rebuild; every look-up below reads this
        // thread's connection or the list as it stands.
        QMutexLocker lock(&m_rowsMutex);
        loadRows();
        EventsListModelEx::EventList running = events->listFromDatabase(0);
        // Removes at most one entry for the given bib and run. A missing run becomes -1, so that
        // it does not pass for a real run.
        const auto takeEntry = [&](const boost::optional<int> &bib, const boost::optional<int> &run) {
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (*it && isBibOf(*it, bib) && (*it)->getRun() == run.value_or(-1)) {
                    running.erase(it);
                    return;
                }
            }
        };
        // Athletes who already have a saved row leave the list first; otherwise the fill below
        // could put the same run into a second row.
        for (int g = 0; g < rowCount(); ++g) {
            const Row &stored = rows[std::size_t(g)];
            if (stored.bibNumber)
                takeEntry(stored.bibNumber, stored.run);
        }
        for (int g = 0; g < rowCount(); ++g) {
            Row &rebuilt = rows[std::size_t(g)];
            if (!rebuilt.bibNumber && !running.isEmpty()) {
                // Entries are taken from the end of the list. With bibs 3, 4, 5 listed and rows 0
                // and 1 free, row 0 gets 5 and row 1 gets 4. The new pair is saved at once, so a
                // later load finds it.
                const EventPtr latest = running.takeLast();
                rebuilt.bibNumber = int(latest->getBibNumber());
                rebuilt.run = int(latest->getRun());
                storeRow(g);
            }
            if (rebuilt.bibNumber) {
                const int bib = *rebuilt.bibNumber;
                const int run = rebuilt.run.value_or(0);
                // The look-up is given a local copy to write to, and the row takes the result only
                // in SHOW_TOTAL.
                boost::optional<qint64> base = rebuilt.baseTime;
                rebuilt.startEvent =
                    events->findStartAndBaseTime(bib, run, EventPtr(), &base, false, false, nullptr, bestRuns);
                if (total)
                    rebuilt.baseTime = base;
                rebuilt.lastEvent = events->findInGroup(QVariant(), uint(bib), uint(run), 0, NOT_VALID, boost::none);
                rebuilt.info = EventsListModelEx::getExtraInfo(rebuilt.startEvent);
                // Only a row with a start can be running or finished. A row with a bib but no
                // start is an athlete still waiting and becomes CLEARED.
                if (rebuilt.startEvent) {
                    if (!rebuilt.lastEvent)
                        rebuilt.lastEvent = rebuilt.startEvent;
                    const qint64 channel = rebuilt.lastEvent->getLogicalChannel();
                    // RUNNING holds unless the last event says otherwise. A stop gives DNF when
                    // NA_FLAG is set and SHOW_STOP_TO_PRN when it is not. An event that is neither
                    // start nor stop gives SHOW_LAP while it is no older than the lap confirm
                    // time.
                    int status = RUNNING;
                    if (channel == Vek3Enum::QSTOP) {
                        status = (rebuilt.lastEvent->getFlag() & NA_FLAG) ? DNF
                                                                          : SHOW_STOP_TO_PRN;
                    } else if (channel != Vek3Enum::QSTART && rebuilt.lastEvent->getTicks()
                               && now - *rebuilt.lastEvent->getTicks() <= lapConfirmTime()) {
                        status = SHOW_LAP;
                    }
                    // One row whose last event is not a stop is enough to keep the clock going
                    // after the rebuild.
                    onCourse = onCourse || channel != Vek3Enum::QSTOP;
                    setRowStatus(g, status);
                } else {
                    setRowStatus(g, CLEARED);
                    emit timeChanged(g, DateTime::displayNetTime(rebuilt.baseTime.value_or(0)));
                    clearedRowTimesShown(g);
                }
            }
            if (!rebuilt.bibNumber) {
                // Drops the events, info and base time that an earlier use of the row may have
                // left behind.
                rebuilt = Row();
                // Row 0 is the start row, so it is offered bib 1 with its next run, while the
                // other rows stay empty. Earlier runs count towards a base time only in SHOW_TOTAL
                // and from run 2 on.
                if (g == 0) {
                    rebuilt.bibNumber = 1;
                    rebuilt.run = int(events->getNextRun(1, 1, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL));
                    if (total && *rebuilt.run > 1)
                        events->calcBaseTime(1, uint(*rebuilt.run), EventPtr(), bestRuns, rebuilt.baseTime);
                }
                emit timeChanged(g, DateTime::displayNetTime(rebuilt.baseTime.value_or(0)));
                clearedRowTimesShown(g);
                setRowStatus(g, CLEARED);
            }
            displayRow(g);
        }
    }
    if (onCourse) {
        if (cyclic)
            cyclic->enableRunningTimeCyclicEvent(open->displayMode(), false);
        open->runningTimeFlags[0] = true;
    } else {
        stopRunningTime(*open, cyclic);
    }
    updateDisplayboard();
}

void TrainingRowsWorker::noRaceAvailable()
{
    Utils::showInfoMessage(tr("No race available!"), NO_RACE_MS, QLatin1String(NOTICE_COLOUR));
}

// A row without a bib matches no event.
bool TrainingRowsWorker::isBibOf(const EventPtr &event, const boost::optional<int> &bib)
{
    return bib && event->getBibNumber() == qint64(*bib);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
