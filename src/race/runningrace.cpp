#include "race/runningrace.h"

#include "app/application.h"
#include "app/applogging.h"
#include "biz/synchronizationesbiz.h"
#include "entities/wenloexception.h"
#include "race/datetime.h"

#include <QQmlContext>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

RunningRace::RunningRace(QQmlContext *qmlContext, EntityPtr<Entities::Race> race, bool isNew, QObject *parent)
    : QObject(parent)
    , m_qmlContext(qmlContext)
    , m_race(std::move(race))
    , m_isNewRace(isNew ? Vek3Enum::NEW_RACE : Vek3Enum::RECALLED_RACE)
{
}

RunningRace::~RunningRace() = default;

void RunningRace::init(const QString &settingsFileName, bool printHeader)
{
    Q_UNUSED(settingsFileName)
    Q_UNUSED(printHeader)
    m_isInitialized = true;
}

void RunningRace::closeThreads()
{
    if (m_threadsClosed)
        return;
    qCDebug(lcApp) << "********Init RunningRace closeThreads********";
    m_threadsClosed = true;
    qCDebug(lcApp) << "********RunningRace closeThreads********";
}

void RunningRace::closeRace()
{
    qCDebug(lcApp) << "********Init RunningRace closeRace********";
    if (applicationPointer)
        emit applicationPointer->resetModels();
    qCDebug(lcApp) << "********RunningRace closeRace********";
    // The Application waits for this, whatever happened before.
    if (applicationPointer)
        applicationPointer->setIsRaceClosing(false);
}

void RunningRace::addSynchronization(EntityPtr<Entities::Synchronizatione> synchronization)
{
    if (!synchronization)
        return;
    Biz::SynchronizationesBiz service;
    service.add(synchronization);
    emit newSynchronization();
}

RunningRace::EntityList<Entities::Synchronizatione> RunningRace::getSynchronizations()
{
    Biz::SynchronizationesBiz service;
    return service.list(false);
}

void RunningRace::setTimePrecision(uint code)
{
    const qint64 digit = m_timeRoundingThreshold * 10 / m_timePrecisionStep;
    m_timePrecision = code;
    switch (code) {
    case Vek3Enum::TIME_PRECISION_DMIL:
        m_timePrecisionStep = DateTime::QDMIL1;
        break;
    case Vek3Enum::TIME_PRECISION_MIL:
        m_timePrecisionStep = DateTime::QMIL1;
        break;
    case Vek3Enum::TIME_PRECISION_CEN:
        m_timePrecisionStep = DateTime::QCEN1;
        break;
    case Vek3Enum::TIME_PRECISION_DEC:
        m_timePrecisionStep = DateTime::QDEC1;
        break;
    case Vek3Enum::TIME_PRECISION_SEC:
        m_timePrecisionStep = DateTime::QSEC1;
        break;
    default:
        break;
    }
    m_timeRoundingThreshold = m_timePrecisionStep * digit / 10;
}

void RunningRace::setTimeRounding(qint64 digit)
{
    m_timeRoundingThreshold = m_timePrecisionStep * digit / 10;
}

QVariant RunningRace::idRace() const
{
    return m_race ? m_race->getidRace() : QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
