// The running-time pages of the graphic layouts: each draws the running
// time, or the standing time, at a place of the board's line of 24 units.
// Most of them differ only in their gate and in those places.

#include "boards/availabledisplayboards.h"

#include "boards/boardline.h"
#include "boards/runningtimepage.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RunningTimePage;

namespace {

constexpr uint OVERWRITE = 128;
constexpr int WHOLE_SECONDS = Vek3Enum::TIME_PRECISION_SEC;

// Where and how a time is drawn; y is counted from the top of the line.
struct Place
{
    uint x;
    uint y;
    uint font;
    int width;
    uint flags;
    bool withMark;
    // The precision the time is drawn at; -1: the board time's own.
    int precision;
};

// A page that names just x, y and font gets width 0, no flags, no mark and precision -1, so drawAt
// falls back on the precision the board time brings.
constexpr Place place(uint x, uint y, uint font, int width = 0, uint flags = 0, bool withMark = false,
                      int precision = -1)
{
    return Place{x, y, font, width, flags, withMark, precision};
}

struct GraphicPage
{
    uint gate;
    Place running;
    Place standing;
    // The running form even when the time stands.
    bool alwaysRunning;
};

constexpr GraphicPage samePlace(uint gate, Place at)
{
    return GraphicPage{gate, at, at, false};
}

// Draws one time at one place; the caller has already settled the gate and the choice between
// running and standing. The two forms differ in who decides on whole seconds: the race for a
// running time, the board time itself for a standing one.
void drawAt(AvailableDisplayboards &board, uint boardIndex, const Time &t, const Place &p, bool running, qint64 time)
{
    BoardDataSource *race = board.boardData();
    const int boardType = board.boardState(boardIndex).boardType;
    // Lines are 24 units high, so board 2 with p.y 12 draws at 24 * 2 + 12 = 60, the lower half of
    // its line.
    const uint y = 24 * boardIndex + p.y;
    // The test is for zero or more, not for non-zero, so a precision whose value is 0 still counts
    // as an override; a negative one means none.
    const int kind = p.precision >= 0 ? p.precision : t.kind;
    const char sign = p.withMark ? t.mark : 0;
    if (running)
        board.drawRunningTimeGraphic(boardType, p.x, y, p.flags, kind, p.font, p.width, time, sign,
                                     race->isOnlySeconds());
    else
        board.drawTimeGraphic(boardType, p.x, y, p.flags, kind, p.font, p.width, time, sign, t.onlySeconds);
}

// page.gate is not read here: callers that have tested their own gate, or have none, such as page
// 41 and drawGraphicTime, can come in directly.
void drawTime(AvailableDisplayboards &board, uint boardIndex, const Time &t, const GraphicPage &page)
{
    const bool running = t.running || page.alwaysRunning;
    drawAt(board, boardIndex, t, running ? page.running : page.standing, running, t.time);
}

void graphicPage(AvailableDisplayboards &board, uint boardIndex, const GraphicPage &page)
{
    if (gateOpen(board, boardIndex, page.gate))
        drawTime(board, boardIndex, timeOf(board, boardIndex), page);
}

// The penalty next to the time: the standing time in the digit font, and
// the translated penalty letter over it when the mark is that letter.
void penaltyPage(AvailableDisplayboards &board, uint boardIndex, uint runningFont)
{
    if (!gateOpen(board, boardIndex, GROUP_FLAG))
        return;
    const Time t = timeOf(board, boardIndex);
    // While it runs, the time is drawn with its mark in the caller's font; once it stands the font
    // is 4 for both callers, pages 36 and 44.
    if (t.running) {
        drawAt(board, boardIndex, t, place(0, 0, runningFont, 90, 0, true), true, t.time);
        return;
    }
    const QString letter = BoardLine::tr("Penalty", "P");
    // The mark is compared with the first character of the translation, not with a fixed P: if tr
    // gives "S", a mark of 'S' matches and 'P' does not. An empty translation is ruled out first,
    // as at(0) needs a character.
    const bool penalty = !letter.isEmpty() && t.mark && letter.at(0) == QLatin1Char(t.mark);
    drawAt(board, boardIndex, t, place(0, 0, 4, 80, penalty ? OVERWRITE : 0), false, t.time);
    // The letter is drawn after the time because both start at x 0 of the line; in the other order
    // the time would go over the letter.
    if (penalty)
        board.device().drawUnicodeTextInTextUnits(board.boardState(boardIndex).boardType, 0, 24 * boardIndex, 0, 3,
                                                  letter);
}

} // namespace

void RunningTimePage::drawGraphicTime(AvailableDisplayboards &board, uint boardIndex, const Time &t, uint x, uint y,
                                      uint font, int width)
{
    // Gate 0 is a filler, since drawTime does not test it; whoever calls this has to decide
    // whether the time may be drawn.
    drawTime(board, boardIndex, t, samePlace(0, place(x, y, font, width)));
}

void AvailableDisplayboards::runningTimePage24(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1 | SWIM_ARRIVAL | TIMER_0_TWO_LANE, place(10, 12, 2)));
}

void AvailableDisplayboards::runningTimePage25(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_2 | TIMER_10, place(10, 12, 2)));
}

void AvailableDisplayboards::runningTimePage26(uint boardIndex)
{
    // alwaysRunning sends a stopped time through the running form too, so the race's whole-seconds
    // setting applies to it; the standing place is filled in but not reached.
    graphicPage(*this, boardIndex, GraphicPage{FLAG_1, place(10, 3, 2), place(10, 3, 2), true});
}

void AvailableDisplayboards::runningTimePage27(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1 | FIRST_FREE_ROW, place(10, 12, 2)));
}

void AvailableDisplayboards::runningTimePage28(uint boardIndex)
{
    const int boardType = boardState(boardIndex).boardType;
    // The ranking does not depend on the gate: it is drawn before the test, so a closed gate holds
    // back the time alone.
    if (takeRankingPage())
        drawRankingPage(boardIndex, int(boardIndex), boardType, 2, OVERWRITE, false);
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    const BoardState state = boardState(boardIndex);
    // The running time takes the lower half, under the leader.
    drawLapsBehindColumn(boardType, state.bib, state.run, int(boardIndex), 2, 1, 0, t.time, 0, 0, 0, true, 0, t.mark);
}

void AvailableDisplayboards::runningTimePage29(uint boardIndex)
{
    if (takeRankingPage())
        drawRankingPage(boardIndex, int(boardIndex), boardState(boardIndex).boardType, 2, OVERWRITE, false);
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(42, 12, 2, 48)));
}

void AvailableDisplayboards::runningTimePage30(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(42, 0, 2, 48)));
}

void AvailableDisplayboards::runningTimePage31(uint boardIndex)
{
    graphicPage(*this, boardIndex, GraphicPage{FLAG_1, place(10, 12, 2, 0, OVERWRITE), place(54, 0, 2, 40), false});
}

void AvailableDisplayboards::runningTimePage32(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(90, 0, 4, 90, 0, true)));
}

void AvailableDisplayboards::runningTimePage33(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(0, 0, 4)));
}

void AvailableDisplayboards::runningTimePage35(uint boardIndex)
{
    // The running place spans 54 to 54 + 90 = 144, and the stopped time starts right of it at x
    // 147, in font 2 and 12 units down.
    graphicPage(*this, boardIndex,
                GraphicPage{FLAG_1, place(54, 0, 4, 90), place(147, 12, 2, 40, OVERWRITE), false});
}

void AvailableDisplayboards::runningTimePage36(uint boardIndex)
{
    penaltyPage(*this, boardIndex, 4);
}

void AvailableDisplayboards::runningTimePage38(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(114, 0, 4, 95)));
}

void AvailableDisplayboards::runningTimePage39(uint boardIndex)
{
    if (takeRankingPage())
        drawRankingPage(boardIndex, int(boardIndex), boardState(boardIndex).boardType, 4, OVERWRITE, false);
}

void AvailableDisplayboards::runningTimePage40(uint boardIndex)
{
    // The stopped time is drawn at whole-second precision and starts at 150, right of the running
    // place that spans 50 to 140; the running time keeps its own precision.
    graphicPage(*this, boardIndex,
                GraphicPage{FLAG_1, place(50, 0, 4, 90), place(150, 0, 4, 30, OVERWRITE, false, WHOLE_SECONDS), false});
}

void AvailableDisplayboards::runningTimePage41(uint boardIndex)
{
    if (!gateOpen(*this, boardIndex, FLAG_1))
        return;
    const Time t = timeOf(*this, boardIndex);
    // With this visual identity the extra time takes the left of the line alone and the time
    // itself is not drawn.
    if (hasVisualIdentity(boardIndex, "_bd_visual7C")) {
        drawAt(*this, boardIndex, t, place(0, 0, 4, 90, 0, false, WHOLE_SECONDS), false, t.extra);
        return;
    }
    // t.extra goes through the standing form even while the time runs. It starts at 108, right of
    // the main time, whose place ends at 88.
    drawAt(*this, boardIndex, t, place(108, 0, 4, 72, OVERWRITE, false, WHOLE_SECONDS), false, t.extra);
    drawTime(*this, boardIndex, t, samePlace(FLAG_1, place(0, 0, 4, 88)));
}

void AvailableDisplayboards::runningTimePage42(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(180, 0, 6, 90, 0, true)));
}

void AvailableDisplayboards::runningTimePage43(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(90, 0, 6, 90, 0, true)));
}

void AvailableDisplayboards::runningTimePage44(uint boardIndex)
{
    penaltyPage(*this, boardIndex, 6);
}

void AvailableDisplayboards::runningTimePage45(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(12, 0, 1)));
}

void AvailableDisplayboards::runningTimePage46(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1 | FIRST_FREE_ROW, place(42, 0, 1, 48)));
}

void AvailableDisplayboards::runningTimePage47(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1 | FIRST_FREE_ROW, place(42, 0, 2, 48)));
}

void AvailableDisplayboards::runningTimePage48(uint boardIndex)
{
    const int boardType = boardState(boardIndex).boardType;
    // takeRankingPage is asked once and its answer covers both rankings. The first follows the
    // board index, the second is fixed at 2.
    if (takeRankingPage()) {
        drawRankingPage(boardIndex, int(boardIndex), boardType, 1, OVERWRITE, true);
        drawRankingPage(boardIndex, 2, boardType, 1, OVERWRITE, false);
    }
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(42, 8, 1, 48)));
}

void AvailableDisplayboards::runningTimePage49(uint boardIndex)
{
    graphicPage(*this, boardIndex, samePlace(FLAG_1, place(42, 0, 1, 48)));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
