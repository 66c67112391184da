// TrainingRowsWorker: the displayboard's running time of the earliest car on
// course, or the athlete waiting in row 0, and a passage shown on the board.

#include "programs/traininglight/trainingrowsworker.h"

#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int SHOW_LAP = 16;
// The mask is 24, so a runner whose lap is being shown (16) still counts as on course, just like
// one with status 8.
constexpr int ON_COURSE = 8 | SHOW_LAP;
constexpr int BOARD_RUNNING = 512;
constexpr int BOARD_RELEASE = 513;
constexpr int BOARD_PASSAGE = 128;
constexpr int BOARD_WAITING = 37;

using OptionalUint = RunningDisplayboard::OptionalUint;

// A missing bib stays missing and is not turned into bib 0.
OptionalUint unsignedBib(const boost::optional<int> &bib)
{
    return bib ? OptionalUint(uint(*bib)) : OptionalUint();
}

} // namespace

// What the board shows is read first, because the release command has to name that bib and run.
// The passage follows it with the board's own stop and lap pauses. Without a board nothing
// happens.
void TrainingRowsWorker::showPassageOnBoard(int bibNumber, int run, int logicalChannel)
{
    RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    const RunningDisplayboard::Shown onBoard = board->shown.get();
    board->putCommand(0, BOARD_RELEASE, unsignedBib(onBoard.bib), onBoard.run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                      Vek3Enum::NO_DISPLAY_MODE, boost::none, boost::none, boost::none, true);
    board->putCommand(0, BOARD_PASSAGE, OptionalUint(uint(bibNumber)), run, logicalChannel, int(open->displayMode()),
                      OptionalUint(board->stopPause.load()), OptionalUint(board->lapPause.load()), boost::none, true);
}

// Picks one athlete for the board: a runner on course if there is one, otherwise the one in row 0.
// Commands go out only when the current command differs, so repeated calls do not queue the same
// display again.
void TrainingRowsWorker::updateDisplayboard()
{
    RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    int lowest = -1;
    Row runner;
    Row top;
    {
        QMutexLocker lock(&m_rowsMutex);
        // Counts down and stops at the first hit, so the highest index wins: with rows 0 and 3 on
        // course, row 3 is shown. Row copies are taken so that the board calls run after this lock
        // is released.
        for (int r = rowCount() - 1; r >= 0 && lowest < 0; --r) {
            if (rows[std::size_t(r)].status & ON_COURSE) {
                lowest = r;
                runner = rows[std::size_t(r)];
            }
        }
        top = rows[0];
    }
    const DisplayboardCommand current = board->currentCommand(0);
    // Code, bib and run must all agree. A missing run compares as 0, the same value the running
    // command is sent with.
    const auto boardShows = [&](int code, const Row &athlete) {
        const boost::optional<int> shownBib =
            current.bibNumber ? boost::optional<int>(int(*current.bibNumber)) : boost::none;
        return current.code == code && shownBib == athlete.bibNumber && current.run == athlete.run.value_or(0);
    };
    const RunningDisplayboard::Shown onBoard = board->shown.get();
    const int mode = int(open->displayMode());
    if (lowest >= 0) {
        if (!boardShows(BOARD_RUNNING, runner)) {
            // While the runner's lap is being shown the queued commands for that bib and run are
            // left in place; otherwise they are dropped before the running time is put up.
            if (!(runner.status & SHOW_LAP))
                board->discardQueuedCommands(unsignedBib(runner.bibNumber), runner.run, boost::none, true);
            board->putCommand(0, BOARD_RELEASE, unsignedBib(onBoard.bib), onBoard.run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                              Vek3Enum::NO_DISPLAY_MODE, boost::none, boost::none, boost::none, true);
            board->putCommand(0, BOARD_RUNNING, unsignedBib(runner.bibNumber), runner.run.value_or(0),
                              Vek3Enum::QSTART, mode, boost::none, boost::none, boost::none, true);
        }
        open->runningTimeFlags[0] = true;
        return;
    }
    // Reached only with nobody on course; an athlete already shown as waiting needs no new
    // command.
    if (boardShows(BOARD_WAITING, top))
        return;
    board->discardQueuedCommands(boost::none, boost::none, 0, false);
    board->putCommand(0, BOARD_RELEASE, unsignedBib(onBoard.bib), onBoard.run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                      Vek3Enum::NO_DISPLAY_MODE, boost::none, boost::none, boost::none, true);
    // Without both bib and run the board is released and no waiting athlete is announced.
    if (top.bibNumber && top.run)
        board->putCommand(0, BOARD_WAITING, unsignedBib(top.bibNumber), *top.run, Vek3Enum::QSTART, mode, boost::none,
                          boost::none, boost::none, true);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
