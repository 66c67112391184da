// The running-time pages of the ALGE, OSM6 and ARES boards and of the
// two-lane layouts, whose two tracks each run under their own gate.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"

#include "boards/boardline.h"
#include "boards/othermakerlines.h"
#include "boards/runningtimepage.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RunningTimePage;

namespace {

constexpr uint RED = Vek3Enum::QPISTA_R;
constexpr uint BLUE = Vek3Enum::QPISTA_B;
// The gates of the red and the blue track.
constexpr std::array<uint, 2> TRACK_GATES{{FLAG_1 | TIMER_0, FLAG_2 | TIMER_10}};

} // namespace

// '2' with a decimal, '1' without; pages 18 and 21 replace it by 'A' once the time stands, while
// 19 and 20 keep it.
char AvailableDisplayboards::algeLetter() const
{
    return isRunningTimeWithDecimal ? '2' : '1';
}

void AvailableDisplayboards::runningTimePage18(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_2 | TIMER_10))
        return;
    const Time t = timeOf(*this, boardIndex);
    otherMakerLines().writeBoardType4TimeLine(0, boardState(boardIndex).bib, t.time, 0, t.running ? algeLetter() : 'A',
                                              7);
}

void AvailableDisplayboards::runningTimePage19(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    otherMakerLines().writeBoardType4TimeLine(0, boardState(boardIndex).bib, t.time, 0, algeLetter(), 7);
}

void AvailableDisplayboards::runningTimePage20(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    otherMakerLines().writeBoardType4ValueLine(uint(boardState(boardIndex).bib), t.time, t.extra, algeLetter());
}

void AvailableDisplayboards::runningTimePage21(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    const BoardDataSource *race = boardData();
    otherMakerLines().writeBoardType4TwoTimeLine(uint(boardState(boardIndex).bib), t.time, t.extra,
                                                 t.running ? algeLetter() : 'A', 0, race->programType());
}

void AvailableDisplayboards::runningTimePage22(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1 | FIRST_FREE_ROW))
        return;
    otherMakerLines().writeBoardType4ShortTimeLine(int(boardIndex), timeOf(*this, boardIndex).time,
                                                   isRunningTimeWithDecimal);
}

void AvailableDisplayboards::runningTimePage23(uint boardIndex)
{
    // The race is needed before the gate here, since its program type decides which gate applies.
    BoardDataSource *race = boardData();
    if (!race)
        return;
    const int kind = race->programType();
    if (!gateOpen(*this, boardIndex, isTwoLane(kind) ? GROUP_FLAG : FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    const BoardState state = boardState(boardIndex);
    // Programs that show no lanes end here with bib, run and time on the line of this board; the
    // rest need a second gate, FIRST_FREE_ROW, on top of the first.
    if (!BoardProgram::of(kind).showsLanes()) {
        OtherMakerLines::NumberRankingEntry entry;
        entry.bib = state.bib;
        entry.run = state.run;
        entry.time = t.time;
        entry.line = int(boardIndex);
        otherMakerLines().writeBoardType4NumberRanking(entry, state.displayMode);
        return;
    }
    if (!gateOpen(*this, boardIndex, FIRST_FREE_ROW))
        return;
    // Whole seconds win over the decimal setting: a race timed to the second gets 5 even when
    // isRunningTimeWithDecimal is set.
    const uint precision = race->timePrecision() == Vek3Enum::TIME_PRECISION_SEC ? 5
                           : isRunningTimeWithDecimal                          ? 3
                                                                               : 4;
    const QByteArray time = BoardLine::timeText(t.time, precision | visualizationMode | 768, race->isOnlySeconds(), 8);
    BoardDataSource *rankings = rankingSource();
    // The number is that of the row after the ranking: 3 rows give 4, and no ranking source gives
    // 1. The line has room for one digit, so 9 rows give 10 % 10 = 0.
    const uint lane = uint(rankings ? rankings->rankingRowCount() : 0) + 1;
    otherMakerLines().writeBoardType4Line(int(boardIndex),
                                          BoardLine::format(12, "%01u   %s", lane % 10, time.constData()));
}

void AvailableDisplayboards::runningTimePage34(uint boardIndex)
{
    // Row 2 makes twoLaneTrackOutput draw at x 45 in font 2, 12 units down; row 1, as in page 37,
    // draws at x 0 in font 4. Both hold for graphic boards; a board of type 0 ignores the row.
    referenceTimePage(boardIndex, 2);
}

void AvailableDisplayboards::runningTimePage37(uint boardIndex)
{
    referenceTimePage(boardIndex, 1);
}

// The running time against the race's current reference record; the simple
// stopwatch shows it unchanged.
void AvailableDisplayboards::referenceTimePage(uint boardIndex, int row)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    BoardDataSource *race = boardData();
    // Without a reference record nothing is drawn, not even for the stopwatch, which does not
    // subtract it.
    const boost::optional<qint64> record = race->currentReferenceRecord();
    if (!record)
        return;
    const Time t = timeOf(*this, boardIndex);
    // A time below the record gives a negative result: 2950000 - 3000000 = -50000, which is one
    // second ahead at 50000 ticks per second.
    const qint64 time = BoardProgram::of(race->programType()).runsStopwatch() ? t.time : t.time - *record;
    runningTimeRefresh().twoLaneTrackOutput(boardIndex, 0, boardState(boardIndex).boardType, row, time, boost::none,
                                            t.mark);
}

namespace {

// The ALGE lane lines of the two tracks: lane 1 red, lane 2 blue.
void algeTrackPage(AvailableDisplayboards &board, uint boardIndex, const std::array<uint, 2> &gates)
{
    const auto times = trackTimes(board, boardIndex, gates);
    // A track without a time is skipped, so its line is not written and the other track goes on
    // alone.
    for (int lane = 0; lane < 2; ++lane)
        if (times[std::size_t(lane)])
            board.otherMakerLines().writeBoardType4LaneTime(lane, lane + 1, *times[std::size_t(lane)]);
}

// The graphic rows of the two tracks, the blue one 12 units lower.
void graphicTrackPage(AvailableDisplayboards &board, uint boardIndex, uint x, uint font, int width)
{
    const auto times = trackTimes(board, boardIndex, TRACK_GATES);
    const BoardDataSource *race = board.boardData();
    const int boardType = board.boardState(boardIndex).boardType;
    // The mark is 0 and the precision is the race's, not that of a board time, as trackTimes hands
    // over bare times. On board 1 red lands at 24 and blue at 24 + 12 = 36.
    for (uint lane = 0; lane < 2; ++lane)
        if (times[lane])
            board.drawRunningTimeGraphic(boardType, x, 24 * boardIndex + 12 * lane, 0, int(race->timePrecision()),
                                         font, width, *times[lane], 0);
}

} // namespace

void AvailableDisplayboards::runningTimePage56(uint boardIndex)
{
    // Differs from page 58 just in the red gate, which takes TIMER_11 where TRACK_GATES has
    // TIMER_0.
    algeTrackPage(*this, boardIndex, {FLAG_1 | TIMER_11, FLAG_2 | TIMER_10});
}

void AvailableDisplayboards::runningTimePage58(uint boardIndex)
{
    algeTrackPage(*this, boardIndex, TRACK_GATES);
}

void AvailableDisplayboards::runningTimePage59(uint boardIndex)
{
    graphicTrackPage(*this, boardIndex, 10, 1, 0);
}

void AvailableDisplayboards::runningTimePage60(uint boardIndex)
{
    // Row 2 sets the tracks side by side on a graphic board: the current track at x 8, the other
    // at x 98.
    runningTimeRefresh().twoLaneRunningTime(boardIndex, boardState(boardIndex).boardType, 2, 0);
}

void AvailableDisplayboards::runningTimePage61(uint boardIndex)
{
    runningTimeRefresh().twoLaneRunningTime(boardIndex, boardState(boardIndex).boardType, 4, 0);
}

void AvailableDisplayboards::runningTimePage62(uint boardIndex)
{
    // Row 1 draws a track at x 0 whichever it is, so this page and page 63 ask for one track each;
    // both tracks together would land on the same place.
    runningTimeRefresh().twoLaneRunningTime(boardIndex, boardState(boardIndex).boardType, 1, RED);
}

void AvailableDisplayboards::runningTimePage63(uint boardIndex)
{
    runningTimeRefresh().twoLaneRunningTime(boardIndex, boardState(boardIndex).boardType, 1, BLUE);
}

void AvailableDisplayboards::runningTimePage64(uint boardIndex)
{
    // The same two rows as page 59, set further right in font 2 with a width of 55.
    graphicTrackPage(*this, boardIndex, 35, 2, 55);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
