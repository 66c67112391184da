// The trials of the stopwatch's memo page: every valid start with the times
// of its stop, and one trial by bib and run.

#include "programs/simplestopwatch/prgsimplestopwatch.h"

#include "app/utils.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;

// A trial's start is neither annulled nor a speed event.
constexpr qint64 NOT_A_TRIAL = ANN_FLAG | SPEED_BIT_FLAG;
constexpr uint SHOWN_TIME_FORMAT = 0x2060;
// The GUI's turn after each trial of a long list.
constexpr int YIELD_MS = 1;

QVariantMap emptyTrial(const QVariant &bibNumber, const QVariant &run)
{
    return {{QStringLiteral("BibNumber"), bibNumber},
            {QStringLiteral("Run"), run},
            {QStringLiteral("StartTime"), QString()},
            {QStringLiteral("RunTime"), QString()},
            {QStringLiteral("LapTime"), QString()}};
}

// The start time and, with a stop, the run and lap times of the start's trial.
void fillTrial(QVariantMap &trial, EventsListModelEx &events, const RunningRace &race, const EventPtr &start)
{
    trial.insert(QStringLiteral("StartTime"), DateTime::displayCronoTime(*start->getTicks()));
    const EventPtr stop = events.findStop(QVariant(), int(start->getBibNumber()), int(start->getRun()), EventPtr());
    if (!stop)
        return;
    Result row;
    events.calcEventTimes(QVariant(), 0, 0, 0, stop, false, row, nullptr, boost::none, 0, false, true);
    const uint format = race.timePrecision() | SHOWN_TIME_FORMAT;
    if (row.RunTime)
        trial.insert(QStringLiteral("RunTime"), DateTime::displayTime(*row.RunTime, format));
    if (!(row.Flag & Vek3Enum::QRANK_SQ) && row.LapTime)
        trial.insert(QStringLiteral("LapTime"), DateTime::displayTime(*row.LapTime, format));
}

} // namespace

QVariantList PrgSimpleStopwatch::getAllTrialsList(int run)
{
    QVariantList trials;
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return trials;
    EventInfo info;
    events->initSearch(info, true);
    if (run != 0)
        info.run = quint32(run);
    info.logicalChannel = Vek3Enum::QSTART;
    info.excludedFlags = NOT_A_TRIAL;
    for (EventPtr start = events->findNext(info, false); start; start = events->findNext(info, false)) {
        if (start->getTicks()) {
            QVariantMap trial = emptyTrial(qint64(start->getBibNumber()), qint64(start->getRun()));
            fillTrial(trial, *events, *m_race, start);
            trials.append(trial);
        }
        info.current = events->move(start, -1);
        if (!info.current)
            break;
        Utils::processEvents(YIELD_MS, 0);
    }
    return trials;
}

QVariantMap PrgSimpleStopwatch::getTrial(int bibNumber, int run)
{
    QVariantMap trial = emptyTrial(bibNumber, run);
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events || bibNumber == 0 || run == 0)
        return trial;
    EventInfo info;
    events->initSearch(info, true);
    info.bibNumber = quint32(bibNumber);
    info.run = quint32(run);
    info.logicalChannel = Vek3Enum::QSTART;
    info.excludedFlags = NOT_A_TRIAL;
    const EventPtr start = events->findNext(info, false);
    if (start && start->getTicks())
        fillTrial(trial, *events, *m_race, start);
    return trial;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
