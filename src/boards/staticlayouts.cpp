// The "Static" graphic layouts: two or three consecutive ranking positions,
// or three start-list entries, in a board's band of 24 text units; and the
// wrappers that draw any layout on the LED boards.

#include "boards/functiondisplayboard.h"
#include "boards/boardprogram.h"

#include "boards/boardline.h"
#include "boards/storedboardvalue.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr const char *CONTEXT = "FunctionDisplayboard";
constexpr uint OVERWRITE = 128;
constexpr int COLUMN_WIDTH = 90;
constexpr int CLEAR_CODE_1 = 64;
constexpr int CLEAR_CODE_2 = 65;
constexpr int SIZE_CODE = 46;
constexpr int LED_CRAND = 13;
constexpr int LED_NIX = 15;

QString tr(const char *source)
{
    return BoardLine::tr(CONTEXT, source);
}

// A translated format whose conversions match its source, filled.
template <class... Values>
QString filled(const char *source, Values... values)
{
    // Kept in a variable because the formatter reads through its pointer. The values must match
    // the conversions of the source in number, order and type, as they are passed on unchecked;
    // 256 bounds the text.
    const QByteArray format = FunctionDisplayboard::boardFormat(CONTEXT, source);
    return QString::fromLatin1(BoardLine::format(256, format.constData(), values...));
}

// The codes that redraw the rows. A code that has neither a case in the layout's switch nor a
// place here leaves the board as it is.
bool isRenderCode(int code)
{
    return code == DisplayboardCommand::SHOW_BIB || code == 128 || code == 133
        || code == DisplayboardCommand::START_RUNNING_TIME;
}

// The order of the list differs too: with show jumping last it is 0, 1, 3, 5, 6, 8, 4, otherwise 4
// goes in before the 8, giving 0, 1, 3, 5, 6, 4, 8.
QVariant programKinds(bool withShowJumping, bool showJumpingLast)
{
    QVariantList kinds{0, 1, 3, 5, 6, 8};
    if (withShowJumping) {
        if (showJumpingLast)
            kinds << 4;
        else
            kinds.insert(5, 4);
    }
    return kinds;
}

// Only the unset type is replaced, so a type put in by the LED wrappers passes through unchanged.
int crandelIfUnset(int boardType)
{
    return boardType == DisplayboardCommand::BOARD_TYPE_NOT_SET ? 1 : boardType;
}

// The position of the first row and whether the board fixes it.
struct FirstPosition
{
    int position;
    // False when the layout asks for a stored position and the row has none; the texts then say
    // "n" and "n+1" instead of numbers, while drawing uses the fallback position.
    bool fixed;
};

// What sets one static ranking layout apart from another, so that the two-row and three-row entry
// points can share rankingLayoutAnswer.
struct RankingLayout
{
    // Two or three; it selects the texts, the sizes and the row drawing methods.
    int rows;
    // The position itself, or the fallback when byPosition is set and no value is stored.
    int firstPosition;
    // Each column is 90 text units wide when cleared; from two on, the layout includes the name.
    int columns;
    int rankLimit;
    // Takes the first position from the value stored for the board row.
    bool byPosition;
};

} // namespace

// A layout with its own position reports it as fixed. With byPosition, a stored 7 gives 7 and
// fixed, and a row without a value gives the layout's position and not fixed.
static FirstPosition firstPositionOf(const BoardDataSource *source, uint boardIndex, const RankingLayout &layout)
{
    if (!layout.byPosition)
        return {layout.firstPosition, true};
    // Stored values come back between 1 and 1000000, so the cast to int keeps them and adding the
    // row number cannot overflow.
    if (const boost::optional<uint> stored = storedBoardValue(source, boardIndex))
        return {int(*stored), true};
    return {layout.firstPosition, false};
}

// Serves both the queries about a layout and its drawing: the switch returns texts, sizes and
// clears, and the render codes go on to the row loop. The command is a copy because its type and
// mode are changed on the way.
static QVariant rankingLayoutAnswer(FunctionDisplayboard &board, DisplayboardCommand command, uint boardIndex,
                                    const RankingLayout &layout, const FirstPosition &first)
{
    const BoardDataSource *race = board.boardData();
    const bool swimming = race && BoardProgram::of(race->programType()).showsLanes();
    // In swimming the second group's commands belong to the heat boards.
    if (swimming && command.group != 0)
        return QVariant();
    command.displayboardType = crandelIfUnset(command.displayboardType);
    // Among the row drawing methods only the swimming ones receive the command itself, so this
    // replacement reaches just those.
    if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE)
        command.displayMode = 0;
    const bool withName = layout.columns >= 2;
    const uint d = uint(first.position);
    const bool three = layout.rows == 3;
    // The layout's title, also used as the first sample row with three rows. For positions from 4,
    // three rows, names and no swimming it reads "4&5&6 Num Time Name".
    const auto name = [&]() -> QString {
        if (!first.fixed) {
            // The three flags serve as indexes of 0 or 1, in the order rows, swimming, name. Keep
            // the texts in that order: [1][0][1] is the three-row form with bib and name.
            static const char *const forms[2][2][2] = {
                {{"n/n+1 Rank Num Time", "n/n+1 Rank Num Time Name"},
                 {"n/n+1 Rank Lane Time", "n/n+1 Rank Lane Time Name"}},
                {{"n/n+1/n+2 Rank Num Time", "n/n+1/n+2 Rank Num Time Name"},
                 {"n/n+1/n+2 Rank Lane Time", "n/n+1/n+2 Rank Lane Time Name"}}};
            return tr(forms[three][swimming][withName]);
        }
        if (three) {
            static const char *const forms[2][2] = {{"%u&%u&%u Num Time", "%u&%u&%u Num Time Name"},
                                                    {"%u&%u&%u Lane Time", "%u&%u&%u Lane Time Name"}};
            return filled(forms[swimming][withName], d, d + 1, d + 2);
        }
        static const char *const forms[2][2] = {{"%u&%u Num Time", "%u&%u Num Time Name"},
                                                {"%u&%u Lane Time", "%u&%u Lane Time Name"}};
        return filled(forms[swimming][withName], d, d + 1);
    };
    const QByteArray sample =
        FunctionDisplayboard::sampleTime(9, race ? int(race->timePrecision()) : 2, false).toLatin1();
    // Points into the sample array above, which must therefore live until the switch is done.
    const char *const s = sample.constData();
    switch (command.code) {
    case LayoutQuery::FAMILY:
        // The LED types have their own family only with two rows. For group 0 the LED wrappers
        // give their family before the layout is asked.
        return !three && (command.displayboardType == LED_CRAND || command.displayboardType == LED_NIX)
            ? QStringLiteral("vCrandLED")
            : QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QString::number(layout.columns);
    case LayoutQuery::NAME:
        return name();
    case LayoutQuery::SAMPLE_ROW1:
        // With three rows the title takes the first sample line and the second shows the sample;
        // with two rows each line shows one position.
        if (three)
            return name();
        if (!first.fixed)
            return withName ? filled("nRank 123 %s Name", s) : filled("nRank 123 %s", s);
        return withName ? filled("%u 123 %s Name", d, s) : filled("%u 123 %s", d, s);
    case LayoutQuery::KIND:
        return tr("Static");
    case LayoutQuery::SAMPLE_ROW2:
        if (three) {
            if (!first.fixed)
                return QString::fromLatin1(BoardLine::format(256, withName ? "n 123 %s Name" : "n 123 %s", s));
            return QString::fromLatin1(BoardLine::format(256, withName ? "%u 123 %s Name" : "%u 123 %s", 1u, s));
        }
        if (!first.fixed)
            return withName ? filled("n+1Rank 123 %s Name", s) : filled("n+1Rank 123 %s", s);
        return withName ? filled("%u 123 %s Name", d + 1, s) : filled("%u 123 %s", d + 1, s);
    case LayoutQuery::PROGRAM_TYPES:
        // Three rows include show jumping with exactly two columns, two rows with two or more.
        return programKinds(three ? layout.columns == 2 : layout.columns >= 2, true);
    case SIZE_CODE: {
        const bool jumping = board.hasPenaltyColumn(0);
        // Only the number of columns and the penalty column count here. The heights come to 77 a
        // row, or 104 with penalties: 3 * 77 = 231, 3 * 104 = 312, 2 * 77 = 154 and 2 * 104 = 208.
        const int width = three ? (layout.columns == 2 ? 231 : 126) + (jumping ? 81 : 0)
                                : (layout.columns == 1 ? 84 : 154) + (jumping ? 54 : 0);
        const int height = three ? (jumping ? 312 : 231) : (jumping ? 208 : 154);
        board.registerHeight(width, height);
        return QVariant();
    }
    case LayoutQuery::DATA_PROMPT:
        return layout.byPosition ? QVariant(tr("Insert the position")) : QVariant();
    case CLEAR_CODE_1:
    case CLEAR_CODE_2:
        // Clears every column of this band and no other: band 2 with two columns loses 180 by 24
        // units from y = 48.
        board.device().clearRectInTextUnits(command.displayboardType, 0, 24 * boardIndex,
                                            uint(layout.columns * COLUMN_WIDTH), 24, 0);
        // The names went with the cleared area; the third row counts only if the layout has one.
        board.invalidateRowNames(int(boardIndex), true, true, three);
        return QVariant();
    default:
        break;
    }
    if (!isRenderCode(command.code))
        return QVariant();
    const boost::optional<int> group =
        command.groupIndex ? boost::optional<int>(int(*command.groupIndex)) : boost::none;
    // Here r is the row inside the band and position the ranking place: a first position of 4 with
    // three rows draws 4, 5 and 6. Swimming rows take the whole command, the others only the board
    // type and the group.
    for (int r = 0; r < layout.rows; ++r) {
        const int position = first.position + r;
        if (swimming && three)
            board.drawLaneColumnShort(command, position, int(boardIndex), r, layout.columns == 2, OVERWRITE,
                                      layout.rankLimit);
        else if (swimming)
            board.drawLaneColumn(command, position, int(boardIndex), r, layout.columns == 2, OVERWRITE,
                                 layout.rankLimit);
        else if (three)
            board.drawRankingRow(command.displayboardType, position, int(boardIndex), layout.columns, group, r,
                                 OVERWRITE, layout.rankLimit);
        else
            board.drawRankColumn(command.displayboardType, position, int(boardIndex), layout.columns, group, r,
                                 OVERWRITE, layout.rankLimit);
    }
    // The rows above are drawn with OVERWRITE; this empty text passes operation 0 and has to stay
    // after the last of them.
    board.device().drawGraphicTextInTextUnits(command.displayboardType, 0, 0, 0, 0, "");
    return QVariant();
}

// The first position is looked up anew for each command, so a changed stored value takes effect
// with the next one.
QVariant FunctionDisplayboard::drawStaticTwoRows(const DisplayboardCommand &command, uint boardIndex,
                                                 int firstPosition, int columns, int rankLimit, bool byPosition)
{
    const RankingLayout layout{2, firstPosition, columns, rankLimit, byPosition};
    return rankingLayoutAnswer(*this, command, boardIndex, layout,
                               firstPositionOf(boardData(), boardIndex, layout));
}

QVariant FunctionDisplayboard::drawStaticThreeRows(const DisplayboardCommand &command, uint boardIndex,
                                                   int firstPosition, int columns, int rankLimit, bool byPosition)
{
    const RankingLayout layout{3, firstPosition, columns, rankLimit, byPosition};
    return rankingLayoutAnswer(*this, command, boardIndex, layout,
                               firstPositionOf(boardData(), boardIndex, layout));
}

// Widths add up over the calls while the height only grows to the largest one asked for: 154, 231
// and 153 leave a height of 231.
void FunctionDisplayboard::registerHeight(int added, int maximum)
{
    layoutWidth += added;
    int seen = layoutHeight;
    // A failed exchange puts the current height into seen, so the test runs again with it. The
    // loop ends once the height is large enough or this call has raised it, and a larger height
    // set meanwhile is not lowered.
    while (seen < maximum && !layoutHeight.compare_exchange_weak(seen, maximum)) {
    }
}

// Here firstRow counts from 0 while the texts count from 1: with firstRow 0 the title reads "1&2&3
// Start list". The command is copied so that its unset board type can be filled in.
QVariant FunctionDisplayboard::staticStartListLayout(const DisplayboardCommand &given, uint boardIndex,
                                                     int firstRow)
{
    DisplayboardCommand command = given;
    command.displayboardType = crandelIfUnset(command.displayboardType);
    const uint f = uint(firstRow);
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("1");
    case LayoutQuery::NAME:
        return filled("%u&%u&%u Start list", f + 1, f + 2, f + 3);
    case LayoutQuery::SAMPLE_ROW1:
        return tr("Start list");
    case LayoutQuery::KIND:
        return tr("Static");
    case LayoutQuery::SAMPLE_ROW2:
        return filled("%u&%u&%u Num Name", f + 1, f + 2, f + 3);
    case LayoutQuery::PROGRAM_TYPES:
        return programKinds(true, false);
    case SIZE_CODE: {
        registerHeight(153, 153);
        return QVariant();
    }
    case CLEAR_CODE_1:
    case CLEAR_CODE_2:
        device().clearRectInTextUnits(command.displayboardType, 0, 24 * boardIndex, COLUMN_WIDTH, 24, 0);
        invalidateRowNames(int(boardIndex), true, true, true);
        return QVariant();
    default:
        break;
    }
    if (!isRenderCode(command.code))
        return QVariant();
    BoardDataSource *race = boardData();
    for (uint i = 0; i < 3; ++i) {
        const uint y = 24 * boardIndex + 8 * i;
        // Without a race each row counts as missing and is cleared below.
        const boost::optional<int> listed = race ? race->startListBib(firstRow + int(i)) : boost::none;
        // A list that ends inside the band clears its remaining rows, so entries shown before do
        // not stay; the loop goes on because each row is cleared by itself.
        if (!listed) {
            device().clearRectInTextUnits(command.displayboardType, 0, y, COLUMN_WIDTH, 8, 0);
            continue;
        }
        const int bib = *listed;
        // A bib of more than three digits leaves its column blank, and the name is still drawn
        // beside it.
        if (bib <= 999)
            device().drawGraphicTextInTextUnits(command.displayboardType, 0, y, OVERWRITE, 1, "%3u", uint(bib));
        else
            device().drawGraphicTextInTextUnits(command.displayboardType, 0, y, OVERWRITE, 1, "   ");
        // The row key puts the name on the band's line: y is the offset in it.
        athleteNameText(Vek3Enum::NO_DISPLAY_MODE, bib, command.run, int(3 * boardIndex + i), 1,
                        command.displayboardType, 22, 8 * i, 0, 13, 0, true, 68, OVERWRITE, nullptr, false);
    }
    // Closes the rows drawn with OVERWRITE by one call with operation 0, as the ranking layouts
    // do.
    device().drawGraphicTextInTextUnits(command.displayboardType, 0, 0, 0, 0, "");
    return QVariant();
}

namespace {

// The board type is set before the layout is called, so the layout draws for the LED board
// whatever type came with the command. The family is answered here for group 0 only, and an empty
// layout function gives an invalid QVariant.
QVariant ledWrapper(DisplayboardCommand command, uint boardIndex, const DisplayboardLayoutFunction &layout,
                    int boardType, const char *family)
{
    command.displayboardType = boardType;
    if (command.code == LayoutQuery::FAMILY && command.group == 0)
        return QString::fromLatin1(family);
    return layout ? layout(command, boardIndex) : QVariant();
}

} // namespace

QVariant FunctionDisplayboard::ledVCrandWrapper(DisplayboardCommand command, uint boardIndex,
                                                const DisplayboardLayoutFunction &layout)
{
    return ledWrapper(std::move(command), boardIndex, layout, LED_CRAND, "vCrandLED");
}

QVariant FunctionDisplayboard::ledVNixWrapper(DisplayboardCommand command, uint boardIndex,
                                              const DisplayboardLayoutFunction &layout)
{
    return ledWrapper(std::move(command), boardIndex, layout, LED_NIX, "vNix LED");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
