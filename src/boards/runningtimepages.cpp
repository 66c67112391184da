// The running-time pages of the character layouts and of the other makers'
// boards. A page draws nothing while its gate is shut; most pages differ
// only in that gate and in where the time goes.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"

#include "boards/boardline.h"
#include "boards/othermakerlines.h"
#include "boards/runningtimepage.h"
#include "boards/swimminglanes.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RunningTimePage;

namespace {

// Each width code is the number in its name times 256: 9 * 256 = 2304, 5 * 256 = 1280.
constexpr uint NINE = 2304;
constexpr uint EIGHT = 2048;
constexpr uint SIX = 1536;
constexpr uint FIVE = 1280;

// The time at a column: running, or standing when the board's time stands.
void characterTime(AvailableDisplayboards &board, uint boardIndex, const Time &t, int column, uint widthCode)
{
    // Not tested for null here, so call this only after gateOpen has returned true, which requires
    // race data.
    BoardDataSource *race = board.boardData();
    const uint address = FunctionDisplayboard::lineAddress(int(boardIndex), column);
    // A running time takes its seconds-only setting from the race, a standing time takes it from
    // the time that was read.
    if (t.running)
        board.writeRunningTimeField(address, t.time, widthCode, t.kind, t.mark, race->isOnlySeconds());
    else
        board.writeTimeField(address, t.time, widthCode, t.kind, t.mark, t.onlySeconds, boost::none, false);
}

void characterPage(AvailableDisplayboards &board, uint boardIndex, uint gate, int column, uint widthCode)
{
    // The time is read only once the gate is open.
    if (gateOpen(board, boardIndex, gate))
        characterTime(board, boardIndex, timeOf(board, boardIndex), column, widthCode);
}

// Pages whose time moves one column left at hundredths.
void shiftedPage(AvailableDisplayboards &board, uint boardIndex, uint gate)
{
    // The start column and the width change together so that the field's end stays put: 3 + 6 and
    // 4 + 5 both give 9.
    const bool cen = hundredths(board);
    characterPage(board, boardIndex, gate, cen ? 3 : 4, cen ? SIX : FIVE);
}

} // namespace

void AvailableDisplayboards::runningTimePage1(uint boardIndex)
{
    characterPage(*this, boardIndex, FLAG_1 | TIMER_0_TWO_LANE, 0, NINE);
}

void AvailableDisplayboards::runningTimePage2(uint boardIndex)
{
    characterPage(*this, boardIndex, FLAG_2 | TIMER_10, 0, NINE);
}

void AvailableDisplayboards::runningTimePage3(uint boardIndex)
{
    shiftedPage(*this, boardIndex, FLAG_2 | TIMER_10);
}

void AvailableDisplayboards::runningTimePage4(uint boardIndex)
{
    // Starts at column 9, which leaves columns 0 to 8 to the bib text that pages 5 and 6 write
    // before calling this page.
    characterPage(*this, boardIndex, FLAG_1 | SWIM_ARRIVAL, 9, NINE);
}

void AvailableDisplayboards::runningTimePage5(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    // The bib has four places, so a number above 9999 is blanked, as is a group display. Both
    // texts are nine characters long, so each fully overwrites the other: bib 42 gives six spaces,
    // 42 and one more space.
    if (state.bib > 9999 || state.displayMode == Vek3Enum::SHOW_GROUP)
        device().writeLine(lineAddress(int(boardIndex), 0), "         ");
    else
        device().writeLine(lineAddress(int(boardIndex), 0), "    %4.1u ", uint(state.bib));
    // The gate is tested only in here, so the bib above is written even while the time stays
    // quiet.
    runningTimePage4(boardIndex);
}

void AvailableDisplayboards::runningTimePage6(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    const bool swimming = boardData() && BoardProgram::of(boardData()->programType()).showsLanes();
    const QByteArray format = swimming ? boardFormat("Rank, Lane", "R   L%3.1u") : boardFormat("Rank, Number", "R   N%3.1u");
    const uint address = lineAddress(int(boardIndex), 0);
    // This pattern has only three places for the number, so the limit is 1000 rather than page 5's
    // 9999. Bib 42 in the pattern R   L%3.1u becomes R   L 42. The finished text goes out through
    // %s, so a percent sign in it is not read as a format.
    if (state.bib >= 1000 || state.displayMode == Vek3Enum::SHOW_GROUP)
        device().writeLine(
            address, "%s",
            BoardLine::trLatin1("FunctionDisplayboard", swimming ? "R   L--- " : "R   N--- ").constData());
    else
        device().writeLine(address, "%s", BoardLine::format(9, format.constData(), uint(state.bib)).constData());
    runningTimePage4(boardIndex);
}

void AvailableDisplayboards::runningTimePage7(uint boardIndex)
{
    shiftedPage(*this, boardIndex, FLAG_1 | TIMER_0_TWO_LANE);
}

QVariant AvailableDisplayboards::askActiveLayout(const DisplayboardCommand &command, uint boardIndex)
{
    // The invalid variant becomes an empty string in hasVisualIdentity, which then matches no
    // identity that has any characters.
    Q_UNUSED(command)
    Q_UNUSED(boardIndex)
    return QVariant();
}

bool AvailableDisplayboards::hasVisualIdentity(uint boardIndex, const char *identity)
{
    DisplayboardCommand command;
    command.code = 47;
    return askActiveLayout(command, boardIndex).toString() == QLatin1String(identity);
}

void AvailableDisplayboards::runningTimePage8(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    const uint i = boardIndex;
    // A board with this identity gets only the extra time, from column 0. Other boards get both:
    // the running time from column 4 with width 8, then the extra time from column 12, where the
    // first field ends.
    if (hasVisualIdentity(i, "_bd_visual7D")) {
        writeTimeField(lineAddress(int(i), 0), t.extra, NINE, Vek3Enum::TIME_PRECISION_SEC, 0, true);
        return;
    }
    characterTime(*this, i, t, 4, EIGHT);
    writeTimeField(lineAddress(int(i), 12), t.extra, SIX, Vek3Enum::TIME_PRECISION_SEC, 0, true);
}

void AvailableDisplayboards::runningTimePage9(uint boardIndex)
{
    // The time moves down with the ranking: as each swimmer is ranked, the next board becomes the
    // one whose gate is open. Page 10 does the same at another column and width.
    characterPage(*this, boardIndex, FLAG_1 | FIRST_FREE_ROW, 9, NINE);
}

void AvailableDisplayboards::runningTimePage10(uint boardIndex)
{
    characterPage(*this, boardIndex, FLAG_1 | FIRST_FREE_ROW, 3, SIX);
}

// Steps through the ranking, one position per call and board, starting again at 1 after the last.
// With 3 rows the positions run 1, 2, 3, 1. If the list shrinks from 5 rows to 3 while the
// position is 5, the next is 5 % 3 + 1 = 3. An empty ranking gives 0, which the caller takes as no
// position.
int AvailableDisplayboards::nextRankingPosition(uint boardIndex)
{
    QMutexLocker locker(&m_displayboardMutex);
    // This is a reference to the stored position, so it may be read and written only while the
    // mutex is held.
    int &position = m_rankingPositions[boardIndex];
    BoardDataSource *rankings = rankingSource();
    const int count = rankings ? rankings->rankingRowCount() : 0;
    position = count > 0 ? position % count + 1 : 0;
    return position;
}

bool AvailableDisplayboards::takeRankingPage()
{
    BoardDataSource *race = boardData();
    return race && race->takeRankingPage();
}

void AvailableDisplayboards::drawRankingPage(uint boardIndex, int line, int boardType, int layout, uint operation,
                                             bool paged)
{
    BoardDataSource *rankings = rankingSource();
    Entities::EntityPtr<Entities::Ranking> row;
    Entities::EntityPtr<Entities::Ranking> first;
    const int position = nextRankingPosition(boardIndex);
    // Without a position both rows stay null, and the lines are still drawn with them. The
    // position has moved on by then whatever the search finds.
    if (rankings && position > 0)
        rankings->findRankInGroup(position, boost::none, &row, &first);
    if (paged)
        drawRankLinesPaged(line, 0, row, boardType, layout, first, operation);
    else
        drawRankLines(line, 0, row, boardType, layout, first, operation);
}

void AvailableDisplayboards::runningTimePage11(uint boardIndex)
{
    // Asked before drawing, so the board's position in the ranking does not advance on a tick for
    // which the race gives no page.
    if (takeRankingPage())
        drawRankingPage(boardIndex, int(boardIndex), 0, 4, 0, true);
}

void AvailableDisplayboards::runningTimePage12(uint boardIndex)
{
    if (takeRankingPage())
        drawRankingPage(boardIndex, int(boardIndex), 0, 4, 0, false);
}

void AvailableDisplayboards::runningTimePage13(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const BoardState state = boardState(boardIndex);
    // This page measures from the board's own reference instead of using timeOf, so without one
    // there is nothing to show.
    if (!state.reference)
        return;
    const BoardDataSource *race = boardData();
    // The delay is taken off as in trackTimes: with the clock at 1000, a reference of 400 and a
    // delay of 20, the result is 580.
    const qint64 time = DateTime::getDateTime() - *state.reference - tickDelay;
    writeRunningTimeField(lineAddress(int(boardIndex), 0), time, NINE, int(race->timePrecision()), 0,
                          race->isOnlySeconds());
}

void AvailableDisplayboards::runningTimePage14(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1 | TIMER_0))
        return;
    const Time t = timeOf(*this, boardIndex);
    drawLapCounter(10, int(boardIndex), t.time, uint(boardState(boardIndex).bib), t.kind, 0, t.running, t.mark);
}

void AvailableDisplayboards::runningTimePage15(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1 | TIMER_0))
        return;
    const Time t = timeOf(*this, boardIndex);
    // Same gate and values as page 14; only the first argument differs, 15 instead of 10.
    drawLapCounter(15, int(boardIndex), t.time, uint(boardState(boardIndex).bib), t.kind, 0, t.running, t.mark);
}

void AvailableDisplayboards::runningTimePage16(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    // Only two places are free before the time at column 3, so the seconds wrap at 100: 125
    // seconds show as 25. The remainder is taken before the cast, which keeps the value small
    // enough for int.
    const int seconds = int((t.extra / DateTime::QSEC1) % 100);
    device().writeLine(lineAddress(int(boardIndex), 0), "%s", BoardLine::format(2, "%2d", seconds).constData());
    characterTime(*this, boardIndex, t, 3, SIX);
}

void AvailableDisplayboards::runningTimePage17(uint boardIndex)
{
    // The same gate and width as page 4, but from column 3.
    characterPage(*this, boardIndex, FLAG_1 | SWIM_ARRIVAL, 3, NINE);
}

void AvailableDisplayboards::runningTimePage50(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    // The display is told by a letter whether the time runs: R while running, S when standing.
    // Page 65 passes 0 and 1 for the same two states.
    otherMakerLines().writeGeminiTime(uint(boardState(boardIndex).bib), t.time, t.kind, t.running ? 'R' : 'S');
}

namespace {

// The running-time displays of other makers: one writer each, all under
// the first flag and timer 0.
void runningTimeDisplayPage(AvailableDisplayboards &board, uint boardIndex,
                            void (OtherMakerLines::*write)(qint64, int, bool, bool))
{
    if (!gateOpen(board, boardIndex, FLAG_1 | TIMER_0))
        return;
    // Read once and handed to the writer the page has chosen, so pages 51 to 54 differ only in the
    // member function they pass.
    const Time t = timeOf(board, boardIndex);
    (board.otherMakerLines().*write)(t.time, t.kind, t.running, t.onlySeconds);
}

} // namespace

void AvailableDisplayboards::runningTimePage51(uint boardIndex)
{
    runningTimeDisplayPage(*this, boardIndex, &OtherMakerLines::writeStartClockTime);
}

void AvailableDisplayboards::runningTimePage52(uint boardIndex)
{
    runningTimeDisplayPage(*this, boardIndex, &OtherMakerLines::writeHl975Time);
}

void AvailableDisplayboards::runningTimePage53(uint boardIndex)
{
    runningTimeDisplayPage(*this, boardIndex, &OtherMakerLines::writeLonginesTime);
}

void AvailableDisplayboards::runningTimePage54(uint boardIndex)
{
    runningTimeDisplayPage(*this, boardIndex, &OtherMakerLines::writeOmegaTime);
}

void AvailableDisplayboards::runningTimePage55(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    BoardDataSource *race = boardData();
    // Two-lane programs are handed over completely; the lane arithmetic below is for swimming
    // heats only.
    if (isTwoLane(race->programType())) {
        runningTimeRefresh().twoLaneRunningTime(boardIndex, 0, 2, 0);
        return;
    }
    const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
    if (!swimming)
        return;
    const Time t = timeOf(*this, boardIndex);
    const int heat = boardState(boardIndex).run;
    const SwimmingHeats::HeatLanes lanes = SwimmingLanes::heat(swimming, heat);
    for (int k = 0; k < 2; ++k) {
        // Each board covers two neighbouring lanes, the first at column 0 and the second at column
        // 9: board 1 shows indexes 2 and 3.
        const std::size_t lane = std::size_t(2 * boardIndex + uint(k));
        // The bounds test must come first because the other two read the entry. A lane without a
        // bib or with a place other than 0 gets no running time.
        if (lane >= lanes.size() || !lanes[lane].bib || lanes[lane].place != 0)
            continue;
        writeRunningTimeField(lineAddress(int(boardIndex), k == 0 ? 0 : 9), t.time, NINE, t.kind, t.mark,
                              race->isOnlySeconds());
    }
}

void AvailableDisplayboards::runningTimePage57(uint boardIndex)
{
    // Each track has its own race flag and timer, so one can go quiet while the other runs on. In
    // a program without two lanes both entries are empty and nothing is sent.
    const auto times = trackTimes(*this, boardIndex, {FLAG_1 | TIMER_0, FLAG_2 | TIMER_10});
    // The order must match that of the times, as the same index picks the time and its track.
    const uint tracks[] = {uint(Vek3Enum::QPISTA_R), uint(Vek3Enum::QPISTA_B)};
    for (std::size_t lane = 0; lane < times.size(); ++lane)
        if (times[lane])
            runningTimeRefresh().twoLaneTrackOutput(boardIndex, tracks[lane], 0, 0, *times[lane], boost::none, 0);
}

void AvailableDisplayboards::runningTimePage65(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    otherMakerLines().writeTelecronTime(uint(boardState(boardIndex).bib), t.time, t.running ? '0' : '1');
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
