#include "historicalevents.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<HistoricalEvents>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::HistoricalEvents"));
} // namespace

HistoricalEvents::HistoricalEvents() = default;

HistoricalEvents::HistoricalEvents(const long long &id)
    : m_id(id)
{
}

HistoricalEvents::HistoricalEvents(const HistoricalEvents &other) = default;
HistoricalEvents &HistoricalEvents::operator=(const HistoricalEvents &other) = default;
HistoricalEvents::~HistoricalEvents() = default;

long long HistoricalEvents::getid() const
{
    return m_id;
}

void HistoricalEvents::setid(const long long &value)
{
    m_id = value;
}

QDateTime HistoricalEvents::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalEvents::setTimestamp(const QDateTime &value)
{
    m_Timestamp = value;
}

QVariant HistoricalEvents::getidEvent() const
{
    return m_idEvent;
}

void HistoricalEvents::setidEvent(const QVariant &value)
{
    m_idEvent = value;
}

QVariant HistoricalEvents::getidRace() const
{
    return m_idRace;
}

void HistoricalEvents::setidRace(const QVariant &value)
{
    m_idRace = value;
}

long long HistoricalEvents::getLastModifiedDate() const
{
    return m_LastModifiedDate;
}

void HistoricalEvents::setLastModifiedDate(const long long &value)
{
    m_LastModifiedDate = value;
}

long long HistoricalEvents::getRowIndex() const
{
    return m_RowIndex;
}

void HistoricalEvents::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long HistoricalEvents::getBibNumber() const
{
    return m_BibNumber;
}

void HistoricalEvents::setBibNumber(const long long &value)
{
    m_BibNumber = value;
}

long long HistoricalEvents::getRun() const
{
    return m_Run;
}

void HistoricalEvents::setRun(const long long &value)
{
    m_Run = value;
}

long long HistoricalEvents::getTicks() const
{
    return m_Ticks.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getTicks_() const
{
    return m_Ticks;
}

void HistoricalEvents::setTicks(const boost::optional<long long> &value)
{
    m_Ticks = value;
}

long long HistoricalEvents::getTicksAux() const
{
    return m_TicksAux.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getTicksAux_() const
{
    return m_TicksAux;
}

void HistoricalEvents::setTicksAux(const boost::optional<long long> &value)
{
    m_TicksAux = value;
}

long long HistoricalEvents::getPhysicalChannel() const
{
    return m_PhysicalChannel;
}

void HistoricalEvents::setPhysicalChannel(const long long &value)
{
    m_PhysicalChannel = value;
}

long long HistoricalEvents::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void HistoricalEvents::setLogicalChannel(const long long &value)
{
    m_LogicalChannel = value;
}

double HistoricalEvents::getPenalty() const
{
    return m_Penalty.value_or(0.0);
}

boost::optional<double> HistoricalEvents::getPenalty_() const
{
    return m_Penalty;
}

void HistoricalEvents::setPenalty(const boost::optional<double> &value)
{
    m_Penalty = value;
}

long long HistoricalEvents::getRadioSpeed() const
{
    return m_RadioSpeed.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getRadioSpeed_() const
{
    return m_RadioSpeed;
}

void HistoricalEvents::setRadioSpeed(const boost::optional<long long> &value)
{
    m_RadioSpeed = value;
}

long long HistoricalEvents::getAux() const
{
    return m_Aux.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getAux_() const
{
    return m_Aux;
}

void HistoricalEvents::setAux(const boost::optional<long long> &value)
{
    m_Aux = value;
}

long long HistoricalEvents::getFlag() const
{
    return m_Flag;
}

void HistoricalEvents::setFlag(const long long &value)
{
    m_Flag = value;
}

long long HistoricalEvents::getTimeCorrection() const
{
    return m_TimeCorrection.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getTimeCorrection_() const
{
    return m_TimeCorrection;
}

void HistoricalEvents::setTimeCorrection(const boost::optional<long long> &value)
{
    m_TimeCorrection = value;
}

QString HistoricalEvents::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> HistoricalEvents::getExtra_() const
{
    return m_Extra;
}

void HistoricalEvents::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

long long HistoricalEvents::getAux2() const
{
    return m_Aux2.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getAux2_() const
{
    return m_Aux2;
}

void HistoricalEvents::setAux2(const boost::optional<long long> &value)
{
    m_Aux2 = value;
}

long long HistoricalEvents::getDeviceId() const
{
    return m_DeviceId.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getDeviceId_() const
{
    return m_DeviceId;
}

void HistoricalEvents::setDeviceId(const boost::optional<long long> &value)
{
    m_DeviceId = value;
}

double HistoricalEvents::getX() const
{
    return m_X.value_or(0.0);
}

boost::optional<double> HistoricalEvents::getX_() const
{
    return m_X;
}

void HistoricalEvents::setX(const boost::optional<double> &value)
{
    m_X = value;
}

double HistoricalEvents::getY() const
{
    return m_Y.value_or(0.0);
}

boost::optional<double> HistoricalEvents::getY_() const
{
    return m_Y;
}

void HistoricalEvents::setY(const boost::optional<double> &value)
{
    m_Y = value;
}

double HistoricalEvents::getZ() const
{
    return m_Z.value_or(0.0);
}

boost::optional<double> HistoricalEvents::getZ_() const
{
    return m_Z;
}

void HistoricalEvents::setZ(const boost::optional<double> &value)
{
    m_Z = value;
}

long long HistoricalEvents::getidSync() const
{
    return m_idSync.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getidSync_() const
{
    return m_idSync;
}

void HistoricalEvents::setidSync(const boost::optional<long long> &value)
{
    m_idSync = value;
}

long long HistoricalEvents::getSyncOrigin() const
{
    return m_SyncOrigin.value_or(0LL);
}

boost::optional<long long> HistoricalEvents::getSyncOrigin_() const
{
    return m_SyncOrigin;
}

void HistoricalEvents::setSyncOrigin(const boost::optional<long long> &value)
{
    m_SyncOrigin = value;
}

QString HistoricalEvents::getDeviceType() const
{
    return m_DeviceType.value_or(QString());
}

boost::optional<QString> HistoricalEvents::getDeviceType_() const
{
    return m_DeviceType;
}

void HistoricalEvents::setDeviceType(const boost::optional<QString> &value)
{
    m_DeviceType = value;
}

QString HistoricalEvents::getDeviceSerialNumber() const
{
    return m_DeviceSerialNumber.value_or(QString());
}

boost::optional<QString> HistoricalEvents::getDeviceSerialNumber_() const
{
    return m_DeviceSerialNumber;
}

void HistoricalEvents::setDeviceSerialNumber(const boost::optional<QString> &value)
{
    m_DeviceSerialNumber = value;
}

QString HistoricalEvents::getDeviceVersionNumber() const
{
    return m_DeviceVersionNumber.value_or(QString());
}

boost::optional<QString> HistoricalEvents::getDeviceVersionNumber_() const
{
    return m_DeviceVersionNumber;
}

void HistoricalEvents::setDeviceVersionNumber(const boost::optional<QString> &value)
{
    m_DeviceVersionNumber = value;
}

QString HistoricalEvents::table_name()
{
    return QStringLiteral("HistoricalEvents");
}

QString HistoricalEvents::column_id()
{
    return QStringLiteral("id");
}

QString HistoricalEvents::column_Timestamp()
{
    return QStringLiteral("Timestamp");
}

QString HistoricalEvents::column_idEvent()
{
    return QStringLiteral("idEvent");
}

QString HistoricalEvents::column_idRace()
{
    return QStringLiteral("idRace");
}

QString HistoricalEvents::column_LastModifiedDate()
{
    return QStringLiteral("LastModifiedDate");
}

QString HistoricalEvents::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString HistoricalEvents::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString HistoricalEvents::column_Run()
{
    return QStringLiteral("Run");
}

QString HistoricalEvents::column_Ticks()
{
    return QStringLiteral("Ticks");
}

QString HistoricalEvents::column_TicksAux()
{
    return QStringLiteral("TicksAux");
}

QString HistoricalEvents::column_PhysicalChannel()
{
    return QStringLiteral("PhysicalChannel");
}

QString HistoricalEvents::column_LogicalChannel()
{
    return QStringLiteral("LogicalChannel");
}

QString HistoricalEvents::column_Penalty()
{
    return QStringLiteral("Penalty");
}

QString HistoricalEvents::column_RadioSpeed()
{
    return QStringLiteral("RadioSpeed");
}

QString HistoricalEvents::column_Aux()
{
    return QStringLiteral("Aux");
}

QString HistoricalEvents::column_Flag()
{
    return QStringLiteral("Flag");
}

QString HistoricalEvents::column_TimeCorrection()
{
    return QStringLiteral("TimeCorrection");
}

QString HistoricalEvents::column_Extra()
{
    return QStringLiteral("Extra");
}

QString HistoricalEvents::column_Aux2()
{
    return QStringLiteral("Aux2");
}

QString HistoricalEvents::column_DeviceId()
{
    return QStringLiteral("DeviceId");
}

QString HistoricalEvents::column_X()
{
    return QStringLiteral("X");
}

QString HistoricalEvents::column_Y()
{
    return QStringLiteral("Y");
}

QString HistoricalEvents::column_Z()
{
    return QStringLiteral("Z");
}

QString HistoricalEvents::column_idSync()
{
    return QStringLiteral("idSync");
}

QString HistoricalEvents::column_SyncOrigin()
{
    return QStringLiteral("SyncOrigin");
}

QString HistoricalEvents::column_DeviceType()
{
    return QStringLiteral("DeviceType");
}

QString HistoricalEvents::column_DeviceSerialNumber()
{
    return QStringLiteral("DeviceSerialNumber");
}

QString HistoricalEvents::column_DeviceVersionNumber()
{
    return QStringLiteral("DeviceVersionNumber");
}

void HistoricalEvents::registerTable(Orm::Table<HistoricalEvents> &table)
{
    table.setName(table_name());
    table.id(column_id(), &HistoricalEvents::m_id);
    table.data(column_Timestamp(), &HistoricalEvents::m_Timestamp);
    table.data(column_idEvent(), &HistoricalEvents::m_idEvent);
    table.data(column_idRace(), &HistoricalEvents::m_idRace);
    table.data(column_LastModifiedDate(), &HistoricalEvents::m_LastModifiedDate);
    table.data(column_RowIndex(), &HistoricalEvents::m_RowIndex);
    table.data(column_BibNumber(), &HistoricalEvents::m_BibNumber);
    table.data(column_Run(), &HistoricalEvents::m_Run);
    table.data(column_Ticks(), &HistoricalEvents::m_Ticks);
    table.data(column_TicksAux(), &HistoricalEvents::m_TicksAux);
    table.data(column_PhysicalChannel(), &HistoricalEvents::m_PhysicalChannel);
    table.data(column_LogicalChannel(), &HistoricalEvents::m_LogicalChannel);
    table.data(column_Penalty(), &HistoricalEvents::m_Penalty);
    table.data(column_RadioSpeed(), &HistoricalEvents::m_RadioSpeed);
    table.data(column_Aux(), &HistoricalEvents::m_Aux);
    table.data(column_Flag(), &HistoricalEvents::m_Flag);
    table.data(column_TimeCorrection(), &HistoricalEvents::m_TimeCorrection);
    table.data(column_Extra(), &HistoricalEvents::m_Extra);
    table.data(column_Aux2(), &HistoricalEvents::m_Aux2);
    table.data(column_DeviceId(), &HistoricalEvents::m_DeviceId);
    table.data(column_X(), &HistoricalEvents::m_X);
    table.data(column_Y(), &HistoricalEvents::m_Y);
    table.data(column_Z(), &HistoricalEvents::m_Z);
    table.data(column_idSync(), &HistoricalEvents::m_idSync);
    table.data(column_SyncOrigin(), &HistoricalEvents::m_SyncOrigin);
    table.data(column_DeviceType(), &HistoricalEvents::m_DeviceType);
    table.data(column_DeviceSerialNumber(), &HistoricalEvents::m_DeviceSerialNumber);
    table.data(column_DeviceVersionNumber(), &HistoricalEvents::m_DeviceVersionNumber);
}

QDataStream &operator<<(QDataStream &stream, const HistoricalEvents &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, HistoricalEvents &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::HistoricalEvents>;
template class Orm::TableOperations<Dal_QxORM::HistoricalEvents>;

} // namespace Vek3
} // namespace Wenlo
