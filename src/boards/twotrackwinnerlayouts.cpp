// The two-track name, time and winner layouts of the Crandel graphic board:
// both names and times on one band (104), both names in the large font
// (105), both times with the winner word (106) and track 2 alone (107).

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/twotrackprogram.h"

#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace TwoTrack;
using namespace AthleteGraphic;

namespace {

// Passed as the last argument of a clear, or as the mode of a text, when more drawing for the same
// band follows; the closing draw of such a sequence passes 0 instead, if need be with an empty
// text.
constexpr uint HOLD = 128;
// Width of one track's half in the name and time layout, in text units: the halves start at 0 and
// 90 and the full band is 2 * 90 = 180 wide.
constexpr uint HALF = 90;
// The same for the other three layouts: halves at 0 and 180, a full band of 360. The layout for
// track 2 alone uses just one such half.
constexpr uint WIDE_HALF = 180;

} // namespace

// Layout queries return a sample or description before anything is drawn; every other command
// draws and returns an empty QVariant. The command is taken by value, so the code can be rewritten
// below without the caller noticing. Times go in the lower 12 units of the 24-unit band, so they
// can be cleared and redrawn without touching the upper half.
QVariant AvailableDisplayboards::crandelTwoTrackNameTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    // Comes before the query test, so with rally set even a layout query invalidates the names of
    // both tracks.
    if (program.rally)
        invalidateRowNames(int(boardIndex), true, true, false);
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return sampleTime(14, program.precision, false) + sampleTime(14, program.precision, false);
        return characterLayoutAnswer(command.code, withLetters("Name %c & Name %c", program), 180);
    }
    // On the stop channel both time commands become the variant that draws the two times, unless
    // this run shows the gap. The second variant thereby also skips its totalRunBefore condition.
    // The rewrite has to precede clearTwoTrackBand and the switch, which both work from the
    // changed code.
    if (program.twoTrack && !program.isShowGap(command.run)
        && command.logicalChannel == DisplayboardCommand::STOP_CHANNEL
        && (command.code == DisplayboardCommand::SHOW_TIME || command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT))
        command.code = DisplayboardCommand::SHOW_TIME_VARIANT;
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    // The first track may stand on either side. The second takes the other half by subtraction: x1
    // = 0 gives x2 = 90, x1 = 90 gives x2 = 0. These are unsigned, so firstTrackX must not return
    // more than the half width passed to it.
    const uint x1 = firstTrackX(command, HALF);
    const uint x2 = HALF - x1;
    const uint groupX = command.group == 0 ? x1 : x2;
    const auto drawNames = [&] {
        program.forShownTracks(command, x1, x2, boardIndex, [&](const boost::optional<int> &bib, uint x, int line) {
            athleteNameText(command.displayMode, bib, command.run, line, 2, type, x, 0, x + 64, 90, 60, true, 90, HOLD,
                            nullptr, false);
        });
    };
    const auto drawBothTimes = [&] {
        const auto times = twoTrackTimes(command, boardIndex);
        // Clears the lower half of the band only: for boardIndex 1, y is 24 and the strip runs
        // from 36 to 48 over the full 180 units.
        device().clearRectInTextUnits(type, 0, y + 12, 2 * HALF, 12, HOLD);
        if (times.first)
            drawTimeGraphic(type, x1 + 8, y + 12, 0, program.precision, 2, 0, times.first, 0);
        if (times.second)
            drawTimeGraphic(type, x2 + 8, y + 12, 0, program.precision, 2, 0, times.second, 0);
        // With neither time present nothing follows the held clear above, so an empty text in mode
        // 0 closes the sequence.
        if (!times.first && !times.second)
            device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
    };
    // Wipes the full height of the half that belongs to the command's group, name included, and
    // therefore invalidates that track's name too. The other track keeps both its picture and its
    // name state.
    const auto clearTrack = [&] {
        device().clearRectInTextUnits(type, groupX, y, HALF, 24, 0);
        invalidateRowNames(int(boardIndex), command.group == 0, command.group == 1, false);
    };
    // A true answer means the command was dealt with there, so the switch must not run for it.
    if (clearTwoTrackBand(command, clearTrack))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        drawNames();
        drawTwoTrackLowerLine(command, boardIndex, type, x1, x2, trackEventsWaiting(0) && trackEventsWaiting(1));
        break;
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        drawBothTimes();
        break;
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
        // Without an earlier run that counts towards a total, this command leaves the band as it
        // is.
        if (totalRunBefore(boardData(), command))
            drawBothTimes();
        break;
    case DisplayboardCommand::SHOW_BIB:
        if (command.programValue1 && command.programValue2 && showsCouple(command)) {
            drawNames();
            drawBothTimes();
        }
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        const int answer = runningTimeRefresh().startRunningTimeTask(
            command, type, boardIndex, [this](uint i) { runningTimePage59(i); }, 0, 0, RunningTimeRefresh::GROUP_0_TASK,
            true);
        // The helper picks what to clear from the task's answer and the waiting events: through
        // clearTrack the group's whole half, or through the last callback just the time strip, for
        // one track or for both.
        clearTwoTrackRunning(command, answer, trackEventsWaiting(command.group), clearTrack, [&](bool wholeRow) {
            device().clearRectInTextUnits(type, wholeRow ? 0 : groupX, y + 12, wholeRow ? 2 * HALF : HALF, 12, HOLD);
        });
        // Has to come after the clearing step, because clearTrack may have wiped a name together
        // with its time.
        drawNames();
        break;
    }
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        device().clearRectInTextUnits(type, 0, y + 12, 2 * HALF, 12, 0);
        break;
    default:
        break;
    }
    return QVariant();
}

// Follows the same path as the name and time layout, but the names may use the whole band height,
// so there is no separate time strip. Commands that only concern times, such as SHOW_TIME_VARIANT,
// fall through to the default and draw nothing.
QVariant AvailableDisplayboards::crandelTwoTrackNamesLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (program.rally)
        invalidateRowNames(int(boardIndex), true, true, false);
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return text("(Graphic)");
        return characterLayoutAnswer(command.code, withLetters("Name %c & Name %c", program), 70);
    }
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const uint x1 = firstTrackX(command, WIDE_HALF);
    const uint x2 = WIDE_HALF - x1;
    const uint groupX = command.group == 0 ? x1 : x2;
    const auto drawNames = [&] {
        program.forShownTracks(command, x1, x2, boardIndex, [&](const boost::optional<int> &bib, uint x, int line) {
            athleteNameText(command.displayMode, bib, command.run, line, 3, type, x, 0, x + 105, 150, 100, true,
                            WIDE_HALF, HOLD, nullptr, false);
        });
    };
    const auto clearTrack = [&] {
        device().clearRectInTextUnits(type, groupX, y, WIDE_HALF, 24, 0);
        invalidateRowNames(int(boardIndex), command.group == 0, command.group == 1, false);
    };
    if (clearTwoTrackBand(command, clearTrack))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        // drawNames goes through both tracks, so a bib command for the second track draws only
        // when the first track is empty; otherwise it leaves the band alone.
        if (command.group == 1 && command.firstTrackBib != EMPTY_TRACK)
            break;
        Q_FALLTHROUGH();
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
        drawNames();
        // The names are all drawn with HOLD, so this empty text in mode 0 ends the sequence.
        device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The page callback does nothing because this layout has no place for a running time. The
        // task is still started, since its answer decides what is cleared below.
        const int answer = runningTimeRefresh().startRunningTimeTask(
            command, type, boardIndex, [](uint) {}, 0, 0, RunningTimeRefresh::GROUP_0_TASK, true);
        clearTwoTrackRunning(command, answer, trackEventsWaiting(command.group), clearTrack, [&](bool wholeRow) {
            device().clearRectInTextUnits(type, wholeRow ? 0 : groupX, y, wholeRow ? 2 * WIDE_HALF : WIDE_HALF, 24,
                                          HOLD);
        });
        // The clear above covers the full 24 units and takes the names with it, so they are drawn
        // again afterwards.
        drawNames();
        break;
    }
    default:
        break;
    }
    return QVariant();
}

// Besides plain times, this layout compares the two tracks and can replace a time with the winner
// word or with the gap to the faster one. Its outcome depends on whether the couple has finished,
// whether both tracks have waiting events, or whether only the command's own track can be shown.
QVariant AvailableDisplayboards::crandelTwoTrackTimesLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return text("(Graphic)");
        return characterLayoutAnswer(
            command.code, sampleTime(14, program.precision, false) + sampleTime(14, program.precision, false), 110);
    }
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    // The sides are fixed here: group 0 is at 0 and group 1 at 180. firstTrackX is not consulted,
    // unlike in the two layouts with names.
    const uint groupX = command.group == 0 ? 0 : WIDE_HALF;
    const auto drawTime = [&](uint x, uint mode, const boost::optional<qint64> &time, char sign) {
        drawTimeGraphic(type, x, y, mode, program.precision, 4, 0, time, sign);
    };
    const auto drawWord = [&](uint x, uint mode, const char *word) {
        drawLabel(*this, type, x, y, mode, 3, text(word));
    };
    const auto endDrawing = [&] { device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, ""); };
    const auto drawBothTimes = [&] {
        const auto times = twoTrackTimes(command, boardIndex);
        device().clearRectInTextUnits(type, 0, y, 2 * WIDE_HALF, 0, HOLD);
        if (times.first)
            drawTime(0, HOLD, times.first, 0);
        if (times.second)
            drawTime(WIDE_HALF, HOLD, times.second, 0);
        // Needed even when both times were drawn, because each of them was drawn with HOLD.
        endDrawing();
    };
    const auto clearTrack = [&] { device().clearRectInTextUnits(type, groupX, y, WIDE_HALF, 24, 0); };
    if (clearTwoTrackBand(command, clearTrack))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF: {
        auto times = twoTrackTimes(command, boardIndex);
        boost::optional<qint64> gap;
        if (finishedCouple(command) && times.first && times.second) {
            device().clearRectInTextUnits(type, 0, y, 2 * WIDE_HALF, 24, HOLD);
            // Must run before the comparison, so that the winner and the gap are worked out from
            // the times with the carried ones included.
            program.addCarriedTimes(command.run, *times.first, *times.second);
            const int order = DateTime::compareOptionalTicks(times.first, times.second, &gap);
            // A negative order means the first track is faster. With 41000 and 41500 ticks, WINNER
            // goes at 60 in the left half and +500 at 180 in the right. If the second track wins,
            // the word goes at 180 + 60 = 240 and the gap at 0. The word is held and the gap,
            // drawn last, closes the sequence.
            if (order != 0) {
                drawWord(order < 0 ? 60 : 240, HOLD, "WINNER");
                drawTime(order < 0 ? WIDE_HALF : 0, 0, qAbs(*gap), '+');
            } else if (program.withoutStart) {
                // Equal times without a start give one word in place of two times.
                device().clearRectInTextUnits(type, 0, y, 2 * WIDE_HALF, 24, HOLD);
                drawWord(WIDE_HALF, 0, "SAMETIME");
            } else {
                drawTime(0, HOLD, times.first, 0);
                drawTime(WIDE_HALF, 0, times.second, 0);
            }
        } else if (trackEventsWaiting(0) && trackEventsWaiting(1) && times.first && times.second) {
            // Both tracks have events waiting but the couple has not finished, so no winner is
            // named: the faster track shows its time and the other its gap. With 30500 and 30200
            // ticks, the second track's 30200 goes at 180 and +300 at 0.
            const int order = DateTime::compareOptionalTicks(times.first, times.second, &gap);
            if (order == 0) {
                device().clearRectInTextUnits(type, 0, y, WIDE_HALF, 24, HOLD);
                drawTime(0, HOLD, times.first, 0);
                drawTime(WIDE_HALF, 0, times.second, 0);
            } else {
                drawTime(order < 0 ? 0 : WIDE_HALF, HOLD, order < 0 ? times.first : times.second, 0);
                drawTime(order < 0 ? WIDE_HALF : 0, 0, qAbs(*gap), '+');
            }
        } else {
            device().clearRectInTextUnits(type, 0, y, 2 * WIDE_HALF, 24, HOLD);
            // Tells whether the other track's program value allows this track's result to be
            // shown: it must be set, and without a start it must not be 1.
            const auto keeps = [&](const boost::optional<int> &other) {
                return other && !(program.withoutStart && *other == 1);
            };
            const auto winnerOrTime = [&](uint x, uint winnerX, const boost::optional<qint64> &time) {
                // In this branch a time of exactly 0 stands for the winner and is shown as the
                // word, not as a zero time.
                if (*time == 0)
                    drawWord(winnerX, 0, "WINNER");
                else
                    drawTime(x, 0, time, 0);
            };
            // Each track is checked against the program value of the opposite one: group 0 looks
            // at programValue2, group 1 at programValue1. If neither case applies, the band stays
            // blank and endDrawing closes the held clear.
            if (command.group == 0 && times.first && keeps(command.programValue2))
                winnerOrTime(0, 60, times.first);
            else if (command.group == 1 && times.second && keeps(command.programValue1))
                winnerOrTime(WIDE_HALF, 240, times.second);
            else
                endDrawing();
        }
        break;
    }
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        drawBothTimes();
        break;
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
        if (totalRunBefore(boardData(), command))
            drawBothTimes();
        break;
    case DisplayboardCommand::SHOW_BIB:
        if (command.programValue1 && command.programValue2 && showsCouple(command))
            drawBothTimes();
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        const int answer = runningTimeRefresh().startRunningTimeTask(
            command, type, boardIndex, [this](uint i) { runningTimePage61(i); }, 0, 0, RunningTimeRefresh::GROUP_0_TASK,
            true);
        const uint height = answer == 1 ? 24 : 0;
        clearTwoTrackRunning(command, answer, trackEventsWaiting(command.group), clearTrack, [&](bool wholeRow) {
            device().clearRectInTextUnits(type, wholeRow ? 0 : groupX, y, wholeRow ? 2 * WIDE_HALF : WIDE_HALF, height,
                                          HOLD);
        });
        break;
    }
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        device().clearRectInTextUnits(type, 0, y, 2 * WIDE_HALF, 24, 0);
        break;
    default:
        break;
    }
    return QVariant();
}

// Draws in a single band that starts at 0, and so never offsets by track. Without the two-track
// setting it falls back to the command's own time, with no comparison between tracks.
QVariant AvailableDisplayboards::crandelTrackTwoTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (isLayoutQuery(command.code)) {
        // Queries are answered for group 0 only, while most drawing below is done for group 1
        // only.
        if (command.group != 0)
            return QVariant();
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return formatted("(Graphic %s Track)", program.name(1));
        return characterLayoutAnswer(command.code, sampleTime(27, program.precision, false), 25);
    }
    // Quad skating counts as not two-track here, which also changes the running-time task and page
    // chosen further down.
    const bool twoTrackSetting = program.twoTrack && !program.quadSkating;
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const auto drawTime = [&](const boost::optional<qint64> &time, char sign) {
        drawTimeGraphic(type, 0, y, 0, program.precision, 4, 0, time, sign);
    };
    const auto drawWinner = [&] { drawLabel(*this, type, 60, y, 0, 3, text("WINNER")); };
    const auto clearBand = [&](uint height, uint colour) {
        device().clearRectInTextUnits(type, 0, y, WIDE_HALF, height, colour);
    };
    // Returns the time as well as drawing it, so that a caller can clear the band when there was
    // none.
    const auto drawOwnTime = [&] {
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (time)
            drawTime(time, 0);
        return time;
    };
    // Handled ahead of the group test because these commands show track 2's time whichever group
    // they carry. Without the two-track setting, the second variant skips this block and ends up
    // in the switch's default.
    if (command.code == DisplayboardCommand::SHOW_TIME_VARIANT
        || (command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT && twoTrackSetting)) {
        if (!twoTrackSetting)
            return QVariant();
        if (command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT)
            command.displayMode = 0;
        // collectTime works on the command it is given, so the second track's bib has to be put in
        // before drawOwnTime runs.
        command.bibNumber = command.secondTrackBib;
        clearBand(0, 0);
        drawOwnTime();
        return QVariant();
    }
    if (command.group != 1)
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF: {
        if (!twoTrackSetting) {
            if (!drawOwnTime()) {
                endDisplayHold(0);
                clearBand(24, 0);
            }
            break;
        }
        auto times = twoTrackTimes(command, boardIndex);
        clearBand(24, HOLD);
        boost::optional<qint64> gap;
        if (finishedCouple(command) && times.first && times.second) {
            program.addCarriedTimes(command.run, *times.first, *times.second);
            // The second track's time is the first argument here, the reverse of the layout with
            // both times, so a negative order means track 2 is faster. With 40200 for track 2 and
            // 40500 for track 1 it shows the winner word; the other way round it shows +300.
            const int order = DateTime::compareOptionalTicks(times.second, times.first, &gap);
            if (order == 0 && program.withoutStart)
                clearBand(24, 0);
            else if (order == 0)
                drawTime(times.second, 0);
            else if (order < 0)
                drawWinner();
            else
                drawTime(qAbs(*gap), '+');
        } else if (trackEventsWaiting(0) && trackEventsWaiting(1) && times.first && times.second) {
            // Before the finish, track 2 shows its own time when it leads or is level, and its gap
            // to track 1 otherwise.
            const int order = DateTime::compareOptionalTicks(times.second, times.first, &gap);
            if (order == 0)
                clearBand(24, 0);
            if (order <= 0)
                drawTime(times.second, 0);
            else
                drawTime(qAbs(*gap), '+');
        } else {
            clearBand(24, HOLD);
            // Three outcomes for track 2 on its own: no time leaves the band blank and closes the
            // held clear, 0 stands for the winner word, and other values are drawn as a time.
            if (!times.second)
                device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
            else if (*times.second == 0)
                drawWinner();
            else
                drawTime(times.second, 0);
        }
        break;
    }
    case DisplayboardCommand::SHOW_BIB:
        drawOwnTime();
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The track index, page callback and task group must be chosen together. In two-track mode
        // the task runs in group 1's slot, apart from the GROUP_0_TASK that the other layouts use.
        const int track = twoTrackSetting ? 1 : 0;
        const PageCallback page = twoTrackSetting ? PageCallback([this](uint i) { runningTimePage63(i); })
                                                  : PageCallback([this](uint i) { runningTimePage33(i); });
        // Only an answer of 0 clears the track's pages and the band; after any other answer the
        // band is left as it is.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, page, 0, track,
                twoTrackSetting ? RunningTimeRefresh::GROUP_1_TASK : RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(track);
            clearBand(24, 0);
        }
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // The pages of track 2 survive a clear when the program is two-track and programValue1 is
        // 1; the band itself is wiped in either case.
        if (!(program.twoTrack && command.programValue1 == 1))
            clearPages(1);
        clearBand(24, 0);
        break;
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearBand(24, 0);
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Drops the pages but leaves the band's picture standing, the opposite of CLEAR_TRACK_ROW
        // above.
        clearPages(1);
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
