// The Nixel layouts of one ranking entry at the position the operator
// stored with the board: always that position, or that position counted
// from the rolling start, so that several boards roll through the ranking
// together.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"

#include "boards/rankinglayouts.h"
#include "boards/storedboardvalue.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

namespace {

// Tells the codes that make a layout draw from all others. A roll step counts only for the rolling
// layouts, so a board at a fixed position leaves its row alone when ROLL_RANKING arrives.
bool isShowCode(int code, bool rolling)
{
    return code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME
        || code == DisplayboardCommand::RANKING_CHANGED || code == DisplayboardCommand::START_RUNNING_TIME
        || (rolling && code == DisplayboardCommand::ROLL_RANKING);
}

} // namespace

// One body serves four layouts, chosen by rolling and withName. Queries, registrations and clears
// are answered inside the switch and return there; only a code the switch does not know leaves it
// and may reach the drawing at the end.
QVariant AvailableDisplayboards::positionRankLayout(const DisplayboardCommand &command, uint boardIndex, bool rolling,
                                                    bool withName)
{
    // Read anew for each command, so a position stored later takes effect with the next one. It
    // stays empty until one is stored, and the queries must still answer then.
    const boost::optional<uint> position = storedBoardValue(boardData(), boardIndex);
    const bool swimming = BoardProgram::of(programOf(*this)).showsLanes();
    // The order of the tests matters: rolling wins over withName, so both rolling layouts carry
    // the same name, and swimming only changes the fixed layout without names.
    const char *name = rolling ? "Rolling rank from n (1 Pos)"
        : withName             ? "nRank Num Time Name"
        : swimming             ? "nRank Lane Time"
                               : "nRank Num Time";
    // Kept in a local because the formatting calls below take constData() from it, which would
    // dangle if the bytes were a temporary of an earlier statement.
    const QByteArray time = sample(*this, 9, device().isTimeWithoutPoint).toLatin1();
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Nixel");
    case LayoutQuery::BOARD_NUMBER:
        return withName ? QStringLiteral("4") : QStringLiteral("2");
    case LayoutQuery::NAME:
        return text(name);
    case LayoutQuery::SAMPLE_ROW1:
        if (rolling)
            return withName ? formatted("Rolling rank from n 23456 %s Name", time.constData())
                            : formatted("Rolling rank from n 23456 %s", time.constData());
        return withName ? formatted("123 12345 %s Name", time.constData())
                        : QString::fromLatin1(BoardLine::format(256, "123 12345 %s", time.constData()));
    case LayoutQuery::KIND:
        return QStringLiteral("Static");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case LayoutQuery::PROGRAM_TYPES:
        // The rolling layouts leave out types 3 and 6, which the fixed ones list.
        return rolling ? QVariantList{0, 1, 5, 4, 8} : QVariantList{0, 1, 3, 5, 4, 6, 8};
    case LayoutQuery::DATA_PROMPT:
        return rolling ? text("Insert from position") : text("Insert the position");
    case LayoutQuery::NAME_WITH_DATA:
        // Without a stored position the general name with its "n" is shown. With position 7 the
        // fixed pattern gives "  7 Num Time", as %3u pads to three characters.
        if (!position)
            return text(name);
        if (rolling)
            return formatted("Rolling rank from %u (1 Pos)", *position);
        return withName ? formatted("%3u Num Time Name", *position)
            : swimming  ? formatted("%3u Lane Time", *position)
                        : formatted("%3u Num Time", *position);
    case DisplayboardCommand::REGISTER_FEATURES:
        if (rolling)
            registerRolling();
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT:
        // The second height replaces the first when the board has a penalty column for run 0, the
        // last argument; see registerHeightOf.
        if (withName)
            registerHeightOf(*this, 51, 61, 0);
        else
            registerHeightOf(*this, 33, 43, 0);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        if (withName)
            clearRowWide(int(boardIndex));
        else
            clearRowLong(int(boardIndex));
        if (rolling)
            restartRolling();
        if (withName)
            invalidateRowNames(int(boardIndex), true, false, false);
        return QVariant();
    default:
        break;
    }
    // Without a stored position a show command draws nothing and the row keeps its content.
    if (!position || !isShowCode(command.code, rolling))
        return QVariant();
    // The same numbers that the BOARD_NUMBER query answers as text; change both together.
    const int form = withName ? 4 : 2;
    // The rolling call gets the whole command and takes the position as its start, while the fixed
    // call needs just the position and the command's group.
    if (rolling)
        drawRollingRankedEntry(command, boardIndex, *position, form);
    else
        drawRankedEntry(int(*position), int(boardIndex), form, groupOf(command));
    return QVariant();
}

QVariant AvailableDisplayboards::nixelPositionRankNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return positionRankLayout(command, boardIndex, false, true);
}

QVariant AvailableDisplayboards::nixelRollingRankNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return positionRankLayout(command, boardIndex, true, true);
}

QVariant AvailableDisplayboards::nixelPositionRankLayout(DisplayboardCommand command, uint boardIndex)
{
    return positionRankLayout(command, boardIndex, false, false);
}

QVariant AvailableDisplayboards::nixelRollingRankLayout(DisplayboardCommand command, uint boardIndex)
{
    return positionRankLayout(command, boardIndex, true, false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
