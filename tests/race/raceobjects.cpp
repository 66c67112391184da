#include "raceobjects.h"

#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "links/modem.h"
#include "links/veknet.h"
#include "models/displayboardslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/raceparameterkeys.h"
#include "race/runningrace.h"

namespace RaceTest {

using namespace Wenlo::Vek3::UI;

namespace {

template <class Program>
Program *make(std::unique_ptr<QObject> &holder)
{
    auto *program = new Program;
    holder.reset(program);
    return program;
}

} // namespace

RaceObjects::RaceObjects(RunningRace &race)
    : sema(std::make_unique<Sema>())
    , modem(std::make_unique<Modem>())
    , net(std::make_unique<VekNet>())
    , displayboard(std::make_unique<RunningDisplayboard>())
    , displayboardModel(std::make_unique<DisplayboardsListModelEx>())
    , rankingModel(std::make_unique<RankingsListModelEx>())
    , realTimeRankingModel(std::make_unique<RankingsListModelEx>())
    , startingListModel(std::make_unique<StartingListsListModelEx>())
    , m_race(race)
{
    race.sema = sema.get();
    race.modem = modem.get();
    race.net = net.get();
    race.displayboard = displayboard.get();
    race.displayboardModel = displayboardModel.get();
    race.rankingModel = rankingModel.get();
    race.realTimeRankingModel = realTimeRankingModel.get();
    race.startingListModel = startingListModel.get();
}

RaceObjects::~RaceObjects()
{
    m_race.waitForNetData();
    closeProgram();
    m_race.sema = nullptr;
    m_race.modem = nullptr;
    m_race.net = nullptr;
    m_race.displayboard = nullptr;
    m_race.displayboardModel = nullptr;
    m_race.rankingModel = nullptr;
    m_race.realTimeRankingModel = nullptr;
    m_race.startingListModel = nullptr;
}

void RaceObjects::closeProgram()
{
    m_race.prgSingleStart = nullptr;
    m_race.prgDualTimer = nullptr;
    m_race.prgParallelSlalom = nullptr;
    m_race.prgBaseDual = nullptr;
    m_race.prgPcOnline = nullptr;
    m_race.prgShowJumping = nullptr;
    m_race.prgSimpleStopwatch = nullptr;
    m_race.prgSwimming = nullptr;
    m_race.prgTrainingLight = nullptr;
    m_race.prgVintageCarsTraining = nullptr;
    m_program.reset();
}

void RaceObjects::openProgram(ParameterGroup group)
{
    closeProgram();
    switch (group) {
    case ParameterGroup::SingleStart:
        m_race.prgSingleStart = make<PrgSingleStart>(m_program);
        break;
    case ParameterGroup::DualTimer:
        m_race.prgBaseDual = m_race.prgDualTimer = make<PrgDualTimer>(m_program);
        break;
    case ParameterGroup::ParallelSlalom:
        m_race.prgBaseDual = m_race.prgParallelSlalom = make<PrgParallelSlalom>(m_program);
        break;
    case ParameterGroup::PcOnline:
        m_race.prgPcOnline = make<PrgPcOnline>(m_program);
        break;
    case ParameterGroup::ShowJumping:
        m_race.prgShowJumping = make<PrgShowJumping>(m_program);
        break;
    case ParameterGroup::SimpleStopwatch:
        m_race.prgSimpleStopwatch = make<PrgSimpleStopwatch>(m_program);
        break;
    case ParameterGroup::Swimming:
        m_race.prgSwimming = make<PrgSwimming>(m_program);
        break;
    case ParameterGroup::TrainingLight:
        m_race.prgTrainingLight = make<PrgTrainingLight>(m_program);
        break;
    case ParameterGroup::VintageCarsTraining:
        m_race.prgVintageCarsTraining = make<PrgVintageCarsTraining>(m_program);
        break;
    default:
        break;
    }
}

} // namespace RaceTest
