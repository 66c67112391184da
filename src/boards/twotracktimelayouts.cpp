// The two-track time, lap and number-and-time bands of the Crandel graphic
// boards: track 1 in the upper half of a band, track 2 in the lower.

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/twotrackprogram.h"

#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace TwoTrack;
using namespace AthleteGraphic;

namespace {

constexpr uint HOLD = 128;
// Full width of a band. The line clears end at the same edge: 35 + 55 and 12 + 78 are both 90.
constexpr uint HALF = 90;

} // namespace

// The clears both bands share: codes 64 and 66 end the pages once the other
// track stopped and clear the group's line from x, width wide; 65 ends the
// group's pages and clears the band; 67 clears the other line; 513 ends the
// pages. False for any other code.
static bool clearTrackLine(AvailableDisplayboards &board, const DisplayboardCommand &command, int type, uint y,
                           uint x, uint width)
{
    const bool group0 = command.group == 0;
    // An absent status or 1 counts as still running, so the pages are kept.
    const bool otherStopped = group0 ? command.programValue2 && *command.programValue2 != 1
                                     : command.programValue1 && *command.programValue1 != 1;
    switch (command.code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Other groups are reported as handled though nothing is cleared, which keeps the caller
        // from going on to its own switch.
        if (command.group != 0 && command.group != 1)
            return true;
        // Group 0 ends its own page only, while group 1 ends both. The two-track time layout
        // starts its running time under the group 0 task whichever group the command names.
        if (otherStopped && group0) {
            board.clearPages(0);
        } else if (otherStopped) {
            if (command.code == DisplayboardCommand::STOP_RUNNING_TIME) {
                board.clearPages(0);
                board.clearPages(1);
            } else {
                board.clearPages(1);
                board.clearPages(0);
            }
        }
        // A stop leaves the last time standing. The other codes blank one line of 12 units: on
        // board 1, y is 24, so group 0 clears from 24 and group 1 from 36.
        if (command.code != DisplayboardCommand::STOP_RUNNING_TIME)
            board.device().clearRectInTextUnits(type, x, group0 ? y : y + 12, width, 12, 0);
        return true;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        board.clearPages(command.group);
        // Starts at 0 and spans both lines, so the track letters go too; the next drawing has to
        // put them back.
        board.device().clearRectInTextUnits(type, 0, y, HALF, 24, 0);
        return true;
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        // The line is picked by group as in the clears above, and no page is ended.
        board.device().clearRectInTextUnits(type, x, group0 ? y : y + 12, width, 12, 0);
        return true;
    default:
        return false;
    }
}

// Shows both tracks' times in one band, each behind its letter. Queries are answered first, then
// clearTrackLine takes the clearing and stopping codes, and what remains is drawn or started here.
QVariant AvailableDisplayboards::crandelTwoTrackTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return withLetters("%c & %c", program, false);
        return characterLayoutAnswer(
            command.code, QStringLiteral("T ") + sampleTime(11, program.precision, false), 75);
    }
    const int type = boardTypeOf(command);
    // Bands are 24 units high, with track 2 starting 12 below track 1: board 2 draws at 48 and 60.
    const uint y = 24 * boardIndex;
    const auto drawLetters = [&] {
        drawLabel(*this, type, 0, y, HOLD, 2, QString(program.letter(0)));
        drawLabel(*this, type, 0, y + 12, HOLD, 2, QString(program.letter(1)));
    };
    // Clearing from 35 spares the letters at the left edge.
    if (clearTrackLine(*this, command, type, y, 35, 55))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        drawLetters();
        // One call yields both times, and each is drawn on its own condition, so a missing time
        // does not hold back the other track's.
        const auto times = twoTrackTimes(command, boardIndex);
        if (times.first)
            drawTimeGraphic(type, 35, y, HOLD, program.precision, 2, 55, times.first, 0);
        if (times.second)
            drawTimeGraphic(type, 35, y + 12, HOLD, program.precision, 2, 55, times.second, 0);
        device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // A result of 0 blanks the time area of both tracks at once, 24 units high. The letters
        // lie left of 35 and are drawn in either case.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint i) { runningTimePage59(i); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0)
            device().clearRectInTextUnits(type, 35, y, 55, 24, 0);
        drawLetters();
        break;
    // clearTrackLine returns false for this code, so it is handled here: both groups' pages end
    // and the picture stays.
    case DisplayboardCommand::CLEAR_TRACKS:
        clearPages(0);
        clearPages(1);
        break;
    default:
        break;
    }
    return QVariant();
}

// Shows each track's letter, lap number and lap time. Unlike the time layout it starts no running
// time, so after the queries and clears only the two show codes lead to drawing.
QVariant AvailableDisplayboards::crandelTwoTrackLapTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return withLetters("LAP %c & %c", program, true);
        return characterLayoutAnswer(command.code, formatted("T %s", sampleTime(11, program.precision, false), "Time"),
                                     75);
    }
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    // Must come before clearTrackLine, which would take this code and end pages that this layout
    // never starts.
    if (command.code == DisplayboardCommand::STOP_RUNNING_TIME)
        return QVariant();
    // The clear begins at 12, where the lap number stands, and so removes number and time
    // together.
    if (clearTrackLine(*this, command, type, y, 12, 78))
        return QVariant();
    if (command.code != DisplayboardCommand::SHOW_BIB && command.code != DisplayboardCommand::SHOW_TIME)
        return QVariant();
    drawLabel(*this, type, 0, y, HOLD, 2, QString(program.letter(0)));
    drawLabel(*this, type, 0, y + 12, HOLD, 2, QString(program.letter(1)));
    const BoardDataSource *race = boardData();
    const QByteArray lapFormat = boardFormat("AvailableDisplayboards", "L%-2u", "Lap");
    // Each track is collected through a copy of the command carrying that track's bib, which
    // leaves the command itself unchanged for the second call.
    const auto drawLap = [&](const boost::optional<uint> &bib, uint line) {
        DisplayboardCommand copy = command;
        copy.bibNumber = bib;
        Result result;
        collectTime(*this, copy, DisplayboardCommand::BOARD_TYPE_NOT_SET, boardIndex, result, nullptr, nullptr);
        // Without a lap time neither lap number nor time is drawn for this track.
        if (!result.LapTime)
            return;
        // On the stop channel the number comes from the race, or is 0 without one; other channels
        // use the result's own lap number.
        uint lap = result.LogicalChannel == DisplayboardCommand::STOP_CHANNEL ? (race ? race->lapToBeStop() : 0)
                                                                             : uint(result.LapNumber);
        // Showing a bib prints lap 0 whatever was collected. The source format pads to two digits
        // on the right, so 0 gives "L0 " and 12 gives "L12".
        if (command.code == DisplayboardCommand::SHOW_BIB)
            lap = 0;
        drawLabel(*this, type, 12, line, HOLD, 2, QString::asprintf(lapFormat.constData(), lap));
        drawTimeGraphic(type, 35, line, HOLD, program.precision, 2, 55, result.LapTime, 0);
    };
    drawLap(command.firstTrackBib, y);
    drawLap(command.secondTrackBib, y + 12);
    device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
    return QVariant();
}

QVariant AvailableDisplayboards::crandelFirstTrackNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return trackNumberTimeBand(std::move(command), boardIndex, 0);
}

QVariant AvailableDisplayboards::crandelSecondTrackNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return trackNumberTimeBand(std::move(command), boardIndex, 1);
}

// Gives one track a whole band, number on the upper line and time on the lower. The group argument
// serves as track index for the letter and also selects the pages, the hold and the running-time
// task.
QVariant AvailableDisplayboards::trackNumberTimeBand(DisplayboardCommand command, uint boardIndex, int group)
{
    const TwoTrackProgram program(boardData());
    // Queries are answered on command group 0 for either track, while drawing needs the layout's
    // own group. The second track's layout therefore answers on group 0 and draws on group 1.
    if (command.group == 0 && isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return sampleTime(13, program.precision, false);
        const QByteArray format = boardFormat("AvailableDisplayboards", "Num %c");
        return characterLayoutAnswer(command.code,
                                     QString::asprintf(format.constData(), int(program.letter(group).unicode())), 90);
    }
    if (command.group != group || isLayoutQuery(command.code))
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const auto drawNumber = [&] {
        QString number = text("N", "Number") + QChar(0xFF);
        // A missing bib or 0 gives five blanks, the same length as a printed number: 42 becomes
        // three blanks and "42". The label keeps its length and covers an earlier number.
        number += command.bibNumber && *command.bibNumber != 0 ? QString::asprintf("%5.1u", *command.bibNumber)
                                                               : QStringLiteral("     ");
        drawLabel(*this, type, 0, y, HOLD, 2, number + QChar(0xFF));
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case 138: {
        drawNumber();
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (time) {
            // The lower line belongs to the same track here, not to track 2 as in the shared
            // bands.
            drawTimeGraphic(type, 10, y + 12, 0, program.precision, 2, 0, time, 0);
        } else {
            // Without a time this group's hold is ended and only the lower line blanked; the
            // number just drawn stays.
            endDisplayHold(group);
            device().clearRectInTextUnits(type, 0, y + 12, HALF, 12, 0);
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // Each group has its own page callback, paired with its own task below; the two choices
        // must stay matched.
        const PageCallback page = group == 0 ? PageCallback([this](uint i) { runningTimePage24(i); })
                                             : PageCallback([this](uint i) { runningTimePage25(i); });
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, page, 0, group,
                group == 0 ? RunningTimeRefresh::GROUP_0_TASK : RunningTimeRefresh::GROUP_1_TASK, true)
            == 0) {
            // The whole band is cleared, so the number has to be drawn after this block, not
            // before it.
            clearPages(group);
            device().clearRectInTextUnits(type, 0, y, HALF, 24, 0);
            invalidateRowNames(int(boardIndex), true, false, false);
        }
        drawNumber();
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // In a two-track race a first status of 1 keeps the pages, and the band is blanked all the
        // same. An absent status, or a race without two tracks, ends them.
        if (!(program.twoTrack && command.programValue1 == 1))
            clearPages(group);
        device().clearRectInTextUnits(type, 0, y, HALF, 24, 0);
        break;
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        // Only the time line goes; the number above it remains.
        device().clearRectInTextUnits(type, 0, y + 12, HALF, 12, 0);
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Ends the pages without clearing, so the last picture stays on the board.
        clearPages(group);
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
