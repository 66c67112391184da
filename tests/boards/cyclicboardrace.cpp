/*
 * Runs single-start races on one shared race holder and gives each race a cyclic handler that
 * takes its ticks from the caller. The hooks passed to m_races create the handler when a race
 * opens and drop it when the race closes; use() attaches it to the board again.
 */
#include "cyclicboardrace.h"

#include "openrace.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

CyclicBoardRace::CyclicBoardRace(qint64 now)
    : m_races(now, SharedRace::Hooks{[this](RunningRace &race) { opened(race); },
                                     [this](RunningRace &race) { closing(race); }})
{
}

CyclicBoardRace::~CyclicBoardRace()
{
    // Closed while the members still exist, because the closing hook uses m_handler.
    close();
}

RunningRace &CyclicBoardRace::use(const RaceRecipe &recipe)
{
    RunningRace &race = m_races.use(recipe);
    board().useCyclicHandler(m_handler.get());
    board().tickDelay = 0;
    return race;
}

void CyclicBoardRace::opened(RunningRace &race)
{
    race.setProgramType(RunningRace::SINGLE_START);
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    race.displayboard.load()->useCyclicHandler(m_handler.get());
    race.displayboard.load()->tickDelay = 0;
}

void CyclicBoardRace::closing(RunningRace &race)
{
    RunningDisplayboard &board = *race.displayboard.load();
    for (int group = 0; group < 2; ++group) {
        open().app().softwareTimer(group).stop();
        board.clearPages(group);
    }
    // The board lets go first, or it would keep a pointer to a destroyed handler.
    board.useCyclicHandler(nullptr);
    m_handler->quitHandler();
    m_handler.reset();
}

} // namespace BoardsTest
