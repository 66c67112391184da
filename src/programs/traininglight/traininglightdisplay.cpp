// PrgTrainingLight: what the cyclic tasks show, the start light's lamps and
// the rows' running times.

#include "programs/traininglight/prgtraininglight.h"

#include "devices/sema.h"
#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// A start younger than this shows no running time yet.
constexpr qint64 RUNNING_TIME_LAG_TICKS = 5000;
constexpr uint RUNNING_TIME_FORMAT = 0x2003;
constexpr int ON_COURSE = TLEnum::STATUS_RUNNING | TLEnum::STATUS_SHOW_LAP;

} // namespace

boost::optional<qint64> PrgTrainingLight::runningTimeOrigin() const
{
    TrainingLightThread *rows = worker;
    if (!rows || !rowsMutex.tryLock(0))
        return boost::none;
    boost::optional<qint64> origin;
    for (int index = ROW_COUNT - 1; index >= 0; --index) {
        const TrainingLightThread::Row &row = rows->rows[std::size_t(index)];
        if ((row.status & ON_COURSE) && row.startEvent) {
            origin = row.startEvent->getTicks();
            break;
        }
    }
    rowsMutex.unlock();
    return origin;
}

std::function<void(unsigned)> PrgTrainingLight::runningTimeRefresh()
{
    return [this](unsigned slot) { showRunningTimeTrainingLight(slot); };
}

void PrgTrainingLight::showRunningTimeTrainingLight(unsigned)
{
    TrainingLightThread *rows = worker;
    if (!rows || !m_race)
        return;
    QMutexLocker runningTime(&rows->runningTimeMutex);
    // A busy table only skips this refresh.
    if (!rowsMutex.tryLock(0))
        return;
    try {
        qint64 now = 0;
        DateTime::currentTicks(now);
        now -= RUNNING_TIME_LAG_TICKS;
        const bool total = m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
        for (int index = ROW_COUNT - 1; index >= 0; --index) {
            const TrainingLightThread::Row &row = rows->rows[std::size_t(index)];
            if (!(row.status & TLEnum::STATUS_RUNNING) || !row.startEvent)
                continue;
            qint64 elapsed = 0;
            if (DateTime::compareTicks(now, row.startEvent->getTicks().value(), &elapsed) < 0)
                continue;
            if (total && row.run && *row.run > 1 && row.baseTime)
                elapsed += *row.baseTime;
            emit timeChanged(index, DateTime::displayRunningTime(elapsed, RUNNING_TIME_FORMAT));
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::PrgTrainingLight::showRunningTimeTrainingLight",
                                           __FILE__, __LINE__);
    }
    rowsMutex.unlock();
}

void PrgTrainingLight::pollStartLight(unsigned)
{
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    const QPair<QString, int> shown = light->getSemaTime();
    StartLightChange change;
    {
        std::lock_guard<std::mutex> lock(lightMutex);
        change = updateStartLight(shown, lastLightColour, lastLightTime);
    }
    if (change.state)
        emitStartLightLamps(*this, shown.second);
    if (change.text)
        emit semaTimeChanged(shown.first);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
