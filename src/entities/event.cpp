#include "entities/event.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Event::Event(QObject *parent)
    : QObject(parent)
{
}

Event::Event(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idEvent(key)
{
}

QString Event::get_Key() const
{
    return m_idEvent.toString();
}

QVariant Event::getidEvent() const
{
    return m_idEvent;
}

void Event::setidEvent(const QVariant &value)
{
    ChangeRule::assign(this, m_idEvent, value, &Event::idEventChanged);
}

qlonglong Event::getLastModifiedDate() const
{
    return m_LastModifiedDate;
}

void Event::setLastModifiedDate(const qlonglong &value)
{
    ChangeRule::assign(this, m_LastModifiedDate, value, &Event::LastModifiedDateChanged);
}

qlonglong Event::getRowIndex() const
{
    return m_RowIndex;
}

void Event::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &Event::RowIndexChanged);
}

qlonglong Event::getBibNumber() const
{
    return m_BibNumber;
}

void Event::setBibNumber(const qlonglong &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &Event::BibNumberChanged);
}

qlonglong Event::getRun() const
{
    return m_Run;
}

void Event::setRun(const qlonglong &value)
{
    ChangeRule::assign(this, m_Run, value, &Event::RunChanged);
}

boost::optional<qint64> Event::getTicks() const
{
    return m_Ticks;
}

void Event::setTicks(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Ticks, value, &Event::TicksChanged);
}

qlonglong Event::getTicks_() const
{
    return ChangeRule::companion(m_Ticks);
}

void Event::setTicks(const qlonglong &value)
{
    setTicks(boost::optional<qint64>(value));
}

boost::optional<qint64> Event::getTicksAux() const
{
    return m_TicksAux;
}

void Event::setTicksAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_TicksAux, value, &Event::TicksAuxChanged);
}

qlonglong Event::getTicksAux_() const
{
    return ChangeRule::companion(m_TicksAux);
}

void Event::setTicksAux(const qlonglong &value)
{
    setTicksAux(boost::optional<qint64>(value));
}

qlonglong Event::getPhysicalChannel() const
{
    return m_PhysicalChannel;
}

void Event::setPhysicalChannel(const qlonglong &value)
{
    ChangeRule::assign(this, m_PhysicalChannel, value, &Event::PhysicalChannelChanged);
}

qlonglong Event::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void Event::setLogicalChannel(const qlonglong &value)
{
    ChangeRule::assign(this, m_LogicalChannel, value, &Event::LogicalChannelChanged);
}

boost::optional<double> Event::getPenalty() const
{
    return m_Penalty;
}

void Event::setPenalty(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Penalty, value, &Event::PenaltyChanged);
}

double Event::getPenalty_() const
{
    return ChangeRule::companion(m_Penalty);
}

void Event::setPenalty(const double &value)
{
    setPenalty(boost::optional<double>(value));
}

boost::optional<qint64> Event::getRadioSpeed() const
{
    return m_RadioSpeed;
}

void Event::setRadioSpeed(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_RadioSpeed, value, &Event::RadioSpeedChanged);
}

qlonglong Event::getRadioSpeed_() const
{
    return ChangeRule::companion(m_RadioSpeed);
}

void Event::setRadioSpeed(const qlonglong &value)
{
    setRadioSpeed(boost::optional<qint64>(value));
}

boost::optional<qint64> Event::getAux() const
{
    return m_Aux;
}

void Event::setAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Aux, value, &Event::AuxChanged);
}

qlonglong Event::getAux_() const
{
    return ChangeRule::companion(m_Aux);
}

void Event::setAux(const qlonglong &value)
{
    setAux(boost::optional<qint64>(value));
}

qlonglong Event::getFlag() const
{
    return m_Flag;
}

void Event::setFlag(const qlonglong &value)
{
    ChangeRule::assign(this, m_Flag, value, &Event::FlagChanged);
}

boost::optional<qint64> Event::getTimeCorrection() const
{
    return m_TimeCorrection;
}

void Event::setTimeCorrection(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_TimeCorrection, value, &Event::TimeCorrectionChanged);
}

qlonglong Event::getTimeCorrection_() const
{
    return ChangeRule::companion(m_TimeCorrection);
}

void Event::setTimeCorrection(const qlonglong &value)
{
    setTimeCorrection(boost::optional<qint64>(value));
}

boost::optional<QString> Event::getExtra() const
{
    return m_Extra;
}

void Event::setExtra(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Extra, value, &Event::ExtraChanged);
}

QString Event::getExtra_() const
{
    return ChangeRule::companion(m_Extra);
}

void Event::setExtra(const QString &value)
{
    setExtra(boost::optional<QString>(value));
}

boost::optional<qint64> Event::getAux2() const
{
    return m_Aux2;
}

void Event::setAux2(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Aux2, value, &Event::Aux2Changed);
}

qlonglong Event::getAux2_() const
{
    return ChangeRule::companion(m_Aux2);
}

void Event::setAux2(const qlonglong &value)
{
    setAux2(boost::optional<qint64>(value));
}

boost::optional<qint64> Event::getDeviceId() const
{
    return m_DeviceId;
}

void Event::setDeviceId(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_DeviceId, value, &Event::DeviceIdChanged);
}

qlonglong Event::getDeviceId_() const
{
    return ChangeRule::companion(m_DeviceId);
}

void Event::setDeviceId(const qlonglong &value)
{
    setDeviceId(boost::optional<qint64>(value));
}

boost::optional<double> Event::getX() const
{
    return m_X;
}

void Event::setX(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_X, value, &Event::XChanged);
}

double Event::getX_() const
{
    return ChangeRule::companion(m_X);
}

void Event::setX(const double &value)
{
    setX(boost::optional<double>(value));
}

boost::optional<double> Event::getY() const
{
    return m_Y;
}

void Event::setY(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Y, value, &Event::YChanged);
}

double Event::getY_() const
{
    return ChangeRule::companion(m_Y);
}

void Event::setY(const double &value)
{
    setY(boost::optional<double>(value));
}

boost::optional<double> Event::getZ() const
{
    return m_Z;
}

void Event::setZ(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Z, value, &Event::ZChanged);
}

double Event::getZ_() const
{
    return ChangeRule::companion(m_Z);
}

void Event::setZ(const double &value)
{
    setZ(boost::optional<double>(value));
}

boost::optional<qint64> Event::getidSync() const
{
    return m_idSync;
}

void Event::setidSync(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_idSync, value, &Event::idSyncChanged);
}

qlonglong Event::getidSync_() const
{
    return ChangeRule::companion(m_idSync);
}

void Event::setidSync(const qlonglong &value)
{
    setidSync(boost::optional<qint64>(value));
}

boost::optional<qint64> Event::getSyncOrigin() const
{
    return m_SyncOrigin;
}

void Event::setSyncOrigin(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_SyncOrigin, value, &Event::SyncOriginChanged);
}

qlonglong Event::getSyncOrigin_() const
{
    return ChangeRule::companion(m_SyncOrigin);
}

void Event::setSyncOrigin(const qlonglong &value)
{
    setSyncOrigin(boost::optional<qint64>(value));
}

boost::optional<QString> Event::getDeviceType() const
{
    return m_DeviceType;
}

void Event::setDeviceType(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_DeviceType, value, &Event::DeviceTypeChanged);
}

QString Event::getDeviceType_() const
{
    return ChangeRule::companion(m_DeviceType);
}

void Event::setDeviceType(const QString &value)
{
    setDeviceType(boost::optional<QString>(value));
}

boost::optional<QString> Event::getDeviceSerialNumber() const
{
    return m_DeviceSerialNumber;
}

void Event::setDeviceSerialNumber(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_DeviceSerialNumber, value, &Event::DeviceSerialNumberChanged);
}

QString Event::getDeviceSerialNumber_() const
{
    return ChangeRule::companion(m_DeviceSerialNumber);
}

void Event::setDeviceSerialNumber(const QString &value)
{
    setDeviceSerialNumber(boost::optional<QString>(value));
}

boost::optional<QString> Event::getDeviceVersionNumber() const
{
    return m_DeviceVersionNumber;
}

void Event::setDeviceVersionNumber(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_DeviceVersionNumber, value, &Event::DeviceVersionNumberChanged);
}

QString Event::getDeviceVersionNumber_() const
{
    return ChangeRule::companion(m_DeviceVersionNumber);
}

void Event::setDeviceVersionNumber(const QString &value)
{
    setDeviceVersionNumber(boost::optional<QString>(value));
}

EntityList<NextTo> Event::getNextTos() const
{
    return m_NextTos;
}

void Event::setNextTos(const EntityList<NextTo> &value)
{
    ChangeRule::assign(this, m_NextTos, value, &Event::NextTosChanged);
}

EntityPtr<Race> Event::getidRace() const
{
    return m_idRace;
}

void Event::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &Event::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
