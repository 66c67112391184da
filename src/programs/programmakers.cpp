// The one place that knows every program class: it makes the open race's
// program from the race's program type. Installed when the library loads.

#include "models/dualtimeritemslistmodelex.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/swimming/prgswimming.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "race/programmaker.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Each known type follows one pattern: construct with the race, store the pointer in the race's
// typed member, publish it by name, return it. The member is set before publish because most cases
// pass that member as the argument; swapped, publish would get the old pointer.
TimingProgram *makeProgram(RunningRace &race, int type)
{
    switch (type) {
    case RunningRace::SINGLE_START:
    // Both start types share one class and one published name, "prgPsegStart". Only the typed
    // member differs: a GROUP_START race fills prgGroupStart and leaves prgSingleStart as it was.
    case RunningRace::GROUP_START: {
        auto *program = new PrgSingleStart(&race);
        race.prgPsegStart = program;
        (type == RunningRace::SINGLE_START ? race.prgSingleStart : race.prgGroupStart) = program;
        race.publish(QStringLiteral("prgPsegStart"), program);
        // Called last, once the race's members already point to the program.
        program->showStopWorkerBibOnBoards();
        return program;
    }
    case RunningRace::PC_ONLINE:
        race.prgPcOnline = new PrgPcOnline(&race);
        race.publish(QStringLiteral("prgPcOnline"), race.prgPcOnline);
        return race.prgPcOnline;
    case RunningRace::SIMPLE_STOPWATCH:
        race.prgSimpleStopwatch = new PrgSimpleStopwatch(&race);
        race.publish(QStringLiteral("prgSimpleStopwatch"), race.prgSimpleStopwatch);
        return race.prgSimpleStopwatch;
    case RunningRace::SHOW_JUMPING:
        race.prgShowJumping = new PrgShowJumping(&race);
        race.publish(QStringLiteral("prgShowJumping"), race.prgShowJumping);
        return race.prgShowJumping;
    case RunningRace::SWIMMING:
        race.prgSwimming = new PrgSwimming(&race);
        race.publish(QStringLiteral("prgSwimming"), race.prgSwimming);
        return race.prgSwimming;
    case RunningRace::PARALLEL_SLALOM:
        race.prgParallelSlalom = new PrgParallelSlalom(&race);
        // One object under two members and two names, so code for either dual program can go
        // through prgBaseDual; DUAL_TIMER below fills the same member.
        race.prgBaseDual = race.prgParallelSlalom;
        race.publish(QStringLiteral("prgParallelSlalom"), race.prgParallelSlalom);
        race.publish(QStringLiteral("prgBaseDual"), race.prgBaseDual);
        return race.prgParallelSlalom;
    case RunningRace::DUAL_TIMER: {
        // The local keeps the concrete type, which gives access to the four list members published
        // below.
        auto *program = new PrgDualTimer(&race);
        race.prgDualTimer = program;
        race.prgBaseDual = program;
        race.publish(QStringLiteral("prgDualTimer"), program);
        race.publish(QStringLiteral("prgBaseDual"), program);
        race.publish(QStringLiteral("listBeforeUp"), program->listBeforeUp);
        race.publish(QStringLiteral("listAfterUp"), program->listAfterUp);
        race.publish(QStringLiteral("listBeforeDown"), program->listBeforeDown);
        race.publish(QStringLiteral("listAfterDown"), program->listAfterDown);
        return program;
    }
    case RunningRace::TRAINING_LIGHT:
        race.prgTrainingLight = new PrgTrainingLight(&race);
        race.publish(QStringLiteral("prgTrainingLight"), race.prgTrainingLight);
        return race.prgTrainingLight;
    case RunningRace::VINTAGE_CARS_TRAINING:
        race.prgVintageCarsTraining = new PrgVintageCarsTraining(&race);
        race.publish(QStringLiteral("prgVintageCarsTraining"), race.prgVintageCarsTraining);
        return race.prgVintageCarsTraining;
    // An unknown type sets no member and publishes nothing, so the caller has to handle null.
    default:
        return nullptr;
    }
}

// A bare call cannot stand at namespace scope, so the result is bound to a constant and its
// initialiser does the installing. Its order against initialisers in other source files is not
// fixed, so code run during static initialisation cannot count on the maker being installed.
const ProgramMaker::Make previous = ProgramMaker::install(&makeProgram);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
