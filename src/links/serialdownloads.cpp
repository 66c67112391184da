// The operator's resends and the off-line download: jobs of the global
// thread pool that walk the race's events (or a start group's bib ranges)
// and hand every item to the record writers, and the three download writers
// with their progress texts and the cancel switch downloadInProgress.

#include "links/serial.h"

#include "app/utils.h"
#include "database/databasepool.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "links/serialprogram.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThreadPool>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

const QString DONE_COLOR = QStringLiteral("#007743");
const QString ERROR_COLOR = QStringLiteral("#d12f2f");
constexpr int DONE_MS = 3000;
constexpr int ERROR_MS = 5000;
constexpr int GROUP_RECORD_PAUSE_MS = 10;
constexpr int LAST_TICK_PORT = 5;
// Distance between a run and its second phase: run 1 belongs with run 100. Runs above 99 count as
// second phases already.
constexpr uint SECOND_PHASE_OFFSET = 99;

constexpr qint64 SKIPPED_REQUIRED = SKIPPED_FLAG;
constexpr qint64 SKIPPED_EXCLUDED = 944;
constexpr qint64 MARKED_REQUIRED = 896;

// The first index of the last count of n events; every event for count 0.
int firstIndex(int n, int count)
{
    // With 10 events, count 3 starts at index 7; count 20 is more than there are and starts at 0.
    return count == 0 || count > n ? 0 : n - count;
}

} // namespace

// --- jobs

void Serial::runJob(const std::function<void()> &job)
{
    // An exception must not leave a pool thread's task, so every one ends here. The download
    // switch and the wait window are reset for any kind of job, as a failed download cannot do it
    // itself.
    try {
        job();
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::Serial::runJob", __FILE__, __LINE__);
        downloadInProgress = false;
        emit closeWaitPlease();
    } catch (...) {
        Exceptions::inlineExceptionHandler("unknown exception", "Wenlo::Vek3::UI::Serial::runJob", __FILE__,
                                           __LINE__);
        downloadInProgress = false;
        emit closeWaitPlease();
    }
    // This clean-up also runs after a failed job, and has its own try block because an error in it
    // must not reach the pool either.
    try {
        Dal_QxORM::removeDatabaseByThread();
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::Serial::runJob", __FILE__, __LINE__);
    }
}

void Serial::startJob(std::function<void()> job)
{
    // The count goes up before the job is queued, so that waitForJobs also waits for jobs that
    // have not started yet. The lambda uses this object, which therefore has to outlive every
    // counted job.
    ++m_runningJobs;
    QThreadPool::globalInstance()->start([this, job = std::move(job)] {
        runJob(job);
        --m_runningJobs;
    });
}

void Serial::waitForJobs()
{
    // Events are processed while waiting, so signals queued by the jobs can still be delivered
    // instead of the thread standing blocked.
    Utils::pumpEventsUntil([this] { return m_runningJobs.load() == 0; });
}

void Serial::showDone()
{
    Utils::showInfoMessage(tr("DONE!"), DONE_MS, DONE_COLOR);
}

// A count of 0 sends all events. With no events the message appears at once and no job is started.
void Serial::sendLastEvents(int count)
{
    EventsListModelEx *events = m_eventsModel;
    if (!events || events->isEmpty()) {
        showDone();
        return;
    }
    startJob([this, count] { lastEventsJob(count); });
}

void Serial::sendLastEventsWithTimeLimits(int count, QString fromTimeString, QString fromDateString,
                                          QString toTimeString, QString toDateString)
{
    // Yields date plus time as one tick value, comparable with the ticks of an event. An empty or
    // unreadable text gives none, which the check below treats as an error and not as an open end.
    const auto limit = [](const QString &timeText, const QString &dateText) -> boost::optional<qint64> {
        if (timeText.isEmpty())
            return boost::none;
        qint64 time = 0;
        qint64 date = 0;
        if (!DateTime::stringToTimeWithPoint(timeText, &time, false, ':', '.')
            || !DateTime::stringToDateWithPoint(dateText, &date, '/', nullptr))
            return boost::none;
        return date + time;
    };
    const boost::optional<qint64> from = limit(fromTimeString, fromDateString);
    const boost::optional<qint64> to = limit(toTimeString, toDateString);
    // Sending nothing and saying "DONE!" would hide the operator's typing
    // error.
    if (!from || !to) {
        Utils::showInfoMessage(tr("The time limits are missing or not valid"), ERROR_MS, ERROR_COLOR);
        return;
    }
    startJob([this, count, from, to] { eventsBetweenTimesJob(count, from, to); });
}

void Serial::sendOfflineData()
{
    // The wait window is opened before the job is queued; the job closes it on its normal and
    // cancelled exits, and runJob does so after an exception.
    emit openWaitPlease(QString());
    startJob([this] { offlineDownloadJob(); });
}

void Serial::lastEventsJob(int count)
{
    EventsListModelEx *events = m_eventsModel;
    if (events) {
        // The start index is fixed once, but rowCount is asked on every pass, so events appended
        // while the job runs are sent as well.
        for (int index = firstIndex(events->rowCount(), count); index < events->rowCount(); ++index) {
            const EntityPtr<Event> event = events->get(index);
            if (!event)
                continue;
            const qint64 flags = event->getFlag();
            // Auxiliary events are left out, and so are annulled events that are also skipped. An
            // event that is only annulled or only skipped is still sent.
            if ((flags & AUX_BIT_FLAG) || ((flags & ANN_FLAG) && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG))))
                continue;
            serialOutEvent(true, true, event, serialReasonOf(flags), false);
        }
    }
    showDone();
}

// The count is applied before the limits: 100 means those of the last 100 events that lie between
// the times, not the last 100 within them. Both limits are inclusive, and events without a time
// are passed over.
void Serial::eventsBetweenTimesJob(int count, const boost::optional<qint64> &from, const boost::optional<qint64> &to)
{
    EventsListModelEx *events = m_eventsModel;
    if (events && from && to) {
        for (int index = firstIndex(events->rowCount(), count); index < events->rowCount(); ++index) {
            const EntityPtr<Event> event = events->get(index);
            if (!event || !event->getTicks())
                continue;
            const qint64 time = *event->getTicks();
            if (time < *from || time > *to)
                continue;
            serialOutEvent(true, true, event, (event->getFlag() & ANN_FLAG) ? 'a' : '0', false);
        }
    }
    showDone();
}

// Runs the chosen downloads one after the other: events, skipped, marked, total, run and lap
// times, speed, then show jumping. Each writer returns false only when downloadInProgress was
// cleared, which ends the whole job.
void Serial::offlineDownloadJob()
{
    const RunningRace *race = m_runningRace;
    const SerialProgram &answers = SerialProgram::of(race);
    boost::optional<uint> run = runOffline.get();
    const boost::optional<uint> group = groupOffline.get();
    // The switch is already false when a writer reports a cancel, so only the wait window is left
    // to close.
    const auto cancelled = [this] {
        emit closeWaitPlease();
    };
    for (;;) {
        // The writers test this switch at every event, so it has to be on before the first of them
        // starts.
        downloadInProgress = true;
        // With the ALGE protocol only total, run and lap times are downloaded; event records,
        // speed and show jumping results are left out.
        const bool algeOnly = outputProtocol == SerialEnum::ALGE_PROTOCOL;
        if (!algeOnly) {
            if (isTimeOffline) {
                if (!downloadEvents(run, group, 0, answers.offlineExcluded()))
                    return cancelled();
            }
            if (isSkippedOffline && !downloadEvents(run, group, SKIPPED_REQUIRED, SKIPPED_EXCLUDED))
                return cancelled();
            if (isNpNaSqOffline) {
                if (!downloadEvents(run, group, MARKED_REQUIRED, answers.markedExcluded()))
                    return cancelled();
            }
        }
        if (isTotalTimeOffline && !downloadTimes(run, group, '2'))
            return cancelled();
        if (isRunTimeOffline && !downloadTimes(run, group, '1'))
            return cancelled();
        if (isLapTimeOffline && !downloadTimes(run, group, '3'))
            return cancelled();
        if (!algeOnly) {
            if (isSpeedOffline && !downloadTimes(run, group, '4'))
                return cancelled();
            if (answers.timesFromFigures() && !downloadShowJumpingResults(run))
                return cancelled();
        }
        // Run 1 is followed by a second pass with run 100. As 100 is above the offset, the loop
        // then ends. Without a chosen run there is no second pass.
        if (answers.timesFromFigures() && run && *run <= SECOND_PHASE_OFFSET) {
            run = *run + SECOND_PHASE_OFFSET;
            continue;
        }
        break;
    }
    emit closeWaitPlease();
    downloadInProgress = false;
}

void Serial::groupStartJob(const EntityPtr<Event> &start, char reason, const boost::optional<int> &group)
{
    // Held until the job ends, so the records of two group starts handled by different pool
    // threads cannot mix.
    QMutexLocker locker(&specialOutputLock);
    if (!start || !start->getTicks())
        return;
    // One port with disabled ticks between SER_PCA and LAST_TICK_PORT is enough to put a pause
    // after every record of the group.
    bool pause = false;
    for (int port = SerialEnum::SER_PCA; port <= LAST_TICK_PORT && !pause; ++port)
        pause = serialTickType.value(port) == SerialEnum::SER_TICK_DISABLED;
    const int mask = getPcOnlineChannelMask();
    // Group numbers count from 1: a start without one is written as it is.
    if (start->getBibNumber() == 0 || !m_groupsModel.load()) {
        boost::optional<int> recordNumber;
        if (start->getAux())
            recordNumber = int(*start->getAux());
        serialOutRecord(mask, *start->getTicks(), 0.0, int(start->getBibNumber()), group, int(start->getRun()),
                        int(start->getPhysicalChannel()), int(start->getLogicalChannel()), reason, recordNumber, 0,
                        QString());
        return;
    }
    // The pause is passed as a callback, so the download can share writeGroupStarts and count its
    // progress there instead.
    writeGroupStarts(mask, start, reason, group, [pause] {
        if (pause)
            Utils::processEvents(GROUP_RECORD_PAUSE_MS, 0);
    });
}

// Writes one record with the same start time for each bib of the group. If group 2 has the ranges
// 11 to 13 and 20 to 20, the bibs 11, 12, 13 and 20 give four records.
void Serial::writeGroupStarts(int mask, const EntityPtr<Event> &start, char kind, const boost::optional<int> &group,
                              const std::function<void()> &afterEach)
{
    GroupsListModelEx *groups = m_groupsModel;
    const boost::optional<qint64> ticks = start->getTicks();
    // In a group start the event's bib number holds the group number, counted from 1, while the
    // groups model counts from 0.
    const uint groupNumber = uint(start->getBibNumber());
    // Group 0 must be stopped here: groupNumber - 1 is unsigned and would wrap to a huge index.
    if (!groups || !ticks || groupNumber == 0)
        return;
    const uint run = uint(start->getRun());
    boost::optional<int> recordNumber;
    if (start->getAux())
        recordNumber = int(*start->getAux());
    for (uint range = 0;; ++range) {
        const uint first = groups->getBibFrom(run, groupNumber - 1, range);
        // A first bib of 0 marks the end of the ranges and is the only way out of the outer loop.
        if (first == 0)
            break;
        const uint last = groups->getBibTo(run, groupNumber - 1, range);
        for (uint bib = first; bib <= last; ++bib) {
            serialOutRecord(mask, *ticks, 0.0, int(bib), group, int(run), int(start->getPhysicalChannel()),
                            int(start->getLogicalChannel()), kind, recordNumber, 0, QString());
            afterEach();
        }
    }
}

void Serial::showDownloadProgress(uint &counter)
{
    // The number is shown before it is raised, so the first item reads 0.
    emit showSubTitleFormMessage(QString::asprintf("N.RECORD = %4u", counter));
    ++counter;
    // Only the GUI thread has to process events for the text to appear; a pool thread just emits
    // the signal.
    if (Utils::isGuiThread())
        Utils::processEvents(1, 0);
}

// --- download writers

bool Serial::isInGroup(const EntityPtr<Event> &event, const boost::optional<uint> &group) const
{
    // Without a chosen group every event passes. With one, a bib that belongs to no group is left
    // out, as is everything when there is no groups model.
    if (!group)
        return true;
    GroupsListModelEx *groups = m_groupsModel;
    const boost::optional<uint> index =
        groups ? groups->getGroup(uint(event->getBibNumber()), uint(event->getRun())) : boost::none;
    // The model's index counts from 0 and the chosen group from 1: index 2 is group 3.
    return index && *index + 1 == *group;
}

// Missing events or race give true, like a completed download, so the job goes on with its next
// writer.
bool Serial::downloadEvents(const boost::optional<uint> &run, const boost::optional<uint> &group,
                            qint64 requiredFlags, qint64 excludedFlags)
{
    EventsListModelEx *events = m_eventsModel;
    const RunningRace *race = m_runningRace;
    if (!events || !race)
        return true;
    GroupsListModelEx *groups = m_groupsModel;
    const SerialProgram &answers = SerialProgram::of(race);
    const bool ownLetters = answers.lettersSkipsAndNoShows();
    const int mask = getPcOfflineChannelMask();
    uint counter = 0;
    const auto progress = [&] { showDownloadProgress(counter); };
    EventInfo info;
    events->initSearch(info, false);
    // No chosen run is passed to the search as run 0.
    info.run = run.value_or(0);
    info.anyFlags = requiredFlags;
    info.excludedFlags = excludedFlags;
    bool finished = true;
    forEachEvent(info, [&](const EntityPtr<Event> &event) {
        // Returning false only stops forEachEvent; finished carries the cancel out to the caller.
        // The test comes before each event, so a record being written is completed first.
        if (!downloadInProgress) {
            finished = false;
            return false;
        }
        const qint64 flags = event->getFlag();
        const int eventRun = int(event->getRun());
        const int logicalChannel = int(event->getLogicalChannel());
        const int physicalChannel = int(event->getPhysicalChannel());
        boost::optional<int> recordNumber;
        if (event->getAux())
            recordNumber = int(*event->getAux());
        boost::optional<int> groupField;
        // Here the bib is a group number, so it is compared with the chosen group directly;
        // isInGroup would look it up as a competitor's bib.
        if (race->isGroupMode() && logicalChannel == Vek3Enum::QSTART) {
            const uint groupNumber = uint(event->getBibNumber());
            if (group && *group != groupNumber)
                return true;
            groupField = int(groupNumber);
            if (!(flags & (SKIPPED_FLAG | SQ_FLAG | NP_FLAG)) && race->isSendStartGroupForAll() && groups
                && groupNumber != 0) {
                // The progress callback runs once per bib written, so an expanded start counts as
                // many records as its group has bibs. The return keeps the start itself from being
                // written too.
                writeGroupStarts(mask, event, (flags & ANN_FLAG) ? 'a' : '0', groupField, progress);
                return true;
            }
        } else {
            if (!isInGroup(event, group))
                return true;
            const boost::optional<uint> index =
                groups ? groups->getGroup(uint(event->getBibNumber()), uint(eventRun)) : boost::none;
            if (index)
                groupField = int(*index + 1);
        }
        // The order decides when several flags are set: a skipped and annulled event is 'S' if the
        // program has its own letters, otherwise 'a'. Without own letters a no-show that has no
        // other flag falls to '0'.
        const char kind = ((flags & SKIPPED_FLAG) && ownLetters) ? 'S'
            : (flags & ANN_FLAG)                                 ? 'a'
            : (flags & NA_FLAG)                                  ? 'A'
            : ((flags & NP_FLAG) && ownLetters)                  ? 'P'
            : (flags & SQ_FLAG)                                  ? 'Q'
                                                                 : '0';
        int bib = recordBib(event);
        // Such a program sends bib 0 until it says that bib numbers are to be sent; this replaces
        // the value from recordBib.
        if (answers.sendsBibsOnlyWhenTold()) {
            const ProgramHold program = race->program();
            bib = program && program->sendsBibNumbers() ? int(event->getBibNumber()) : 0;
        }
        // The counter is set just before the record is written, so the number follows the row in
        // the list (row 0 gives 1) and not the order of sending.
        if (answers.numbersRecordsByRow())
            serialCounter = int(event->getRowIndex() + 1);
        // An event without a time has no record; it is still counted, and
        // the download goes on.
        if (const boost::optional<qint64> ticks = event->getTicks())
            serialOutRecord(mask, *ticks, 0.0, bib, groupField, eventRun, physicalChannel, logicalChannel, kind,
                            recordNumber, 0, QString());
        progress();
        return true;
    });
    return finished;
}

// The times are calculated anew for each matching event. The kind selects what is written: '1'
// run, '2' total, '3' lap, '4' speed. As with the events, false means cancelled.
bool Serial::downloadTimes(const boost::optional<uint> &run, const boost::optional<uint> &group, char kind)
{
    EventsListModelEx *events = m_eventsModel;
    const RunningRace *race = m_runningRace;
    if (!events || !race)
        return true;
    const SerialProgram &answers = SerialProgram::of(race);
    const int mask = getPcOfflineChannelMask();
    const QString title = kind == '1' ? tr("Download run times in progress")
        : kind == '2'                 ? tr("Download total times in progress")
        : kind == '3'                 ? tr("Download lap times in progress")
                                      : tr("Download speed in progress");
    uint counter = 0;
    EventInfo info;
    events->initSearch(info, false);
    info.run = run.value_or(0);
    info.excludedFlags = ANN_FLAG | SQ_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
    info.excludedFlags |= answers.timesDownloadExcluded();
    info.anyFlags = LAP_BIT_FLAG | STOP_BIT_FLAG | SPEED_BIT_FLAG | FORERUNNER_FLAG | answers.timesDownloadTaken();
    bool finished = true;
    forEachEvent(info, [&](const EntityPtr<Event> &event) {
        if (!downloadInProgress) {
            finished = false;
            return false;
        }
        // Emitted from inside the walk, so the title does not appear when no event matches.
        emit showTitleFormMessage(title);
        const int eventRun = int(event->getRun());
        // An event outside the group writes nothing but still moves the counter, unlike in
        // downloadEvents, where it is passed over uncounted.
        if (isInGroup(event, group)) {
            Result row;
            events->calcEventTimes(QVariant(), int(event->getBibNumber()), eventRun, int(event->getLogicalChannel()),
                                   event, kind == '2', row, nullptr, int(race->bestTimeOfRuns()),
                                   answers.timesLeaveOut(), false, true);
            const int bib = recordBib(event);
            const int physicalChannel = int(event->getPhysicalChannel());
            const int logicalChannel = int(event->getLogicalChannel());
            boost::optional<int> groupField;
            // The group field is filled only from the chosen group; it is not looked up for each
            // bib when none is chosen.
            if (group)
                groupField = int(*group);
            boost::optional<int> recordNumber;
            if (event->getAux())
                recordNumber = int(*event->getAux());
            const auto write = [&](char recordKind, qint64 time, double value) {
                serialOutRecord(mask, time, value, bib, groupField, eventRun, physicalChannel, logicalChannel,
                                recordKind, recordNumber, 0, QString());
            };
            // Speed has no time of its own here, so kind '4' skips the write below and is handled
            // by its own block.
            const boost::optional<qint64> time = kind == '1' ? row.RunTime
                : kind == '2'                                 ? row.TotalTime
                : kind == '3'                                 ? row.LapTime
                                                              : boost::none;
            if (time)
                write(kind, *time, 0.0);
            if (kind == '1') {
                // A second calculation into a separate row keeps the normal result intact; its run
                // time follows the '1' record as kind 'g'.
                if (usesRiduzorevTime(eventRun)) {
                    Result riduzorev;
                    events->calcEventTimes(QVariant(), int(event->getBibNumber()), eventRun, logicalChannel, event,
                                           false, riduzorev, nullptr, int(race->bestTimeOfRuns()), 0, true, true);
                    if (riduzorev.RunTime)
                        write('g', *riduzorev.RunTime, 0.0);
                }
                // This does not depend on a run time having been found: every stop event that gets
                // here writes its climate records.
                if (logicalChannel == Vek3Enum::QSTOP)
                    writeClimaRecords(mask, event, bib, groupField, recordNumber);
            }
            // The average speeds '9' and 'T' are written only along with a radio speed. RadioSpeed
            // gives '4', with 0 for a missing EventRadioSpeed; an EventRadioSpeed alone gives '5'
            // and travels in the time field.
            if (kind == '4' && logicalChannel != Vek3Enum::QSTART && (row.EventRadioSpeed || row.RadioSpeed)) {
                if (row.RadioSpeed)
                    write('4', row.EventRadioSpeed.value_or(0), *row.RadioSpeed);
                else
                    write('5', *row.EventRadioSpeed, 0.0);
                if (row.AverageSpeed)
                    write('9', 0, *row.AverageSpeed);
                if (row.AverageSpeedStSp)
                    write('T', row.RunTime.value_or(0), *row.AverageSpeedStSp);
            }
        }
        showDownloadProgress(counter);
        return true;
    });
    return finished;
}

bool Serial::downloadShowJumpingResults(const boost::optional<uint> &run)
{
    EventsListModelEx *events = m_eventsModel;
    const RunningRace *race = m_runningRace;
    if (!events || !race)
        return true;
    const ProgramHold program = race->program();
    // Without a program there are no settings, and the stricter exclusion below applies.
    const boost::optional<ShowJumpingRun> settings =
        program ? program->showJumpingRun(int(run.value_or(0))) : boost::none;
    uint counter = 0;
    EventInfo info;
    events->initSearch(info, false);
    info.run = run.value_or(0);
    info.requiredFlags = STOP_BIT_FLAG;
    // When disqualified results are to be taken, only annulled stops are left out; otherwise
    // marked, skipped and speed events are excluded too.
    info.excludedFlags = settings && settings->takeDisqualified
        ? ANN_FLAG
        : ANN_FLAG | NA_FLAG | SQ_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG | SPEED_BIT_FLAG;
    bool finished = true;
    forEachEvent(info, [&](const EntityPtr<Event> &event) {
        // Same cancel rule as in the other writers: the switch is tested before each result, and
        // false travels back through finished.
        if (!downloadInProgress) {
            finished = false;
            return false;
        }
        serialOutEvent(false, false, event, '@', false);
        showDownloadProgress(counter);
        return true;
    });
    return finished;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
