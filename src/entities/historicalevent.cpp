#include "entities/historicalevent.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

HistoricalEvent::HistoricalEvent(QObject *parent)
    : QObject(parent)
{
}

QString HistoricalEvent::get_Key() const
{
    return QString::number(m_id);
}

qlonglong HistoricalEvent::getid() const
{
    return m_id;
}

void HistoricalEvent::setid(const qlonglong &value)
{
    ChangeRule::assign(this, m_id, value, &HistoricalEvent::idChanged);
}

QDateTime HistoricalEvent::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalEvent::setTimestamp(const QDateTime &value)
{
    ChangeRule::assign(this, m_Timestamp, value, &HistoricalEvent::TimestampChanged);
}

QVariant HistoricalEvent::getidEvent() const
{
    return m_idEvent;
}

void HistoricalEvent::setidEvent(const QVariant &value)
{
    ChangeRule::assign(this, m_idEvent, value, &HistoricalEvent::idEventChanged);
}

QVariant HistoricalEvent::getidRace() const
{
    return m_idRace;
}

void HistoricalEvent::setidRace(const QVariant &value)
{
    ChangeRule::assign(this, m_idRace, value, &HistoricalEvent::idRaceChanged);
}

qlonglong HistoricalEvent::getLastModifiedDate() const
{
    return m_LastModifiedDate;
}

void HistoricalEvent::setLastModifiedDate(const qlonglong &value)
{
    ChangeRule::assign(this, m_LastModifiedDate, value, &HistoricalEvent::LastModifiedDateChanged);
}

qlonglong HistoricalEvent::getRowIndex() const
{
    return m_RowIndex;
}

void HistoricalEvent::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &HistoricalEvent::RowIndexChanged);
}

qlonglong HistoricalEvent::getBibNumber() const
{
    return m_BibNumber;
}

void HistoricalEvent::setBibNumber(const qlonglong &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &HistoricalEvent::BibNumberChanged);
}

qlonglong HistoricalEvent::getRun() const
{
    return m_Run;
}

void HistoricalEvent::setRun(const qlonglong &value)
{
    ChangeRule::assign(this, m_Run, value, &HistoricalEvent::RunChanged);
}

boost::optional<qint64> HistoricalEvent::getTicks() const
{
    return m_Ticks;
}

void HistoricalEvent::setTicks(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Ticks, value, &HistoricalEvent::TicksChanged);
}

qlonglong HistoricalEvent::getTicks_() const
{
    return ChangeRule::companion(m_Ticks);
}

void HistoricalEvent::setTicks(const qlonglong &value)
{
    setTicks(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalEvent::getTicksAux() const
{
    return m_TicksAux;
}

void HistoricalEvent::setTicksAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_TicksAux, value, &HistoricalEvent::TicksAuxChanged);
}

qlonglong HistoricalEvent::getTicksAux_() const
{
    return ChangeRule::companion(m_TicksAux);
}

void HistoricalEvent::setTicksAux(const qlonglong &value)
{
    setTicksAux(boost::optional<qint64>(value));
}

qlonglong HistoricalEvent::getPhysicalChannel() const
{
    return m_PhysicalChannel;
}

void HistoricalEvent::setPhysicalChannel(const qlonglong &value)
{
    ChangeRule::assign(this, m_PhysicalChannel, value, &HistoricalEvent::PhysicalChannelChanged);
}

qlonglong HistoricalEvent::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void HistoricalEvent::setLogicalChannel(const qlonglong &value)
{
    ChangeRule::assign(this, m_LogicalChannel, value, &HistoricalEvent::LogicalChannelChanged);
}

boost::optional<double> HistoricalEvent::getPenalty() const
{
    return m_Penalty;
}

void HistoricalEvent::setPenalty(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Penalty, value, &HistoricalEvent::PenaltyChanged);
}

double HistoricalEvent::getPenalty_() const
{
    return ChangeRule::companion(m_Penalty);
}

void HistoricalEvent::setPenalty(const double &value)
{
    setPenalty(boost::optional<double>(value));
}

boost::optional<qint64> HistoricalEvent::getRadioSpeed() const
{
    return m_RadioSpeed;
}

void HistoricalEvent::setRadioSpeed(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_RadioSpeed, value, &HistoricalEvent::RadioSpeedChanged);
}

qlonglong HistoricalEvent::getRadioSpeed_() const
{
    return ChangeRule::companion(m_RadioSpeed);
}

void HistoricalEvent::setRadioSpeed(const qlonglong &value)
{
    setRadioSpeed(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalEvent::getAux() const
{
    return m_Aux;
}

void HistoricalEvent::setAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Aux, value, &HistoricalEvent::AuxChanged);
}

qlonglong HistoricalEvent::getAux_() const
{
    return ChangeRule::companion(m_Aux);
}

void HistoricalEvent::setAux(const qlonglong &value)
{
    setAux(boost::optional<qint64>(value));
}

qlonglong HistoricalEvent::getFlag() const
{
    return m_Flag;
}

void HistoricalEvent::setFlag(const qlonglong &value)
{
    ChangeRule::assign(this, m_Flag, value, &HistoricalEvent::FlagChanged);
}

boost::optional<qint64> HistoricalEvent::getTimeCorrection() const
{
    return m_TimeCorrection;
}

void HistoricalEvent::setTimeCorrection(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_TimeCorrection, value, &HistoricalEvent::TimeCorrectionChanged);
}

qlonglong HistoricalEvent::getTimeCorrection_() const
{
    return ChangeRule::companion(m_TimeCorrection);
}

void HistoricalEvent::setTimeCorrection(const qlonglong &value)
{
    setTimeCorrection(boost::optional<qint64>(value));
}

boost::optional<QString> HistoricalEvent::getExtra() const
{
    return m_Extra;
}

void HistoricalEvent::setExtra(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Extra, value, &HistoricalEvent::ExtraChanged);
}

QString HistoricalEvent::getExtra_() const
{
    return ChangeRule::companion(m_Extra);
}

void HistoricalEvent::setExtra(const QString &value)
{
    setExtra(boost::optional<QString>(value));
}

boost::optional<qint64> HistoricalEvent::getAux2() const
{
    return m_Aux2;
}

void HistoricalEvent::setAux2(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Aux2, value, &HistoricalEvent::Aux2Changed);
}

qlonglong HistoricalEvent::getAux2_() const
{
    return ChangeRule::companion(m_Aux2);
}

void HistoricalEvent::setAux2(const qlonglong &value)
{
    setAux2(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalEvent::getDeviceId() const
{
    return m_DeviceId;
}

void HistoricalEvent::setDeviceId(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_DeviceId, value, &HistoricalEvent::DeviceIdChanged);
}

qlonglong HistoricalEvent::getDeviceId_() const
{
    return ChangeRule::companion(m_DeviceId);
}

void HistoricalEvent::setDeviceId(const qlonglong &value)
{
    setDeviceId(boost::optional<qint64>(value));
}

boost::optional<double> HistoricalEvent::getX() const
{
    return m_X;
}

void HistoricalEvent::setX(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_X, value, &HistoricalEvent::XChanged);
}

double HistoricalEvent::getX_() const
{
    return ChangeRule::companion(m_X);
}

void HistoricalEvent::setX(const double &value)
{
    setX(boost::optional<double>(value));
}

boost::optional<double> HistoricalEvent::getY() const
{
    return m_Y;
}

void HistoricalEvent::setY(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Y, value, &HistoricalEvent::YChanged);
}

double HistoricalEvent::getY_() const
{
    return ChangeRule::companion(m_Y);
}

void HistoricalEvent::setY(const double &value)
{
    setY(boost::optional<double>(value));
}

boost::optional<double> HistoricalEvent::getZ() const
{
    return m_Z;
}

void HistoricalEvent::setZ(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Z, value, &HistoricalEvent::ZChanged);
}

double HistoricalEvent::getZ_() const
{
    return ChangeRule::companion(m_Z);
}

void HistoricalEvent::setZ(const double &value)
{
    setZ(boost::optional<double>(value));
}

boost::optional<qint64> HistoricalEvent::getidSync() const
{
    return m_idSync;
}

void HistoricalEvent::setidSync(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_idSync, value, &HistoricalEvent::idSyncChanged);
}

qlonglong HistoricalEvent::getidSync_() const
{
    return ChangeRule::companion(m_idSync);
}

void HistoricalEvent::setidSync(const qlonglong &value)
{
    setidSync(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalEvent::getSyncOrigin() const
{
    return m_SyncOrigin;
}

void HistoricalEvent::setSyncOrigin(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_SyncOrigin, value, &HistoricalEvent::SyncOriginChanged);
}

qlonglong HistoricalEvent::getSyncOrigin_() const
{
    return ChangeRule::companion(m_SyncOrigin);
}

void HistoricalEvent::setSyncOrigin(const qlonglong &value)
{
    setSyncOrigin(boost::optional<qint64>(value));
}

boost::optional<QString> HistoricalEvent::getDeviceType() const
{
    return m_DeviceType;
}

void HistoricalEvent::setDeviceType(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_DeviceType, value, &HistoricalEvent::DeviceTypeChanged);
}

QString HistoricalEvent::getDeviceType_() const
{
    return ChangeRule::companion(m_DeviceType);
}

void HistoricalEvent::setDeviceType(const QString &value)
{
    setDeviceType(boost::optional<QString>(value));
}

boost::optional<QString> HistoricalEvent::getDeviceSerialNumber() const
{
    return m_DeviceSerialNumber;
}

void HistoricalEvent::setDeviceSerialNumber(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_DeviceSerialNumber, value, &HistoricalEvent::DeviceSerialNumberChanged);
}

QString HistoricalEvent::getDeviceSerialNumber_() const
{
    return ChangeRule::companion(m_DeviceSerialNumber);
}

void HistoricalEvent::setDeviceSerialNumber(const QString &value)
{
    setDeviceSerialNumber(boost::optional<QString>(value));
}

boost::optional<QString> HistoricalEvent::getDeviceVersionNumber() const
{
    return m_DeviceVersionNumber;
}

void HistoricalEvent::setDeviceVersionNumber(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_DeviceVersionNumber, value, &HistoricalEvent::DeviceVersionNumberChanged);
}

QString HistoricalEvent::getDeviceVersionNumber_() const
{
    return ChangeRule::companion(m_DeviceVersionNumber);
}

void HistoricalEvent::setDeviceVersionNumber(const QString &value)
{
    setDeviceVersionNumber(boost::optional<QString>(value));
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
