/*
 * Stores the shared column values inside the entity object itself, as a base class that knows its
 * derived class through Owner. A write enters through a setter here, lands in a private field and
 * is announced by a signal that Owner declares; owner() gives access to that object. A column that
 * can be absent has two getters and two setters over one field: one pair speaks boost::optional,
 * the other the bare type, with a trailing underscore on the getter. Since both pairs share the
 * field, there is no second copy to keep in step.
 */
#pragma once
// The columns an event and its historical snapshot share, LastModifiedDate to
// DeviceVersionNumber: their values, getters and setters (the change rule,
// emitting the owner's signal). Owner is the entity class; it declares the
// columns' properties and change signals, so its meta-object stays its own.

#include "entities/optionalmetatypes.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Owner must derive from EventColumnValues<Owner>, naming itself as the argument, as
// HistoricalEvent does. Each Owner gets its own instantiation, so two entities using the template
// gain no common base type from it. The destructor is not virtual: delete an entity through its
// own type or QObject, not through a pointer to this base.
template <class Owner>
class EventColumnValues
{
public:
    // The accessors have to be public here, because the code moc generates for Owner's Q_PROPERTY
    // lines calls them by name on the owner object.
    qlonglong getLastModifiedDate() const;
    void setLastModifiedDate(const qlonglong &value);

    qlonglong getRowIndex() const;
    void setRowIndex(const qlonglong &value);

    qlonglong getBibNumber() const;
    void setBibNumber(const qlonglong &value);

    qlonglong getRun() const;
    void setRun(const qlonglong &value);

    boost::optional<qint64> getTicks() const;
    // This is the overload that can make the column absent: setTicks(boost::none) fits only here.
    // An int or qlonglong argument picks the bare overload, because a built-in conversion ranks
    // above building an optional. With two overloads, &Owner::setTicks alone is ambiguous in a
    // connect and needs a cast or qOverload.
    void setTicks(const boost::optional<qint64> &value);
    qlonglong getTicks_() const;
    void setTicks(const qlonglong &value);

    boost::optional<qint64> getTicksAux() const;
    void setTicksAux(const boost::optional<qint64> &value);
    qlonglong getTicksAux_() const;
    void setTicksAux(const qlonglong &value);

    qlonglong getPhysicalChannel() const;
    void setPhysicalChannel(const qlonglong &value);

    qlonglong getLogicalChannel() const;
    void setLogicalChannel(const qlonglong &value);

    boost::optional<double> getPenalty() const;
    void setPenalty(const boost::optional<double> &value);
    double getPenalty_() const;
    // An integer argument also ends up here: setPenalty(2) converts to 2.0 and makes the column
    // present.
    void setPenalty(const double &value);

    boost::optional<qint64> getRadioSpeed() const;
    void setRadioSpeed(const boost::optional<qint64> &value);
    qlonglong getRadioSpeed_() const;
    void setRadioSpeed(const qlonglong &value);

    boost::optional<qint64> getAux() const;
    void setAux(const boost::optional<qint64> &value);
    qlonglong getAux_() const;
    void setAux(const qlonglong &value);

    qlonglong getFlag() const;
    void setFlag(const qlonglong &value);

    boost::optional<qint64> getTimeCorrection() const;
    void setTimeCorrection(const boost::optional<qint64> &value);
    qlonglong getTimeCorrection_() const;
    void setTimeCorrection(const qlonglong &value);

    boost::optional<QString> getExtra() const;
    void setExtra(const boost::optional<QString> &value);
    QString getExtra_() const;
    // A bare QString, even a null or empty one, is a value and not absence; pass boost::none to
    // the other overload to clear the column.
    void setExtra(const QString &value);

    boost::optional<qint64> getAux2() const;
    void setAux2(const boost::optional<qint64> &value);
    qlonglong getAux2_() const;
    void setAux2(const qlonglong &value);

    boost::optional<qint64> getDeviceId() const;
    void setDeviceId(const boost::optional<qint64> &value);
    qlonglong getDeviceId_() const;
    void setDeviceId(const qlonglong &value);

    boost::optional<double> getX() const;
    void setX(const boost::optional<double> &value);
    double getX_() const;
    void setX(const double &value);

    boost::optional<double> getY() const;
    void setY(const boost::optional<double> &value);
    double getY_() const;
    void setY(const double &value);

    boost::optional<double> getZ() const;
    void setZ(const boost::optional<double> &value);
    double getZ_() const;
    void setZ(const double &value);

    boost::optional<qint64> getidSync() const;
    void setidSync(const boost::optional<qint64> &value);
    qlonglong getidSync_() const;
    void setidSync(const qlonglong &value);

    boost::optional<qint64> getSyncOrigin() const;
    void setSyncOrigin(const boost::optional<qint64> &value);
    qlonglong getSyncOrigin_() const;
    void setSyncOrigin(const qlonglong &value);

    boost::optional<QString> getDeviceType() const;
    void setDeviceType(const boost::optional<QString> &value);
    QString getDeviceType_() const;
    void setDeviceType(const QString &value);

    boost::optional<QString> getDeviceSerialNumber() const;
    void setDeviceSerialNumber(const boost::optional<QString> &value);
    QString getDeviceSerialNumber_() const;
    void setDeviceSerialNumber(const QString &value);

    boost::optional<QString> getDeviceVersionNumber() const;
    void setDeviceVersionNumber(const boost::optional<QString> &value);
    QString getDeviceVersionNumber_() const;
    void setDeviceVersionNumber(const QString &value);

private:
    // The cast is unchecked and is valid only when this object really is the base part of an
    // Owner. It also shifts the address: in HistoricalEvent this base follows QObject and
    // BaseEntity, so a reinterpret_cast would point at the wrong place. Don't use the result in a
    // constructor of this class, as the Owner part does not exist yet at that time.
    Owner *owner() { return static_cast<Owner *>(this); }

    // The plain columns start at 0 and have no absent state, so a 0 that was set and a 0 that was
    // never set look the same.
    qlonglong m_LastModifiedDate = 0;
    qlonglong m_RowIndex = 0;
    qlonglong m_BibNumber = 0;
    qlonglong m_Run = 0;
    // Starts absent, not 0. After setTicks(qlonglong(0)) it is present and holds 0, and it is
    // getTicks() that tells the two states apart.
    boost::optional<qint64> m_Ticks;
    boost::optional<qint64> m_TicksAux;
    qlonglong m_PhysicalChannel = 0;
    qlonglong m_LogicalChannel = 0;
    boost::optional<double> m_Penalty;
    boost::optional<qint64> m_RadioSpeed;
    boost::optional<qint64> m_Aux;
    qlonglong m_Flag = 0;
    boost::optional<qint64> m_TimeCorrection;
    boost::optional<QString> m_Extra;
    boost::optional<qint64> m_Aux2;
    boost::optional<qint64> m_DeviceId;
    boost::optional<double> m_X;
    boost::optional<double> m_Y;
    boost::optional<double> m_Z;
    boost::optional<qint64> m_idSync;
    boost::optional<qint64> m_SyncOrigin;
    boost::optional<QString> m_DeviceType;
    boost::optional<QString> m_DeviceSerialNumber;
    boost::optional<QString> m_DeviceVersionNumber;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
