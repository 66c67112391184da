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
    : m_clock(std::make_unique<SteppedTickClock>(now))
    , m_open(std::make_unique<RaceTest::OpenRace>(QStringLiteral("SI_AS")))
{
    race().setProgramType(RunningRace::SINGLE_START);
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    board().useCyclicHandler(m_handler.get());
    board().tickDelay = 0;
}

CyclicBoardRace::~CyclicBoardRace()
{
    m_open->app().softwareTimer(0).stop();
    board().clearPages(0);
    board().clearPages(1);
    board().useCyclicHandler(nullptr);
    m_handler->quitHandler();
    m_handler.reset();
    m_open.reset();
    m_clock.reset();
}

RunningRace &CyclicBoardRace::race()
{
    return *m_open->race();
}

RunningDisplayboard &CyclicBoardRace::board()
{
    return *race().displayboard.load();
}

} // namespace BoardsTest
