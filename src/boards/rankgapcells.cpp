// The rank, number and gap cells of the graphic ranking entries: a letter,
// the board's blank digit 0xFF and the right-aligned value, on one line of
// font 2.

#include "boards/functiondisplayboard.h"
#include "boards/boardprogram.h"

#include "entities/ranking.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Left edges of the three cells in text units. The rank cell has to end before 40 and the number
// cell before the gap, or neighbours overwrite each other.
constexpr uint RANK_X = 0;
constexpr uint NUMBER_X = 40;
constexpr uint GAP_X = 100;
constexpr uint FONT = 2;
// Passed to the clears below in place of the caller's drawing mode.
constexpr uint HOLD = 128;
// The largest number the rank cell shows as a lap; anything above leaves its digits blank.
constexpr int LAP_LIMIT = 61440;
// The board's blank digit.
QChar blankDigit()
{
    return QChar(0xFF);
}

void drawCell(FunctionDisplayboard &board, int boardType, uint x, uint y, uint mode, const QString &text)
{
    // The text goes in as an argument of "%s", so a percent sign in a translated label is not
    // taken for a format.
    board.device().drawGraphicTextInTextUnits(boardType, x, y, mode, FONT, "%s", text.toUtf8().constData());
}

// Compares bib and run instead of pointers, since the same entry may come as two objects. Two
// missing rows do not count as the same.
bool sameRow(const FunctionDisplayboard::RankingPtr &a, const FunctionDisplayboard::RankingPtr &b)
{
    return a && b && a->getBibNumber() == b->getBibNumber() && a->getRun() == b->getRun();
}

} // namespace

// Draws a lap for kind 1, a rank for kind 0, and otherwise "R" with three blanks. The blanks keep
// the cell's width and so cover the digits shown before. Rank 7 becomes "  7" after the blank
// digit.
void FunctionDisplayboard::drawRankCell(int boardType, uint y, uint mode, int kind, int number, const char *context,
                                        uint x)
{
    QString text;
    if (kind == 1 && number >= 1 && number <= LAP_LIMIT)
        text = QCoreApplication::translate(context, "L", "Lap") + blankDigit() + QString::asprintf("%3.1u", uint(number));
    else if (kind == 0 && number != 0)
        text = QCoreApplication::translate(context, "R", "Rank") + blankDigit()
            + QString::asprintf("%3.1u", uint(number));
    else
        text = QCoreApplication::translate(context, "R", "Rank") + blankDigit() + QStringLiteral("   ");
    drawCell(*this, boardType, RANK_X + x, y, mode, text);
}

// Digits are padded to five places, so 42 gives three blanks and "42". A missing value gives five
// blanks for the same width.
void FunctionDisplayboard::drawNumberCell(int boardType, uint y, uint mode, const QString &label,
                                          const boost::optional<int> &value)
{
    const QString digits = value ? QString::asprintf("%5.1u", uint(*value)) : QStringLiteral("     ");
    drawCell(*this, boardType, NUMBER_X, y, mode, label + blankDigit() + digits + blankDigit());
}

void FunctionDisplayboard::drawBibOrLaneCell(int boardType, uint y, uint mode, const boost::optional<int> &bib,
                                             int run, const char *context)
{
    if (BoardProgram::of(programKind()).showsLanes()) {
        drawNumberCell(boardType, y, mode, QCoreApplication::translate(context, "L", "Lane"), laneOfBib(bib, run));
        return;
    }
    // Bib 0 stands for no bib and is shown as blanks, not as the digit 0.
    const boost::optional<int> shown = bib && *bib != 0 ? bib : boost::none;
    drawNumberCell(boardType, y, mode, QCoreApplication::translate(context, "N", "Number"), shown);
}

// Gives the time behind the leader, or for the leader itself the time against the row to beat.
// With net times of 6000 for the leader and 6125 for the second, the second gets 125 and the
// leader, with the second as toBeat, gets -125. None means that there is nothing to compare.
boost::optional<qint64> FunctionDisplayboard::rankingGap(const RankingPtr &own, const RankingPtr &leader,
                                                         const RankingPtr &toBeat) const
{
    if (!own || !leader)
        return boost::none;
    if (!sameRow(own, leader))
        return own->getNetTime() - leader->getNetTime();
    if (!toBeat)
        return boost::none;
    // A leader counted in laps is not compared by time with a lapped row.
    if (countsLaps() && toBeat->getLap() != 0)
        return qint64(0);
    return own->getNetTime() - toBeat->getNetTime();
}

void FunctionDisplayboard::drawRankNumberGapCells(int boardType, const boost::optional<int> &bib, int run,
                                                  uint boardIndex, int kind, int number, const RankingPtr &own,
                                                  const RankingPtr &leader, const RankingPtr &toBeat, uint mode)
{
    // Each board takes a band of 24 text units, so board 2 starts at 48.
    const uint y = 24 * boardIndex;
    drawRankCell(boardType, y, mode, kind, number, "FunctionDisplayboard");
    drawBibOrLaneCell(boardType, y, mode, bib, run, "FunctionDisplayboard");
    const boost::optional<qint64> gap = kind == 0 && number != 0 ? rankingGap(own, leader, toBeat) : boost::none;
    if (!gap) {
        // Without a gap the old one must be wiped. The area starts at 90, ten units left of the
        // gap's own edge.
        device().clearRectInTextUnits(boardType, 90, y, 90, 12, HOLD);
        return;
    }
    const BoardDataSource *race = boardData();
    const int precision = race ? int(race->timePrecision()) : 2;
    // The leader's gap to the row to beat is its lead: no plus sign.
    const char sign = number == 1 ? signOf(*gap) : '+';
    // The amount goes in without its sign, which is passed separately as a character.
    drawTimeGraphic(boardType, GAP_X, y, mode, precision, FONT, 0, qAbs(*gap), sign);
}

// The narrow variant: the gap takes the place of the bib or lane instead of standing beside it.
// Rank 1 has no gap here, so the leader keeps its number.
void FunctionDisplayboard::drawRankLaneNumberTable(int boardType, const boost::optional<int> &bib, int run,
                                                   uint boardIndex, int kind, int number, const RankingPtr &own,
                                                   const RankingPtr &leader, const RankingPtr &toBeat, uint mode)
{
    const uint y = 24 * boardIndex;
    drawRankCell(boardType, y, mode, kind, number, "FunctionDisplayboard");
    const boost::optional<qint64> gap =
        kind == 0 && number > 1 ? rankingGap(own, leader, toBeat) : boost::none;
    if (!gap) {
        drawBibOrLaneCell(boardType, y, mode, bib, run, "FunctionDisplayboard");
        return;
    }
    const BoardDataSource *race = boardData();
    const int precision = race ? int(race->timePrecision()) : 2;
    // The number cell and the gap share this place, so the number is cleared before the gap is
    // drawn over it. Rank 1 never gets here, hence the fixed plus sign.
    device().clearRectInTextUnits(boardType, NUMBER_X, y, 50, 12, HOLD);
    drawTimeGraphic(boardType, NUMBER_X, y, mode, precision, FONT, 50, qAbs(*gap), '+');
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
