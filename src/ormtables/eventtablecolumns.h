/*
 * Serves as the common base of two row classes, holding one row's values and mapping them to
 * column names. A row class derives from EventTableColumns, gains its members and accessors, and
 * passes its own Orm::Table to registerColumns, which binds the names to pointers to these
 * members. The name functions are static, so a name can be had without a row. registerColumns
 * leaves idEvent out, so a deriving class that omits its own registration of it would have the
 * member but no column for it.
 */
#pragma once
// The columns of table "Events" that "HistoricalEvents" repeats, idEvent and
// LastModifiedDate to DeviceVersionNumber: their members, accessors and column
// names, shared by the two table classes. Each class registers the key or
// column idEvent in its own place, then these columns in this order.

#include "orm/table.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Both declared constructors are protected, so a new object starts life as part of a derived row.
// The class has no virtual destructor, so a row must not be deleted through an EventTableColumns
// pointer; HistoricalEvents declares a virtual destructor of its own.
class EventTableColumns
{
public:
    // As a QVariant it can be null, which keeps an id that was not set apart from 0.
    // HistoricalEvents binds it as an ordinary data column, because its key is m_id.
    QVariant m_idEvent;
    // The plain numbers start at 0, so in these columns an unset value and a stored 0 look the
    // same.
    long long m_LastModifiedDate = 0;
    long long m_RowIndex = 0;
    long long m_BibNumber = 0;
    long long m_Run = 0;
    // An empty optional keeps a missing value apart from a real 0: m_Ticks starts as boost::none
    // and holds 0 only once 0 has been assigned.
    boost::optional<long long> m_Ticks;
    boost::optional<long long> m_TicksAux;
    long long m_PhysicalChannel = 0;
    long long m_LogicalChannel = 0;
    boost::optional<double> m_Penalty;
    boost::optional<long long> m_RadioSpeed;
    boost::optional<long long> m_Aux;
    long long m_Flag = 0;
    boost::optional<long long> m_TimeCorrection;
    boost::optional<QString> m_Extra;
    boost::optional<long long> m_Aux2;
    boost::optional<long long> m_DeviceId;
    boost::optional<double> m_X;
    boost::optional<double> m_Y;
    boost::optional<double> m_Z;
    boost::optional<long long> m_idSync;
    boost::optional<long long> m_SyncOrigin;
    boost::optional<QString> m_DeviceType;
    boost::optional<QString> m_DeviceSerialNumber;
    boost::optional<QString> m_DeviceVersionNumber;

    QVariant getidEvent() const;
    void setidEvent(const QVariant &value);

    long long getLastModifiedDate() const;
    void setLastModifiedDate(const long long &value);

    long long getRowIndex() const;
    void setRowIndex(const long long &value);

    long long getBibNumber() const;
    void setBibNumber(const long long &value);

    long long getRun() const;
    void setRun(const long long &value);

    // Optional columns have two getters. This one returns a bare number and so cannot report that
    // the value is absent; getTicks_ returns an optional and can.
    long long getTicks() const;
    boost::optional<long long> getTicks_() const;
    // Taking an optional lets a caller pass boost::none as well as a number, which converts
    // implicitly.
    void setTicks(const boost::optional<long long> &value);

    long long getTicksAux() const;
    boost::optional<long long> getTicksAux_() const;
    void setTicksAux(const boost::optional<long long> &value);

    long long getPhysicalChannel() const;
    void setPhysicalChannel(const long long &value);

    long long getLogicalChannel() const;
    void setLogicalChannel(const long long &value);

    double getPenalty() const;
    boost::optional<double> getPenalty_() const;
    void setPenalty(const boost::optional<double> &value);

    long long getRadioSpeed() const;
    boost::optional<long long> getRadioSpeed_() const;
    void setRadioSpeed(const boost::optional<long long> &value);

    long long getAux() const;
    boost::optional<long long> getAux_() const;
    void setAux(const boost::optional<long long> &value);

    long long getFlag() const;
    void setFlag(const long long &value);

    long long getTimeCorrection() const;
    boost::optional<long long> getTimeCorrection_() const;
    void setTimeCorrection(const boost::optional<long long> &value);

    QString getExtra() const;
    boost::optional<QString> getExtra_() const;
    void setExtra(const boost::optional<QString> &value);

    long long getAux2() const;
    boost::optional<long long> getAux2_() const;
    void setAux2(const boost::optional<long long> &value);

    long long getDeviceId() const;
    boost::optional<long long> getDeviceId_() const;
    void setDeviceId(const boost::optional<long long> &value);

    double getX() const;
    boost::optional<double> getX_() const;
    void setX(const boost::optional<double> &value);

    double getY() const;
    boost::optional<double> getY_() const;
    void setY(const boost::optional<double> &value);

    double getZ() const;
    boost::optional<double> getZ_() const;
    void setZ(const boost::optional<double> &value);

    long long getidSync() const;
    boost::optional<long long> getidSync_() const;
    void setidSync(const boost::optional<long long> &value);

    long long getSyncOrigin() const;
    boost::optional<long long> getSyncOrigin_() const;
    void setSyncOrigin(const boost::optional<long long> &value);

    QString getDeviceType() const;
    boost::optional<QString> getDeviceType_() const;
    void setDeviceType(const boost::optional<QString> &value);

    QString getDeviceSerialNumber() const;
    boost::optional<QString> getDeviceSerialNumber_() const;
    void setDeviceSerialNumber(const boost::optional<QString> &value);

    QString getDeviceVersionNumber() const;
    boost::optional<QString> getDeviceVersionNumber_() const;
    void setDeviceVersionNumber(const boost::optional<QString> &value);

    // registerColumns takes its names from these functions, so other code that uses them too stays
    // in step when a column is renamed.
    static QString column_idEvent();
    static QString column_LastModifiedDate();
    static QString column_RowIndex();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_Ticks();
    static QString column_TicksAux();
    static QString column_PhysicalChannel();
    static QString column_LogicalChannel();
    static QString column_Penalty();
    static QString column_RadioSpeed();
    static QString column_Aux();
    static QString column_Flag();
    static QString column_TimeCorrection();
    static QString column_Extra();
    static QString column_Aux2();
    static QString column_DeviceId();
    static QString column_X();
    static QString column_Y();
    static QString column_Z();
    static QString column_idSync();
    static QString column_SyncOrigin();
    static QString column_DeviceType();
    static QString column_DeviceSerialNumber();
    static QString column_DeviceVersionNumber();

protected:
    EventTableColumns();
    explicit EventTableColumns(const QVariant &idEvent);

    // LastModifiedDate to DeviceVersionNumber, in the tables' column order.
    template <class Row>
    static void registerColumns(Orm::Table<Row> &table);
};

// This is a template because Orm::Table is typed by the row class while the members belong to this
// base. A pointer such as &EventTableColumns::m_Run can be applied to a row of either derived
// class, so one list serves both. A new column needs its member, accessors and name function as
// well as a call here; without the call the table does not learn of the member.
template <class Row>
void EventTableColumns::registerColumns(Orm::Table<Row> &table)
{
    // These 24 calls fix the relative order of the columns. HistoricalEvents first adds Timestamp,
    // idEvent and idRace, so there they become data columns 4 to 27 after the key.
    table.data(column_LastModifiedDate(), &EventTableColumns::m_LastModifiedDate);
    table.data(column_RowIndex(), &EventTableColumns::m_RowIndex);
    table.data(column_BibNumber(), &EventTableColumns::m_BibNumber);
    table.data(column_Run(), &EventTableColumns::m_Run);
    // The member pointer carries the type, so Ticks is registered as an optional and Run above as
    // a plain number. Changing a member's type therefore changes its registration without an edit
    // here.
    table.data(column_Ticks(), &EventTableColumns::m_Ticks);
    table.data(column_TicksAux(), &EventTableColumns::m_TicksAux);
    table.data(column_PhysicalChannel(), &EventTableColumns::m_PhysicalChannel);
    table.data(column_LogicalChannel(), &EventTableColumns::m_LogicalChannel);
    table.data(column_Penalty(), &EventTableColumns::m_Penalty);
    table.data(column_RadioSpeed(), &EventTableColumns::m_RadioSpeed);
    table.data(column_Aux(), &EventTableColumns::m_Aux);
    table.data(column_Flag(), &EventTableColumns::m_Flag);
    table.data(column_TimeCorrection(), &EventTableColumns::m_TimeCorrection);
    table.data(column_Extra(), &EventTableColumns::m_Extra);
    table.data(column_Aux2(), &EventTableColumns::m_Aux2);
    table.data(column_DeviceId(), &EventTableColumns::m_DeviceId);
    table.data(column_X(), &EventTableColumns::m_X);
    table.data(column_Y(), &EventTableColumns::m_Y);
    table.data(column_Z(), &EventTableColumns::m_Z);
    // idSync is registered as data, not as a relation, so the row carries only the number and no
    // linked object.
    table.data(column_idSync(), &EventTableColumns::m_idSync);
    table.data(column_SyncOrigin(), &EventTableColumns::m_SyncOrigin);
    table.data(column_DeviceType(), &EventTableColumns::m_DeviceType);
    table.data(column_DeviceSerialNumber(), &EventTableColumns::m_DeviceSerialNumber);
    table.data(column_DeviceVersionNumber(), &EventTableColumns::m_DeviceVersionNumber);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
