// PrgTrainingLight: construction, its pages, its worker and the end of it.

#include "programs/traininglight/prgtraininglight.h"

#include "app/utils.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "programs/traininglight/traininglightlogging.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

QString framed(const char *text)
{
    return QStringLiteral("********%1********").arg(QLatin1String(text));
}

} // namespace

PrgTrainingLight::PrgTrainingLight(RunningRace *race, QObject *parent)
    : PrgTrainingRows(race, parent)
{
    // A recalled race takes its configuration from the stored code. A new race, a missing entity
    // or another code keeps the TRAINING the member starts with.
    if (!race || race->isNewRace() != Vek3Enum::RECALLED_RACE)
        return;
    const auto entity = race->race();
    const auto config = entity ? entity->getidConfiguration() : nullptr;
    const QString code = config ? config->getidConfiguration() : QString();
    if (code == QLatin1String("TL_TR"))
        configuration = TLEnum::TRAINING;
    else if (code == QLatin1String("TL_RA"))
        configuration = TLEnum::RACE;
}

PrgTrainingLight::~PrgTrainingLight()
{
    // closeThreads has to run here and not in the base destructor: it calls rowsWorker and
    // stopWorker, which are pure virtual in PrgTrainingRows and end with this class.
    qCDebug(lcTrainingLight).noquote() << framed("Init ~PrgTrainingLight");
    // A worker still running would go on using this object.
    if (worker)
        closeThreads();
    qCDebug(lcTrainingLight).noquote() << framed("~PrgTrainingLight");
}

QString PrgTrainingLight::timingPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgTrainingLight/PrgTrainingLight.qml");
}

QString PrgTrainingLight::menuPageUrl() const
{
    return QStringLiteral("qrc:/prgs/PrgTrainingLight/MenuTrainingLight.qml");
}

TrainingRowsWorker *PrgTrainingLight::makeWorker(QObject *page)
{
    // The member keeps the full type for nextStarter; the base class sees the worker through
    // rowsWorker.
    worker = Utils::createWorker<TrainingLightThread>(QStringLiteral("trainingLightThread"), this, page);
    return worker;
}

TrainingRowsWorker *PrgTrainingLight::rowsWorker() const
{
    return worker;
}

void PrgTrainingLight::stopWorker()
{
    // The pointer goes in by address so that it can be nulled, and a null worker makes the next
    // init build a new one.
    Utils::stopThread(&worker, false);
}

void PrgTrainingLight::setCurrentUiStatus(TLEnum::UiStatus status)
{
    // exchange stores the value and returns the old one in one step, so two threads setting the
    // same new status emit one signal between them.
    if (currentUiStatus.exchange(int(status)) != int(status))
        emit currentUIStatusChanged();
}

boost::optional<TimingProgram::NextStarter> PrgTrainingLight::nextStarter() const
{
    const TrainingLightThread *thread = worker;
    if (!thread)
        return boost::none;
    // Row 0 waits at the start.
    const TrainingRow row = thread->row(0);
    NextStarter next;
    // A waiting row without a bib still gives a NextStarter, with its run but no bib; none means
    // there is no worker.
    if (row.bibNumber)
        next.bib = unsigned(*row.bibNumber);
    next.run = row.run;
    return next;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
