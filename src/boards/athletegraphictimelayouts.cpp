// The graphic layouts of the timed athlete that show a name over a time, a
// split over a lap, or one big time.

#include "boards/athletegraphiclayouts.h"
#include "boards/boardprogram.h"

#include "boards/availabledisplayboards.h"
#include "entities/event.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace AthleteGraphic;

namespace {

constexpr uint HOLD = 128;

// Track 0 is the first track and 1 the second. The source text must contain %c, because the letter
// is passed to formatted as a single QChar.
QString withLetter(const char *source, int track)
{
    return formatted(source, LayoutCatalogue::trackLetter(track));
}

} // namespace

// Differs from the lower name of the rank layouts in its offset of 0 instead of 12. The mode is
// fixed at HOLD, so a caller that wants to close the sequence has to do so with its next draw.
void AvailableDisplayboards::drawNameHalf(const DisplayboardCommand &command, uint boardIndex, int boardType)
{
    athleteNameText(command.displayMode, bibOf(command), command.run, int(3 * boardIndex), 2, boardType, 0, 0, 64, 90,
                    60, true, 90, HOLD, nullptr, false);
}

// False also stands for not known: no event source, no bib, a program that shows no penalties, or
// no start found for this bib and run. The bib is tested before it is dereferenced, and the start
// before its flag is read.
bool AvailableDisplayboards::isEliminated(const DisplayboardCommand &command) const
{
    BoardDataSource *events = eventSource();
    if (!events || !command.bibNumber || !BoardProgram::of(programOf(*this)).showsPenalties())
        return false;
    const EventPtr start = events->findStart(int(*command.bibNumber), command.run);
    return start && (start->getFlag() & ELIMINATED_FLAG);
}

namespace {

// The name-and-time layouts of tracks 1 (group 0) and 2 (group 1).
QVariant nameTimeLayout(AvailableDisplayboards &board, DisplayboardCommand command, uint boardIndex, int group)
{
    const int type = boardTypeOf(command);
    const int precision = precisionOf(board);
    const int program = programOf(board);
    const uint y = 24 * boardIndex;
    // Wiping the row and forgetting its name go together; a caller that shows a name afterwards
    // has to draw it again.
    const auto clearRow = [&] {
        board.device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
        board.invalidateRowNames(int(boardIndex), true, false, false);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case 138: {
        // Drawn before the time is known, so the name appears even when there is no time. The
        // branches below deal with the lower line alone, each closing with 0.
        board.drawNameHalf(command, boardIndex, type);
        Result result;
        const boost::optional<qint64> time = collectTime(board, command, type, boardIndex, result, nullptr, nullptr);
        if (time && group == 0 && board.isEliminated(command)) {
            board.device().clearRectInTextUnits(type, 0, y + 12, 90, 12, HOLD);
            drawLabel(board, type, 15, y + 12, 0, 2, text("Deleted  "));
        } else if (time) {
            board.drawTimeGraphic(type, 10, y + 12, 0, precision, 2, 0, time, 0);
        } else {
            board.endDisplayHold(group);
            board.device().clearRectInTextUnits(type, 0, y + 12, 90, 12, 0);
        }
        return QVariant();
    }
    case 134:
        if (group == 0)
            drawPenaltyLine(board, command, type, boardIndex);
        return QVariant();
    // Clears the lower line and nothing more: the name stays, and no pages are cleared.
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        board.device().clearRectInTextUnits(type, 0, y + 12, 90, 12, 0);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS: {
        // Each track looks at the value with the other number: group 0 at programValue2, group 1
        // at programValue1. In a two-track program a 1 there spares the pages but not the row.
        // With group 0 and programValue2 = 1, clearPages is skipped and clearRow still runs; with
        // the value unset or 0, both run.
        const boost::optional<int> &kept = group == 0 ? command.programValue2 : command.programValue1;
        if (!(isTwoTrack(program) && kept && *kept == 1))
            board.clearPages(group);
        clearRow();
        return QVariant();
    }
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        board.clearPages(group);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME: {
        const FunctionDisplayboard::PageCallback page = group == 0
            ? FunctionDisplayboard::PageCallback([&board](uint b) { board.runningTimePage24(b); })
            : FunctionDisplayboard::PageCallback([&board](uint b) { board.runningTimePage25(b); });
        // Each group has its own task, so the two tracks can run side by side. On a return of 0
        // the pages and the row are cleared, and this must happen before the name is drawn below.
        if (board.runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, page, 0, group,
                group == 0 ? RunningTimeRefresh::GROUP_0_TASK : RunningTimeRefresh::GROUP_1_TASK, true)
            == 0) {
            board.clearPages(group);
            clearRow();
        }
        board.drawNameHalf(command, boardIndex, type);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

} // namespace

QVariant AvailableDisplayboards::crandelNameTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return sampleTime(13, precisionOf(*this), false);
    case LayoutQuery::SAMPLE_ROW2:
        return isTwoTrack(programOf(*this)) ? withLetter("Name %c", 0) : text("Name");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(90, 90);
        return QVariant();
    default:
        return nameTimeLayout(*this, std::move(command), boardIndex, 0);
    }
}

// Group 1 is sent on before the switch, so the sample and height codes are answered for other
// groups alone; with group 1 they end in the default branch of nameTimeLayout. Display commands of
// group 0 belong to the first track and are ignored here.
QVariant AvailableDisplayboards::crandelSecondTrackNameTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group == 1)
        return nameTimeLayout(*this, std::move(command), boardIndex, 1);
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return withLetter("Name %c", 1);
    case LayoutQuery::SAMPLE_ROW2:
        return sampleTime(13, precisionOf(*this), false);
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(90, 90);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant AvailableDisplayboards::crandelSplitAndLapLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    // The board type goes on unchanged: the services take 255 as the Crandel board.
    const int type = command.displayboardType;
    const int precision = precisionOf(*this);
    const uint y = 24 * boardIndex;
    // One call of collectTime serves both lines: it returns the split and fills the result from
    // which the lap is read. It therefore has to come before the test of LapTime. A missing split
    // does not stop the lap from being drawn.
    const auto drawLines = [&](bool running) {
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        drawLabel(*this, type, 0, y, HOLD, 2, text("Split"));
        if (time)
            drawTimeGraphic(type, 42, y, HOLD, precision, 2, 48, time, 0);
        else
            device().clearRectInTextUnits(type, 42, y, 48, 12, HOLD);
        drawLabel(*this, type, 0, y + 12, HOLD, 2, text("Lap"));
        if (result.LapTime)
            drawTimeGraphic(type, 42, y + 12, HOLD, precision, 2, 48, result.LapTime, 0);
        else if (running)
            device().clearRectInTextUnits(type, 10, y + 12, 80, 12, HOLD);
        else
            device().clearRectInTextUnits(type, 42, y + 12, 48, 12, HOLD);
        // The draws and clears above all carry HOLD, and this call supplies the closing 0. It is
        // left out while a time is running.
        if (!running)
            device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "%s", "");
    };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        // The prefix takes two characters, so 11 is asked for where the other layouts ask for 13:
        // 2 + 11 = 13.
        return QStringLiteral("T ") + sampleTime(11, precision, false);
    case LayoutQuery::SAMPLE_ROW2:
        return text("Split and Lap");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(84, 84);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
        drawLines(false);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage30(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            // No name is shown in this layout, so there is no first line to forget and the last
            // argument is false. The clear comes first because the labels are drawn into the same
            // band.
            clearBand(*this, type, boardIndex, 90, 0, false);
        }
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE) {
            device().clearRectInTextUnits(type, 0, y + 12, 90, 12, HOLD);
            return QVariant();
        }
        // Without an event for the bib there is nothing to collect: the labels are drawn and the
        // lap field is blanked, while the split field from x 42 is left alone.
        if (findBibEvent(command)) {
            drawLines(true);
        } else {
            drawLabel(*this, type, 0, y, HOLD, 2, text("Split"));
            drawLabel(*this, type, 0, y + 12, HOLD, 2, text("Lap"));
            device().clearRectInTextUnits(type, 42, y + 12, 48, 12, HOLD);
        }
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearBand(*this, type, boardIndex, 90, 0, false);
        return QVariant();
    default:
        return QVariant();
    }
}

// Serves both fonts and both tracks. A second-track layout is silent unless the program has two
// tracks, and then it does not even register a height.
QVariant AvailableDisplayboards::graphicDynamicTimeLayouts(DisplayboardCommand command, uint boardIndex, uint font,
                                                          int track)
{
    const int program = programOf(*this);
    if (track == 1 && !isTwoTrack(program))
        return QVariant();
    const int group = command.group;
    // Sample and height codes come with group 0 for either track, so they are answered before the
    // group is compared with the track. Swapping the two tests would leave the second track
    // without samples and height.
    if (group == 0) {
        switch (command.code) {
        case LayoutQuery::SAMPLE_ROW1:
            return isTwoTrack(program) ? withLetter("Time %c Track", track) : sampleTime(13, precisionOf(*this), false);
        case LayoutQuery::SAMPLE_ROW2:
            return font == 4 ? text("Time G") : text("Time G2");
        case DisplayboardCommand::REGISTER_HEIGHT:
            registerHeight(25, 25);
            return QVariant();
        default:
            break;
        }
    }
    if (group != track)
        return QVariant();
    const int type = command.displayboardType;
    const int precision = precisionOf(*this);
    const uint y = 24 * boardIndex;
    const auto erase = [&] { device().clearRectInTextUnits(type, 0, y, 90, 24, 0); };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (time) {
            drawTimeGraphic(type, 0, y, 0, precision, font, 90, time, 0);
        } else {
            endDisplayHold(group);
            erase();
        }
        return QVariant();
    }
    case 134: {
        if (group != 0)
            return QVariant();
        // Starts with the race's precision and is handed over by pointer, so that the penalty is
        // drawn with the precision collectPenalty reports and the time's own stays unchanged.
        int penaltyPrecision = precision;
        const qint64 penalty = collectPenalty(*this, command, type, boardIndex, &penaltyPrecision);
        // The field is wiped first, then come the penalty, 80 wide instead of 90, and the letter,
        // which closes with 0.
        device().clearRectInTextUnits(type, 0, y, 90, 24, HOLD);
        drawTimeGraphic(type, 0, y, HOLD, penaltyPrecision, font, 80, penalty, 0);
        drawLabel(*this, type, 0, y, 0, 3, text("P", "Penalty"));
        return QVariant();
    }
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(group);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME: {
        // Group 1 needs no test of the program, because track 1 has already returned above unless
        // there are two tracks. Group 0 is also used by single-track programs and has to ask. A
        // value of 1 keeps the pages, but the field is erased in both cases.
        const bool kept = group == 1 ? command.programValue1 && *command.programValue1 == 1
                                     : isTwoTrack(program) && command.programValue2 && *command.programValue2 == 1;
        if (!kept)
            clearPages(group);
        erase();
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The page depends on the font alone and serves both tracks; it is the group and the task
        // passed below that keep them apart.
        const PageCallback page = font == 4 ? PageCallback([this](uint b) { runningTimePage36(b); })
                                            : PageCallback([this](uint b) { runningTimePage44(b); });
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, page, 0, group,
                group == 0 ? RunningTimeRefresh::GROUP_0_TASK : RunningTimeRefresh::GROUP_1_TASK, true)
            == 0) {
            clearPages(group);
            erase();
        }
        return QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant AvailableDisplayboards::graphicTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    command.displayboardType = boardTypeOf(command);
    return graphicDynamicTimeLayouts(std::move(command), boardIndex, 4, 0);
}

QVariant AvailableDisplayboards::graphicTimeLayoutBig(DisplayboardCommand command, uint boardIndex)
{
    return graphicDynamicTimeLayouts(std::move(command), boardIndex, 6, 0);
}

// With track 1, drawing commands must carry group 1, while sample and height queries still come
// with group 0.
QVariant AvailableDisplayboards::secondTrackTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    command.displayboardType = boardTypeOf(command);
    return graphicDynamicTimeLayouts(std::move(command), boardIndex, 4, 1);
}

QVariant AvailableDisplayboards::secondTrackTimeLayoutBig(DisplayboardCommand command, uint boardIndex)
{
    command.displayboardType = boardTypeOf(command);
    return graphicDynamicTimeLayouts(std::move(command), boardIndex, 6, 1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
