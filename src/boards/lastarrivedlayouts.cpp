// The last arrivals of the run: a Nixel board per n-th last finish, and
// the Crandel band of the timed athlete with the two arrivals before him.
// Annulled finishes are never listed.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"

#include "boards/rankinglayouts.h"
#include "boards/storedboardvalue.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

namespace {

using EventPtr = EventsListModelEx::EventPtr;

constexpr qint64 SHOW_JUMPING_MASK = 0x320;
constexpr qint64 NO_ARRIVAL_MASK = 0x4081A0;
// The same bits as NO_ARRIVAL_MASK plus 0x200.
constexpr qint64 NO_ARRIVAL_OR_DISQUALIFIED_MASK = 0x4083A0;

// The command copy of an arrival, a result: its bib, channel, run and start
// group.
DisplayboardCommand arrivalCommand(AvailableDisplayboards &board, DisplayboardCommand command, const Entities::Event &event)
{
    // The code is forced to a result because the incoming command may be a SHOW_BIB or a
    // START_RUNNING_TIME for another athlete. The command came by value, so the caller's own stays
    // as it was.
    command.code = DisplayboardCommand::SHOW_TIME;
    command.bibNumber = uint(event.getBibNumber());
    command.logicalChannel = int(event.getLogicalChannel());
    command.run = int(event.getRun());
    GroupsListModelEx *groups = board.groupsModel();
    // The start group is looked up again by the arrival's bib and run, as the incoming one belongs
    // to the command's athlete. Without a groups model it stays unset.
    command.groupIndex = groups ? groups->getGroup(uint(event.getBibNumber()), uint(event.getRun())) : boost::none;
    return command;
}

// The athlete's line on line 0, 1 or 2 of the band: rank, bib, time or
// laps behind, name.
void drawArrivalLine(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                     uint boardIndex, int line)
{
    Result result;
    const boost::optional<qint64> time =
        AthleteGraphic::collectTime(board, command, 1, boardIndex, result, nullptr, nullptr);
    // Without a bib the rank stays 0 and both rows stay null, and the line is still drawn with
    // these.
    int rank = 0;
    FunctionDisplayboard::RankingPtr own;
    FunctionDisplayboard::RankingPtr leader;
    if (hasBib(command)) {
        int kind = 0;
        rank = board.resolveRankAndRows(bibOf(command), command.logicalChannel, command.run, command.groupIndex,
                                        &kind, &own, &leader, nullptr, nullptr);
    }
    board.drawLapsBehind(boardType, bibOf(command), command.run, int(boardIndex), 2, line, rank, time,
                         lapsBehind(board, own, leader), 0, 0, false, HOLD, 0);
}

} // namespace

// Serves both Nixel layouts; withName picks the wide row with the athlete's name. Query codes
// return their answer, while display commands act on the board and return an empty QVariant.
QVariant AvailableDisplayboards::lastArrivedLayout(DisplayboardCommand command, uint boardIndex, bool withName)
{
    if (command.group != 0)
        return QVariant();
    // The stored value is the n of "Last n Arrived". It may be unset: the name query then falls
    // back to the general title and nothing is drawn, but clearing still works.
    const boost::optional<uint> count = storedBoardValue(boardData(), boardIndex);
    const int index = int(boardIndex);
    const auto clearLine = [&] {
        if (withName)
            clearRowWide(index);
        else
            clearRowLong(index);
    };
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Nixel");
    case LayoutQuery::BOARD_NUMBER:
        return withName ? QStringLiteral("4") : QStringLiteral("2");
    case LayoutQuery::NAME:
    case LayoutQuery::SAMPLE_ROW1:
        return text("Last n Arrived");
    case LayoutQuery::KIND:
        return QStringLiteral("Static");
    case LayoutQuery::SAMPLE_ROW2: {
        const QByteArray time = sample(*this, 9, false).toLatin1();
        return withName ? formatted("%u 123 %s Name", 1u, time.constData())
                        : QString::fromLatin1(BoardLine::format(256, "%u 123 %s", 1u, time.constData()));
    }
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{0, 1, 8};
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(withName ? 51 : 33, withName ? 51 : 33);
        return QVariant();
    case LayoutQuery::DATA_PROMPT:
        return text("Insert the position");
    case LayoutQuery::NAME_WITH_DATA:
        return count ? text("Last %1 Arrived").arg(*count) : text("Last n Arrived");
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        clearPages(0);
        clearLine();
        if (withName)
            invalidateRowNames(index, true, true, true);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
        break;
    default:
        return QVariant();
    }
    BoardDataSource *events = eventSource();
    const BoardDataSource *race = boardData();
    if (!count || !events || !race)
        return QVariant();
    // The run comes from the race and not from the command, whose bib is ignored too: the board
    // shows the n-th last arrival whoever triggered the redraw.
    const int run = int(race->currentRun());
    const qint64 mask = BoardProgram::of(race->programType()).showsPenalties() ? SHOW_JUMPING_MASK : NO_ARRIVAL_MASK;
    // An empty pointer starts at the newest arrival, and each further call steps one back. With a
    // count of 3 the loop runs for seen 1 and 2 and ends on the third last. A count of 0 gives the
    // newest, like 1.
    EventPtr arrival = events->lastArrival(run, mask, 0, EventPtr());
    // The walk ends at the list's start, however large the count.
    for (uint seen = 1; arrival && seen < *count; ++seen)
        arrival = events->lastArrival(run, mask, 0, arrival);
    // With fewer than n arrivals the row is emptied, so no earlier content stays on the board.
    if (!arrival) {
        clearLine();
        if (withName)
            invalidateRowNames(index, false, true, true);
        return QVariant();
    }
    // From here on the command describes the arrival, so time, rank and laps behind all belong to
    // the same athlete.
    command = arrivalCommand(*this, command, *arrival);
    const int boardType = command.displayboardType == DisplayboardCommand::BOARD_TYPE_NOT_SET
        ? CHARACTER_BOARD
        : command.displayboardType;
    Result result;
    // Filled by collectTime and handed on to the line below; they stay 0 if it sets nothing.
    qint64 penalty = 0;
    int penaltyPrecision = 0;
    // On a Nixel board this writes the time too, before the whole line.
    const boost::optional<qint64> time =
        AthleteGraphic::collectTime(*this, command, boardType, boardIndex, result, &penalty, &penaltyPrecision);
    int kind = 0;
    RankingPtr own;
    RankingPtr leader;
    const int number = resolveRankAndRows(bibOf(command), command.logicalChannel, command.run, command.groupIndex,
                                          &kind, &own, &leader, nullptr, nullptr);
    // The plus marks a time shown as a gap, so rank 1 goes without it.
    const char mark = isRankingTimeInGap && number != 1 ? '+' : char(0);
    drawLapsBehindShort(bibOf(command), command.run, index, withName ? 4 : 2, 0, number, time,
                        lapsBehind(*this, own, leader), penalty, penaltyPrecision, false, mark, 0);
    return QVariant();
}

QVariant AvailableDisplayboards::nixelLastArrivedNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return lastArrivedLayout(std::move(command), boardIndex, true);
}

QVariant AvailableDisplayboards::nixelLastArrivedLayout(DisplayboardCommand command, uint boardIndex)
{
    return lastArrivedLayout(std::move(command), boardIndex, false);
}

// The band holds three lines of 8 units: the command's athlete on top, then two arrivals. Bib,
// time and start commands draw the top line and break out of the switch to the shared part that
// fills the other two; all other codes return inside it.
QVariant AvailableDisplayboards::crandelTimeAndLastArrivedLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = graphicBoardType(command);
    const uint y = 24 * boardIndex;
    const int index = int(boardIndex);
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("2");
    case LayoutQuery::NAME:
        return text("Time + Last Arrived");
    case LayoutQuery::SAMPLE_ROW1:
        return text("R N Time Name + Last Arrived");
    case LayoutQuery::KIND:
        return QStringLiteral("Dynamic");
    case LayoutQuery::SAMPLE_ROW2: {
        const QByteArray time = sample(*this, 9, false).toLatin1();
        return formatted("%u 123 %s Name", 1u, time.constData());
    }
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{0, 1, 8};
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(231, 231);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        clearPages(0);
        device().clearRectInTextUnits(type, 0, y, 180, 24, 0);
        invalidateRowNames(index, true, true, true);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
        // The resolved type is stored in the command so that the copies made for the arrivals
        // carry it too.
        command.displayboardType = type;
        drawArrivalLine(*this, command, type, boardIndex, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        command.displayboardType = type;
        // Bibs up to 9998 are printed; a missing bib or one from 9999 up shows dashes.
        if (command.bibNumber && *command.bibNumber <= 9998)
            device().drawGraphicTextInTextUnits(type, 0, y, HOLD, 1, "  \xFF%4.1u", *command.bibNumber);
        else
            device().drawGraphicTextInTextUnits(type, 0, y, HOLD, 1, "  \xFF----");
        // A return of 0 blanks the whole top line, including the bib just drawn, and invalidates
        // its name.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage49(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            device().clearRectInTextUnits(type, 0, y, 180, 8, HOLD);
            invalidateRowNames(index, true, false, false);
        }
        // The name follows the possible blanking, which spans all 180 units and would wipe it.
        // Each band has three name rows, so band 2 begins at row 6.
        athleteNameText(command.displayMode, bibOf(command), command.run, 3 * index, 1, type, 95, 0, 165, 14, 10,
                        false, 85, HOLD, nullptr, false);
        break;
    }
    default:
        return QVariant();
    }
    BoardDataSource *events = eventSource();
    const BoardDataSource *race = boardData();
    // Without race data the program is -1, and the mask is still chosen from that.
    const int program = race ? race->programType() : -1;
    // Penalty programs are tested first, so a two-lane program with penalties gets the show
    // jumping mask.
    const qint64 mask = BoardProgram::of(program).showsPenalties() ? SHOW_JUMPING_MASK
        : isTwoLane(program)                                 ? NO_ARRIVAL_MASK
                                                             : NO_ARRIVAL_OR_DISQUALIFIED_MASK;
    const auto drawArrivals = [&](const EventPtr &first) {
        if (!first) {
            device().clearRectInTextUnits(type, 0, y + 8, 180, 16, HOLD);
            invalidateRowNames(index, false, true, true);
            return;
        }
        drawArrivalLine(*this, arrivalCommand(*this, command, *first), type, boardIndex, 1);
        // The search goes on behind the first arrival in the command's own run, which
        // arrivalCommand left unchanged by working on a copy.
        if (const EventPtr second = events->lastArrival(command.run, mask, 0, first)) {
            drawArrivalLine(*this, arrivalCommand(*this, command, *second), type, boardIndex, 2);
        } else {
            device().clearRectInTextUnits(type, 0, y + 16, 180, 8, HOLD);
            invalidateRowNames(index, false, false, true);
        }
    };
    const bool showBib = command.code == DisplayboardCommand::SHOW_BIB;
    // Finds the athlete's own arrival by bib; without a bib, 0 is passed instead. For SHOW_BIB it
    // stays null, so the list starts at the newest arrival.
    const EventPtr own = events && !showBib
        ? events->lastArrival(command.run, mask, hasBib(command) ? *command.bibNumber : 0, EventPtr())
        : EventPtr();
    // Say bibs 5, 8 and 12 arrived in that order. A time for 12 lists 8 and 5, a time for 8 lists
    // only 5, and a SHOW_BIB for 20 lists 12 and 8.
    if (events && (showBib || own)) {
        // The athlete's own arrival is never listed: the search starts behind it.
        drawArrivals(events->lastArrival(command.run, mask, 0, own));
    } else if (events && command.code == DisplayboardCommand::START_RUNNING_TIME) {
        // A starting athlete with no arrival in this run gets the two newest ones.
        drawArrivals(events->lastArrival(command.run, mask, 0, EventPtr()));
    } else {
        // A SHOW_TIME whose arrival is not found, or a missing event source, empties both lower
        // lines.
        drawArrivals(EventPtr());
    }
    device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
