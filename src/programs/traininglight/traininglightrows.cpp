// PrgTrainingLight: moving a runner to another row, and the info text of a run.

#include "programs/traininglight/prgtraininglight.h"

#include "entities/tlenum.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Row = TrainingLightThread::Row;
using EventPtr = TrainingLightThread::EventPtr;

// Both callers come here from their catch blocks, so a failed model call ends as a log entry and a
// plain return value. The file and line logged are those of this helper, which is why the caller
// passes its own name.
void logFailure(const std::exception &e, const char *function)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
}

} // namespace

// An empty text can mean no open race, no events model or a failed look-up; the caller cannot tell
// these apart.
QString PrgTrainingLight::getInfo(int bibNumber, int run)
{
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return QString();
    try {
        return EventsListModelEx::getExtraInfo(events->findStart(QVariant(), bibNumber, run, EventPtr(), false, false));
    } catch (const std::exception &e) {
        logFailure(e, "Wenlo::Vek3::UI::PrgTrainingLight::getInfo");
        return QString();
    }
}

// The row changes before the store is tried, so infoChanged may already have gone out when false
// is returned.
bool PrgTrainingLight::setExtra(int bibNumber, int run, const QString &info)
{
    if (worker) {
        // The lock covers the row search alone and is released before the events model is used.
        // The search stops at the highest matching row.
        QMutexLocker lock(&rowsMutex);
        for (int index = ROW_COUNT - 1; index >= 0; --index) {
            Row &row = worker->rows[std::size_t(index)];
            if (row.bibNumber && row.run && *row.bibNumber == bibNumber && *row.run == run) {
                row.info = info;
                emit infoChanged(index, info);
                break;
            }
        }
    }
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return false;
    try {
        EventPtr start = events->findStart(QVariant(), bibNumber, run, EventPtr(), false, false);
        if (!start)
            return false;
        EventsListModelEx::EventChange change;
        // Built on the start's present extra, so its other keys outlive the new info.
        change.extra = TrainingLightThread::makeInfoExtra(info, start->getExtra());
        return events->modifyEvent(start, change);
    } catch (const std::exception &e) {
        logFailure(e, "Wenlo::Vek3::UI::PrgTrainingLight::setExtra");
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
