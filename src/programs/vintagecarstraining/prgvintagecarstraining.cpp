// PrgVintageCarsTraining: construction, its worker and pages, the rows'
// running times, the properties, the tube sequence and the end of the
// background printouts.

#include "programs/vintagecarstraining/prgvintagecarstraining.h"

#include "app/programpause.h"
#include "app/utils.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QElapsedTimer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int WAIT_STEP_MS = 5;
constexpr uint RUNNING_TIME_FORMAT = 0x2003;

} // namespace

// The mode stays at the member's default, TRAINING, unless the race is a recalled one whose stored
// configuration has the code VT_RA. A null race, a race that is not recalled or a missing entity
// or configuration all end in that default.
PrgVintageCarsTraining::PrgVintageCarsTraining(RunningRace *race, QObject *parent)
    : PrgTrainingRows(race, parent)
    , m_trialPrinter(std::make_unique<VintageCarsTrialPrintout>(race))
{
    if (!race || race->isNewRace() != Vek3Enum::RECALLED_RACE)
        return;
    const auto entity = race->race();
    const auto config = entity ? entity->getidConfiguration() : nullptr;
    const QString code = config ? config->getidConfiguration() : QString();
    if (code == QLatin1String("VT_RA"))
        configuration = VTEnum::RACE;
}

// The closing has to happen here, because virtual calls made from the base destructor no longer
// reach this class's overrides. closeThreads waits for the printouts as well; the second wait
// covers a program that has no worker but may still be printing.
PrgVintageCarsTraining::~PrgVintageCarsTraining()
{
    // A worker or a printout still running would go on using this object.
    if (worker)
        closeThreads();
    waitForPrintouts();
}

void PrgVintageCarsTraining::closeThreads()
{
    PrgTrainingRows::closeThreads();
    waitForPrintouts();
}

TrainingRowsWorker *PrgVintageCarsTraining::makeWorker(QObject *page)
{
    // The pointer is kept under its own type; rowsWorker hands the same object to the base class.
    worker = Utils::createWorker<VintageCarsTrainingThread>(QStringLiteral("vintageCarsTrainingThread"), this, page);
    return worker;
}

TrainingRowsWorker *PrgVintageCarsTraining::rowsWorker() const
{
    return worker;
}

void PrgVintageCarsTraining::stopWorker()
{
    Utils::stopThread(&worker, false);
}

void PrgVintageCarsTraining::showRunningTimeVintageCarsTraining(unsigned)
{
    const bool total = m_race && m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
    forEachRunningRow("Wenlo::Vek3::UI::PrgVintageCarsTraining::showRunningTimeVintageCarsTraining",
                      [&](int index, const TrainingRow &row, qint64 elapsed) {
                          qint64 sincePassage = elapsed;
                          // The time since the last passage is the elapsed time less the ticks
                          // from the start to that passage. With the start at 1000, the last
                          // passage at 61000 and 90000 elapsed, 30000 is left. A car that has only
                          // its start keeps the full elapsed time.
                          if (row.lastEvent && row.lastEvent != row.startEvent && row.lastEvent->getTicks())
                              sincePassage = elapsed - (*row.lastEvent->getTicks() - *row.startEvent->getTicks());
                          // Added only after sincePassage is worked out, so the base time raises
                          // the total but not the time since the passage. In run 2 with a base
                          // time of 100000, 90000 elapsed shows as 190000.
                          if (total && row.run && *row.run > 1 && row.baseTime)
                              elapsed += *row.baseTime;
                          emit timeChanged(index, DateTime::displayRunningTime(elapsed, RUNNING_TIME_FORMAT));
                          // A passage later than the elapsed time would give a negative
                          // difference; it is shown as zero.
                          emit lapTimeChanged(index,
                                              DateTime::displayRunningTime(qMax<qint64>(0, sincePassage),
                                                                           RUNNING_TIME_FORMAT));
                      });
}

QString PrgVintageCarsTraining::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgVintageCarsTraining/PrgVintageCarsTraining.qml");
}

QString PrgVintageCarsTraining::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgVintageCarsTraining/MenuVintageCarsTraining.qml");
}

bool PrgVintageCarsTraining::waitForPrintouts(int msecs)
{
    // Timed by the clock, not by the steps: a step may be cut short.
    QElapsedTimer waited;
    waited.start();
    while (m_printJobs->load() > 0) {
        // A negative msecs waits without limit. The limit is tested before the pause, so 0 returns
        // false at once while a job is still running.
        if (msecs >= 0 && waited.elapsed() >= msecs)
            return false;
        ProgramPause::pause(WAIT_STEP_MS);
    }
    return true;
}

void PrgVintageCarsTraining::setCurrentUiStatus(VTEnum::UiStatus status)
{
    // exchange stores the new value and returns the old one in a single step, so the signal goes
    // out only on a real change, even when two threads set the same status together.
    if (currentUiStatus.exchange(int(status)) != int(status))
        emit currentUIStatusChanged();
}

void PrgVintageCarsTraining::setMaxRowVintageCarsTraining(int value)
{
    if (maxRowVintageCarsTraining.exchange(value) != value)
        emit maxRowVintageCarsTrainingChanged();
}

QVariantList PrgVintageCarsTraining::getListTubesSequence()
{
    QVariantList list;
    for (int i = 0; i < tubesSequence.size(); ++i) {
        const int trial = i + 1;
        qint64 time = 0;
        if (m_race) {
            // Trials count from 1 while the sequence counts from 0. Reading the list can therefore
            // write to the race: a trial missing from the table is entered there with 0.
            if (m_race->referenceTimes.contains(trial))
                time = m_race->referenceTimes.value(trial);
            else
                m_race->referenceTimes.insert(trial, 0);
        }
        list.append(QVariantMap{{QStringLiteral("Time"), time},
                                {QStringLiteral("FromTube"), tubesSequence.at(i).fromTube},
                                {QStringLiteral("ToTube"), tubesSequence.at(i).toTube}});
    }
    return list;
}

// Elements are read by position, unlike the keyed maps getListTubesSequence returns. A first
// element [2, 5, 90000] gives the step from tube 2 to tube 5 and a reference time of 90000 for
// trial 1. A value missing from an element counts as 0.
void PrgVintageCarsTraining::setListTubesSequence(const QVariantList &list)
{
    tubesSequence.clear();
    QMap<int, qint64> times;
    for (int i = 0; i < list.size(); ++i) {
        const QVariantList element = list.at(i).toList();
        tubesSequence.append({element.value(0).toInt(), element.value(1).toInt()});
        times.insert(i + 1, element.value(2).toLongLong());
    }
    // The times are gathered first and handed over in one call, so trials from a longer earlier
    // sequence do not linger. Without a race the sequence is still replaced, but the times are
    // dropped.
    if (m_race)
        m_race->referenceTimes.set(times);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
