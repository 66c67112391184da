/*
 * Links a running displayboard to the change notices of a race's events model. Each reset of the
 * application's models subscribes the board to the current race's road, and the road then hands
 * its notices to showEventNotice. From there a changed ranking is drawn straight onto both display
 * lines under their mutexes, while a result shown again only puts commands for group 0. The
 * board's display state and its shown bib and run decide whether anything happens at all.
 */
#include "boards/boardeventsubscriber.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/displayboardcommand.h"
#include "boards/runningdisplayboard.h"
#include "entities/wenloexception.h"
#include "models/eventnotice.h"
#include "models/eventroad.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QPointer>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Display states and commands.
constexpr int SHOWS_GROUP = 4;
constexpr int SHOW_RESULT = 133;
constexpr int HOLDS_RESULT = 0x200;
constexpr int RELEASE_RESULT = 0x201;
constexpr int PAUSES = 0x20;
constexpr int RESTART = 0x40;
constexpr int SHOW_ATHLETE = 0x80;
// Group 0's software timer paces the board's group 0.
constexpr int BOARD_TIMER = 0;

// The ranked row on every layout slot of both lines, unless the board shows
// the row's group already.
void refreshResultLines(RunningDisplayboard &board, const RunningRace &race, const Result &row)
{
    // Stays empty when the board shows no bib or the bib has no group, and the row is then drawn.
    // A row of group 3 is left out only when the board is also on group 3; a row without a group
    // is drawn whatever the board shows.
    boost::optional<int> boardGroup;
    if (board.displayState == SHOWS_GROUP) {
        boardGroup = board.shownGroup;
    } else if (GroupsListModelEx *groups = race.groupsModel) {
        const RunningDisplayboard::Shown shown = board.shown.get();
        if (shown.bib) {
            if (const boost::optional<uint> group = groups->getGroup(uint(*shown.bib), uint(shown.run)))
                boardGroup = int(*group);
        }
    }
    if (row.Group && boardGroup && int(*row.Group) == *boardGroup)
        return;
    DisplayboardCommand command;
    command.code = SHOW_RESULT;
    command.bibNumber = uint(row.BibNumber);
    command.run = row.Run;
    command.logicalChannel = row.LogicalChannel;
    command.groupIndex = row.Group;
    // The total time goes first; the run time stands in for a row that has no total.
    command.programTime = row.TotalTime ? row.TotalTime : row.RunTime;
    command.displayMode = int(race.displayMode());
    for (int line = 0; line < RunningDisplayboard::DISPLAY_LINES; ++line) {
        // Held over all slots of the line, so another holder of this line's mutex cannot draw
        // between two slots. The lines are locked one after the other, not both at once.
        QMutexLocker locker(&board.displayLine(line).mutex);
        command.group = line;
        for (int slot = 0; slot < RunningDisplayboard::LAYOUT_SLOTS; ++slot) {
            try {
                board.layoutFunctionFor(slot, command);
            } catch (const std::exception &caught) {
                Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::handleEvent",
                                                   __FILE__, __LINE__);
                break;
            }
        }
    }
}

// Group 0 goes back to the athlete it shows when that athlete's result
// changed while it held or paused on it.
void showAthleteAgain(RunningDisplayboard &board, const RunningRace &race, int bibNumber, int run,
                      int logicalChannel)
{
    const RunningDisplayboard::Shown shown = board.shown.get();
    if (!shown.bib || *shown.bib != bibNumber || shown.run != run)
        return;
    // Read once, so both tests below judge the same state even if the board moves on meanwhile.
    const int state = board.displayState;
    const int mode = int(race.displayMode());
    // The hold is matched as a whole value, the pause as a bit: 0x200 releases the result, 0x21
    // restarts, and 0x01 leaves the board as it is.
    if (state == HOLDS_RESULT) {
        board.putCommand(0, RELEASE_RESULT, bibNumber, run, logicalChannel, mode);
    } else if (state & PAUSES) {
        // The timer's counter is set to the board's stop pause before the restart is put, so the
        // restart finds the counter already moved on. Without an application the restart is still
        // put.
        if (const QSharedPointer<Application> application = applicationPointer)
            application->softwareTimer(BOARD_TIMER).counter() = board.stopPause;
        board.putCommand(0, RESTART, bibNumber, run, logicalChannel, mode);
    } else {
        return;
    }
    // Comes after the release or restart, which has to end the hold or pause before the athlete is
    // shown.
    board.putCommand(0, SHOW_ATHLETE, bibNumber, run, logicalChannel, mode);
}

} // namespace

// A notice with another reason, or without the result or event its reason needs, changes nothing;
// so does one that arrives while the board has no race.
void showEventNotice(RunningDisplayboard &board, const EventNotice &notice)
{
    const RunningRace *race = board.race();
    if (!race)
        return;
    if (notice.reason == EventNotice::Reason::RankingChanged && notice.result) {
        refreshResultLines(board, *race, *notice.result);
    } else if (notice.reason == EventNotice::Reason::ResultShownAgain && notice.event) {
        const Entities::Event &finish = *notice.event;
        showAthleteAgain(board, *race, int(finish.getBibNumber()), int(finish.getRun()),
                         int(finish.getLogicalChannel()));
    }
}

void subscribeBoard(EventRoad &road, RunningDisplayboard &board)
{
    // The board's address is the subscriber's key, while the callback keeps a QPointer, which
    // turns null when the board is destroyed; a late notice is then dropped.
    road.subscribe(&board, EventRoad::Stage::Boards, [target = QPointer<RunningDisplayboard>(&board)](
                                                          const EventNotice &notice) {
        if (target)
            showEventNotice(*target, notice);
    });
}

// Call it once the application exists, since without one nothing is connected. Models that were
// set up before the call are picked up only at the next resetModels.
void subscribeBoardToEachRace(RunningDisplayboard &board)
{
    Application *application = applicationPointer.data();
    if (!application)
        return;
    // With the board as context object, Qt drops the connection when the board is destroyed, which
    // is what lets the lambda hold a plain reference to it. The race is asked for at each signal
    // because it can differ from the one before.
    QObject::connect(application, &Application::resetModels, &board, [&board] {
        // Its road ends with the race's events model.
        const RunningRace *race = board.race();
        if (EventsListModelEx *events = race ? race->eventsModel : nullptr)
            subscribeBoard(events->road(), board);
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
