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

constexpr uint RUNNING_TIME_FORMAT = 0x2003;

} // namespace

std::function<void(unsigned)> PrgTrainingLight::runningTimeRefresh()
{
    // The callback holds a bare this, so it must not outlive the object; closeThreads stops the
    // running time before the worker goes.
    return [this](unsigned slot) { showRunningTimeTrainingLight(slot); };
}

void PrgTrainingLight::showRunningTimeTrainingLight(unsigned)
{
    // Read once, so the rows of one refresh share the same display mode.
    const bool total = m_race && m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
    forEachRunningRow("Wenlo::Vek3::UI::PrgTrainingLight::showRunningTimeTrainingLight",
                      [&](int index, const TrainingRow &row, qint64 elapsed) {
                          // In total mode, run 2 with a base time of 600000 and 50000 elapsed
                          // shows 650000; run 1 shows its own time. elapsed is a copy, so the row
                          // stays unchanged.
                          if (total && row.run && *row.run > 1 && row.baseTime)
                              elapsed += *row.baseTime;
                          emit timeChanged(index, DateTime::displayRunningTime(elapsed, RUNNING_TIME_FORMAT));
                      });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
