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

// The holder owns the program as a plain QObject, while the caller gets the typed pointer for the
// race's field. The reset deletes whatever the holder had before, so the race must no longer point
// at it: openProgram calls closeProgram first.
template <class Program>
Program *make(std::unique_ptr<QObject> &holder)
{
    auto *program = new Program;
    holder.reset(program);
    return program;
}

} // namespace

// The race's own objects, set aside while the test's stand in for them.
struct RaceObjects::Own
{
    // Raw pointers, not owned here. The constructor fills them by position, so a new field must
    // take the same place in both lists; swapping two of the three PrgSingleStart pointers would
    // still compile.
    Sema *sema;
    Modem *modem;
    VekNet *net;
    RunningDisplayboard *displayboard;
    DisplayboardsListModelEx *displayboardModel;
    RankingsListModelEx *rankingModel;
    RankingsListModelEx *realTimeRankingModel;
    StartingListsListModelEx *startingListModel;
    PrgSingleStart *psegStart;
    PrgSingleStart *singleStart;
    PrgSingleStart *groupStart;
    PrgDualTimer *dualTimer;
    PrgParallelSlalom *parallelSlalom;
    PrgBaseDual *baseDual;
    PrgPcOnline *pcOnline;
    PrgShowJumping *showJumping;
    PrgSimpleStopwatch *simpleStopwatch;
    PrgSwimming *swimming;
    PrgTrainingLight *trainingLight;
    PrgVintageCarsTraining *vintageCarsTraining;
};

// Members are initialised in the header's order: displayboard exists before displayboardModel
// takes its pointer, and m_own has saved the race's pointers before the body changes them.
RaceObjects::RaceObjects(RunningRace &race)
    : sema(std::make_unique<Sema>())
    , modem(std::make_unique<Modem>())
    , net(std::make_unique<VekNet>())
    , displayboard(std::make_unique<RunningDisplayboard>())
    , displayboardModel(std::make_unique<DisplayboardsListModelEx>(&race, displayboard.get()))
    , rankingModel(std::make_unique<RankingsListModelEx>())
    , realTimeRankingModel(std::make_unique<RankingsListModelEx>())
    , startingListModel(std::make_unique<StartingListsListModelEx>())
    , m_race(race)
    , m_own(new Own{race.sema, race.modem, race.net, race.displayboard, race.displayboardModel, race.rankingModel,
                    race.realTimeRankingModel, race.startingListModel, race.prgPsegStart, race.prgSingleStart,
                    race.prgGroupStart, race.prgDualTimer, race.prgParallelSlalom, race.prgBaseDual,
                    race.prgPcOnline, race.prgShowJumping, race.prgSimpleStopwatch, race.prgSwimming,
                    race.prgTrainingLight, race.prgVintageCarsTraining})
{
    // closeProgram leaves these two alone and openProgram does not set them, so they stay null
    // until the destructor restores them.
    race.prgPsegStart = race.prgGroupStart = nullptr;
    // m_program is still empty here, so this only clears the race's program pointers and the lent
    // program.
    closeProgram();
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
    // Must precede the restoring below, because it nulls program pointers that are then filled
    // from own.
    closeProgram();
    const Own &own = *m_own;
    m_race.sema = own.sema;
    m_race.modem = own.modem;
    m_race.net = own.net;
    m_race.displayboard = own.displayboard;
    m_race.displayboardModel = own.displayboardModel;
    m_race.rankingModel = own.rankingModel;
    m_race.realTimeRankingModel = own.realTimeRankingModel;
    m_race.startingListModel = own.startingListModel;
    m_race.prgPsegStart = own.psegStart;
    m_race.prgSingleStart = own.singleStart;
    m_race.prgGroupStart = own.groupStart;
    m_race.prgDualTimer = own.dualTimer;
    m_race.prgParallelSlalom = own.parallelSlalom;
    m_race.prgBaseDual = own.baseDual;
    m_race.prgPcOnline = own.pcOnline;
    m_race.prgShowJumping = own.showJumping;
    m_race.prgSimpleStopwatch = own.simpleStopwatch;
    m_race.prgSwimming = own.swimming;
    m_race.prgTrainingLight = own.trainingLight;
    m_race.prgVintageCarsTraining = own.vintageCarsTraining;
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
    // The race's own program answers again before the test's goes.
    m_race.lendProgram(nullptr);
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
        // Both dual programs are also reached through prgBaseDual. The assignment runs from right
        // to left, so the two fields point at the same object.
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
    // Any other group leaves m_program empty; the cast below then gives null, and the race is left
    // without a lent program, as after closeProgram.
    default:
        break;
    }
    m_race.lendProgram(qobject_cast<TimingProgram *>(m_program.get()));
}

} // namespace RaceTest
