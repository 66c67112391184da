// The rider and horse name layouts of show jumping.

#include "boards/showjumpinglayouts.h"
#include "boards/boardprogram.h"

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "entities/ranking.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ShowJumping;
using AthleteGraphic::boardTypeOf;
using AthleteGraphic::text;

namespace {

// Rank and number texts beside the horse: a translated letter, then the
// blank digit and the rank.
void drawHorseRankCell(AvailableDisplayboards &board, int boardType, uint x, uint y, uint operation, const QString &letter,
                  int rank)
{
    // The width of 3 pads the rank with blanks on the left, so rank 7 takes as much room as rank
    // 107. The \xFF is a raw byte and not valid UTF-8, so it belongs in the format string and not
    // in the QString. A hex digit placed directly behind it would be read as part of the escape.
    board.device().drawGraphicTextInTextUnits(boardType, x, y, operation, 2, "%s\xFF%3.1u", letter.toUtf8().constData(),
                                              uint(rank));
}

} // namespace

// Draws one name line of a band by filling in the long argument list of athleteNameText. The
// caller's bib decides whose name appears: the rider's own, or the one horseBib derives. The run
// and the display mode come from the command in both cases.
void AvailableDisplayboards::drawShowJumpingName(const DisplayboardCommand &command, const boost::optional<int> &bib,
                                                 int boardType, uint boardIndex, int line, uint font, uint x,
                                                 uint x2, int width, int width2, uint operation)
{
    athleteNameText(command.displayMode, bib, command.run, int(3 * boardIndex) + line, font, boardType, x,
                    uint(12 * line), x2, width, width2, true, width, operation, nullptr, false);
}

// Handles what the Crandel name layouts have in common. A return of true means that the command is
// finished and the caller must return *answer at once; false means that the caller has names to
// draw. *answer is reset first, so it is an empty value unless a sample was asked for.
bool AvailableDisplayboards::riderHorseCommand(const DisplayboardCommand &command, uint boardIndex, int boardType,
                                               uint clearWidth, const QVariant &sample1, const QVariant &sample2,
                                               QVariant *answer)
{
    *answer = QVariant();
    if (command.group != 0)
        return true;
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        *answer = sample1;
        return true;
    case LayoutQuery::SAMPLE_ROW2:
        *answer = sample2;
        return true;
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(90, 90);
        return true;
    // A clear empties the pages, the band and the remembered row names together. The names are
    // invalidated because the rectangle has just removed them from the board.
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        device().clearRectInTextUnits(boardType, 0, 24 * boardIndex, clearWidth, 24, 0);
        invalidateRowNames(int(boardIndex), true, true, false);
        return true;
    // The codes for which the names are drawn. Starting and stopping the running time count among
    // them, since these layouts file no running-time page of their own and just draw the names
    // again.
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        return false;
    default:
        return true;
    }
}

// Gives a rank only for a SHOW_TIME command with a bib other than 0. The layouts use the unset
// result to choose between a horse name with a rank cell and one without.
boost::optional<int> AvailableDisplayboards::showJumpingRank(const DisplayboardCommand &command)
{
    if (command.code != DisplayboardCommand::SHOW_TIME || !command.bibNumber || *command.bibNumber == 0)
        return boost::none;
    // The kind starts at -1 so that a lookup which does not set it cannot pass for kind 0, the one
    // kind accepted below. A rank of 0 counts as no rank.
    int kind = -1;
    const int rank = resolveRankAndRows(int(*command.bibNumber), command.logicalChannel, command.run,
                                        command.groupIndex, &kind, nullptr, nullptr, nullptr, nullptr);
    return kind == 0 && rank != 0 ? boost::optional<int>(rank) : boost::none;
}

QVariant AvailableDisplayboards::crandelNumberRiderHorseLayout(DisplayboardCommand command, uint boardIndex)
{
    const int type = boardTypeOf(command);
    QVariant answer;
    if (riderHorseCommand(command, boardIndex, type, 180, text("Horse Name            Rank"),
                          text("Number Rider Name"), &answer))
        return answer;
    const uint y = 24 * boardIndex;
    const boost::optional<int> rank = showJumpingRank(command);
    drawShowJumpingBib(type, boardIndex, command);
    // With a rank the horse name stops at 46 + 84 = 130, which leaves the 40 units from 140 to the
    // band's end at 180 for the rank cell. The cell is cleared before the new rank is drawn into
    // it.
    if (rank) {
        drawShowJumpingName(command, horseBib(command), type, boardIndex, 0, 2, 46, 0, 84, 0, HOLD);
        device().clearRectInTextUnits(type, 140, y, 40, 12, HOLD);
        drawHorseRankCell(*this, type, 140, y, HOLD, text("Rn", "Ranking"), *rank);
    } else {
        // Even without a rank the name stays at 84 units while rankings are enabled, so the rank
        // cell's place is not written over. With rankings off, or no source at all, it runs to the
        // end of the band: 46 + 134 = 180.
        BoardDataSource *rankings = rankingSource();
        const int width = rankings && rankings->isRankingEnabled() ? 84 : 134;
        drawShowJumpingName(command, horseBib(command), type, boardIndex, 0, 2, 46, 0, width, 0, HOLD);
    }
    // The rider goes into the lower line under the rider's own bib. It is drawn last in both
    // cases, so this is the draw that passes 0 while the ones before it pass HOLD.
    drawShowJumpingName(command, AthleteGraphic::bibOf(command), type, boardIndex, 1, 2, 46, 154, 134, 104, 0);
    return QVariant();
}

QVariant AvailableDisplayboards::crandelRiderHorseRankLayout(DisplayboardCommand command, uint boardIndex)
{
    // This layout draws on the board type the command names, unset included.
    const int type = command.displayboardType;
    QVariant answer;
    if (riderHorseCommand(command, boardIndex, type, 180, text("Rider Name"), text("Horse Name Rank"), &answer))
        return answer;
    const uint y = 24 * boardIndex;
    const boost::optional<int> rank = showJumpingRank(command);
    drawShowJumpingName(command, AthleteGraphic::bibOf(command), type, boardIndex, 0, 2, 0, 154, 180, 150, HOLD);
    // Here the horse is in the lower line and the rank beside it, so which draw comes last depends
    // on the rank. With one, the name passes HOLD and the rank cell 0; without one, the name
    // itself passes 0.
    if (rank) {
        drawShowJumpingName(command, horseBib(command), type, boardIndex, 1, 2, 0, 0, 130, 0, HOLD);
        device().clearRectInTextUnits(type, 140, y + 12, 40, 24, HOLD);
        drawHorseRankCell(*this, type, 140, y + 12, 0, text("R", "Rank"), *rank);
    } else {
        BoardDataSource *rankings = rankingSource();
        // The same choice as for the rank case: 130 units keep clear of the rank cell at 140, and
        // 180 use the whole band.
        const int width = rankings && rankings->isRankingEnabled() ? 130 : 180;
        drawShowJumpingName(command, horseBib(command), type, boardIndex, 1, 2, 0, 0, width, 0, 0);
    }
    return QVariant();
}

// The narrow variant: rider above, horse below, both 90 units wide, and a clear command empties 90
// units instead of 180. It has no rank cell, so the rank is not looked up.
QVariant AvailableDisplayboards::crandelRiderHorseNameLayout(DisplayboardCommand command, uint boardIndex)
{
    const int type = boardTypeOf(command);
    QVariant answer;
    if (riderHorseCommand(command, boardIndex, type, 90, text("Rider Name"), text("Horse Name"), &answer))
        return answer;
    drawShowJumpingName(command, AthleteGraphic::bibOf(command), type, boardIndex, 0, 2, 0, 64, 90, 60, HOLD);
    drawShowJumpingName(command, horseBib(command), type, boardIndex, 1, 2, 0, 64, 90, 60, 0);
    return QVariant();
}

QVariant AvailableDisplayboards::crandelRiderNameLayout(DisplayboardCommand command, uint boardIndex)
{
    const int type = boardTypeOf(command);
    // The program decides the wording of the sample only. The name drawn below is that of the
    // command's bib whichever text is chosen.
    const QString name = BoardProgram::of(AthleteGraphic::programOf(*this)).showsPenalties() ? text("Rider Name")
                                                                                      : text("Athlete Name");
    QVariant answer;
    if (riderHorseCommand(command, boardIndex, type, 180, name, QString(), &answer))
        return answer;
    drawShowJumpingName(command, AthleteGraphic::bibOf(command), type, boardIndex, 0, 3, 0, 0, 180, 0, 0);
    return QVariant();
}

QVariant AvailableDisplayboards::crandelHorseNameLayout(DisplayboardCommand command, uint boardIndex)
{
    const int type = boardTypeOf(command);
    QVariant answer;
    if (riderHorseCommand(command, boardIndex, type, 180, text("Horse Name"), QString(), &answer))
        return answer;
    // A command without a bib passes an unset horse bib on to the name drawing.
    drawShowJumpingName(command, horseBib(command), type, boardIndex, 0, 3, 0, 0, 180, 0, 0);
    return QVariant();
}

// The character-line counterpart of the horse name. It has its own switch because a clear works on
// a text row rather than a rectangle, and because a stop command must leave the name as it is,
// where riderHorseCommand would have it drawn again.
QVariant AvailableDisplayboards::nixelHorseNameLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Name");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(23, 23);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowLong(int(boardIndex));
        invalidateRowNames(int(boardIndex), true, false, false);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME:
        // Board type 0 and a width of 18 are used for the character line, in place of the graphic
        // bands' type and their widths in text units.
        drawShowJumpingName(command, horseBib(command), 0, boardIndex, 0, 1, 0, 0, 18, 0, 0);
        return QVariant();
    default:
        return QVariant();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
