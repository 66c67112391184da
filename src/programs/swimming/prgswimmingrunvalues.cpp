// PrgSwimming: the per-run values of the trials and their run definitions,
// their texts and the list of set trials. A run outside 0 to 999 or a lane
// outside 1 to 10 is refused here, at the page's entry.

#include "programs/swimming/prgswimming.h"

#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "race/runningrace.h"

#include <QJsonValue>
#include <QUuid>

#include <algorithm>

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

Entities::EntityPtr<Entities::RunDefinition> PrgSwimming::runDefinitionOf(uint run, const SwimmingTrial &trial)
{
    RunDefinitionsListModelEx *definitions = m_race ? m_race->runDefinitionsModel : nullptr;
    if (!definitions || !validRun(run))
        return {};
    Entities::EntityPtr<Entities::RunDefinition> definition = definitions->getByRun(int(run));
    if (definition)
        return definition;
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
    definitions->addOrUpdate(definition);
    return definition;
}

void PrgSwimming::checkRunDefinition(uint run)
{
    if (!worker || !validRun(run) || worker->trial(int(run)).runDefinition)
        return;
    const Entities::EntityPtr<Entities::RunDefinition> definition = runDefinitionOf(run, worker->trial(int(run)));
    if (definition)
        worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.runDefinition = definition; });
}

void PrgSwimming::storeRunDefinition(uint run, const std::function<void(Entities::RunDefinition &)> &change)
{
    checkRunDefinition(run);
    Entities::EntityPtr<Entities::RunDefinition> definition = worker->trial(int(run)).runDefinition;
    if (!definition || !m_race || !m_race->runDefinitionsModel)
        return;
    change(*definition);
    m_race->runDefinitionsModel->addOrUpdate(definition);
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

uint PrgSwimming::getDistanceFromLap(uint run, uint lap) const
{
    if (lap == 0 || !validRun(run))
        return 0;
    if (isUsingSpecialLength) {
        if (lap > uint(specialLengths.size()))
            return 0;
        return uint(specialLengths.value(int(lap - 1), 0));
    }
    const uint lapMetres = lapLength();
    int length = 0;
    withWorker([&](const SwimmingThread &w) { length = w.trial(int(run)).length; });
    uint distance = lapMetres * lap;
    // A race that is no whole number of laps starts with a single length.
    if (lapMetres != 0 && uint(length) % lapMetres != 0)
        distance -= std::min(distance, poolLength);
    return distance;
}

uint PrgSwimming::getSpecialLength(int index)
{
    if (index < 0 || index >= SwimmingThread::TRIALS)
        return 0;
    return uint(specialLengths.insert(index, specialLengths.value(index, 0)).value());
}

void PrgSwimming::setSpecialLength(int index, uint value)
{
    if (index >= 0 && index < SwimmingThread::TRIALS)
        specialLengths[index] = int(value);
}

QString PrgSwimming::getStringFromLaneNumber(uint num, bool extended) const
{
    if (num == 0)
        return QString();
    if (!extended)
        return QString::number(getValueFromLaneNumber(num));
    if (isLaneNumberFrom0)
        return QStringLiteral("0") + QString::number(num - 1);
    return num >= 10 ? QString::number(num) : QStringLiteral("0") + QString::number(num);
}

// --- the trial's values as the page and the partners change them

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
    const uint length = laps * lapLength();
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.length = int(length); });
    storeRunDefinition(run, [&](Entities::RunDefinition &d) { d.setRaceLength(qlonglong(length)); });
    emit totalLengthChanged();
}

uint PrgSwimming::getLength(uint run)
{
    if (!validRun(run) || !worker)
        return 0;
    const uint stored = uint(worker->trial(int(run)).length);
    if (stored != 0)
        return stored;
    const uint length = uint(worker->trial(int(run)).totalLaps) * lapLength();
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.length = int(length); });
    storeRunDefinition(run, [&](Entities::RunDefinition &d) {
        d.setRaceLength(qlonglong(length));
        worker->setTotalLaps(int(run), getLapsFromLength(length));
    });
    emit totalLengthChanged();
    return length;
}

void PrgSwimming::setLength(uint run, uint length)
{
    if (!worker || !validRun(run))
        return;
    worker->guarded("Wenlo::Vek3::UI::PrgSwimming::setLength", [&] {
        worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.length = int(length); });
        storeRunDefinition(run, [&](Entities::RunDefinition &d) {
            d.setRaceLength(qlonglong(length));
            worker->setTotalLaps(int(run), getLapsFromLength(length));
        });
        emit totalLengthChanged();
    });
}

void PrgSwimming::setRearmTime(uint run, qint64 rearmTime)
{
    if (!worker || !validRun(run) || !m_race || !m_race->runDefinitionsModel)
        return;
    RunDefinitionsListModelEx &definitions = *m_race->runDefinitionsModel;
    for (int n = int(run); n < SwimmingThread::TRIALS; ++n) {
        Entities::EntityPtr<Entities::RunDefinition> definition;
        worker->updateTrial(n, [&](SwimmingTrial &t) {
            t.rearmTime = rearmTime;
            definition = t.runDefinition;
        });
        // Only the trials already set up are stored; storing sends them.
        if (!definition)
            continue;
        definitions.setExtraValue(RunDefinitionSettings::REARM_TIME, definition, QJsonValue(rearmTime));
        definitions.addOrUpdate(definition);
    }
    worker->guarded("Wenlo::Vek3::UI::PrgSwimming::setRearmTime", [&] { worker->updateRowingCountdown(); });
}

void PrgSwimming::setEvent(uint run, int value)
{
    if (!worker || !validRun(run))
        return;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.event = SWEnum::Event(value); });
    storeRunDefinition(run, [&](Entities::RunDefinition &d) { d.setEventName(QString::number(value)); });
}

void PrgSwimming::setHeat(uint run, int value)
{
    if (!worker || !validRun(run))
        return;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.heat = value; });
    storeRunDefinition(run, [&](Entities::RunDefinition &d) { d.setHeat(qlonglong(value)); });
}

void PrgSwimming::setSex(uint run, int value)
{
    if (!worker || !validRun(run))
        return;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.sex = SWEnum::Sex(value); });
    storeRunDefinition(run, [&](Entities::RunDefinition &d) { d.setSex(QString::number(value)); });
}

void PrgSwimming::setStyle(uint run, int value)
{
    if (!worker || !validRun(run))
        return;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.style = SWEnum::Style(value); });
    storeRunDefinition(run, [&](Entities::RunDefinition &d) { d.setStyle(QString::number(value)); });
}

void PrgSwimming::setStepHeat(uint run, int value)
{
    if (!worker || !validRun(run) || !m_race || !m_race->runDefinitionsModel)
        return;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.stepHeat = SWEnum::StepHeat(value); });
    checkRunDefinition(run);
    Entities::EntityPtr<Entities::RunDefinition> definition = worker->trial(int(run)).runDefinition;
    m_race->runDefinitionsModel->setExtraValue(RunDefinitionSettings::STEP_HEAT, definition, QJsonValue(value));
    m_race->runDefinitionsModel->addOrUpdate(definition);
}

void PrgSwimming::setIsPennetInverted(uint run, bool value)
{
    if (!worker || !validRun(run) || !m_race || !m_race->runDefinitionsModel)
        return;
    worker->updateTrial(int(run), [&](SwimmingTrial &t) { t.isPennetInverted = value; });
    checkRunDefinition(run);
    Entities::EntityPtr<Entities::RunDefinition> definition = worker->trial(int(run)).runDefinition;
    m_race->runDefinitionsModel->setExtraValue(RunDefinitionSettings::IS_PENNET_INVERTED, definition,
                                               QJsonValue(value));
    m_race->runDefinitionsModel->addOrUpdate(definition);
    emit isDirectionRightToLeftChanged();
}

void PrgSwimming::initializeRaceConfig(uint newRun, uint oldRun)
{
    if (worker && validRun(newRun) && validRun(oldRun))
        worker->guarded("Wenlo::Vek3::UI::PrgSwimming::initializeRaceConfig",
                                [&] { worker->initializeRaceConfig(int(newRun), int(oldRun), 2); });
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

// --- the list of set trials and the texts of their values

QVariantList PrgSwimming::getRacesList() const
{
    QVariantList races;
    races.reserve(SwimmingThread::TRIALS - 1);
    withWorker([&](const SwimmingThread &w) {
        for (int n = 1; n < SwimmingThread::TRIALS; ++n) {
            const SwimmingTrial t = w.trial(n);
            if (!(t.raceFlags & SWEnum::FLAG_RACE_SET))
                continue;
            races.append(QVariantMap{{QStringLiteral("Trial"), n},
                                     {QStringLiteral("Length"), t.length},
                                     {QStringLiteral("Flag"), t.raceFlags},
                                     {QStringLiteral("Heat"), t.heat},
                                     {QStringLiteral("Event"), getEventString(t.event)},
                                     {QStringLiteral("Sex"), getShortSexString(t.sex)},
                                     {QStringLiteral("Style"), getStyleString(t.style)}});
        }
    });
    return races;
}

QString PrgSwimming::getEventString(int value) const
{
    switch (value) {
    case SWEnum::EVENT_QUALIF: return tr("Qualifications");
    case SWEnum::EVENT_OTTAVI: return tr("Eights");
    case SWEnum::EVENT_QUARTI: return tr("Quarters");
    case SWEnum::EVENT_SEMIFI: return tr("Semifinals");
    case SWEnum::EVENT_FINALI: return tr("Finals");
    case SWEnum::EVENT_SERIE: return tr("Series");
    default: return QString();
    }
}

QString PrgSwimming::getStyleString(int value) const
{
    switch (value) {
    case SWEnum::STYLE_LIBERO: return tr("Crawl");
    case SWEnum::STYLE_RANA: return tr("Frog");
    case SWEnum::STYLE_DORSO: return tr("Backstroke");
    case SWEnum::STYLE_FARFALLA: return tr("Butterfly");
    case SWEnum::STYLE_DELFINO: return tr("Dolphin");
    case SWEnum::STYLE_MISTI: return tr("Mix");
    case SWEnum::STYLE_C1: return tr("C1");
    case SWEnum::STYLE_C2: return tr("C2");
    case SWEnum::STYLE_C4: return tr("C4");
    case SWEnum::STYLE_K1: return tr("K1");
    case SWEnum::STYLE_K2: return tr("K2");
    case SWEnum::STYLE_K4: return tr("K4");
    default: return QString();
    }
}

QString PrgSwimming::getSexString(int value) const
{
    switch (value) {
    case SWEnum::SEX_MASCHI: return tr("Men");
    case SWEnum::SEX_FEMMINE: return tr("Woman");
    case SWEnum::SEX_MISTI: return tr("Mix");
    default: return QString();
    }
}

QString PrgSwimming::getShortSexString(int value) const
{
    switch (value) {
    case SWEnum::SEX_MASCHI: return tr("M", "Men");
    case SWEnum::SEX_FEMMINE: return tr("W", "Woman");
    case SWEnum::SEX_MISTI: return tr("A", "Mix");
    default: return QString();
    }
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
