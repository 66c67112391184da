// The big graphic time of the timed athlete, which in the two-track races
// compares the tracks: the winner's time, the loser's gap or WINNER.

#include "boards/athletegraphiclayouts.h"
#include "boards/boardprogram.h"

#include "app/timersoftware.h"
#include "boards/availabledisplayboards.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace AthleteGraphic;

namespace {

// Serves one graphic time band per board: samples and height first, then results, clears and the
// running time. Whether the race compares tracks is decided once per command. Without a comparison
// the command's own time is collected and drawn; with one, both tracks' times are collected
// undrawn and the band is written from the first track's side. The running time is handed to a
// cyclic page, which the clearing codes end or leave running.
constexpr int NO_DRAWING = 255;
// The software timers that tell a track's impulses are still queued.
constexpr int TRACK_QUEUE_TIMERS[] = {0, 10};

// A dual-timer race in the four-lane skating configuration shows one track.
bool comparesTracks(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    const int program = programOf(board);
    if (!isTwoTrack(program))
        return false;
    // Programs that do not decide the track by laps compare in any case; for the others the lane
    // configuration matters, and a missing one counts as comparing.
    if (!BoardProgram::of(program).decidesTrackByLaps())
        return true;
    const std::shared_ptr<TwoLanes> lanes = FunctionDisplayboard::twoLaneProgram(race);
    return !(lanes && lanes->isQuadSkating());
}

bool bothTracksQueued(const FunctionDisplayboard &board)
{
    for (int index : TRACK_QUEUE_TIMERS) {
        const TimerSoftware *timer = board.softwareTimer(index);
        if (!timer || !timer->isCounting())
            return false;
    }
    return true;
}

// Tells how a dead heat is shown: true leaves the band blank, false shows the shared time. Both
// the program and the lane configuration must work without a start.
bool sameTimeLeavesEmpty(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    if (!race || !BoardProgram::of(race->programType()).carriesTimesWithoutStart())
        return false;
    const std::shared_ptr<TwoLanes> lanes = FunctionDisplayboard::twoLaneProgram(race);
    return lanes && lanes->runsWithoutStart();
}

// An unset value never matches, not even an expected 0.
bool holds(const boost::optional<int> &value, int expected)
{
    return value && *value == expected;
}

} // namespace

QVariant AvailableDisplayboards::crandelWinnerTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const int program = programOf(*this);
    const int precision = precisionOf(*this);
    if (command.group == 0) {
        switch (command.code) {
        case LayoutQuery::SAMPLE_ROW1:
            return sampleTime(27, precision, false);
        case LayoutQuery::SAMPLE_ROW2: {
            const std::shared_ptr<TwoLanes> dual = twoLaneProgram(boardData());
            if (isTwoTrack(program))
                return formatted("(Graphic %s Track)", dual ? dual->trackNameOf(0) : QString());
            return text("(Graphic)");
        }
        case DisplayboardCommand::REGISTER_HEIGHT:
            registerHeight(25, 25);
            return QVariant();
        default:
            break;
        }
    } else if (command.code != 129 && command.code != 130) {
        // Other groups get through with 129 and 130 alone, so their clears and bibs do not disturb
        // the band.
        return QVariant();
    }
    // Settled before the lambdas run: timeOf copies the command, and the running-time task
    // receives it with this type.
    command.displayboardType = boardTypeOf(command);
    const int type = command.displayboardType;
    // Bands lie 24 units apart: board 2 starts at 48 and board 3 at 72, so a 24-unit erase stops
    // short of the neighbour.
    const uint y = 24 * boardIndex;
    const bool compares = comparesTracks(*this);
    const auto erase = [&] { device().clearRectInTextUnits(type, 0, y, 180, 24, 0); };
    const auto draw = [&](qint64 time, char sign) { drawTimeGraphic(type, 0, y, 0, precision, 4, 0, time, sign); };
    const auto drawWinner = [&] { drawLabel(*this, type, 60, y, 0, 3, text("WINNER")); };
    const auto timeOf = [&](const boost::optional<uint> &bib) {
        DisplayboardCommand track = command;
        track.bibNumber = bib;
        Result result;
        return collectTime(*this, track, NO_DRAWING, boardIndex, result, nullptr, nullptr);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case 130: {
        if (!compares) {
            Result result;
            const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
            if (time) {
                draw(*time, 0);
            } else {
                endDisplayHold(0);
                erase();
            }
            return QVariant();
        }
        if (command.code == DisplayboardCommand::SHOW_BIB) {
            // Without a time the band keeps what it shows; nothing is erased on this path.
            if (const boost::optional<qint64> time = timeOf(command.bibNumber))
                draw(*time, 0);
            return QVariant();
        }
        const boost::optional<qint64> first = timeOf(command.firstTrackBib);
        const boost::optional<qint64> second = timeOf(command.secondTrackBib);
        erase();
        boost::optional<qint64> difference;
        const int order = DateTime::compareOptionalTicks(first, second, &difference);
        // The sign is dropped because order already tells who leads: 4000 against 4250 gives a gap
        // of 250 either way.
        const qint64 gap = qAbs(difference.value_or(0));
        // With both program values at 2 and both times known, a leading first track reads WINNER
        // and a trailing one its gap.
        if (holds(command.programValue1, 2) && holds(command.programValue2, 2) && first && second) {
            if (order < 0)
                drawWinner();
            else if (order > 0)
                draw(gap, '+');
            else if (sameTimeLeavesEmpty(*this))
                erase();
            else
                draw(*first, 0);
        } else if (first && second && bothTracksQueued(*this)) {
            if (order == 0)
                erase();
            // Here a leading first track shows its time instead of WINNER, and so do equal times,
            // without asking sameTimeLeavesEmpty.
            if (order <= 0)
                draw(*first, 0);
            else
                draw(gap, '+');
        } else {
            erase();
            // Outside both cases only group 0 fills the band, and a first time of exactly 0 is
            // shown as WINNER.
            if (command.group == 0 && first) {
                if (*first == 0)
                    drawWinner();
                else
                    draw(*first, 0);
            }
        }
        return QVariant();
    }
    case 129: {
        if (!compares)
            return QVariant();
        const boost::optional<qint64> first = timeOf(command.firstTrackBib);
        erase();
        if (first)
            draw(*first, 0);
        return QVariant();
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // In a two-track race a programValue2 of 1 spares the pages, so a running time can draw
        // again after the erase. This tests the program, not compares, and so covers the four-lane
        // configuration too.
        if (!(isTwoTrack(program) && holds(command.programValue2, 1)))
            clearPages(0);
        erase();
        return QVariant();
    // Blanks the band but leaves the pages filed; the two codes below do the reverse and leave the
    // last drawing standing.
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        erase();
        return QVariant();
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME: {
        const PageCallback page = compares ? PageCallback([this](uint b) { runningTimePage60(b); })
                                           : PageCallback([this](uint b) { runningTimePage33(b); });
        // An answer of 0 means no running time to show, so the pages end and the band is blanked;
        // otherwise the page draws without an erase here.
        if (runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, page, 0, 0,
                                                      RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            erase();
        }
        return QVariant();
    }
    default:
        return QVariant();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
