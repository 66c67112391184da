// PrgSwimming: the per-run values of the trials and their run definitions.
// A run outside 0 to 999 or a lane outside 1 to 10 is refused here, at the
// page's entry; the setters that later parts fill in keep neutral bodies.

#include "programs/swimming/prgswimming.h"

#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "race/runningrace.h"

#include <QJsonValue>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

bool validRun(uint run)
{
    return SwimmingThread::isValidRun(int(run));
}

bool validLane(uint lane)
{
    return SwimmingThread::isValidLane(int(lane));
}

} // namespace

uint PrgSwimming::lapLength() const
{
    return isRowing() ? poolLength : (3 - totalSides) * poolLength;
}

uint PrgSwimming::getLapsFromLength(uint length) const
{
    const uint lap = lapLength();
    // A pool of length 0 has no laps to count.
    if (lap == 0)
        return 0;
    return (length + lap - 1) / lap;
}

void PrgSwimming::checkRunDefinition(uint run)
{
    if (!worker || !m_race || !validRun(run))
        return;
    const SwimmingTrial trial = worker->trial(int(run));
    if (trial.runDefinition)
        return;
    RunDefinitionsListModelEx *definitions = m_race->runDefinitionsModel;
    if (!definitions)
        return;
    Entities::EntityPtr<Entities::RunDefinition> definition = definitions->getByRun(int(run));
    if (!definition) {
        using S = RunDefinitionSettings;
        definition = Entities::EntityPtr<Entities::RunDefinition>::create();
        definition->setidRace(m_race->race());
        definition->setidRunDefinition(QUuid::createUuid().toString(QUuid::WithoutBraces));
        definition->setRun(qlonglong(run));
        definition->setRaceLength(qlonglong(trial.length));
        definition->setEventName(QString::number(int(trial.event)));
        definition->setHeat(qlonglong(trial.heat));
        definition->setSex(QString::number(int(trial.sex)));
        definition->setStyle(QString::number(int(trial.style)));
        definitions->setExtraValue(S::REARM_TIME, definition, QJsonValue(trial.rearmTime));
        definitions->setExtraValue(S::STEP_HEAT, definition, QJsonValue(int(trial.stepHeat)));
        definitions->setExtraValue(S::IS_PENNET_INVERTED, definition, QJsonValue(trial.isPennetInverted));
        definitions->setExtraValue(S::IS_RUN_PRINTED, definition,
                                   QJsonValue(bool(trial.raceFlags & SWEnum::FLAG_RACE_PRINTED)));
        definitions->setExtraValue(S::IS_RACE_FINISH_ALL, definition,
                                   QJsonValue(bool(trial.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL)));
        worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.runDefinition = definition; });
        definitions->addOrUpdate(definition);
        return;
    }
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.runDefinition = definition; });
}

// --- the trial's values as the page reads them

uint PrgSwimming::getTotalLaps(uint run) const
{
    int laps = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { laps = w.trial(int(run)).totalLaps; });
    return uint(laps);
}

qint64 PrgSwimming::getRearmTime(uint run) const
{
    qint64 seconds = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { seconds = w.trial(int(run)).rearmTime; });
    return seconds;
}

int PrgSwimming::getEvent(uint run) const
{
    int value = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { value = w.trial(int(run)).event; });
    return value;
}

int PrgSwimming::getHeat(uint run) const
{
    int value = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { value = w.trial(int(run)).heat; });
    return value;
}

int PrgSwimming::getSex(uint run) const
{
    int value = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { value = w.trial(int(run)).sex; });
    return value;
}

int PrgSwimming::getStyle(uint run) const
{
    int value = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { value = w.trial(int(run)).style; });
    return value;
}

int PrgSwimming::getStepHeat(uint run) const
{
    int value = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { value = w.trial(int(run)).stepHeat; });
    return value;
}

bool PrgSwimming::getIsPennetInverted(uint run) const
{
    bool value = false;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { value = w.trial(int(run)).isPennetInverted; });
    return value;
}

int PrgSwimming::getLaneFlag(uint lane, int side) const
{
    if (!validLane(lane) || side < 0 || side > 1 || !m_race)
        return 0;
    return currentTrial().lanes.at(lane).laneFlags.at(std::size_t(side));
}

int PrgSwimming::getTrialFlag() const
{
    return currentTrial().raceFlags;
}

QString PrgSwimming::getBibNumber(uint run, uint lane) const
{
    uint bib = 0;
    if (validRun(run) && validLane(lane))
        withWorker([&](const SwimmingThread &w) { bib = w.laneBib(int(run), int(lane)); });
    return bib == 0 ? QString() : QString::number(bib);
}

uint PrgSwimming::getDistanceFromLap(uint run, uint lap) const
{
    Q_UNUSED(run)
    Q_UNUSED(lap)
    return 0;
}

QString PrgSwimming::getStringFromLaneNumber(uint num, bool extended) const
{
    Q_UNUSED(extended)
    return QString::number(getValueFromLaneNumber(num));
}

// --- edits that come with their parts: refused out of range, else neutral

void PrgSwimming::setBibNumber(uint run, uint lane, const QString &bibNumberString)
{
    Q_UNUSED(bibNumberString)
    if (!validRun(run) || !validLane(lane))
        return;
}

bool PrgSwimming::checkBibNumber(uint run, uint lane, const QString &bibNumberString) const
{
    Q_UNUSED(bibNumberString)
    return validRun(run) && validLane(lane);
}

void PrgSwimming::changeLapNumber(uint run, uint lapNumber)
{
    if (worker && validRun(run))
        worker->guarded("Wenlo::Vek3::UI::PrgSwimming::changeLapNumber",
                                [&] { worker->setTotalLaps(int(run), lapNumber); });
}

void PrgSwimming::setTotalLaps(uint run, uint laps)
{
    if (!worker || !validRun(run) || laps == 0)
        return;
    worker->guarded("Wenlo::Vek3::UI::PrgSwimming::setTotalLaps", [&] { storeTotalLaps(run, laps); });
}

void PrgSwimming::storeTotalLaps(uint run, uint laps)
{
    worker->setTotalLaps(int(run), laps);
    checkRunDefinition(run);
    const uint length = laps * lapLength();
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.length = int(length); });
    Entities::EntityPtr<Entities::RunDefinition> definition = worker->trial(int(run)).runDefinition;
    if (definition && m_race && m_race->runDefinitionsModel) {
        definition->setRaceLength(qlonglong(length));
        m_race->runDefinitionsModel->addOrUpdate(definition);
    }
    emit totalLengthChanged();
}

uint PrgSwimming::getLength(uint run)
{
    int length = 0;
    if (validRun(run))
        withWorker([&](const SwimmingThread &w) { length = w.trial(int(run)).length; });
    return uint(length);
}

void PrgSwimming::setLength(uint run, uint length)
{
    Q_UNUSED(length)
    if (!validRun(run))
        return;
}

void PrgSwimming::setRearmTime(uint run, qint64 rearmTime)
{
    Q_UNUSED(rearmTime)
    if (!validRun(run))
        return;
}

void PrgSwimming::setEvent(uint run, int value)
{
    Q_UNUSED(value)
    if (!validRun(run))
        return;
}

void PrgSwimming::setHeat(uint run, int value)
{
    Q_UNUSED(value)
    if (!validRun(run))
        return;
}

void PrgSwimming::setSex(uint run, int value)
{
    Q_UNUSED(value)
    if (!validRun(run))
        return;
}

void PrgSwimming::setStyle(uint run, int value)
{
    Q_UNUSED(value)
    if (!validRun(run))
        return;
}

void PrgSwimming::setStepHeat(uint run, int value)
{
    Q_UNUSED(value)
    if (!validRun(run))
        return;
}

void PrgSwimming::setIsPennetInverted(uint run, bool value)
{
    Q_UNUSED(value)
    if (!validRun(run))
        return;
}

void PrgSwimming::initializeRaceConfig(uint newRun, uint oldRun)
{
    if (worker && validRun(newRun) && validRun(oldRun))
        worker->guarded("Wenlo::Vek3::UI::PrgSwimming::initializeRaceConfig",
                                [&] { worker->initializeRaceConfig(int(newRun), int(oldRun), 2); });
}

// The session and race configuration menus come with their part.
void PrgSwimming::createSessionMenu(bool initialize)
{
    Q_UNUSED(initialize)
}

void PrgSwimming::createRaceConfigMenu(bool initialize, bool firstTime)
{
    Q_UNUSED(initialize)
    Q_UNUSED(firstTime)
}

void PrgSwimming::setAbsentPresent(uint lane)
{
    if (worker)
        worker->guarded("Wenlo::Vek3::UI::SwimmingThread::setAbsentPresent",
                        [&] { worker->setAbsentPresent(lane); });
}

void PrgSwimming::setDisqualifQualif(uint lane)
{
    if (worker)
        worker->guarded("Wenlo::Vek3::UI::SwimmingThread::setDisqualifQualif",
                        [&] { worker->setDisqualifQualif(lane); });
}

void PrgSwimming::setAbandon(uint lane)
{
    if (worker)
        worker->guarded("Wenlo::Vek3::UI::SwimmingThread::setAbandon", [&] { worker->setAbandon(lane); });
}

void PrgSwimming::setLocked(uint lane)
{
    if (worker)
        worker->setLocked(lane);
}


QVariantList PrgSwimming::getRacesList() const
{
    return QVariantList();
}

QString PrgSwimming::getEventString(int value) const
{
    Q_UNUSED(value)
    return QString();
}

QString PrgSwimming::getStyleString(int value) const
{
    Q_UNUSED(value)
    return QString();
}

QString PrgSwimming::getSexString(int value) const
{
    Q_UNUSED(value)
    return QString();
}

QString PrgSwimming::getShortSexString(int value) const
{
    Q_UNUSED(value)
    return QString();
}

void PrgSwimming::setTrial(uint newRun, bool showRaceConfigMenu, bool forceDisplay)
{
    // 0 asks for the next free trial.
    if (worker && validRun(newRun))
        worker->guarded("Wenlo::Vek3::UI::PrgSwimming::setTrial",
                                [&] { worker->setTrial(int(newRun), showRaceConfigMenu, forceDisplay); });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
