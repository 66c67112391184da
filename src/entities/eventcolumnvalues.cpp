/*
 * Implements the column accessors that Event and HistoricalEvent have in common once, as members
 * of a template over the owning class. Getters return the stored field. Setters pass owner(), the
 * field, the new value and the owner's matching signal to ChangeRule::assign, so the fields sit in
 * the template while the signals belong to the owner. An optional column has four accessors: two
 * that handle the optional itself, a getter with a trailing underscore that gets a plain value
 * from ChangeRule::companion, and a setter for plain values that wraps its argument and calls the
 * optional setter.
 */
#include "entities/eventcolumnvalues.h"

#include "entities/changerule.h"
#include "entities/event.h"
#include "entities/historicalevent.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

template <class Owner>
qlonglong EventColumnValues<Owner>::getLastModifiedDate() const
{
    return m_LastModifiedDate;
}

template <class Owner>
void EventColumnValues<Owner>::setLastModifiedDate(const qlonglong &value)
{
    // The signal name is resolved when the template is instantiated, so a class used as Owner has
    // to declare a signal of exactly this name; leaving it out is a compile error.
    ChangeRule::assign(owner(), m_LastModifiedDate, value, &Owner::LastModifiedDateChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getRowIndex() const
{
    return m_RowIndex;
}

template <class Owner>
void EventColumnValues<Owner>::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(owner(), m_RowIndex, value, &Owner::RowIndexChanged);
}

// Plain numeric columns have no underscore getter, because the field has no missing state to
// convert.
template <class Owner>
qlonglong EventColumnValues<Owner>::getBibNumber() const
{
    return m_BibNumber;
}

template <class Owner>
void EventColumnValues<Owner>::setBibNumber(const qlonglong &value)
{
    ChangeRule::assign(owner(), m_BibNumber, value, &Owner::BibNumberChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getRun() const
{
    return m_Run;
}

template <class Owner>
void EventColumnValues<Owner>::setRun(const qlonglong &value)
{
    ChangeRule::assign(owner(), m_Run, value, &Owner::RunChanged);
}

// Hands out a copy, so changing the returned optional does not touch the field or signal anything.
template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getTicks() const
{
    return m_Ticks;
}

// Both setters of the column end here, whether the value came as an optional or as a bare number,
// so this is the one place that names TicksChanged.
template <class Owner>
void EventColumnValues<Owner>::setTicks(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_Ticks, value, &Owner::TicksChanged);
}

// The conversion from a possibly empty optional to a number lives in ChangeRule::companion.
// Callers that need to know whether a value exists use getTicks() instead.
template <class Owner>
qlonglong EventColumnValues<Owner>::getTicks_() const
{
    return ChangeRule::companion(m_Ticks);
}

template <class Owner>
void EventColumnValues<Owner>::setTicks(const qlonglong &value)
{
    // The explicit wrap selects the optional overload. Passing value as it is would pick this same
    // overload again and recurse without end. For 1500 the call passes on an optional holding
    // 1500.
    setTicks(boost::optional<qint64>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getTicksAux() const
{
    return m_TicksAux;
}

template <class Owner>
void EventColumnValues<Owner>::setTicksAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_TicksAux, value, &Owner::TicksAuxChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getTicksAux_() const
{
    return ChangeRule::companion(m_TicksAux);
}

// A fractional argument converts implicitly to the integer type: setTicksAux(12.7) arrives here as
// 12.
template <class Owner>
void EventColumnValues<Owner>::setTicksAux(const qlonglong &value)
{
    setTicksAux(boost::optional<qint64>(value));
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getPhysicalChannel() const
{
    return m_PhysicalChannel;
}

template <class Owner>
void EventColumnValues<Owner>::setPhysicalChannel(const qlonglong &value)
{
    // The number is passed on as given, with no check here against a set of known channels.
    ChangeRule::assign(owner(), m_PhysicalChannel, value, &Owner::PhysicalChannelChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getLogicalChannel() const
{
    return m_LogicalChannel;
}

template <class Owner>
void EventColumnValues<Owner>::setLogicalChannel(const qlonglong &value)
{
    ChangeRule::assign(owner(), m_LogicalChannel, value, &Owner::LogicalChannelChanged);
}

template <class Owner>
boost::optional<double> EventColumnValues<Owner>::getPenalty() const
{
    return m_Penalty;
}

template <class Owner>
void EventColumnValues<Owner>::setPenalty(const boost::optional<double> &value)
{
    // Clearing a penalty goes through this overload with an empty optional; a penalty of 0.0 is a
    // value of its own.
    ChangeRule::assign(owner(), m_Penalty, value, &Owner::PenaltyChanged);
}

template <class Owner>
double EventColumnValues<Owner>::getPenalty_() const
{
    return ChangeRule::companion(m_Penalty);
}

// setPenalty(3) with an int comes here, as int to double is a built-in conversion and int to
// optional is not.
template <class Owner>
void EventColumnValues<Owner>::setPenalty(const double &value)
{
    setPenalty(boost::optional<double>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getRadioSpeed() const
{
    return m_RadioSpeed;
}

template <class Owner>
void EventColumnValues<Owner>::setRadioSpeed(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_RadioSpeed, value, &Owner::RadioSpeedChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getRadioSpeed_() const
{
    return ChangeRule::companion(m_RadioSpeed);
}

// No number is reserved for missing: whatever comes in, 0 and negative values included, is wrapped
// as a present RadioSpeed.
template <class Owner>
void EventColumnValues<Owner>::setRadioSpeed(const qlonglong &value)
{
    setRadioSpeed(boost::optional<qint64>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getAux() const
{
    return m_Aux;
}

template <class Owner>
void EventColumnValues<Owner>::setAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_Aux, value, &Owner::AuxChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getAux_() const
{
    return ChangeRule::companion(m_Aux);
}

template <class Owner>
void EventColumnValues<Owner>::setAux(const qlonglong &value)
{
    setAux(boost::optional<qint64>(value));
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getFlag() const
{
    return m_Flag;
}

template <class Owner>
void EventColumnValues<Owner>::setFlag(const qlonglong &value)
{
    // Passes on the complete number, not a mask to merge: with a flag of 3, setFlag(4) asks for 4,
    // and keeping the old bits takes getFlag() | 4, which is 7.
    ChangeRule::assign(owner(), m_Flag, value, &Owner::FlagChanged);
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getTimeCorrection() const
{
    return m_TimeCorrection;
}

template <class Owner>
void EventColumnValues<Owner>::setTimeCorrection(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_TimeCorrection, value, &Owner::TimeCorrectionChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getTimeCorrection_() const
{
    return ChangeRule::companion(m_TimeCorrection);
}

// Replaces the correction and does not add to it; two calls with 10 ask for 10, not 20.
template <class Owner>
void EventColumnValues<Owner>::setTimeCorrection(const qlonglong &value)
{
    setTimeCorrection(boost::optional<qint64>(value));
}

template <class Owner>
boost::optional<QString> EventColumnValues<Owner>::getExtra() const
{
    return m_Extra;
}

template <class Owner>
void EventColumnValues<Owner>::setExtra(const boost::optional<QString> &value)
{
    ChangeRule::assign(owner(), m_Extra, value, &Owner::ExtraChanged);
}

// Returns a QString by value, which is cheap because QString shares its data until one side is
// modified.
template <class Owner>
QString EventColumnValues<Owner>::getExtra_() const
{
    return ChangeRule::companion(m_Extra);
}

template <class Owner>
void EventColumnValues<Owner>::setExtra(const QString &value)
{
    // Even QString() is wrapped into a present optional, so clearing Extra needs the optional
    // overload.
    setExtra(boost::optional<QString>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getAux2() const
{
    return m_Aux2;
}

// Aux2 has its own field and signal, so it does not follow a change of Aux.
template <class Owner>
void EventColumnValues<Owner>::setAux2(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_Aux2, value, &Owner::Aux2Changed);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getAux2_() const
{
    return ChangeRule::companion(m_Aux2);
}

template <class Owner>
void EventColumnValues<Owner>::setAux2(const qlonglong &value)
{
    setAux2(boost::optional<qint64>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getDeviceId() const
{
    return m_DeviceId;
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceId(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_DeviceId, value, &Owner::DeviceIdChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getDeviceId_() const
{
    return ChangeRule::companion(m_DeviceId);
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceId(const qlonglong &value)
{
    // qint64 and qlonglong name the same 64-bit type, so the wrap loses no range.
    setDeviceId(boost::optional<qint64>(value));
}

template <class Owner>
boost::optional<double> EventColumnValues<Owner>::getX() const
{
    return m_X;
}

template <class Owner>
void EventColumnValues<Owner>::setX(const boost::optional<double> &value)
{
    // Only XChanged is involved; replacing X, Y and Z together takes three calls and leaves a mix
    // of old and new values in between.
    ChangeRule::assign(owner(), m_X, value, &Owner::XChanged);
}

template <class Owner>
double EventColumnValues<Owner>::getX_() const
{
    return ChangeRule::companion(m_X);
}

template <class Owner>
void EventColumnValues<Owner>::setX(const double &value)
{
    setX(boost::optional<double>(value));
}

template <class Owner>
boost::optional<double> EventColumnValues<Owner>::getY() const
{
    return m_Y;
}

template <class Owner>
void EventColumnValues<Owner>::setY(const boost::optional<double> &value)
{
    ChangeRule::assign(owner(), m_Y, value, &Owner::YChanged);
}

template <class Owner>
double EventColumnValues<Owner>::getY_() const
{
    return ChangeRule::companion(m_Y);
}

template <class Owner>
void EventColumnValues<Owner>::setY(const double &value)
{
    setY(boost::optional<double>(value));
}

template <class Owner>
boost::optional<double> EventColumnValues<Owner>::getZ() const
{
    return m_Z;
}

template <class Owner>
void EventColumnValues<Owner>::setZ(const boost::optional<double> &value)
{
    ChangeRule::assign(owner(), m_Z, value, &Owner::ZChanged);
}

template <class Owner>
double EventColumnValues<Owner>::getZ_() const
{
    return ChangeRule::companion(m_Z);
}

template <class Owner>
void EventColumnValues<Owner>::setZ(const double &value)
{
    setZ(boost::optional<double>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getidSync() const
{
    return m_idSync;
}

template <class Owner>
void EventColumnValues<Owner>::setidSync(const boost::optional<qint64> &value)
{
    // Accessor, field and signal keep the lower-case id here; the signal has to match the owner's
    // spelling exactly.
    ChangeRule::assign(owner(), m_idSync, value, &Owner::idSyncChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getidSync_() const
{
    return ChangeRule::companion(m_idSync);
}

template <class Owner>
void EventColumnValues<Owner>::setidSync(const qlonglong &value)
{
    setidSync(boost::optional<qint64>(value));
}

template <class Owner>
boost::optional<qint64> EventColumnValues<Owner>::getSyncOrigin() const
{
    return m_SyncOrigin;
}

template <class Owner>
void EventColumnValues<Owner>::setSyncOrigin(const boost::optional<qint64> &value)
{
    ChangeRule::assign(owner(), m_SyncOrigin, value, &Owner::SyncOriginChanged);
}

template <class Owner>
qlonglong EventColumnValues<Owner>::getSyncOrigin_() const
{
    return ChangeRule::companion(m_SyncOrigin);
}

template <class Owner>
void EventColumnValues<Owner>::setSyncOrigin(const qlonglong &value)
{
    setSyncOrigin(boost::optional<qint64>(value));
}

// DeviceType, DeviceSerialNumber and DeviceVersionNumber are stored apart from DeviceId, so
// switching to another device takes a call for each column that differs.
template <class Owner>
boost::optional<QString> EventColumnValues<Owner>::getDeviceType() const
{
    return m_DeviceType;
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceType(const boost::optional<QString> &value)
{
    ChangeRule::assign(owner(), m_DeviceType, value, &Owner::DeviceTypeChanged);
}

template <class Owner>
QString EventColumnValues<Owner>::getDeviceType_() const
{
    return ChangeRule::companion(m_DeviceType);
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceType(const QString &value)
{
    setDeviceType(boost::optional<QString>(value));
}

template <class Owner>
boost::optional<QString> EventColumnValues<Owner>::getDeviceSerialNumber() const
{
    return m_DeviceSerialNumber;
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceSerialNumber(const boost::optional<QString> &value)
{
    ChangeRule::assign(owner(), m_DeviceSerialNumber, value, &Owner::DeviceSerialNumberChanged);
}

template <class Owner>
QString EventColumnValues<Owner>::getDeviceSerialNumber_() const
{
    return ChangeRule::companion(m_DeviceSerialNumber);
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceSerialNumber(const QString &value)
{
    setDeviceSerialNumber(boost::optional<QString>(value));
}

template <class Owner>
boost::optional<QString> EventColumnValues<Owner>::getDeviceVersionNumber() const
{
    return m_DeviceVersionNumber;
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceVersionNumber(const boost::optional<QString> &value)
{
    ChangeRule::assign(owner(), m_DeviceVersionNumber, value, &Owner::DeviceVersionNumberChanged);
}

template <class Owner>
QString EventColumnValues<Owner>::getDeviceVersionNumber_() const
{
    return ChangeRule::companion(m_DeviceVersionNumber);
}

template <class Owner>
void EventColumnValues<Owner>::setDeviceVersionNumber(const QString &value)
{
    setDeviceVersionNumber(boost::optional<QString>(value));
}

// The method bodies are visible only in this source file, so the two owners are instantiated here
// for other files to link against. Explicit instantiation compiles every member defined above,
// which needs both entity headers and all the signals; a further owner class needs a line of its
// own.
template class EventColumnValues<Event>;
template class EventColumnValues<HistoricalEvent>;

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
