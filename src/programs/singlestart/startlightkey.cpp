// The start light's key of the single-start program: off, activation, the
// automatic sequence restarted on the next whole minute.

#include "programs/singlestart/prgsinglestart.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/semaenum.h"
#include "entities/wenloexception.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int SEQUENCE_ENTRY = 6;
constexpr uint LIGHT_ROW = 3840;
constexpr qint64 SECOND = 50000;

} // namespace

void PrgSingleStart::startLightKey()
{
    // Without a start light the key has no effect.
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    // In manual mode the key is a plain switch between off and activation. It returns before the
    // sequence lock and without a status refresh.
    if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_MANUAL) {
        if (!light->isOff())
            light->setSemaOff();
        else
            light->setActivationTime();
        return;
    }
    if (!light->sequenceStatus())
        return;
    // Held over the test and the action, so that the sequence cannot change between them. It is
    // recursive, so the same thread may lock it again further down.
    std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
    try {
        // A light that is on is switched off first in every mode; it takes another press to start
        // again.
        if (!light->isOff())
            light->setSemaOff();
        else if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_AUTO && light->startTime && light->startDate
                 && light->getRepetitionTime().toLongLong() != 0)
            restartSequenceOnTheMinute(*light);
        else if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_AUTOSTART)
            light->startAutoSequence();
        else
            light->setSemaOff();
    } catch (const std::exception &e) {
        // The exception ends here, so the status refresh below is still sent after a failure.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::PrgSingleStart::onKeyPressed", __FILE__,
                                           __LINE__);
    }
    emit uiStatusRefresh();
}

// The start light's own next-minute start, after the key's stop.
void PrgSingleStart::restartSequenceOnTheMinute(Sema &light)
{
    CyclicHandlerEx *cyclic = applicationPointer ? applicationPointer.data()->cyclicHandler() : nullptr;
    // The old sequence is taken down completely, lights, cyclic event and status, before the new
    // start is set. A cyclic event left running would work against it.
    light.resetLights();
    if (cyclic)
        cyclic->stopCyclicEvent(SEQUENCE_ENTRY);
    light.setSequenceStatus(false);
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (light.semaTabType == SemaEnum::TAB_BEEPER_NO_TAB && board)
        board->device().writeLine(LIGHT_ROW, "%36s", "");
    qint64 now = DateTime::getDateTime();
    // roundTicks changes now in place, and the rounded value is the base for the next minute.
    DateTime::roundTicks(now, SECOND, 0);
    light.restartWithNextMinute(now);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
