// Ranking layouts: the members drawing them, the ids they are bound to, and
// what they share.

#include "boards/availabledisplayboards.h"

#include "boards/boardline.h"
#include "boards/rankinglayouts.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace RankingLayouts {

// Looks the text up under the fixed context "AvailableDisplayboards", so a changed source string
// also needs a changed translation entry.
QString text(const char *source)
{
    return BoardLine::tr("AvailableDisplayboards", source);
}

// A missing group stays missing and does not become group 0, which would be a group of its own.
boost::optional<int> groupOf(const DisplayboardCommand &command)
{
    return command.groupIndex ? boost::optional<int>(int(*command.groupIndex)) : boost::none;
}

// Bib 0 counts as no bib, the same rule as in drawBibOrLaneCell.
bool hasBib(const DisplayboardCommand &command)
{
    return command.bibNumber && *command.bibNumber != 0;
}

// False without a race or without a program, so layouts fall back to comparing times. The program
// is kept in a local so that the test and the question concern the same one.
bool lapsMode(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    const ProgramHold program = race ? race->program() : ProgramHold();
    return program && program->takesLastLaps();
}

// With the compared row at lap 10 and the own row at lap 8 the result is 2; it is negative when
// the own row is ahead. 0 can mean level, a missing row or a program that does not go by laps.
int lapsBehind(const AvailableDisplayboards &board, const FunctionDisplayboard::RankingPtr &own,
               const FunctionDisplayboard::RankingPtr &compared)
{
    if (!own || !compared || !lapsMode(board))
        return 0;
    return int(compared->getLap() - own->getLap());
}

QString sample(const AvailableDisplayboards &board, int width, bool digitsOnly)
{
    return FunctionDisplayboard::sampleTime(width, precisionOf(board), digitsOnly);
}

// Both arguments of registerHeight get the same value. With 33 and 43 it is 43 for a board with a
// penalty column in this run and 33 for the others.
void registerHeightOf(AvailableDisplayboards &board, int height, int jumpingHeight, int run)
{
    const int value = board.hasPenaltyColumn(run) ? jumpingHeight : height;
    board.registerHeight(value, value);
}

} // namespace RankingLayouts

using namespace RankingLayouts;

// Binds each layout id to the member that draws it. The ids are not in numeric order, so don't
// search the list as if it were sorted, and give a new layout an id that is not yet used here.
std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::rankingLayouts()
{
    return {
        {36, &AvailableDisplayboards::crandelWideGapLayout},
        {94, &AvailableDisplayboards::crandelGapLayout},
        {101, &AvailableDisplayboards::nixelGapLayout},
        {64, &AvailableDisplayboards::crandelRollingRankFrom1st2Layout},
        {65, &AvailableDisplayboards::crandelRollingRankFrom3rd2Layout},
        {66, &AvailableDisplayboards::crandelRollingRankFrom5th2Layout},
        {67, &AvailableDisplayboards::crandelRollingRankFrom1st3Layout},
        {68, &AvailableDisplayboards::crandelRollingRankFrom4th3Layout},
        {69, &AvailableDisplayboards::nixelRollingRankFrom1stLayout},
        {70, &AvailableDisplayboards::nixelRollingRankFrom2ndLayout},
        {71, &AvailableDisplayboards::nixelRollingRankFrom3rdLayout},
        {72, &AvailableDisplayboards::crandelTimePreviousNextLayout},
        {73, &AvailableDisplayboards::nixelPreviousInRankLayout},
        {74, &AvailableDisplayboards::nixelNextInRankLayout},
        {75, &AvailableDisplayboards::nixelRankNumberTimeNameLayout},
        {91, &AvailableDisplayboards::crandelTimeToBeatLayout},
        {92, &AvailableDisplayboards::crandelNextToBeatLayout},
        {97, &AvailableDisplayboards::crandelRankNumberTimeNameBigLayout},
        {98, &AvailableDisplayboards::crandelNextToBeatBigLayout},
        {102, &AvailableDisplayboards::crandelTimeAndLastArrivedLayout},
        {231, &AvailableDisplayboards::nixelPositionRankNameLayout},
        {232, &AvailableDisplayboards::nixelRollingRankNameLayout},
        {233, &AvailableDisplayboards::nixelPositionRankLayout},
        {234, &AvailableDisplayboards::nixelRollingRankLayout},
        {235, &AvailableDisplayboards::nixelLastArrivedNameLayout},
        {236, &AvailableDisplayboards::nixelLastArrivedLayout},
    };
}

namespace {

// What sets one gap layout apart from another. It is filled by position in the three members at
// the end, so a new field belongs at the end or those lists must change with it.
struct GapLayout
{
    // Handed on to the gap field, which does the drawing.
    int widthKind;
    const char *elements;
    const char *name;
    int sampleWidth;
    const char *sample2;
    // Off means that the layout neither counts as a time-to-beat board nor registers a height;
    // both commands then return without effect.
    bool registers;
};

} // namespace

// The gap layouts hand every command to the gap field, queries too, and
// then answer.
static QVariant gapLayout(AvailableDisplayboards &board, const DisplayboardCommand &command, uint boardIndex,
                          int boardType, const GapLayout &layout)
{
    // Runs before the switch because show commands are handled here and then end in the default
    // branch. The result is dropped, so queries get their answer from the switch alone.
    board.dualLaneLayouts(command, boardIndex, boardType, layout.widthKind);
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return boardType == CHARACTER_BOARD ? QStringLiteral("Nixel") : QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QString::fromLatin1(layout.elements);
    case LayoutQuery::NAME:
        return text(layout.name);
    case LayoutQuery::SAMPLE_ROW1:
        return sample(board, layout.sampleWidth, false);
    case LayoutQuery::KIND:
        return QStringLiteral("Dynamic");
    case LayoutQuery::SAMPLE_ROW2:
        return text(layout.sample2);
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{0, 1, 2, 8};
    // Counts this board among those showing the time to beat, once for every REGISTER_SPLIT it
    // receives.
    case DisplayboardCommand::REGISTER_SPLIT:
        if (layout.registers)
            board.countTimeToBeatBoard();
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT:
        if (layout.registers)
            board.registerHeight(25, 25);
        return QVariant();
    default:
        return QVariant();
    }
}

// Differs from crandelGapLayout in the width kind and in a sample time of width 27 instead of 13.
// Both take the board type from the command.
QVariant AvailableDisplayboards::crandelWideGapLayout(DisplayboardCommand command, uint boardIndex)
{
    return gapLayout(*this, command, boardIndex, graphicBoardType(command),
                     {2, "2", "Graphic Gap", 27, "(Graphic Gap)", true});
}

QVariant AvailableDisplayboards::crandelGapLayout(DisplayboardCommand command, uint boardIndex)
{
    return gapLayout(*this, command, boardIndex, graphicBoardType(command),
                     {1, "1", "Graphic Gap", 13, "Graphic Gap", true});
}

// The board type is fixed here, which also makes the FAMILY query answer "Nixel". The last value
// keeps this layout out of the height and time-to-beat registration.
QVariant AvailableDisplayboards::nixelGapLayout(DisplayboardCommand command, uint boardIndex)
{
    return gapLayout(*this, command, boardIndex, CHARACTER_BOARD, {1, "1", "Gap", 9, "(Graphic Gap)", false});
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
