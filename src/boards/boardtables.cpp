// The ranking tables of the board layouts: one line per ranking position
// with rank, bib or lane, time or gap, laps behind and name, in the
// three-row, two-row and wide graphic layouts and on character boards; the
// heat table's rank cells and the two-lane result line.

#include "boards/functiondisplayboard.h"
#include "boards/boardprogram.h"

#include "boards/boardline.h"
#include "boards/othermakerlines.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint TEXT_OPERATION = 0x80;
constexpr int NAME_MODE = 8;
constexpr int NINE = 2304;

} // namespace

// Laps behind as text for the time field; the callers ask only when the number is not 0. One lap
// has its own text for the singular. On a character board the text is not translated and fills a
// nine-character column with its blanks: " -3 laps ". Two digits take the tenth byte allowed.
QString FunctionDisplayboard::lapsBehindText(int lapsBehind, bool characterBoard)
{
    if (lapsBehind == 1)
        return characterBoard ? QStringLiteral(" -1 lap  ")
                              : BoardLine::tr("FunctionDisplayboard", "-1 lap  ");
    if (characterBoard)
        return QString::fromLatin1(BoardLine::format(10, " -%1d laps ", lapsBehind));
    const QByteArray format = boardFormat("FunctionDisplayboard", "-%1d laps ");
    // The translated format must keep exactly one int conversion, as it is applied to lapsBehind
    // alone.
    return QString::fromLatin1(BoardLine::format(12, format.constData(), lapsBehind));
}

// Tells whether the program ranks by laps, so that laps behind may take the place of a time. False
// without a race or a program.
bool FunctionDisplayboard::countsLaps() const
{
    const BoardDataSource *race = boardData();
    const ProgramHold program = race ? race->program() : ProgramHold();
    return program && program->ranksLaps();
}

// Tells whether this run's lines carry a penalty before the time, which moves time and name to the
// right. Only a program that shows penalties is asked, and its run must have bit 0x2 in the table
// flags.
bool FunctionDisplayboard::hasPenaltyColumn(int run) const
{
    const BoardDataSource *race = boardData();
    const ProgramHold program =
        race && BoardProgram::of(race->programType()).showsPenalties() ? race->program() : ProgramHold();
    const boost::optional<ShowJumpingRun> jumping = program ? program->showJumpingRun(run) : boost::none;
    return jumping && (jumping->tableFlags & 0x2);
}

// One row of the three-row layout, 8 units high: rank and bib at 0, time, gap or laps at 42, name
// at 95. A penalty column takes 42 and moves the time to 73 and the name to 126. timeOnly
// refreshes a row already drawn: rank, bib and name are left as they stand, so the full form has
// to come first.
void FunctionDisplayboard::drawLapsBehind(int boardType, const boost::optional<int> &bib, int run, int line,
                                          int layoutArgument, int row, int rank, const boost::optional<qint64> &time,
                                          int lapsBehind, qint64 penalty, int penaltyPrecision, bool timeOnly,
                                          uint operation, char sign)
{
    const uint y = uint(24 * line + 8 * row);
    const int precision = boardData() ? int(boardData()->timePrecision()) : 2;
    const bool wideBib = boardType == 13 || boardType == 15;
    // Types 13 and 15 have room for four digits, the others for three. Bibs above the limit are
    // left blank, so 999 does not appear on the narrow types.
    const int bibLimit = wideBib ? 9998 : 998;
    const bool hasBib = bib && *bib <= bibLimit;
    if (!timeOnly) {
        if (rank >= 1 && rank <= 99) {
            if (hasBib)
                device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 1, "%-2.1u\xFF%4.1u", uint(rank),
                                                    uint(*bib));
            else
                device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 1, "%-2.1u\xFF   ", uint(rank));
        } else if (hasBib) {
            device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 1,
                                                wideBib ? "  \xFF%4.1u" : "  \xFF%3.1u", uint(*bib));
        } else {
            device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 1, "  \xFF   ");
        }
    }
    // The key of the row's cached name; invalidateRowNames removes names by the same formula, so
    // both must change together.
    const int rowKey = 3 * line + row;
    if (hasPenaltyColumn(run)) {
        drawTimeField(boardType, 42, y, TEXT_OPERATION, penaltyPrecision, 1, 32, penalty, 0, true);
        if (timeOnly) {
            if (time)
                drawRunningTimeGraphic(boardType, 73, y, operation, precision, 1, 48, time, 0);
            else
                device().clearRectInTextUnits(boardType, 73, y, 48, 8, operation);
            return;
        }
        if (time)
            drawTimeGraphic(boardType, 73, y, TEXT_OPERATION, precision, 1, 48, time, sign);
        else
            device().clearRectInTextUnits(boardType, 73, y, 48, 8, TEXT_OPERATION);
        athleteNameText(NAME_MODE, bib, run, rowKey, 1, boardType, 126, uint(8 * row), 165, 8, 4, true, 54,
                        operation, nullptr, false);
        return;
    }
    if (timeOnly) {
        if (time)
            drawTimeField(boardType, 42, y, operation, precision, 1, 48, time, 0);
        else
            device().clearRectInTextUnits(boardType, 42, y, 48, 8, operation);
        return;
    }
    // Laps behind replace the time only for a program that ranks laps; elsewhere a lapsBehind
    // other than 0 is passed over and the time is shown.
    if (lapsBehind != 0 && countsLaps())
        device().drawGraphicTextInTextUnits(boardType, 42, y, TEXT_OPERATION, 1, "%s",
                                            lapsBehindText(lapsBehind, false).toUtf8().constData());
    else if (time)
        drawTimeField(boardType, 42, y, TEXT_OPERATION, precision, 1, 48, time, sign);
    else
        device().clearRectInTextUnits(boardType, 42, y, 48, 8, TEXT_OPERATION);
    // The name starts at 95, in the second 90-unit column, so a line of one column has none.
    if (layoutArgument == 2)
        athleteNameText(NAME_MODE, bib, run, rowKey, 1, boardType, 95, uint(8 * row), 165, 14, 10, true, 85,
                        operation, nullptr, false);
}

// One line of a character board in nine-character columns: header at 0, time, gap or laps at 9,
// name at 18. A penalty column takes 9 and shifts the time to 18 and the name to 27. timeOnly
// leaves header and name as they are.
void FunctionDisplayboard::drawLapsBehindShort(const boost::optional<int> &bib, int run, int line, int layoutArgument,
                                               int row, int rank, const boost::optional<qint64> &time, int lapsBehind,
                                               qint64 penalty, int penaltyPrecision, bool timeOnly, char sign,
                                               int labelValue)
{
    Q_UNUSED(row)
    const int precision = boardData() ? int(boardData()->timePrecision()) : 2;
    if (!timeOnly)
        drawRankLaneHeader(bib, 0, run, nullptr, line, 0, rank, labelValue != 0, false);
    const auto timeOrBlanks = [&](int column, char s) {
        if (time)
            writeTimeField(lineAddress(line, column), time, uint(NINE), precision, s);
        else
            device().writeLine(lineAddress(line, column), "         ");
    };
    if (hasPenaltyColumn(run)) {
        // A higher precision value leaves fewer decimals, as in sampleTime, so the penalty gets at
        // most the one that 3 leaves.
        writeTimeField(lineAddress(line, 9), penalty, 1536u, penaltyPrecision > 2 ? penaltyPrecision : 3, 0, true);
        timeOrBlanks(18, 0);
        if (timeOnly)
            return;
        athleteNameText(NAME_MODE, bib, run, 3 * line, 0, 0, 27, 0, 0, 9, 5, true, 9, 0, nullptr, false);
        return;
    }
    if (timeOnly) {
        timeOrBlanks(9, 0);
        return;
    }
    if (lapsBehind != 0 && countsLaps())
        device().writeLine(lineAddress(line, 9), "%s", lapsBehindText(lapsBehind, true).toUtf8().constData());
    else
        timeOrBlanks(9, sign);
    // The name needs the columns after the second, so a two-column line ends with the time.
    if (layoutArgument > 2)
        athleteNameText(NAME_MODE, bib, run, 3 * line, 0, 0, 18, 0, 0, 18, 14, true, 18, 0, nullptr, false);
}

// One row of the two-row layout, 12 units high and in font 2. The fields stand as in
// drawLapsBehind, except that after a penalty the time is at 76 and the name at 129.
// layoutArgument counts 90-unit columns, and the name's widths follow from it. timeOnly redraws
// the time, and the penalty if there is one.
void FunctionDisplayboard::drawLapsBehindColumn(int boardType, const boost::optional<int> &bib, int run, int line,
                                                int layoutArgument, int row, int rank,
                                                const boost::optional<qint64> &time, int lapsBehind, qint64 penalty,
                                                int penaltyPrecision, bool timeOnly, uint operation, char sign)
{
    const uint y = uint(24 * line + 12 * row);
    const int precision = boardData() ? int(boardData()->timePrecision()) : 2;
    const int L = layoutArgument;
    const bool hasBib = bib && *bib < 999;
    if (!timeOnly) {
        if (rank >= 1 && rank <= 99) {
            if (hasBib)
                device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "%-2.1u\xFF%3.1u", uint(rank),
                                                    uint(*bib));
            else
                device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "%-2.1u\xFF   ", uint(rank));
        } else if (hasBib) {
            device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "  \xFF%3.1u", uint(*bib));
        } else {
            device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "  \xFF   ");
        }
    }
    const int rowKey = 3 * line + row;
    if (hasPenaltyColumn(run)) {
        drawTimeField(boardType, 42, y, TEXT_OPERATION, penaltyPrecision, 2, 32, penalty, 0, true);
        if (timeOnly) {
            if (time)
                drawRunningTimeGraphic(boardType, 76, y, operation, precision, 2, 48, time, 0);
            else
                device().clearRectInTextUnits(boardType, 76, y, 48, 12, operation);
            return;
        }
        if (time)
            drawTimeGraphic(boardType, 76, y, TEXT_OPERATION, precision, 2, 48, time, sign);
        else
            device().clearRectInTextUnits(boardType, 76, y, 48, 12, TEXT_OPERATION);
        athleteNameText(NAME_MODE, bib, run, rowKey, 2, boardType, 129, uint(12 * row), uint(90 * L - 24),
                        90 * L - 129, 90 * L - 156, true, 90 * L - 129, operation, nullptr, false);
        return;
    }
    if (timeOnly) {
        if (time)
            drawRunningTimeField(boardType, 42, y, operation, precision, 2, 48, time, 0);
        else
            device().clearRectInTextUnits(boardType, 42, y, 48, 12, operation);
        return;
    }
    if (lapsBehind != 0 && countsLaps())
        device().drawGraphicTextInTextUnits(boardType, 42, y, TEXT_OPERATION, 2, "%s",
                                            lapsBehindText(lapsBehind, false).toUtf8().constData());
    else if (time)
        drawTimeField(boardType, 42, y, TEXT_OPERATION, precision, 2, 48, time, sign);
    else
        device().clearRectInTextUnits(boardType, 42, y, 48, 12, TEXT_OPERATION);
    // With L = 2 the widths come to 85 and 58, the same that drawLaneColumn passes; from 95 the
    // name then ends at the edge of 180.
    if (L >= 2)
        athleteNameText(NAME_MODE, bib, run, rowKey, 2, boardType, 95, uint(12 * row), uint(90 * L - 24),
                        90 * L - 95, 90 * L - 122, true, 90 * L - 95, operation, nullptr, false);
}

// One line of the wide layout, 24 units high: rank at 0, bib at 56, time, gap or laps at 114, name
// from 210 to 450. The time is drawn with sign 0, so a gap has no plus. timeOnly touches only the
// 95 units of the time field.
void FunctionDisplayboard::drawRankRowWide(int boardType, const boost::optional<int> &bib, int run, int line,
                                           int rank, const boost::optional<qint64> &time, int lapsBehind,
                                           bool timeOnly, uint operation)
{
    const uint y = uint(24 * line);
    const int precision = boardData() ? int(boardData()->timePrecision()) : 2;
    if (timeOnly) {
        if (time)
            drawRunningTimeField(boardType, 114, y, operation, precision, 4, 95, time, 0);
        else
            device().clearRectInTextUnits(boardType, 114, y, 95, 24, operation);
        return;
    }
    // The rank is shown up to 999, the bib below only up to 998; outside that three dashes stand
    // in, also for rank 0 or a missing bib.
    if (rank >= 1 && rank <= 999)
        device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 4, "%-3.1ld", long(rank));
    else
        device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 4, "---");
    if (bib && *bib < 999)
        device().drawGraphicTextInTextUnits(boardType, 56, y, TEXT_OPERATION, 4, "%3.1u", uint(*bib));
    else
        device().drawGraphicTextInTextUnits(boardType, 56, y, TEXT_OPERATION, 4, "---");
    if (lapsBehind != 0 && countsLaps())
        device().drawGraphicTextInTextUnits(boardType, 114, y, TEXT_OPERATION, 4, "%s",
                                            lapsBehindText(lapsBehind, false).toUtf8().constData());
    else if (time)
        drawTimeField(boardType, 114, y, TEXT_OPERATION, precision, 4, 95, time, 0);
    else
        device().clearRectInTextUnits(boardType, 114, y, 95, 24, TEXT_OPERATION);
    athleteNameText(NAME_MODE, bib, run, 3 * line, 3, boardType, 210, 0, 390, 240, 180, true, 240, operation, nullptr,
                    false);
}

namespace {

// Draws or blanks one ranking line for drawRankLines and drawRankLinesPaged. Board type 0 takes
// the character form whatever the layout; on types 1 and 13 layout 1 means three rows, 2 two rows
// and 4 one wide line, which wide must allow. Without an entry or a ranking source the same area
// is blanked and its cached name forgotten. Other types and layouts are left untouched.
void rankLines(FunctionDisplayboard &board, BoardDataSource *rankings, int line, int row,
               const Entities::EntityPtr<Entities::Ranking> &ranking, int boardType, int layout,
               const Entities::EntityPtr<Entities::Ranking> &reference, uint operation, bool wide)
{
    if (boardType != 0 && boardType != 1 && boardType != 13)
        return;
    if (ranking && rankings) {
        qint64 gap = 0;
        qint64 penalty = 0;
        int penaltyPrecision = 0;
        int lapGap = 0;
        // The caller picks the reference the gap is measured from; the row is then drawn with sign
        // 0, so a gap stands here without a plus.
        rankings->calcGap(ranking, reference, &gap, &penalty, &penaltyPrecision, &lapGap, board.isRankingTimeInGap);
        const int rank = ranking->rank().toInt();
        const boost::optional<int> bib = int(ranking->getBibNumber());
        const int run = int(ranking->getRun());
        if (boardType == 0)
            board.drawLapsBehindShort(bib, run, line, 4, row, rank, gap, lapGap, penalty, penaltyPrecision, false, 0,
                                      0);
        else if (layout == 1)
            board.drawLapsBehind(boardType, bib, run, line, 2, row, rank, gap, lapGap, penalty, penaltyPrecision,
                                 false, operation, 0);
        else if (layout == 2)
            board.drawLapsBehindColumn(boardType, bib, run, line, 2, row, rank, gap, lapGap, penalty,
                                       penaltyPrecision, false, operation, 0);
        else if (layout == 4 && wide)
            board.drawRankRowWide(boardType, bib, run, line, rank, gap, lapGap, false, operation);
        return;
    }
    if (boardType == 0) {
        board.clearRowWide(line);
        board.invalidateRowNames(line, true, false, false);
    } else if (layout == 1) {
        board.invalidateRowNames(line, row == 0, row == 1, row == 2);
        board.device().clearRectInTextUnits(boardType, 0, uint(24 * line + 8 * row), 180, 8, operation);
    } else if (layout == 2) {
        board.invalidateRowNames(line, row == 0, row == 1, false);
        board.device().clearRectInTextUnits(boardType, 0, uint(24 * line + 12 * row), 180, 12, operation);
    } else if (layout == 4 && wide) {
        // 450 units is where the name of drawRankRowWide ends, 210 + 240.
        board.device().clearRectInTextUnits(boardType, 0, uint(24 * line), 450, 24, 0);
        board.invalidateRowNames(line, true, false, false);
    }
}

} // namespace

// One ranking line, with layout 4 drawn as a wide line.
void FunctionDisplayboard::drawRankLines(int line, int row, const Entities::EntityPtr<Entities::Ranking> &ranking,
                                         int boardType, int layout,
                                         const Entities::EntityPtr<Entities::Ranking> &reference, uint operation)
{
    rankLines(*this, rankingSource(), line, row, ranking, boardType, layout, reference, operation, true);
}

// The same without the wide line: on the graphic types layout 4 neither draws nor blanks here.
void FunctionDisplayboard::drawRankLinesPaged(int line, int row,
                                              const Entities::EntityPtr<Entities::Ranking> &ranking, int boardType,
                                              int layout, const Entities::EntityPtr<Entities::Ranking> &reference,
                                              uint operation)
{
    rankLines(*this, rankingSource(), line, row, ranking, boardType, layout, reference, operation, false);
}

// Shows a single entry with its plain time: type 0 gets the time alone, type 4 bib and time, types
// 1 and 13 a row of the two-row layout, in layout 2 only. Without an entry or a ranking source the
// same area is blanked.
void FunctionDisplayboard::drawRankEntryBlank(int line, int row, const Entities::EntityPtr<Entities::Ranking> &entry,
                                              int boardType, int layout, uint operation)
{
    BoardDataSource *rankings = rankingSource();
    const int precision = boardData() ? int(boardData()->timePrecision()) : 2;
    if (entry && rankings) {
        qint64 gap = 0;
        qint64 penalty = 0;
        int penaltyPrecision = 0;
        int lapGap = 0;
        // No reference is given and gap mode is off, whatever isRankingTimeInGap says, so the
        // value in gap is drawn as a time.
        rankings->calcGap(entry, Entities::EntityPtr<Entities::Ranking>(), &gap, &penalty, &penaltyPrecision, &lapGap,
                          false);
        // For the two-row form, rank 1 and a lap gap of 0 are passed as fixed values, so the row
        // reads as a first place with a time.
        if (boardType == 0)
            writeTimeField(lineAddress(line, 0), gap, uint(NINE), precision, 0);
        else if (boardType == 4)
            otherMakerLines().writeBoardType4TimeLine(line, int(entry->getBibNumber()), gap, 1, 'D', 7);
        else if ((boardType == 1 || boardType == 13) && layout == 2)
            drawLapsBehindColumn(boardType, int(entry->getBibNumber()), int(entry->getRun()), line, 2, row, 1, gap, 0,
                                 penalty, penaltyPrecision, false, operation, 0);
        return;
    }
    if (boardType == 0) {
        clearRowShort(line);
    } else if (boardType == 4) {
        otherMakerLines().writeBoardType4LineLetter(line);
    } else if ((boardType == 1 || boardType == 13) && layout == 2) {
        invalidateRowNames(line, row == 0, row == 1, false);
        device().clearRectInTextUnits(boardType, 0, uint(24 * line + 12 * row), 180, 12, operation);
    }
}

namespace {

// The offset and least time kind of a heat-table gap; none: the gap is too
// wide to show.
bool gapPlacement(qint64 d, int precision, int *offset, int *kind)
{
    if (d > 1800000000LL)
        return false;
    // The bands are tested from the widest down. A longer gap starts further right and is written
    // with fewer decimals, and qMax keeps it from being finer than the race's precision. With
    // precision 2, 4000000 gives offset 13 and kind 2, 30000000 gives 22 and 3. 180000000 itself
    // still belongs to the band at 22.
    if (d > 180000000LL)
        *offset = 31, *kind = 5;
    else if (d >= 30000000LL)
        *offset = 22, *kind = qMax(precision, 3);
    else if (d >= 3000000LL)
        *offset = 13, *kind = qMax(precision, 2);
    else if (d >= 500000LL)
        *offset = 8, *kind = qMax(precision, 1);
    else
        *offset = 0, *kind = precision;
    return true;
}

} // namespace

// One heat line in the upper 12 units of a board line, on board type 1: rank or lap at 0, then bib
// or lane from 40. The header form adds the gap in the right half; the table form puts it into the
// cell from 40 instead of bib or lane. A lap row or an unranked one has no gap.
static void drawHeatRow(FunctionDisplayboard &board, BoardDataSource *race, BoardDataSource *rankings, int line,
                        const Entities::EntityPtr<Entities::Ranking> &row,
                        const Entities::EntityPtr<Entities::Ranking> &reference, bool lapRow, int lap, uint operation,
                        bool table)
{
    const uint y = uint(24 * line);
    const int boardType = 1;
    const int precision = race ? int(race->timePrecision()) : 2;
    const bool onlySeconds = race && race->isOnlySeconds();
    const int rank = Entities::rankOf(row);
    // The right half is cleared first in the header form, so a row that gets no gap does not keep
    // an earlier one.
    if (!table)
        board.device().clearRectInTextUnits(boardType, 90, y, 90, 12, operation);
    const QByteArray R = BoardLine::trLatin1("Rank", "R");
    if (lapRow)
        board.device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "%s\xFF%3.1u",
                                                  BoardLine::trLatin1("Lap", "L").constData(), uint(lap));
    else if (row && rank > 0)
        board.device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "%s\xFF%3.1u", R.constData(),
                                                  uint(rank));
    else
        board.device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, 2, "%s\xFF   ", R.constData());
    bool gapDrawn = false;
    if (!lapRow && row && rank > 0) {
        const Entities::EntityPtr<Entities::Ranking> compared = reference ? reference : row;
        if (rankings) {
            qint64 gap = 0;
            qint64 penalty = 0;
            int penaltyPrecision = 0;
            int lapGap = 0;
            rankings->calcGap(row, compared, &gap, &penalty, &penaltyPrecision, &lapGap, true);
            // With laps in between, a difference of times says nothing, so such a row is shown
            // with gap 0.
            if (board.countsLaps() && lapGap != 0)
                gap = 0;
            if (!table) {
                board.drawTimeGraphic(boardType, 100, y, TEXT_OPERATION, precision, 2, 0, gap, rank == 1 ? 0 : '+',
                                      onlySeconds);
            } else {
                int offset = 0;
                int kind = precision;
                // A gap too wide for the cell leaves gapDrawn false, and the bib or lane fills the
                // cell after all.
                if (gapPlacement(gap, precision, &offset, &kind)) {
                    // The gap's left edge moves with its size, at 10 plus the offset, so the cell
                    // is cleared of what a bib or a differently placed gap left there.
                    board.device().clearRectInTextUnits(boardType, 40, y, 50, 12, TEXT_OPERATION);
                    const char sign = row == reference && gap != 0 ? '-' : '+';
                    board.drawTimeGraphic(boardType, uint(10 + offset), y, operation | 3u, kind, 2, 0, gap, sign,
                                          onlySeconds);
                    gapDrawn = true;
                }
            }
        } else if (!table) {
            board.device().clearRectInTextUnits(boardType, 90, y, 90, 12, TEXT_OPERATION);
        }
    }
    if (gapDrawn)
        return;
    const bool swimming = race && BoardProgram::of(race->programType()).showsLanes();
    const boost::optional<int> bib = row ? boost::optional<int>(int(row->getBibNumber())) : boost::none;
    const boost::optional<int> value = swimming ? board.laneOfBib(bib, row ? int(row->getRun()) : 0) : bib;
    const QByteArray label = swimming ? BoardLine::trLatin1("Lane", "L") : BoardLine::trLatin1("Number", "N");
    // A missing bib or lane is printed as 0.
    board.device().drawGraphicTextInTextUnits(boardType, 40, y, TEXT_OPERATION, 2, "%s\xFF%5.1u\xFF", label.constData(),
                                              uint(value.value_or(0)));
}

// The heat line with bib or lane and, beside it in the right half, the gap.
void FunctionDisplayboard::drawRankLaneNumberHeader(int line, const Entities::EntityPtr<Entities::Ranking> &row,
                                                    const Entities::EntityPtr<Entities::Ranking> &reference,
                                                    bool lapRow, int lap, uint operation)
{
    drawHeatRow(*this, boardData(), rankingSource(), line, row, reference, lapRow, lap, operation, false);
}

// The heat line with the gap in place of the bib or lane whenever it fits.
void FunctionDisplayboard::drawRankLaneNumberTable(int line, const Entities::EntityPtr<Entities::Ranking> &row,
                                                   const Entities::EntityPtr<Entities::Ranking> &reference,
                                                   bool lapRow, int lap, uint operation)
{
    drawHeatRow(*this, boardData(), rankingSource(), line, row, reference, lapRow, lap, operation, true);
}

// Result of a two-lane run on an 18-character line. With both times the faster lane's column names
// the winner and the other gets the difference with a plus; equal times give one text for both.
// With one time or none, each column gets its own time as it is. Red 3000000 and blue 3150000 put
// 150000 into blue's column.
void FunctionDisplayboard::drawTwoLaneResult(int line, const boost::optional<qint64> &redTime,
                                             const boost::optional<qint64> &blueTime)
{
    BoardDataSource *race = boardData();
    const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
    // The columns follow the track flag, not the colour: red is on the left unless the flag is
    // QPISTA_R.
    const bool swapped = dual && dual->currentTrackFlag() == uint(Vek3Enum::QPISTA_R);
    const int redColumn = swapped ? 9 : 0;
    const int blueColumn = swapped ? 0 : 9;
    const boost::optional<bool> onlySeconds = race && race->isOnlySeconds();
    if (redTime && blueTime) {
        boost::optional<qint64> gap;
        const int order = DateTime::compareOptionalTicks(redTime, blueTime, &gap);
        const qint64 difference = gap.value_or(0);
        if (order == 0) {
            device().writeLine(lineAddress(line, 0), "                  ");
            device().writeLine(lineAddress(line, 4), "%s",
                               BoardLine::tr("FunctionDisplayboard", "SAMETIME").toUtf8().constData());
            return;
        }
        const int winner = order < 0 ? redColumn : blueColumn;
        const int loser = order < 0 ? blueColumn : redColumn;
        device().writeLine(lineAddress(line, winner), "%s",
                           BoardLine::tr("FunctionDisplayboard", " Winner  ").toUtf8().constData());
        writeTimeField(lineAddress(line, loser), qAbs(difference), uint(NINE),
                       race ? int(race->timePrecision()) : 2, '+', onlySeconds);
        return;
    }
    const int precision = race ? int(race->timePrecision()) : 2;
    writeTimeField(lineAddress(line, redColumn), redTime, uint(NINE), precision, 0);
    writeTimeField(lineAddress(line, blueColumn), blueTime, uint(NINE), precision, 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
