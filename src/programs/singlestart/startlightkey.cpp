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
constexpr qint64 MINUTE = 3000000;

} // namespace

void PrgSingleStart::startLightKey()
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_MANUAL) {
        if (!light->isOff())
            light->setSemaOff();
        else
            light->setActivationTime();
        return;
    }
    if (!light->sequenceStatus())
        return;
    std::lock_guard<std::recursive_mutex> lock(light->sequenceMutex);
    try {
        if (!light->isOff())
            light->setSemaOff();
        else if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_AUTO && light->startTime && light->startDate
                 && light->firstStepRepetition != 0)
            restartSequenceOnTheMinute(*light);
        else if (light->sequenceMode == SemaEnum::SEQUENCE_MODE_AUTOSTART)
            light->startAutoSequence();
        else
            light->setSemaOff();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::PrgSingleStart::onKeyPressed", __FILE__,
                                           __LINE__);
    }
    emit uiStatusRefresh();
}

// The next start lies on the grid of the first step's repetition time from
// the start date and time; with a table of step times the grid is first
// moved to the next whole minute.
void PrgSingleStart::restartSequenceOnTheMinute(Sema &light)
{
    CyclicHandlerEx *cyclic = applicationPointer ? applicationPointer.data()->cyclicHandler() : nullptr;
    light.resetLights();
    if (cyclic)
        cyclic->stopCyclicEvent(SEQUENCE_ENTRY);
    light.setSequenceStatus(false);
    RunningDisplayboard *board = m_race ? m_race->displayboard.load() : nullptr;
    if (light.semaTabType == SemaEnum::TAB_BEEPER_NO_TAB && board)
        board->writeLine(LIGHT_ROW, "%36s", "");
    qint64 now = DateTime::getDateTime();
    DateTime::roundTicks(now, SECOND, 0);
    if (!light.stepTimes.isEmpty()) {
        const qint64 next = ((now - light.currentStepTime()) / MINUTE + 1) * MINUTE;
        light.startTime = next % DateTime::QH24;
        light.startDate = next / DateTime::QH24 * DateTime::QH24;
    }
    qint64 next = *light.startDate + *light.startTime;
    while (next + light.currentStepTime() < now) {
        if (light.firstStepRepetition == 0)
            return;
        next += light.firstStepRepetition;
    }
    light.nextStart = next;
    light.startFromFirstStep();
    light.refreshDisplay();
    light.showNextStart();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
