#include "events.h"

#include "nexttos.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<Events>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Events"));
} // namespace

Events::Events() = default;

Events::Events(const QVariant &id)
    : m_idEvent(id)
{
}

Events::Events(const Events &other) = default;
Events &Events::operator=(const Events &other) = default;
Events::~Events() = default;

QVariant Events::getidEvent() const
{
    return m_idEvent;
}

void Events::setidEvent(const QVariant &value)
{
    m_idEvent = value;
}

long long Events::getLastModifiedDate() const
{
    return m_LastModifiedDate;
}

void Events::setLastModifiedDate(const long long &value)
{
    m_LastModifiedDate = value;
}

long long Events::getRowIndex() const
{
    return m_RowIndex;
}

void Events::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long Events::getBibNumber() const
{
    return m_BibNumber;
}

void Events::setBibNumber(const long long &value)
{
    m_BibNumber = value;
}

long long Events::getRun() const
{
    return m_Run;
}

void Events::setRun(const long long &value)
{
    m_Run = value;
}

long long Events::getTicks() const
{
    return m_Ticks.value_or(0LL);
}

boost::optional<long long> Events::getTicks_() const
{
    return m_Ticks;
}

void Events::setTicks(const boost::optional<long long> &value)
{
    m_Ticks = value;
}

long long Events::getTicksAux() const
{
    return m_TicksAux.value_or(0LL);
}

boost::optional<long long> Events::getTicksAux_() const
{
    return m_TicksAux;
}

void Events::setTicksAux(const boost::optional<long long> &value)
{
    m_TicksAux = value;
}

long long Events::getPhysicalChannel() const
{
    return m_PhysicalChannel;
}

void Events::setPhysicalChannel(const long long &value)
{
    m_PhysicalChannel = value;
}

long long Events::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void Events::setLogicalChannel(const long long &value)
{
    m_LogicalChannel = value;
}

double Events::getPenalty() const
{
    return m_Penalty.value_or(0.0);
}

boost::optional<double> Events::getPenalty_() const
{
    return m_Penalty;
}

void Events::setPenalty(const boost::optional<double> &value)
{
    m_Penalty = value;
}

long long Events::getRadioSpeed() const
{
    return m_RadioSpeed.value_or(0LL);
}

boost::optional<long long> Events::getRadioSpeed_() const
{
    return m_RadioSpeed;
}

void Events::setRadioSpeed(const boost::optional<long long> &value)
{
    m_RadioSpeed = value;
}

long long Events::getAux() const
{
    return m_Aux.value_or(0LL);
}

boost::optional<long long> Events::getAux_() const
{
    return m_Aux;
}

void Events::setAux(const boost::optional<long long> &value)
{
    m_Aux = value;
}

long long Events::getFlag() const
{
    return m_Flag;
}

void Events::setFlag(const long long &value)
{
    m_Flag = value;
}

long long Events::getTimeCorrection() const
{
    return m_TimeCorrection.value_or(0LL);
}

boost::optional<long long> Events::getTimeCorrection_() const
{
    return m_TimeCorrection;
}

void Events::setTimeCorrection(const boost::optional<long long> &value)
{
    m_TimeCorrection = value;
}

QString Events::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> Events::getExtra_() const
{
    return m_Extra;
}

void Events::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

long long Events::getAux2() const
{
    return m_Aux2.value_or(0LL);
}

boost::optional<long long> Events::getAux2_() const
{
    return m_Aux2;
}

void Events::setAux2(const boost::optional<long long> &value)
{
    m_Aux2 = value;
}

long long Events::getDeviceId() const
{
    return m_DeviceId.value_or(0LL);
}

boost::optional<long long> Events::getDeviceId_() const
{
    return m_DeviceId;
}

void Events::setDeviceId(const boost::optional<long long> &value)
{
    m_DeviceId = value;
}

double Events::getX() const
{
    return m_X.value_or(0.0);
}

boost::optional<double> Events::getX_() const
{
    return m_X;
}

void Events::setX(const boost::optional<double> &value)
{
    m_X = value;
}

double Events::getY() const
{
    return m_Y.value_or(0.0);
}

boost::optional<double> Events::getY_() const
{
    return m_Y;
}

void Events::setY(const boost::optional<double> &value)
{
    m_Y = value;
}

double Events::getZ() const
{
    return m_Z.value_or(0.0);
}

boost::optional<double> Events::getZ_() const
{
    return m_Z;
}

void Events::setZ(const boost::optional<double> &value)
{
    m_Z = value;
}

long long Events::getidSync() const
{
    return m_idSync.value_or(0LL);
}

boost::optional<long long> Events::getidSync_() const
{
    return m_idSync;
}

void Events::setidSync(const boost::optional<long long> &value)
{
    m_idSync = value;
}

long long Events::getSyncOrigin() const
{
    return m_SyncOrigin.value_or(0LL);
}

boost::optional<long long> Events::getSyncOrigin_() const
{
    return m_SyncOrigin;
}

void Events::setSyncOrigin(const boost::optional<long long> &value)
{
    m_SyncOrigin = value;
}

QString Events::getDeviceType() const
{
    return m_DeviceType.value_or(QString());
}

boost::optional<QString> Events::getDeviceType_() const
{
    return m_DeviceType;
}

void Events::setDeviceType(const boost::optional<QString> &value)
{
    m_DeviceType = value;
}

QString Events::getDeviceSerialNumber() const
{
    return m_DeviceSerialNumber.value_or(QString());
}

boost::optional<QString> Events::getDeviceSerialNumber_() const
{
    return m_DeviceSerialNumber;
}

void Events::setDeviceSerialNumber(const boost::optional<QString> &value)
{
    m_DeviceSerialNumber = value;
}

QString Events::getDeviceVersionNumber() const
{
    return m_DeviceVersionNumber.value_or(QString());
}

boost::optional<QString> Events::getDeviceVersionNumber_() const
{
    return m_DeviceVersionNumber;
}

void Events::setDeviceVersionNumber(const boost::optional<QString> &value)
{
    m_DeviceVersionNumber = value;
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Events::list_of_NextTos()
{
    return m_list_of_NextTos;
}

const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Events::list_of_NextTos() const
{
    return m_list_of_NextTos;
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Events::list_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Events::m_list_of_NextTos, relation_list_of_NextTos(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> Events::getlist_of_NextTos() const
{
    return m_list_of_NextTos;
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> Events::getlist_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_NextTos(loadFromDatabase, appendRelations, database, error);
}

void Events::setlist_of_NextTos(const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &value)
{
    if (&value != &m_list_of_NextTos)
        m_list_of_NextTos = value;
}

std::shared_ptr<Races> Events::getidRace() const
{
    return m_idRace;
}

std::shared_ptr<Races> Events::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Events::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Events::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Events::table_name()
{
    return QStringLiteral("Events");
}

QString Events::column_idEvent()
{
    return QStringLiteral("idEvent");
}

QString Events::column_LastModifiedDate()
{
    return QStringLiteral("LastModifiedDate");
}

QString Events::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString Events::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString Events::column_Run()
{
    return QStringLiteral("Run");
}

QString Events::column_Ticks()
{
    return QStringLiteral("Ticks");
}

QString Events::column_TicksAux()
{
    return QStringLiteral("TicksAux");
}

QString Events::column_PhysicalChannel()
{
    return QStringLiteral("PhysicalChannel");
}

QString Events::column_LogicalChannel()
{
    return QStringLiteral("LogicalChannel");
}

QString Events::column_Penalty()
{
    return QStringLiteral("Penalty");
}

QString Events::column_RadioSpeed()
{
    return QStringLiteral("RadioSpeed");
}

QString Events::column_Aux()
{
    return QStringLiteral("Aux");
}

QString Events::column_Flag()
{
    return QStringLiteral("Flag");
}

QString Events::column_TimeCorrection()
{
    return QStringLiteral("TimeCorrection");
}

QString Events::column_Extra()
{
    return QStringLiteral("Extra");
}

QString Events::column_Aux2()
{
    return QStringLiteral("Aux2");
}

QString Events::column_DeviceId()
{
    return QStringLiteral("DeviceId");
}

QString Events::column_X()
{
    return QStringLiteral("X");
}

QString Events::column_Y()
{
    return QStringLiteral("Y");
}

QString Events::column_Z()
{
    return QStringLiteral("Z");
}

QString Events::column_idSync()
{
    return QStringLiteral("idSync");
}

QString Events::column_SyncOrigin()
{
    return QStringLiteral("SyncOrigin");
}

QString Events::column_DeviceType()
{
    return QStringLiteral("DeviceType");
}

QString Events::column_DeviceSerialNumber()
{
    return QStringLiteral("DeviceSerialNumber");
}

QString Events::column_DeviceVersionNumber()
{
    return QStringLiteral("DeviceVersionNumber");
}

QString Events::relation_list_of_NextTos()
{
    return QStringLiteral("list_of_NextTos");
}

QString Events::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Events::registerTable(Orm::Table<Events> &table)
{
    table.setName(table_name());
    table.id(column_idEvent(), &Events::m_idEvent);
    table.data(column_LastModifiedDate(), &Events::m_LastModifiedDate);
    table.data(column_RowIndex(), &Events::m_RowIndex);
    table.data(column_BibNumber(), &Events::m_BibNumber);
    table.data(column_Run(), &Events::m_Run);
    table.data(column_Ticks(), &Events::m_Ticks);
    table.data(column_TicksAux(), &Events::m_TicksAux);
    table.data(column_PhysicalChannel(), &Events::m_PhysicalChannel);
    table.data(column_LogicalChannel(), &Events::m_LogicalChannel);
    table.data(column_Penalty(), &Events::m_Penalty);
    table.data(column_RadioSpeed(), &Events::m_RadioSpeed);
    table.data(column_Aux(), &Events::m_Aux);
    table.data(column_Flag(), &Events::m_Flag);
    table.data(column_TimeCorrection(), &Events::m_TimeCorrection);
    table.data(column_Extra(), &Events::m_Extra);
    table.data(column_Aux2(), &Events::m_Aux2);
    table.data(column_DeviceId(), &Events::m_DeviceId);
    table.data(column_X(), &Events::m_X);
    table.data(column_Y(), &Events::m_Y);
    table.data(column_Z(), &Events::m_Z);
    table.data(column_idSync(), &Events::m_idSync);
    table.data(column_SyncOrigin(), &Events::m_SyncOrigin);
    table.data(column_DeviceType(), &Events::m_DeviceType);
    table.data(column_DeviceSerialNumber(), &Events::m_DeviceSerialNumber);
    table.data(column_DeviceVersionNumber(), &Events::m_DeviceVersionNumber);
    table.relationOneToMany(relation_list_of_NextTos(), &Events::m_list_of_NextTos, NextTos::relation_idEvent());
    table.relationManyToOne(relation_idRace(), &Events::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Events &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Events &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::Events>;
template class Orm::TableOperations<Dal_QxORM::Events>;

} // namespace Vek3
} // namespace Wenlo
