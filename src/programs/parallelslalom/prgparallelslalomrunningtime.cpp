// PrgParallelSlalom: the running-time callback of the cyclic scheduler. The
// worker's cycle decides under its lock; what calls out of this thread (the
// printer line and the capped finish of the automatic max gap, the start
// light's outputs) runs after it.

#include "programs/parallelslalom/prgparallelslalom.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The software timers of the start light's two output pulses.
constexpr int LIGHT_OUTPUT_TIMERS[] = {6, 5};

} // namespace

void PrgParallelSlalom::onRunningTime(unsigned)
{
    RunningRace *const open = race();
    ParallelSlalomThread *const running = worker;
    const QSharedPointer<Application> application = applicationPointer;
    if (!open || !running || !application)
        return;
    qint64 now = 0;
    DateTime::currentTicks(now);
    const ParallelSlalomThread::RunningCycle cycle = running->runningTimeCycle(now);
    if (cycle.cappedTrack != 0) {
        if (Printer *printer = application->printer()) {
            const char *const source = "Max gap %6.6s overflow";
            const QByteArray format = "\r\n" + checkedFormat(tr(source), source) + "\r\n";
            printer->printFormattedText(1, 2, format.constData(),
                                        getTrackColorString(cycle.cappedTrack - 1).toUtf8().constData());
        }
        running->queueCappedFinish(cycle.cappedTrack, cycle.capTicks);
    }
    Sema *const light = open->sema;
    for (const int index : LIGHT_OUTPUT_TIMERS) {
        if (application->softwareTimer(index).stopIfExpired() && light && light->isOff())
            light->outputOff(0);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
