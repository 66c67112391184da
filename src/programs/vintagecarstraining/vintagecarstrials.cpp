// PrgVintageCarsTraining: the list of every finished run with its trials, and
// the background printout of the runs the operator picks.

#include "programs/vintagecarstraining/prgvintagecarstraining.h"

#include "app/utils.h"
#include "database/databasepool.h"
#include "entities/vek3enum.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/vintagecarstraining/vintagecarspassages.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QDebug>
#include <QThreadPool>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;
using VintageCarsPassages::EventPtr;

namespace {

// NA_FLAG is left out here too, so runs that ended in DNF appear in the list.
constexpr qint64 STOP_EXCLUDED = ANN_FLAG | SPEED_BIT_FLAG;

// The arguments are those the trial printout passes to calcEventTimes, so the list and the paper
// get their figures from the same calculation. Change both together.
Result eventTimes(EventsListModelEx &events, const EventPtr &event)
{
    Result result;
    events.calcEventTimes(QVariant(), 0, 0, 0, event, true, result, nullptr, boost::none, 0, true, true);
    return result;
}

QString precisionTime(const RunningRace &race, const boost::optional<qint64> &ticks)
{
    if (!ticks)
        return QString();
    return DateTime::displayTime(*ticks, race.timePrecision() | Vek3Enum::QFMT_RUNNING, race.isOnlySeconds())
        .trimmed();
}


} // namespace

// Returns one map per finish event, or an empty list without a race or events model. The BibNumber
// and Run keys are what printAllData reads back from the picked entries, so the names must match.
QVariantList PrgVintageCarsTraining::getAllTrialsList()
{
    QVariantList list;
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events)
        return list;
    RunningRace &race = *m_race;
    const QString unit = race.getSpeedString();
    // In SHOW_MANCHE the Time column holds the time of the run alone; in the other display modes
    // it holds the total time.
    const bool totalTime = race.displayMode() != Vek3Enum::SHOW_MANCHE;
    const bool sinceStart = race.referenceTimeType() == Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT;
    EventInfo info;
    events->initSearch(info, true);
    info.logicalChannel = Vek3Enum::QSTOP;
    info.excludedFlags = STOP_EXCLUDED;
    // Each turn finds a finish from info.current, then moves one event past it. The loop ends when
    // the search finds nothing or there is no event left to move to.
    while (info.current) {
        const EventPtr stop = events->findNext(info, false);
        if (!stop)
            break;
        QVariantMap entry{{QStringLiteral("BibNumber"), qint64(stop->getBibNumber())},
                          {QStringLiteral("Run"), qint64(stop->getRun())}};
        QVariantList laps;
        if (stop->getFlag() & NA_FLAG) {
            entry.insert(QStringLiteral("Time"), tr("DNF"));
            // A DNF entry carries the same keys as a finished one, with empty texts here and an
            // empty Laps list, so a reader need not test for missing keys.
            for (const char *key : {"LapData", "SpeedData", "AvgDev", "SumDev"})
                entry.insert(QLatin1String(key), QString());
        } else {
            const Result result = eventTimes(*events, stop);
            const int trial = VintageCarsPassages::trialNumber(*events, stop);
            entry.insert(QStringLiteral("Time"), precisionTime(race, totalTime ? result.TotalTime : result.RunTime));
            entry.insert(QStringLiteral("LapData"), tr("# TR ", "Trial") + QString::number(trial) + QLatin1Char(' ')
                             + precisionTime(race, result.LapTime));
            QString speeds;
            // A speed without a value is left out with its label, so the text may hold from none
            // to three speeds, each followed by a space.
            const auto addSpeed = [&](const QString &label, const boost::optional<double> &speed) {
                if (speed)
                    speeds += label + QLatin1Char(' ') + QString::number(*speed, 'f', 1) + unit + QLatin1Char(' ');
            };
            addSpeed(tr("SR", "Radio Speed"), result.RadioSpeed);
            addSpeed(tr("SA", "Average Speed"), result.AverageSpeedStSp);
            addSpeed(tr("SL", "Lap Speed"), result.AverageSpeed);
            entry.insert(QStringLiteral("SpeedData"), speeds);
            entry.insert(QStringLiteral("AvgDev"), VintageCarsPassages::deviationText(result.AvgPenalty, true));
            entry.insert(QStringLiteral("SumDev"), VintageCarsPassages::deviationText(result.TotalPenalty, false));
            VintageCarsPassages::forEachPassage(
                *events, uint(stop->getBibNumber()), uint(stop->getRun()), [&](const EventPtr &passage) {
                    const Result lap = eventTimes(*events, passage);
                    const int number = VintageCarsPassages::trialNumber(*events, passage);
                    // The condition covers both tests before the choice is made. A passage with a
                    // nonzero aux, or on a channel other than QSTOP, uses its trial number, so
                    // trial 3 reads reference 3; a finish with aux 0 reads the one stored under
                    // QSTOP.
                    const int referenceChannel = passage->getAux() || int(passage->getLogicalChannel()) != Vek3Enum::QSTOP
                        ? number
                        : int(Vek3Enum::QSTOP);
                    const double penalty = events->calcEventPenalty(lap.event, lap.startEvent, false, false);
                    laps.append(QVariantMap{
                        {QStringLiteral("Lap"), QString::number(number)},
                        {QStringLiteral("ReferenceTime"),
                         DateTime::displayNetTime(events->getReferenceTime(referenceChannel)).trimmed()},
                        {QStringLiteral("Time"), precisionTime(race, sinceStart ? lap.RunTime : lap.LapTime)},
                        {QStringLiteral("EventPenalty"),
                         DateTime::displayPenalty(penalty, Vek3Enum::QFMT_GAP).trimmed()}});
                });
        }
        entry.insert(QStringLiteral("Laps"), laps);
        list.append(entry);
        // Without this step the next search would start at the same finish again. Getting the same
        // event back from move also ends the loop, which would otherwise never finish.
        info.current = events->move(stop, -1);
        if (!info.current || info.current == stop)
            break;
    }
    return list;
}

// Returns at once while a pool thread prints. The job holds a plain pointer to the trial printer,
// so m_trialPrinter and its race must stay alive until the job has ended.
void PrgVintageCarsTraining::printAllData(const QVariantList &list)
{
    if (list.isEmpty())
        return;
    VintageCarsTrialPrintout *printer = m_trialPrinter.get();
    const std::shared_ptr<std::atomic<int>> jobs = m_printJobs;
    // Counted before the job is queued, so a job still waiting for a thread is already included.
    // The job shares ownership of the counter, which therefore stays valid until the last
    // decrement.
    ++*jobs;
    QThreadPool::globalInstance()->start([list, printer, jobs] {
        try {
            // The picked runs are printed from the end of the list to its beginning. An exception
            // that reaches the catch below ends the job, and the runs not yet printed are dropped.
            for (int i = list.size() - 1; i >= 0; --i) {
                const QVariantMap element = list.at(i).toMap();
                printer->printAllData(element.value(QStringLiteral("BibNumber")).toUInt(),
                                      element.value(QStringLiteral("Run")).toUInt(), Vek3Enum::QSTOP);
            }
        } catch (const std::exception &caught) {
            qCritical().noquote() << QStringLiteral("****Exception**** PrgVintageCarsTraining::printAllData(): ")
                    + QString::fromLocal8Bit(caught.what()) + QStringLiteral(", file ") + QLatin1String(__FILE__)
                    + QStringLiteral(" line ") + QString::number(__LINE__);
        }
        // Runs after a caught exception as well, since the database connection belongs to this
        // thread. It comes before the decrement, so a count of zero means that no job still has
        // this cleanup to do.
        Dal_QxORM::removeDatabaseByThread();
        --*jobs;
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
