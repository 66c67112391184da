// The running-time pages of the character and other makers' layouts. A page
// draws nothing while its running-time flag is down or its timer counts;
// most pages differ only in that gate and in where the time goes.

#include "boards/cyclicdisplayboard.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/boardline.h"
#include "programs/swimming/prgswimming.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

enum Gate : uint {
    FLAG_1 = 1,
    FLAG_2 = 2,
    TIMER_0 = 4,
    TIMER_0_TWO_LANE = 8,
    TIMER_10 = 16,
};

// Whether a software timer is idle: stopped, not counting down.
bool timerIdle(int index)
{
    Application *application = applicationPointer.data();
    return !application || !application->softwareTimer(index).isRunning();
}

bool gateOpen(const RunningRace *race, uint gate)
{
    if (!race)
        return false;
    if ((gate & FLAG_1) && !race->runningTimeFlags[0])
        return false;
    if ((gate & FLAG_2) && !race->runningTimeFlags[1])
        return false;
    const int kind = race->programType();
    if ((gate & TIMER_0) && !timerIdle(0))
        return false;
    if ((gate & TIMER_0_TWO_LANE) && (kind == RunningRace::PARALLEL_SLALOM || kind == RunningRace::DUAL_TIMER)
        && !timerIdle(0))
        return false;
    if ((gate & TIMER_10) && !timerIdle(10))
        return false;
    return true;
}

// The running time of a board as currentRunningTime gives it.
struct PageTime
{
    qint64 time = 0;
    int kind = 0;
    char mark = 0;
    bool running = true;
    bool onlySeconds = false;
};

} // namespace

namespace {

PageTime pageTime(CyclicDisplayboard &board, uint boardIndex)
{
    PageTime t;
    board.currentRunningTime(boardIndex, &t.time, nullptr, nullptr, &t.kind, &t.mark, &t.running, true,
                             &t.onlySeconds);
    return t;
}

// The common form: the running time at a column, or the standing time.
void characterTime(CyclicDisplayboard &board, uint boardIndex, uint gate, int column, uint widthCode)
{
    RunningRace *race = board.runningRace();
    if (!gateOpen(race, gate))
        return;
    const PageTime t = pageTime(board, boardIndex);
    const uint address = FunctionDisplayboard::lineAddress(int(boardIndex), column);
    if (t.running)
        board.writeRunningTimeField(address, t.time, widthCode, t.kind, t.mark, race->isOnlySeconds());
    else
        board.writeTimeField(address, t.time, widthCode, t.kind, t.mark, t.onlySeconds, boost::none, false);
}

} // namespace

void CyclicDisplayboard::runningTimePage1(uint boardIndex)
{
    characterTime(*this, boardIndex, FLAG_1 | TIMER_0_TWO_LANE, 0, 2304);
}

void CyclicDisplayboard::runningTimePage2(uint boardIndex)
{
    characterTime(*this, boardIndex, FLAG_2 | TIMER_10, 0, 2304);
}

void CyclicDisplayboard::runningTimePage3(uint boardIndex)
{
    const RunningRace *race = runningRace();
    const bool hundredths = race && race->timePrecision() == Vek3Enum::TIME_PRECISION_CEN;
    characterTime(*this, boardIndex, FLAG_2 | TIMER_10, hundredths ? 3 : 4, hundredths ? 1536 : 1280);
}

void CyclicDisplayboard::runningTimePage4(uint boardIndex)
{
    if (stopAfterFirstArrival && runningRace() && runningRace()->programType() == RunningRace::SWIMMING
        && runningRace()->prgSwimming && !runningRace()->prgSwimming->isReady)
        return;
    characterTime(*this, boardIndex, FLAG_1, 9, 2304);
}

void CyclicDisplayboard::runningTimePage5(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    if (state.bib > 9999 || state.displayMode == Vek3Enum::SHOW_GROUP)
        writeLine(lineAddress(int(boardIndex), 0), "         ");
    else
        writeLine(lineAddress(int(boardIndex), 0), "    %4.1u ", uint(state.bib));
    runningTimePage4(boardIndex);
}

void CyclicDisplayboard::runningTimePage6(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    const bool swimming = runningRace() && runningRace()->programType() == RunningRace::SWIMMING;
    const QByteArray format = swimming ? boardFormat("Rank, Lane", "R   L%3.1u") : boardFormat("Rank, Number", "R   N%3.1u");
    const uint address = lineAddress(int(boardIndex), 0);
    if (state.bib >= 1000 || state.displayMode == Vek3Enum::SHOW_GROUP)
        writeLine(address, "%s", BoardLine::tr("FunctionDisplayboard", swimming ? "R   L--- " : "R   N--- ")
                                     .toUtf8().constData());
    else
        writeLine(address, "%s", BoardLine::format(9, format.constData(), uint(state.bib)).constData());
    runningTimePage4(boardIndex);
}

void CyclicDisplayboard::runningTimePage7(uint boardIndex)
{
    const RunningRace *race = runningRace();
    const bool hundredths = race && race->timePrecision() == Vek3Enum::TIME_PRECISION_CEN;
    characterTime(*this, boardIndex, FLAG_1 | TIMER_0_TWO_LANE, hundredths ? 3 : 4, hundredths ? 1536 : 1280);
}

void CyclicDisplayboard::runningTimePage17(uint boardIndex)
{
    characterTime(*this, boardIndex, FLAG_1, 3, 2304);
}

void CyclicDisplayboard::runningTimePage50(uint boardIndex)
{
    const RunningRace *race = runningRace();
    if (!gateOpen(race, FLAG_1))
        return;
    const PageTime t = pageTime(*this, boardIndex);
    writeGeminiTime(uint(boardState(boardIndex).bib), t.time, t.kind, t.running ? 'R' : 'S');
}

void CyclicDisplayboard::runningTimePage51(uint boardIndex)
{
    if (!gateOpen(runningRace(), FLAG_1 | TIMER_0))
        return;
    const PageTime t = pageTime(*this, boardIndex);
    writeStartClockTime(t.time, t.kind, t.running, t.onlySeconds);
}

void CyclicDisplayboard::runningTimePage52(uint boardIndex)
{
    if (!gateOpen(runningRace(), FLAG_1 | TIMER_0))
        return;
    const PageTime t = pageTime(*this, boardIndex);
    writeHl975Time(t.time, t.kind, t.running, t.onlySeconds);
}

void CyclicDisplayboard::runningTimePage53(uint boardIndex)
{
    if (!gateOpen(runningRace(), FLAG_1 | TIMER_0))
        return;
    const PageTime t = pageTime(*this, boardIndex);
    writeLonginesTime(t.time, t.kind, t.running, t.onlySeconds);
}

void CyclicDisplayboard::runningTimePage54(uint boardIndex)
{
    if (!gateOpen(runningRace(), FLAG_1 | TIMER_0))
        return;
    const PageTime t = pageTime(*this, boardIndex);
    writeOmegaTime(t.time, t.kind, t.running, t.onlySeconds);
}

void CyclicDisplayboard::runningTimePage65(uint boardIndex)
{
    if (!gateOpen(runningRace(), FLAG_1))
        return;
    const PageTime t = pageTime(*this, boardIndex);
    writeTelecronTime(uint(boardState(boardIndex).bib), t.time, t.running ? '0' : '1');
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
