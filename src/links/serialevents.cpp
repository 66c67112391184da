// The records of one timing event: its own record, the times computed for
// it (or for every passage of the bib's run), the climate values stored
// with it and the show-jumping result records.

#include "links/serial.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "links/climareadings.h"
#include "links/linkdevices.h"
#include "links/modem.h"
#include "links/serialprogram.h"
#include "links/showjumpingfigures.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThread>

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Marks an event that no partner gets.
constexpr qint64 NOT_SENT_BIT = qint64(1) << 37;
// Events on higher channels get no record of their own, apart from QSTOP and CHANNEL_MISSED_GATE:
// 61439 still passes, 61440 does not.
constexpr int HIGHEST_TIMING_CHANNEL = 61439;
constexpr int CHANNEL_COUNTDOWN = 65524;
constexpr int CHANNEL_MISSED_GATE = 65521;
// Distance between the run number of a second phase and that of its first: run 100 belongs to run
// 1, run 101 to run 2.
constexpr int SECOND_PHASE_OFFSET = 99;

bool isReason(char reason, const char *reasons)
{
    // The test for 0 is needed because strchr also finds the terminating zero, so an absent reason
    // would otherwise match every list.
    return reason != 0 && std::strchr(reasons, reason) != nullptr;
}

bool handlesBibInAux2(const RunningRace *race)
{
    const ProgramHold program = race ? race->program() : nullptr;
    return program && program->handlesBibInAux2();
}

} // namespace

// Where the program keeps the bib in the second auxiliary field, the event's bib number serves as
// the group instead, as serialOutSpecialEvent shows. A missing auxiliary value gives 0.
int Serial::recordBib(const EntityPtr<Event> &event) const
{
    const RunningRace *race = m_runningRace;
    if (handlesBibInAux2(race))
        return int(event->getAux2().value_or(0));
    return int(event->getBibNumber());
}

// Without a race, a single group start or a program, the answer is false and no 'g' record is
// written.
bool Serial::usesRiduzorevTime(int run) const
{
    const RunningRace *race = m_runningRace;
    const ProgramHold program = race && race->isSingleGroupStart() ? race->program() : nullptr;
    return program && program->sendsReducedTime(run);
}

// Filters the event, passes it to the running time and the modem, then works out the bib and group
// fields and writes its records. The two out parameters are set only at the end: after an early
// return the caller's values stand as they were.
void Serial::serialOutSpecialEvent(const EntityPtr<Event> &event, char reason, int *bibOut,
                                   boost::optional<int> *groupOut)
{
    if (!event)
        return;
    // Announced before the filter, so listeners also hear of events that get no record.
    emit announcer.specialEventSent(event, reason);
    const qint64 flags = event->getFlag();
    const int logicalChannel = int(event->getLogicalChannel());
    const boost::optional<qint64> ticks = event->getTicks();
    if ((logicalChannel > HIGHEST_TIMING_CHANNEL && logicalChannel != Vek3Enum::QSTOP
         && logicalChannel != CHANNEL_MISSED_GATE)
        || (flags & FORERUNNER_FLAG) || !ticks || (flags & NOT_SENT_BIT))
        return;
    const int run = int(event->getRun());
    const int physicalChannel = int(event->getPhysicalChannel());
    // The first argument tells whether the call comes from a thread other than the one this object
    // lives in.
    updateSerialOutDynamic(QThread::currentThread() != thread(), uint(event->getBibNumber()), logicalChannel, run,
                           reason, ticks);

    RunningRace *race = m_runningRace;
    // 'S' is not in the list, so a skipped event sends no message.
    if (isReason(reason, "0ACKPQa")) {
        if (Modem *modem = m_modem)
            modem->enqueue_SMS(reason, int(event->getBibNumber()), run, logicalChannel, physicalChannel, *ticks,
                               flags);
    }

    // The bib and group field of the record.
    int bib = int(event->getBibNumber());
    boost::optional<int> group;
    const SerialProgram &answers = SerialProgram::of(race);
    // Here a program has to allow bib numbers explicitly; otherwise the field is 0. This rule goes
    // before the one for the second auxiliary field.
    if (answers.sendsBibsOnlyWhenTold()) {
        const ProgramHold program = race->program();
        bib = program && program->sendsBibNumbers() ? bib : 0;
    } else if (handlesBibInAux2(race)) {
        bib = int(event->getAux2().value_or(0));
    }
    if (race && race->isGroupMode()) {
        // In group mode a start carries the group number as its bib. For other events the model's
        // index from 0 becomes a number from 1, so index 0 gives group 1, and a bib in no group
        // gives 0.
        if (logicalChannel == Vek3Enum::QSTART) {
            group = int(event->getBibNumber());
        } else if (GroupsListModelEx *groups = m_groupsModel) {
            const boost::optional<uint> index = groups->getGroup(uint(event->getBibNumber()), uint(run));
            group = index ? int(*index + 1) : 0;
        }
    } else if (handlesBibInAux2(race)) {
        group = int(event->getBibNumber());
    } else if (!answers.groupFieldIsLane()) {
        // The swimming lane is filled in by the record writer.
        group = 0;
    }
    // Set before the records below are written; row 0 gives number 1.
    if (answers.numbersRecordsByRow())
        serialCounter = int(event->getRowIndex() + 1);

    const int onlineMask = getPcOnlineChannelMask();
    // Skipped events have their own switch and get just this record, without the start information
    // that can follow other reasons.
    if (reason == 'S') {
        if (isSkippedOnline)
            serialOutRecord(onlineMask, *ticks, 0.0, bib, group, run, physicalChannel, logicalChannel, 'S',
                            boost::none, 0, QString());
    } else {
        if (isTimeOnline) {
            // A group start can be sent for the members of the group instead of once. Skipped and
            // SQ starts are kept out of this and take the single record below.
            const bool fansOut = race && race->isGroupMode() && race->isSendStartGroupForAll()
                && logicalChannel == Vek3Enum::QSTART && !(flags & (SKIPPED_FLAG | SQ_FLAG));
            if (fansOut) {
                // The job holds copies of the event pointer, reason and group, because the
                // references passed to this call may be gone by the time it runs.
                startJob([this, event, reason, group] { groupStartJob(event, reason, group); });
            } else {
                // Stays empty when the event has no auxiliary value, which is different from
                // sending number 0.
                boost::optional<int> recordNumber;
                if (event->getAux())
                    recordNumber = int(*event->getAux());
                serialOutRecord(onlineMask, *ticks, 0.0, bib, group, run, physicalChannel, logicalChannel, reason,
                                recordNumber, 0, QString());
            }
        }
        const ProgramHold program = race ? race->program() : nullptr;
        // Depends on the program and the event, not on isTimeOnline, so the start information can
        // go out even when the time record is switched off.
        if (program && program->sendsStartInfo() && event->getExtra() && !(flags & (ANN_FLAG | SKIPPED_FLAG))
            && logicalChannel == Vek3Enum::QSTART) {
            serialOutRecord(onlineMask, *ticks, 0.0, bib, group, run, physicalChannel, logicalChannel, 'O',
                            boost::none, 0, EventsListModelEx::getExtraInfo(event));
        }
    }
    // Hands back the fields as written, so that the time records serialOutEvent adds afterwards
    // carry the same bib and group.
    if (bibOut)
        *bibOut = bib;
    if (groupOut)
        *groupOut = group;
}

// Sends the event's own record first and the times computed from it afterwards. The reasons '$'
// and '@' normally branch off early to the penalty and the show-jumping results and end there.
void Serial::serialOutEvent(bool onLine, bool withEventRecord, const EntityPtr<Event> &event, char reason,
                            bool wholeRun)
{
    // Emitted before the event is tested, so a listener can receive a null event.
    emit announcer.eventSent(onLine, event, reason);
    RunningRace *race = m_runningRace;
    if (!event || !race)
        return;
    const qint64 flags = event->getFlag();
    const SerialProgram &answers = SerialProgram::of(race);
    if (flags & (NOT_SENT_BIT | AUX_BIT_FLAG | FORERUNNER_FLAG | answers.neverSentFlags()))
        return;
    EventsListModelEx *events = m_eventsModel;
    const bool figures = answers.timesFromFigures();
    int bib = recordBib(event);
    const int run = int(event->getRun());
    const int logicalChannel = int(event->getLogicalChannel());
    boost::optional<int> group;
    // Only the online path stays silent when a skipped event is annulled; an offline transfer goes
    // on.
    if (onLine && reason == 'a' && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG)))
        return;
    const int mask = onLine ? getPcOnlineChannelMask() : getPcOfflineChannelMask();
    boost::optional<int> recordNumber;
    if (event->getAux())
        recordNumber = int(*event->getAux());

    const bool markedOut = flags & (NA_FLAG | SQ_FLAG);
    if (reason == '$' && !(markedOut && race->penaltyPointVisualizationMode() == 0)) {
        const EntityPtr<Event> start =
            events ? events->findStart(QVariant(), int(event->getBibNumber()), run, EntityPtr<Event>(), false, false)
                   : EntityPtr<Event>();
        // The penalty is stored with the bib's start in seconds, not with the event that was
        // passed in, and is converted to ticks for the record.
        const qint64 penalty = Utils::secondsToTicks(start ? start->getPenalty() : boost::none);
        serialOutRecord(mask, penalty, 0.0, bib, 0, run, 0, Vek3Enum::QSTOP,
                        EventsListModelEx::hasSwimmingAutoFlag(event) ? 'i' : 'I', recordNumber, 0, QString());
        return;
    }
    if (reason == '@' && !(figures && markedOut)) {
        writeShowJumpingRecords(mask, event);
        return;
    }
    // A '@' that gets this far belongs to a marked-out event with times from figures, and it sends
    // no event record.
    if (withEventRecord && reason != '@') {
        serialOutSpecialEvent(event, reason, &bib, &group);
        // Adds the time from the auxiliary clock. With 500 ticks here and 200 at the start, the
        // record carries 300; if the start has no auxiliary ticks, the 500 go out unreduced.
        if (reason == '0' && figures && logicalChannel != Vek3Enum::QSTART && event->getTicksAux() && events) {
            const EntityPtr<Event> start =
                events->findStart(QVariant(), int(event->getBibNumber()), run, EntityPtr<Event>(), false, false);
            qint64 time = *event->getTicksAux();
            if (start && start->getTicksAux())
                time -= *start->getTicksAux();
            serialOutRecord(mask, time, 0.0, bib, group, run, int(event->getPhysicalChannel()), logicalChannel, 'U',
                            recordNumber, 0, QString());
        }
    }

    const boost::optional<qint64> ticks = event->getTicks();
    // Such programs have no times to compute: the event's own ticks are the result, so this branch
    // ends the method whether or not a record was written.
    if (answers.sendsOwnTimeAsRunTime()) {
        if (isRunTimeOnline && ticks) {
            qint64 time = *ticks;
            // Rounds the local copy in place; the event keeps its full precision.
            DateTime::roundTimeToPrecision(time);
            serialOutRecord(mask, time, 0.0, bib, group, run, int(event->getPhysicalChannel()), logicalChannel,
                            (flags & ANN_FLAG) ? 'a' : '1', recordNumber, 0, QString());
        }
        return;
    }
    if (!(isRunTimeOnline || isLapTimeOnline || isSpeedOnline || isTotalTimeOnline))
        return;
    // Events with these reasons have no valid times to report, and without ticks or the events
    // model nothing can be computed.
    if ((flags & answers.computedTimesExcluded()) || logicalChannel == CHANNEL_COUNTDOWN
        || logicalChannel == CHANNEL_MISSED_GATE || isReason(reason, "SAPQaF") || !ticks || !events)
        return;

    // An ordinary start or any other passage affects only its own times. A start that was typed,
    // corrected or given with wholeRun shifts every time measured from it, so the passages of the
    // run are sent again below.
    if (logicalChannel != Vek3Enum::QSTART || !(reason == 'K' || (flags & KEYB_FLAG) || wholeRun)) {
        writeComputedTimes(mask, event, group);
        return;
    }
    EventInfo info;
    events->initSearch(info, false);
    info.run = quint32(run);
    // In group mode one start serves many bibs, so the search is not narrowed to the start's bib
    // number; the visitor drops passages whose bib is in no group.
    if (!race->isGroupMode())
        info.bibNumber = quint32(event->getBibNumber());
    info.excludedFlags = answers.wholeRunExcluded();
    GroupsListModelEx *groups = m_groupsModel;
    forEachEvent(info, [&](const EntityPtr<Event> &passage) {
        if (race->isGroupMode() && !(groups && groups->getGroup(uint(passage->getBibNumber()), uint(run))))
            return true;
        // The group worked out for the start is written with each passage.
        writeComputedTimes(mask, passage, group);
        return true;
    });
}

// Visits the matching events in list order and returns false only when visit stopped the walk.
// Without an events model there is nothing to visit and the result is true.
bool Serial::forEachEvent(EventInfo &info, const std::function<bool(const EntityPtr<Event> &)> &visit)
{
    EventsListModelEx *events = m_eventsModel;
    if (!events)
        return true;
    for (EntityPtr<Event> found = events->findNext(info, false); found;) {
        if (!visit(found))
            return false;
        // The cursor moves on only after the visit, and the end is read again each time. A null
        // cursor means the list is used up, so the walk must end before the next search.
        info.current = events->move(found, 1);
        info.stop = events->getLast();
        if (!info.current)
            break;
        found = events->findNext(info, false);
    }
    return true;
}

// Calculates one result row and writes a record for each value that is present and whose switch is
// on; a missing value is never sent as 0.
void Serial::writeComputedTimes(int mask, const EntityPtr<Event> &event, const boost::optional<int> &group)
{
    RunningRace *race = m_runningRace;
    EventsListModelEx *events = m_eventsModel;
    if (!race || !events || !event->getTicks())
        return;
    const SerialProgram &answers = SerialProgram::of(race);
    const int eventBib = int(event->getBibNumber());
    const int eventRun = int(event->getRun());
    const int eventChannel = int(event->getLogicalChannel());
    Result row;
    if (answers.timesFromFigures())
        row = ShowJumpingFigures::of(*race, eventBib, eventRun, event).row;
    else
        events->calcEventTimes(QVariant(), eventBib, eventRun, eventChannel, event, true, row, nullptr,
                               int(race->bestTimeOfRuns()), answers.timesLeaveOut(), false, true);
    // The record may show the bib from the second auxiliary field, but the rank below is looked up
    // with the bib of the result row.
    const int bib = handlesBibInAux2(race) ? int(event->getAux2().value_or(0)) : row.BibNumber;
    const int run = row.Run;
    const int physicalChannel = row.PhysicalChannel;
    const int logicalChannel = row.LogicalChannel;
    boost::optional<int> recordNumber;
    if (event->getAux())
        recordNumber = int(*event->getAux());
    const int rank = algeRank(row.BibNumber, run, logicalChannel);
    const auto write = [&](char kind, qint64 time, double value) {
        serialOutRecord(mask, time, value, bib, group, run, physicalChannel, logicalChannel, kind, recordNumber,
                        rank, QString());
    };

    if (isRunTimeOnline && row.RunTime)
        write('1', *row.RunTime, 0.0);
    // The reduced time needs a second calculation, as the first row was built with the normal
    // rules. It leaves no flags out, matching what the 'g' query sends.
    if (isRunTimeOnline && usesRiduzorevTime(run) && bib > 0) {
        Result riduzorev;
        events->calcEventTimes(QVariant(), eventBib, eventRun, eventChannel, event, true, riduzorev, nullptr,
                               int(race->bestTimeOfRuns()), 0, true, true);
        if (riduzorev.RunTime)
            write('g', *riduzorev.RunTime, 0.0);
    }
    if (isTotalTimeOnline && row.TotalTime)
        write('2', *row.TotalTime, 0.0);
    if (isLapTimeOnline && row.LapTime)
        write('3', *row.LapTime, 0.0);
    if (isSpeedOnline) {
        // A start has no measured speed. Elsewhere RadioSpeed is preferred, and EventRadioSpeed is
        // sent, in the time field, only when the former is missing.
        if (logicalChannel != Vek3Enum::QSTART) {
            if (row.RadioSpeed)
                write('4', 0, *row.RadioSpeed);
            else if (row.EventRadioSpeed)
                write('5', *row.EventRadioSpeed, 0.0);
        }
        if (row.AverageSpeed)
            write('9', 0, *row.AverageSpeed);
        if (row.AverageSpeedStSp)
            write('T', 0, *row.AverageSpeedStSp);
    }
    // Climate values accompany the time records, so switching on speeds alone does not send them.
    if (isRunTimeOnline || isLapTimeOnline || isTotalTimeOnline)
        writeClimaRecords(mask, event, bib, group, recordNumber);
}

void Serial::writeClimaRecords(int mask, const EntityPtr<Event> &event, int bib, const boost::optional<int> &group,
                               const boost::optional<int> &recordNumber)
{
    const LinkDevices &devices = LinkDevices::installed();
    // Readings are kept in the event's extra data, so an event without it has none to write.
    if (!devices.usesClimaProbe(m_clima) || !event->getExtra() || !event->getTicks())
        return;
    ClimaReadings readings;
    if (!devices.eventReadings(event, readings))
        return;
    // Each reading is tested for itself, so one missing value does not hold back the others. The
    // records carry the event's own ticks and rank 0.
    const auto write = [&](char kind, const auto &value) {
        if (value)
            serialOutRecord(mask, *event->getTicks(), double(*value), bib, group, int(event->getRun()),
                            int(event->getPhysicalChannel()), int(event->getLogicalChannel()), kind, recordNumber, 0,
                            QString());
    };
    write('6', readings.temperature);
    write('7', readings.snowTemperature);
    write('8', readings.humidity);
    write('W', readings.windSpeed);
    write('w', readings.windDirection);
}

void Serial::writeShowJumpingRecords(int mask, const EntityPtr<Event> &event)
{
    RunningRace *race = m_runningRace;
    if (!race)
        return;
    const ProgramHold program = race->program();
    const int bib = int(event->getBibNumber());
    const int run = int(event->getRun());
    // Points counted as time: the total less the points, then the total.
    const char *const kinds = EventsListModelEx::hasSwimmingAutoFlag(event) ? "uGhjik" : "uGHJIp";
    // Writes the records in the order of the letters in kinds, leaving out those the figures have
    // no value for. The fields describe a result and not a passage: channel QSTOP, physical
    // channel 0, group 0.
    const auto writeRun = [&](int resultRun, const EntityPtr<Event> &passage) {
        const ShowJumpingFigures figures = ShowJumpingFigures::of(*race, bib, resultRun, passage);
        const int rank = algeRank(bib, resultRun, Vek3Enum::QSTOP);
        for (const char *kind = kinds; *kind; ++kind) {
            // Totals keep 64 bits: a 32-bit tick value wraps after 11.9 hours.
            if (const boost::optional<qint64> value = figures.value(*kind))
                serialOutRecord(mask, *value, 0.0, bib, 0, resultRun, 0, Vek3Enum::QSTOP, *kind, boost::none, rank,
                                QString());
        }
    };
    const boost::optional<ShowJumpingRun> settings = program ? program->showJumpingRun(run) : boost::none;
    // For a second phase the first phase goes out before it: run 101 writes run 2, without a
    // passage, and then run 101 itself. Run 99 and lower are written once.
    if (run > SECOND_PHASE_OFFSET && settings && settings->twoPhases)
        writeRun(run - SECOND_PHASE_OFFSET, EntityPtr<Event>());
    writeRun(run, event);
}

// Only the three ALGE protocols get a rank here. Other protocols, a missing rankings model and a
// negative position all give 0.
int Serial::algeRank(int bib, int run, int logicalChannel) const
{
    switch (int(outputProtocol)) {
    case SerialEnum::ALGE_PROTOCOL:
    case SerialEnum::ALGE_TIMY_PROTOCOL:
    case SerialEnum::ALGE_8001_PROTOCOL:
        break;
    default:
        return 0;
    }
    RankingsListModelEx *rankings = m_rankingsModel;
    return rankings ? qMax(rankings->rankingPosition(bib, run, logicalChannel), 0) : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
