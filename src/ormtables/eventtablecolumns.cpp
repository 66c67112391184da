/*
 * Implements the columns that event tables have in common: the key, the values with their
 * accessors, and the column names. Plain members are returned as stored. Nullable ones are kept as
 * boost::optional and have two getters, one that replaces an absent value by zero or an empty
 * string and one, ending in an underscore, that returns the optional. Setters store what they are
 * given and touch no other member, so related values must be kept consistent by the caller. The
 * table name, the relations and the key registration are left to the derived class.
 */
#include "eventtablecolumns.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Leaves the key an invalid QVariant and the optional members absent.
EventTableColumns::EventTableColumns() = default;

// Called by derived constructors to pass the key down; the other columns keep their defaults.
EventTableColumns::EventTableColumns(const QVariant &idEvent)
    : m_idEvent(idEvent)
{
}

QVariant EventTableColumns::getidEvent() const
{
    return m_idEvent;
}

void EventTableColumns::setidEvent(const QVariant &value)
{
    m_idEvent = value;
}

long long EventTableColumns::getLastModifiedDate() const
{
    return m_LastModifiedDate;
}

// No other setter here updates this value, so code that changes an event must set it itself.
void EventTableColumns::setLastModifiedDate(const long long &value)
{
    m_LastModifiedDate = value;
}

long long EventTableColumns::getRowIndex() const
{
    return m_RowIndex;
}

void EventTableColumns::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long EventTableColumns::getBibNumber() const
{
    return m_BibNumber;
}

// Stores a plain number; no link to another object is looked up or changed.
void EventTableColumns::setBibNumber(const long long &value)
{
    m_BibNumber = value;
}

long long EventTableColumns::getRun() const
{
    return m_Run;
}

void EventTableColumns::setRun(const long long &value)
{
    m_Run = value;
}

// Absent and a stored 0 both give 0, so a caller that has to know whether a time exists must ask
// getTicks_.
long long EventTableColumns::getTicks() const
{
    return m_Ticks.value_or(0LL);
}

// Test the result before dereferencing it, as reading an empty boost::optional breaks its
// precondition.
boost::optional<long long> EventTableColumns::getTicks_() const
{
    return m_Ticks;
}

// setTicks(0) stores a present zero and setTicks(boost::none) removes the value. getTicks returns
// 0 after either.
void EventTableColumns::setTicks(const boost::optional<long long> &value)
{
    m_Ticks = value;
}

long long EventTableColumns::getTicksAux() const
{
    return m_TicksAux.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getTicksAux_() const
{
    return m_TicksAux;
}

// Independent of m_Ticks: setting or clearing one leaves the other unchanged.
void EventTableColumns::setTicksAux(const boost::optional<long long> &value)
{
    m_TicksAux = value;
}

long long EventTableColumns::getPhysicalChannel() const
{
    return m_PhysicalChannel;
}

// Does not adjust the logical channel; the two numbers are stored side by side with no mapping
// between them here.
void EventTableColumns::setPhysicalChannel(const long long &value)
{
    m_PhysicalChannel = value;
}

long long EventTableColumns::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void EventTableColumns::setLogicalChannel(const long long &value)
{
    m_LogicalChannel = value;
}

// The fallback 0.0 lets the result go straight into a sum, where an absent penalty adds nothing.
double EventTableColumns::getPenalty() const
{
    return m_Penalty.value_or(0.0);
}

boost::optional<double> EventTableColumns::getPenalty_() const
{
    return m_Penalty;
}

void EventTableColumns::setPenalty(const boost::optional<double> &value)
{
    m_Penalty = value;
}

// A result of 0 does not prove that a speed of 0 was stored, since an absent one reads the same.
long long EventTableColumns::getRadioSpeed() const
{
    return m_RadioSpeed.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getRadioSpeed_() const
{
    return m_RadioSpeed;
}

void EventTableColumns::setRadioSpeed(const boost::optional<long long> &value)
{
    m_RadioSpeed = value;
}

long long EventTableColumns::getAux() const
{
    return m_Aux.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getAux_() const
{
    return m_Aux;
}

void EventTableColumns::setAux(const boost::optional<long long> &value)
{
    m_Aux = value;
}

long long EventTableColumns::getFlag() const
{
    return m_Flag;
}

// Replaces the whole number and does not combine bits. After setFlag(4), setFlag(1) leaves 1 and
// not 5.
void EventTableColumns::setFlag(const long long &value)
{
    m_Flag = value;
}

// The correction is only stored here and getTicks does not apply it. With ticks of 5000 and a
// correction of 20, getTicks still returns 5000.
long long EventTableColumns::getTimeCorrection() const
{
    return m_TimeCorrection.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getTimeCorrection_() const
{
    return m_TimeCorrection;
}

void EventTableColumns::setTimeCorrection(const boost::optional<long long> &value)
{
    m_TimeCorrection = value;
}

// An absent value gives a null QString, for which isEmpty() is true, just as for a stored empty
// text.
QString EventTableColumns::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> EventTableColumns::getExtra_() const
{
    return m_Extra;
}

// An empty QString counts as a present value; only boost::none makes the member absent.
void EventTableColumns::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

long long EventTableColumns::getAux2() const
{
    return m_Aux2.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getAux2_() const
{
    return m_Aux2;
}

// A separate column from Aux, so writing one never changes the other.
void EventTableColumns::setAux2(const boost::optional<long long> &value)
{
    m_Aux2 = value;
}

// Where 0 could be a real id, use getDeviceId_ to tell it from a missing one.
long long EventTableColumns::getDeviceId() const
{
    return m_DeviceId.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getDeviceId_() const
{
    return m_DeviceId;
}

void EventTableColumns::setDeviceId(const boost::optional<long long> &value)
{
    m_DeviceId = value;
}

// The three coordinates are separate optionals, so one may be present while another is absent.
// Reading only the plain getters turns a missing one into 0.0.
double EventTableColumns::getX() const
{
    return m_X.value_or(0.0);
}

boost::optional<double> EventTableColumns::getX_() const
{
    return m_X;
}

void EventTableColumns::setX(const boost::optional<double> &value)
{
    m_X = value;
}

double EventTableColumns::getY() const
{
    return m_Y.value_or(0.0);
}

boost::optional<double> EventTableColumns::getY_() const
{
    return m_Y;
}

void EventTableColumns::setY(const boost::optional<double> &value)
{
    m_Y = value;
}

double EventTableColumns::getZ() const
{
    return m_Z.value_or(0.0);
}

boost::optional<double> EventTableColumns::getZ_() const
{
    return m_Z;
}

// Changes this one coordinate; a caller that moves or clears a position has to call all three
// setters.
void EventTableColumns::setZ(const boost::optional<double> &value)
{
    m_Z = value;
}

// A plain number and not a relation, so no object can be fetched through it as with the race of an
// event.
long long EventTableColumns::getidSync() const
{
    return m_idSync.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getidSync_() const
{
    return m_idSync;
}

void EventTableColumns::setidSync(const boost::optional<long long> &value)
{
    m_idSync = value;
}

long long EventTableColumns::getSyncOrigin() const
{
    return m_SyncOrigin.value_or(0LL);
}

boost::optional<long long> EventTableColumns::getSyncOrigin_() const
{
    return m_SyncOrigin;
}

// Not tied to m_idSync: clearing one of them leaves the other in place.
void EventTableColumns::setSyncOrigin(const boost::optional<long long> &value)
{
    m_SyncOrigin = value;
}

QString EventTableColumns::getDeviceType() const
{
    return m_DeviceType.value_or(QString());
}

boost::optional<QString> EventTableColumns::getDeviceType_() const
{
    return m_DeviceType;
}

void EventTableColumns::setDeviceType(const boost::optional<QString> &value)
{
    m_DeviceType = value;
}

// Kept as text, so leading zeros survive: 00123 stays 00123 and does not become 123.
QString EventTableColumns::getDeviceSerialNumber() const
{
    return m_DeviceSerialNumber.value_or(QString());
}

boost::optional<QString> EventTableColumns::getDeviceSerialNumber_() const
{
    return m_DeviceSerialNumber;
}

void EventTableColumns::setDeviceSerialNumber(const boost::optional<QString> &value)
{
    m_DeviceSerialNumber = value;
}

// Also text, which makes comparison go character by character: 10 sorts before 9.
QString EventTableColumns::getDeviceVersionNumber() const
{
    return m_DeviceVersionNumber.value_or(QString());
}

boost::optional<QString> EventTableColumns::getDeviceVersionNumber_() const
{
    return m_DeviceVersionNumber;
}

void EventTableColumns::setDeviceVersionNumber(const boost::optional<QString> &value)
{
    m_DeviceVersionNumber = value;
}

// The column names are static and inherited, so a derived class can use them without an object, as
// Events::registerTable does for the key. A change here reaches each class that derives from this
// one.
QString EventTableColumns::column_idEvent()
{
    return QStringLiteral("idEvent");
}

QString EventTableColumns::column_LastModifiedDate()
{
    return QStringLiteral("LastModifiedDate");
}

QString EventTableColumns::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString EventTableColumns::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString EventTableColumns::column_Run()
{
    return QStringLiteral("Run");
}

// Must match the database column, which the compiler cannot check. The same holds for the other
// names.
QString EventTableColumns::column_Ticks()
{
    return QStringLiteral("Ticks");
}

QString EventTableColumns::column_TicksAux()
{
    return QStringLiteral("TicksAux");
}

QString EventTableColumns::column_PhysicalChannel()
{
    return QStringLiteral("PhysicalChannel");
}

QString EventTableColumns::column_LogicalChannel()
{
    return QStringLiteral("LogicalChannel");
}

QString EventTableColumns::column_Penalty()
{
    return QStringLiteral("Penalty");
}

QString EventTableColumns::column_RadioSpeed()
{
    return QStringLiteral("RadioSpeed");
}

// Differs from the name of column_Aux2 by a single character, so take care not to swap them when
// binding members.
QString EventTableColumns::column_Aux()
{
    return QStringLiteral("Aux");
}

QString EventTableColumns::column_Flag()
{
    return QStringLiteral("Flag");
}

QString EventTableColumns::column_TimeCorrection()
{
    return QStringLiteral("TimeCorrection");
}

QString EventTableColumns::column_Extra()
{
    return QStringLiteral("Extra");
}

QString EventTableColumns::column_Aux2()
{
    return QStringLiteral("Aux2");
}

QString EventTableColumns::column_DeviceId()
{
    return QStringLiteral("DeviceId");
}

// QStringLiteral builds the string data at compile time, so calling these functions repeatedly
// costs no text conversion.
QString EventTableColumns::column_X()
{
    return QStringLiteral("X");
}

QString EventTableColumns::column_Y()
{
    return QStringLiteral("Y");
}

QString EventTableColumns::column_Z()
{
    return QStringLiteral("Z");
}

QString EventTableColumns::column_idSync()
{
    return QStringLiteral("idSync");
}

QString EventTableColumns::column_SyncOrigin()
{
    return QStringLiteral("SyncOrigin");
}

QString EventTableColumns::column_DeviceType()
{
    return QStringLiteral("DeviceType");
}

QString EventTableColumns::column_DeviceSerialNumber()
{
    return QStringLiteral("DeviceSerialNumber");
}

// A further shared column needs its name function here as well as its member and accessors.
QString EventTableColumns::column_DeviceVersionNumber()
{
    return QStringLiteral("DeviceVersionNumber");
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
