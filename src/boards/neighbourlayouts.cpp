// The athlete just timed with his neighbours in the ranking: the entry
// ranked just before, just after, or both around his own line.

#include "boards/availabledisplayboards.h"

#include "boards/rankinglayouts.h"
#include "entities/ranking.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

namespace {

// Draws the ranking entry before, after or around the athlete just timed, plus a one-line layout
// with his own rank, number, time and name. Each layout switches on the command code and leaves
// groups other than 0 unanswered. For the neighbours, a shown time resolves the bib to ranking
// rows and draws them; a start hands the running-time refresh a tick that redraws the board, and a
// start that gets no task clears the row instead. Samples and registration go to one shared
// answer. Layouts that register as time-to-beat boards also request a reset when the athlete
// changes.
enum class Neighbour { Previous, Next };

// The finish ranking unless the boards show lap ranks.
int rankChannel(const AvailableDisplayboards &board, const DisplayboardCommand &command)
{
    return board.isShowLapRank ? command.logicalChannel : FINISH;
}

// Default branch shared by the layouts here, so the caller's samples are already built whatever
// the code is. A code not listed gives an empty answer, not an error.
QVariant neighbourAnswer(AvailableDisplayboards &board, int code, const QString &sample1, const QString &sample2,
                         int height, bool registers)
{
    switch (code) {
    case LayoutQuery::SAMPLE_ROW1:
        return sample1;
    case LayoutQuery::SAMPLE_ROW2:
        return sample2;
    case DisplayboardCommand::REGISTER_SPLIT:
        // True for the layouts that show neighbours, which also call requestTimeToBeatReset; the
        // rank, number, time and name layout passes false and requests no reset.
        if (registers)
            board.countTimeToBeatBoard();
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT:
        board.registerHeight(height, height);
        return QVariant();
    default:
        return QVariant();
    }
}

QString nixelSample(const AvailableDisplayboards &board, uint number)
{
    // Kept in a local because the format below takes a raw pointer into these bytes; they have to
    // live until the text is built.
    const QByteArray time =
        FunctionDisplayboard::sampleTime(9, precisionOf(board), board.device().isTimeWithoutPoint).toLatin1();
    return formatted("%3u 45678 %s Name", number, time.constData());
}

// Layouts 73 and 74: the neighbour's entry on the board's four lines.
QVariant nixelNeighbourLayout(AvailableDisplayboards &board, const DisplayboardCommand &command, uint boardIndex,
                              Neighbour neighbour)
{
    // Tested before the code, so samples and registration stay unanswered for other groups too.
    if (command.group != 0)
        return QVariant();
    const int index = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        if (neighbour == Neighbour::Next) {
            Result result;
            AthleteGraphic::collectTime(board, command, 1, boardIndex, result, nullptr, nullptr);
        }
        // Both stay unset when the command has no bib, and the rank lines are still drawn from
        // them.
        FunctionDisplayboard::RankingPtr leader;
        FunctionDisplayboard::RankingPtr row;
        // The last two outputs are the rows ahead and after, in that order. Just one is requested
        // here, and both cases land in the same row variable; swapping the two arguments would
        // show the wrong neighbour.
        if (hasBib(command))
            board.resolveRankAndRows(bibOf(command), rankChannel(board, command), command.run, command.groupIndex,
                                     nullptr, nullptr, &leader, neighbour == Neighbour::Previous ? &row : nullptr,
                                     neighbour == Neighbour::Next ? &row : nullptr);
        if (neighbour == Neighbour::Previous)
            board.drawRankLinesPaged(index, 0, row, CHARACTER_BOARD, 4, leader, 0);
        else
            board.drawRankLines(index, 0, row, CHARACTER_BOARD, 4, leader, 0);
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The time to beat belongs to the previous athlete, so it is reset before the refresh for
        // the new one starts.
        if (board.changesAthlete(command))
            board.requestTimeToBeatReset();
        // Each lambda has a type of its own, so both are converted to PageCallback to give the
        // conditional one common type. They hold the board by reference, so it has to outlive the
        // refresh.
        const FunctionDisplayboard::PageCallback refresh = neighbour == Neighbour::Previous
            ? FunctionDisplayboard::PageCallback([&board](uint b) { board.previousInRankTick(b); })
            : FunctionDisplayboard::PageCallback([&board](uint b) { board.nextInRankTick(b); });
        // A result of 0 means that no task runs. No tick will then overwrite the row, so it is
        // cleared here and its names are invalidated.
        if (board.runningTimeRefresh().startRunningTimeTask(command, command.displayboardType, boardIndex, refresh, 0,
                                                            0, RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            board.clearPages(0);
            board.clearRowWide(index);
            board.invalidateRowNames(index, true, false, false);
        }
        return QVariant();
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        board.requestTimeToBeatReset();
        board.clearRowWide(index);
        board.invalidateRowNames(index, true, false, false);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        board.clearPages(0);
        return QVariant();
    default:
        return neighbourAnswer(board, command.code, nixelSample(board, 1), QString(), 51, true);
    }
}

} // namespace

QVariant AvailableDisplayboards::nixelPreviousInRankLayout(DisplayboardCommand command, uint boardIndex)
{
    return nixelNeighbourLayout(*this, command, boardIndex, Neighbour::Previous);
}

QVariant AvailableDisplayboards::nixelNextInRankLayout(DisplayboardCommand command, uint boardIndex)
{
    return nixelNeighbourLayout(*this, command, boardIndex, Neighbour::Next);
}

QVariant AvailableDisplayboards::nixelRankNumberTimeNameLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int index = int(boardIndex);
    // Captures by reference, so it reads the command as it stands at the call. The name slot is 3
    // * index, three slots per board: board 2 uses slot 6, while the three-row graphic layout
    // below puts its own athlete in the middle slot, 7.
    const auto drawName = [&] {
        athleteNameText(command.displayMode, bibOf(command), command.run, 3 * index, 1, CHARACTER_BOARD, 18, 0, 0, 18,
                        14, true, 18, 0, nullptr, false);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        boost::optional<qint64> time;
        Result result;
        // Wrapped in an optional because the row is passed by pointer. The 9 beside it is the
        // column at which the running time starts and which the blanking below uses.
        const boost::optional<int> at = index;
        collectDisplayData(command, time, 0, &at, 9, boost::none, result, nullptr, nullptr, nullptr);
        // Without a time or a bib there is no line to show: the hold is ended and the row wiped
        // before the rank header or name could be drawn.
        if (!time || !command.bibNumber) {
            endDisplayHold(0);
            clearRowWide(index);
            return QVariant();
        }
        const boost::optional<int> group = groupOf(command);
        drawRankLaneHeader(bibOf(command), command.logicalChannel, command.run, &group, index, 0, 0, false,
                           command.optionFlag);
        drawName();
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // Leaves the row exactly as it is, without starting a task or rewriting number and name.
        if (stoppedAtFirstArrival())
            return QVariant();
        if (runningTimeRefresh().startRunningTimeTask(
                command, CHARACTER_BOARD, boardIndex, [this](uint b) { runningTimePage4(b); }, 9, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            // Nine blanks from column 9 are enough, because the number before it and the name are
            // rewritten just below.
            device().writeLine(lineAddress(index, 9), "         ");
            invalidateRowNames(index, true, false, false);
        }
        // The format gives nine characters, columns 0 to 8, and so ends just before the time: bib
        // 7 becomes seven spaces, the 7 and one space. Group mode has no single number to show, so
        // the short row is cleared instead.
        if (command.bibNumber && command.displayMode != DisplayboardCommand::SHOW_GROUP_MODE)
            device().writeLine(lineAddress(index, 0), "    %4.1u ", *command.bibNumber);
        else
            clearRowShort(index);
        drawName();
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // Pages stop before the row is cleared, so that a later tick does not write the time back
        // onto it.
        clearPages(0);
        clearRowWide(index);
        invalidateRowNames(index, true, false, false);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    default:
        return neighbourAnswer(*this, command.code, nixelSample(*this, 123), QString(), 51, false);
    }
}

QVariant AvailableDisplayboards::crandelTimePreviousNextLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    // The layout works on its own copy of the command. Storing the resolved graphic type there
    // makes the time collection and the refresh use the same type as the drawing calls.
    const int type = graphicBoardType(command);
    command.displayboardType = type;
    const int index = int(boardIndex);
    // Each board index takes a strip 24 units high, holding three rows of 8: index 2 starts at 48
    // and its middle row, the athlete's own, at 56.
    const uint y = 24 * boardIndex;
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        Result result;
        const boost::optional<qint64> time =
            AthleteGraphic::collectTime(*this, command, 1, boardIndex, result, nullptr, nullptr);
        NeighbourRows rows;
        int number = 0;
        // One lookup fills all four rows and returns the number for the own line. Without a bib
        // the rows stay unset and the number stays 0.
        if (hasBib(command))
            number = resolveRankAndRows(bibOf(command), rankChannel(*this, command), command.run, command.groupIndex,
                                        nullptr, &rows.own, &rows.leader, &rows.ahead, &rows.after);
        // Suppresses the number alone; the rows ahead and after are still drawn.
        if (!command.optionFlag)
            number = 0;
        drawRankLinesPaged(index, 0, rows.ahead, type, 1, rows.leader, HOLD);
        drawLapsBehind(type, bibOf(command), command.run, index, 2, 1, number, time,
                       lapsBehind(*this, rows.ahead, rows.own), 0, 0, false, HOLD, 0);
        drawRankLines(index, 2, rows.after, type, 1, rows.leader, HOLD);
        // The three rows are sent with HOLD. This empty text carries 0 in that place and ends the
        // sequence, so it has to come last.
        device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        if (changesAthlete(command))
            requestTimeToBeatReset();
        // Numbers up to 9998 are printed; a missing bib or one from 9999 shows four dashes. The
        // character after \xFF must not be a hex digit, or the escape would swallow it; the
        // percent sign and the dash both end it.
        if (command.bibNumber && *command.bibNumber < 9999)
            device().drawGraphicTextInTextUnits(type, 0, y + 8, HOLD, 1, "  \xFF%4.1u", *command.bibNumber);
        else
            device().drawGraphicTextInTextUnits(type, 0, y + 8, HOLD, 1, "  \xFF----");
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { crandelTimePrevNextTick(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            device().clearRectInTextUnits(type, 0, y, 180, 24, HOLD);
            // All three flags are set because a name may stand in each of the three rows; the
            // Nixel layouts set just the first.
            invalidateRowNames(index, true, true, true);
        }
        athleteNameText(command.displayMode, bibOf(command), command.run, 3 * index + 1, 1, type, 95, 8, 165, 14, 10,
                        false, 85, HOLD, nullptr, false);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        requestTimeToBeatReset();
        clearPages(0);
        // Sent with 0 instead of HOLD, since no further drawing follows a clear.
        device().clearRectInTextUnits(type, 0, y, 180, 24, 0);
        invalidateRowNames(index, true, true, true);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    default: {
        const QByteArray time = sample(*this, 9, false).toLatin1();
        return neighbourAnswer(*this, command.code, text("Num Time Name + prev + next"),
                               formatted("%u 123 %s Name", 1u, time.constData()), 231, true);
    }
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
