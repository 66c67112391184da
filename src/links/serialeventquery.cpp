// The send worker's answer to an event query: the events of the open race
// that the query's letter selects, one query-reply record (or more) per
// event, paced and checked for a break between two events; the letters
// 'b', 'l', 'c', 'd' and 'q' run the acknowledged download kept in flag
// bits 58 to 63 of the events.

#include "links/serialscheduler.h"

#include "entities/vek3enum.h"
#include "links/climareadings.h"
#include "links/linkdevices.h"
#include "links/serial.h"
#include "links/serialprogram.h"
#include "links/showjumpingfigures.h"
#include "models/eventcopy.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// The 1 is widened to 64 bits before the shift, since an int could not hold bits 58 to 63. bit(63)
// is the sign bit, so a value carrying it is negative: test these flags for nonzero, not for being
// greater than zero.
constexpr qint64 bit(int index)
{
    return qint64(1) << index;
}
// An ACK bit closes one part of the download for an event, and the SENT bit three places higher
// says that part went out and awaits 'q'. For example bit 61 (SENT_B) leads to bit 58 (ACK_B).
constexpr qint64 ACK_B = bit(58);
constexpr qint64 ACK_C = bit(59);
constexpr qint64 ACK_D = bit(60);
constexpr qint64 SENT_B = bit(61);
constexpr qint64 SENT_C = bit(62);
constexpr qint64 SENT_D = bit(63);
constexpr qint64 DEFAULT_EXCLUDED = AUX_BIT_FLAG | SPEED_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG
                                    | SKIPPED_FLAG | FORERUNNER_FLAG | SKIPPED_LAP_FLAG;
// Unlike DEFAULT_EXCLUDED, this lets annulled, NP, NA and SQ events through, so their state can be
// reported by stateKind.
constexpr qint64 ALL_EXCLUDED = AUX_BIT_FLAG | SPEED_BIT_FLAG | SKIPPED_FLAG | FORERUNNER_FLAG | SKIPPED_LAP_FLAG;
// Leaves SPEED_BIT_FLAG, SKIPPED_FLAG and SKIPPED_LAP_FLAG out of the mask, so those events still
// count for the show-jumping letters.
constexpr qint64 STOP_EXCLUDED = AUX_BIT_FLAG | ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | FORERUNNER_FLAG;
// Lower limit, itself included, of the bibs that passedOver drops when they also carry NP_FLAG:
// 60000 is dropped, 59999 is not.
constexpr uint SWIMMING_NO_BIB = 60000;

// These letters search the QSTOP channel with STOP_EXCLUDED. The letter 'u' also gets its value
// from the figures, but it is not listed here and keeps the query's channel and the default mask.
bool isShowJumpingLetter(char letter)
{
    switch (letter) {
    case 'G':
    case 'H':
    case 'I':
    case 'J':
    case 'h':
    case 'i':
    case 'j':
    case 'k':
    case 'p':
        return true;
    default:
        return false;
    }
}

// The search of the query's letter over the query's keys.
void setUpSearch(EventInfo &info, const SerialRequest::EventQuery &query, const RunningRace &race)
{
    info.bibNumber = quint32(query.bib);
    info.run = quint32(query.run);
    info.logicalChannel = quint32(query.logicalChannel);
    info.excludedFlags = DEFAULT_EXCLUDED;
    // Holds only for letters that keep or adjust this mask. The cases that assign excludedFlags
    // anew replace the race's own flags as well.
    info.excludedFlags |= SerialProgram::of(&race).neverSentFlags();
    // Moves a flag from the excluded to the required side, because an event could never satisfy
    // both. With 'A', NA_FLAG becomes required while ANN_FLAG, NP_FLAG and the others stay
    // excluded.
    const auto require = [&](qint64 flag) {
        info.requiredFlags |= flag;
        info.excludedFlags &= ~flag;
    };
    switch (query.letter) {
    case '*':
        info.logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
        info.excludedFlags = ALL_EXCLUDED;
        break;
    case 'A':
        require(NA_FLAG);
        break;
    case 'Q':
        require(SQ_FLAG);
        break;
    case 'P':
        require(NP_FLAG);
        break;
    case 'a':
        require(ANN_FLAG);
        break;
    // KEYB_FLAG is not part of DEFAULT_EXCLUDED, so adding it to the required flags is enough
    // here.
    case 'K':
        info.requiredFlags |= KEYB_FLAG;
        break;
    case 'L':
    case 't':
        info.logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
        info.requiredFlags |= LAP_BIT_FLAG;
        break;
    case 'b':
    case 'l':
        // For 'b', 'l', 'c' and 'd' the query's bib field is a count of events, read in
        // answerEventQuery, so it must not serve as a search key.
        info.bibNumber = 0;
        // Only the acknowledgement excludes an event. One that has SENT_B but not ACK_B is still
        // found, so repeating 'b' without a 'q' in between sends the same events again.
        info.excludedFlags = ALL_EXCLUDED | ACK_B;
        break;
    case 'c':
        info.bibNumber = 0;
        info.excludedFlags = ALL_EXCLUDED | ACK_C;
        break;
    case 'd':
        info.bibNumber = 0;
        info.excludedFlags = ALL_EXCLUDED | ACK_D;
        break;
    case 'q':
        info.bibNumber = 0;
        info.excludedFlags = ALL_EXCLUDED;
        // One of the three bits is enough, since 'q' confirms whichever parts of the download were
        // sent.
        info.anyFlags = SENT_B | SENT_C | SENT_D;
        break;
    case 'e':
        info.logicalChannel = Vek3Enum::QSTART;
        break;
    default:
        if (isShowJumpingLetter(query.letter)) {
            info.logicalChannel = Vek3Enum::QSTOP;
            info.excludedFlags = STOP_EXCLUDED;
        }
        break;
    }
}

// The state letter of an event's own record.
char stateKind(qint64 flags, bool withSkippedAndKeyboard)
{
    // The order of the tests is the precedence when several marks are set: an event that is both
    // annulled and NP reports 'a'.
    if (flags & ANN_FLAG)
        return 'a';
    // Only the download letters 'b' and 'l' ask for 'S' and 'K'. Elsewhere a keyboard event
    // without another mark reports '0'.
    if (withSkippedAndKeyboard && (flags & SKIPPED_FLAG))
        return 'S';
    if (flags & NP_FLAG)
        return 'P';
    if (flags & NA_FLAG)
        return 'A';
    if (flags & SQ_FLAG)
        return 'Q';
    if (withSkippedAndKeyboard && (flags & KEYB_FLAG))
        return 'K';
    return '0';
}

} // namespace

// Walks the matching events with one event of look-ahead, because the closing sub-letter 'E' can
// only be given once it is known that nothing follows. The switch in the loop turns each event
// into its records; marks for the download are stored just before the records go out.
void SerialScheduler::answerEventQuery(SerialRequest &request)
{
    SerialRequest::EventQuery &query = request.eventQuery;
    RunningRace *race = runningRace.data();
    EventsListModelEx *events = race ? race->eventsModel : nullptr;
    if (!events || query.isCancelled)
        return;
    // A false result means a break. Setting isCancelled makes a later call with the same request
    // return at the check above.
    if (!checkForBreak(TYPE_EVENT_QUERY, request)) {
        query.isCancelled = true;
        return;
    }
    const char letter = query.letter;
    const SerialProgram &answers = SerialProgram::of(race);
    // This leaves without any record, not even the 'Z' of an empty result.
    if (letter == 'e' && !answers.answersGroupQueries())
        return;

    EventInfo info;
    // Must precede setUpSearch, which adds to requiredFlags with |= and so needs an initialised
    // info.
    events->initSearch(info, false);
    setUpSearch(info, query, *race);
    GroupsListModelEx *groups = race->groupsModel;

    const auto passedOver = [&](const EventPtr &event) {
        const qint64 flags = event->getFlag();
        if ((letter == 'b' || letter == 'l' || letter == 'q') && (flags & ACK_B))
            return true;
        if ((letter == 'c' || letter == 'q') && (flags & ACK_C))
            return true;
        if ((letter == 'd' || letter == 'q') && (flags & ACK_D))
            return true;
        // Bibs from 60000 up with NP_FLAG stand for empty lanes, which some programs keep out of
        // their answers.
        return answers.queriesPassEmptyLanes() && (flags & NP_FLAG) && event->getBibNumber() >= SWIMMING_NO_BIB;
    };
    const auto taken = [&](const EventPtr &event) {
        if (passedOver(event))
            return false;
        if (answers.queriesIgnoreGroups())
            return true;
        boost::optional<uint> group;
        if (groups)
            group = groups->getGroup(uint(event->getBibNumber()), uint(event->getRun()));
        // Two empty optionals compare equal, so a query without a group takes only events whose
        // bib has no group, and a query with a group never takes those.
        const boost::optional<int> eventGroup = group ? boost::optional<int>(int(*group)) : boost::none;
        return eventGroup == query.group;
    };
    // The next event taken from the cursor on; the cursor moves past it.
    const auto nextTaken = [&]() -> EventPtr {
        while (info.current) {
            const EventPtr found = events->findNext(info, false);
            if (!found)
                return EventPtr();
            // The cursor moves before the event is judged, so a refused event is not found again.
            // The end is read anew each time to follow the list as it stands while the answer is
            // being paced.
            info.current = events->move(found, 1);
            info.stop = events->getLast();
            if (taken(found))
                return found;
        }
        return EventPtr();
    };

    const SerialPort port{query.replyPort, query.target};
    EventPtr event = nextTaken();
    // An empty result is still answered, by a single record with sub-letter 'Z' and zeros in the
    // event fields, so the asking side is not left waiting.
    if (!event) {
        serial->serialOutScheduledRecord(query.kind, uint(query.number), port, 0, 0.0, 0, query.group, 0, 0, 0, letter,
                                         'Z', 0, nullptr, QString());
        return;
    }

    // A bib of 0 means no limit. With 3, countLeft falls to 2, 1 and 0, and the third event is
    // closed with 'E' even if more would match.
    const bool downloadWithCount = (letter == 'b' || letter == 'l' || letter == 'c' || letter == 'd') && query.bib > 0;
    int countLeft = query.bib;
    const qint64 timeFlags = answers.timesLeaveOut();
    // The reduced time is never taken from the figures: it is calculated from the events with no
    // flags left out, whatever the program says.
    const auto timesOf = [&](const EventPtr &of, bool riduzorev) {
        if (answers.timesFromFigures() && !riduzorev)
            return ShowJumpingFigures::of(*race, int(of->getBibNumber()), int(of->getRun()), of).row;
        Result row;
        events->calcEventTimes(QVariant(), int(of->getBibNumber()), int(of->getRun()), int(of->getLogicalChannel()),
                               of, true, row, nullptr, int(race->bestTimeOfRuns()), riduzorev ? 0 : timeFlags,
                               riduzorev, true);
        return row;
    };

    while (event) {
        // The pause is read on each pass, so a new setting acts within a running answer. The break
        // check comes after it, so that a break arriving during the sleep stops the next event.
        if (const int pause = pacingMs.load())
            QThread::msleep(unsigned(pause));
        if (!checkForBreak(TYPE_EVENT_QUERY, request)) {
            query.isCancelled = true;
            return;
        }
        // Fetched before the current event is marked and sent. If the count ends the answer here,
        // this event stays unmarked, since marking happens only in its own turn.
        EventPtr following = nextTaken();
        bool last = !following;
        if (downloadWithCount && --countLeft <= 0)
            last = true;
        const char sub = last ? 'E' : 'R';
        const int bib = int(event->getBibNumber());
        const int run = int(event->getRun());
        const int logicalChannel = int(event->getLogicalChannel());
        const int physicalChannel = int(event->getPhysicalChannel());
        const qint64 ownTicks = event->getTicks().value_or(0);
        const qint64 flags = event->getFlag();
        const auto send = [&](char kind, qint64 ticks, double value, uint replyValue, const QString &text,
                              int recordBib, char recordSub) {
            serial->serialOutScheduledRecord(query.kind, uint(query.number), port, ticks, value, recordBib,
                                             query.group, run, physicalChannel, logicalChannel, kind, recordSub,
                                             replyValue, nullptr, text);
        };
        const auto sendOwn = [&](char kind) {
            send(kind, ownTicks, 0.0, 0, EventsListModelEx::getExtraInfo(event), bib, sub);
        };
        // The test is for presence, not for nonzero: a time of 0 is sent, a missing one sends
        // nothing.
        const auto sendTime = [&](char kind, const boost::optional<qint64> &time, const QString &text = QString()) {
            if (time)
                send(kind, *time, 0.0, 0, text, bib, sub);
        };
        const auto sendValue = [&](char kind, const boost::optional<double> &value) {
            if (value)
                send(kind, 0, *value, 0, QString(), bib, sub);
        };
        // Changes go through a copy and the model's update, not into the listed event. Equal flags
        // cause no update, so sending an event again does not touch the list.
        const auto mark = [&](qint64 newFlags) {
            if (newFlags == flags)
                return;
            const EventPtr changed = copyOfEvent(*event);
            changed->setFlag(newFlags);
            events->update(changed);
        };

        switch (letter) {
        case '*':
        case '0':
            // Both marks are needed to suppress the record; an event that is only annulled still
            // sends 'a'.
            if (!((flags & ANN_FLAG) && (flags & (SKIPPED_LAP_FLAG | SKIPPED_FLAG))))
                sendOwn(stateKind(flags, false));
            break;
        case '1':
            sendTime('1', timesOf(event, false).RunTime);
            break;
        case '2':
            if (answers.sendsTotalTimes())
                sendTime('2', timesOf(event, false).TotalTime);
            break;
        case '3':
            sendTime('3', timesOf(event, false).LapTime);
            break;
        case '4':
            if (logicalChannel != Vek3Enum::QSTART)
                sendValue('4', timesOf(event, false).RadioSpeed);
            break;
        case '5':
            // Goes out in the time field, whereas the speed of '4' uses the value field.
            sendTime('5', timesOf(event, false).EventRadioSpeed);
            break;
        case '9':
            sendValue('9', timesOf(event, false).AverageSpeed);
            break;
        case 'T':
            sendValue('T', timesOf(event, false).AverageSpeedStSp);
            break;
        case 'g':
            sendTime('g', timesOf(event, true).RunTime);
            break;
        case 'L':
            // The found event only supplies bib and run; the time sent belongs to their last lap.
            if (const EventPtr lap = events->findLastLap(uint(bib), uint(run), 0, DEFAULT_EXCLUDED))
                sendTime('3', timesOf(lap, false).LapTime);
            break;
        case 't':
            // Times from figures have no lap times of their own.
            if (!answers.timesFromFigures())
                sendTime('3', timesOf(event, false).LapTime);
            break;
        case '6':
        case '7':
        case '8':
        case 'W':
        case 'w': {
            ClimaReadings readings;
            LinkDevices::installed().eventReadings(event, readings);
            // Turns the readings into double while keeping a missing one missing. Below, 'w' also
            // needs a wind speed, since a direction without one is not sent.
            const auto widened = [](const auto &reading) {
                return reading ? boost::optional<double>(double(*reading)) : boost::none;
            };
            boost::optional<double> value;
            if (letter == '6')
                value = widened(readings.temperature);
            else if (letter == '7')
                value = widened(readings.snowTemperature);
            else if (letter == '8')
                value = widened(readings.humidity);
            else if (letter == 'W')
                value = widened(readings.windSpeed);
            else if (letter == 'w' && readings.windSpeed)
                value = widened(readings.windDirection);
            if (value)
                send(letter, ownTicks, *value, 0, QString(), bib, sub);
            break;
        }
        case 'A':
        case 'P':
        case 'Q':
        case 'S':
        case 'a':
        case 's':
        case 'K':
            // For 'A', 'P', 'Q', 'a' and 'K' the search already demanded the matching flag, so the
            // letter serves as the record kind without stateKind.
            sendOwn(letter);
            break;
        case 'R': {
            const Result row = timesOf(event, false);
            if (row.TotalTime) {
                RankingsListModelEx *ranking = race->realTimeRankingModel;
                // No ranking gives 0, and a negative position is raised to 0 below, because the
                // cast to uint would turn -1 into 4294967295.
                const int position = ranking ? ranking->rankingPosition(bib, run) : 0;
                send('R', *row.TotalTime, 0.0, uint(qMax(position, 0)), QString(), bib, sub);
            }
            break;
        }
        case 'b':
            mark(flags | SENT_B);
            sendOwn(stateKind(flags, true));
            break;
        // Acknowledges at once, where 'b' leaves the event open until a 'q' arrives.
        case 'l':
            mark(flags | ACK_B);
            sendOwn(stateKind(flags, true));
            break;
        case 'c':
            mark(flags | SENT_C);
            sendTime('1', timesOf(event, false).RunTime, EventsListModelEx::getExtraInfo(event));
            break;
        case 'd':
            mark(flags | SENT_D);
            sendTime('2', timesOf(event, false).TotalTime);
            break;
        // Sends no record; it only adds the ACK bit for each SENT bit that is set and keeps the
        // SENT bits. Flags with bits 61 and 62 gain bits 58 and 59.
        case 'q': {
            qint64 acknowledged = flags;
            if (flags & SENT_B)
                acknowledged |= ACK_B;
            if (flags & SENT_C)
                acknowledged |= ACK_C;
            if (flags & SENT_D)
                acknowledged |= ACK_D;
            mark(acknowledged);
            break;
        }
        case 'e':
            if (groups) {
                // A start's bib is its group number counted from 1, while the group model counts
                // from 0: bib 3 asks for index 2, and bib 0 is held at index 0.
                const uint groupIndex = uint(qMax(bib - 1, 0));
                for (uint range = 0;; ++range) {
                    const uint from = groups->getBibFrom(uint(run), groupIndex, range);
                    if (from == 0)
                        break;
                    const uint to = groups->getBibTo(uint(run), groupIndex, range);
                    // Looks one range ahead so that 'E' falls only on the very last bib. With
                    // ranges 1 to 3 and 7 to 8 on the last event, bib 8 gets 'E' and the others
                    // 'R'.
                    const bool lastRange = groups->getBibFrom(uint(run), groupIndex, range + 1) == 0;
                    for (uint member = from; member <= to; ++member)
                        send('0', ownTicks, 0.0, 0, QString(), int(member),
                             last && lastRange && member == to ? 'E' : 'R');
                }
            }
            break;
        default:
            // The figures' letters have records only where times come from
            // figures; the letters without records of their own send nothing.
            if (answers.timesFromFigures() && (isShowJumpingLetter(letter) || letter == 'u'))
                sendTime(letter, ShowJumpingFigures::of(*race, bib, run, event).value(letter));
            break;
        }
        if (last)
            return;
        event = following;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
