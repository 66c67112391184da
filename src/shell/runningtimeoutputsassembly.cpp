// The running-time outputs of the intake: the race's running displayboard
// and the Application's serial link. Installed when the library loads.

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "intake/runningtimeoutputs.h"
#include "links/serial.h"
#include "links/serialrunningtimeports.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Carries no fields: whatever it answers about a race comes from race.displayboard, read once per
// call into a local pointer. When that pointer is null, the answer is 0, none or false.
class RunningTimeOutputsAssembly final : public RunningTimeOutputs
{
public:
    int shownBib(const RunningRace &race) const override
    {
        const RunningDisplayboard *board = race.displayboard;
        if (!board)
            return 0;
        // A result of 0 has two causes: there is no board, or the board's shown state holds no
        // bib.
        return board->shown.read([](const RunningDisplayboard::Shown &s) { return s.bib.value_or(0); });
    }

    // None means there is no board; a board whose counter stands at 0 gives 0, so the two cases
    // stay distinct.
    boost::optional<int> refreshCount(const RunningRace &race) const override
    {
        const RunningDisplayboard *board = race.displayboard;
        return board ? boost::optional<int>(board->refreshCount.load()) : boost::none;
    }

    boost::optional<BoardEntry> athleteOnCourse(const RunningRace &race) const override
    {
        const RunningDisplayboard *board = race.displayboard;
        if (!board)
            return boost::none;
        // The entry is copied once, so bib and run below come from the same read. With a board the
        // result is never none, whatever the entry holds.
        const RunningDisplayboard::RunningTimeEntry entry =
            board->runningTimes.value(RunningDisplayboard::RUNNING_TIME_ENTRY);
        BoardEntry onCourse;
        onCourse.bib = entry.bib;
        onCourse.run = entry.run;
        return onCourse;
    }

    bool runningTimeOnCourse(const RunningRace &race, qint64 &ticks) const override
    {
        const RunningDisplayboard *board = race.displayboard;
        // Without a board the call is skipped and ticks keeps the caller's value, so use ticks
        // only after true.
        return board && board->getRunningTime(RunningDisplayboard::RUNNING_TIME_ENTRY, ticks);
    }

    int timeToBeatBoardCount(const RunningRace &race) const override
    {
        const RunningDisplayboard *board = race.displayboard;
        return board ? board->timeToBeatBoardCount.load() : 0;
    }

    bool hasPorts(const Application &application) const override { return application.serial(); }

    void takeImpulse(Application &application, const PortImpulse &impulse,
                     const RunningTimeCandidates &candidates) override
    {
        // The link is fetched again here instead of relying on an earlier hasPorts; without one
        // the impulse is dropped.
        if (Serial *serial = application.serial())
            takeRunningTimeImpulse(*serial, impulse, candidates);
    }
};

RunningTimeOutputsAssembly outputs;
// Initialising this constant is what makes install run at load. It must stay below outputs:
// objects in one source file are initialised in the order they are defined.
const RunningTimeOutputs *const previousOutputs = RunningTimeOutputs::install(&outputs);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
