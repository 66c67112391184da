/*
 * Describes one timing event as Qt properties that can be read, written and watched. Columns that
 * may be absent are kept as boost::optional and appear twice: under the plain name with the
 * optional type, and with a trailing underscore as an ordinary number or string. Both properties
 * of such a pair share one field, one change signal and one setter name, with the overload picked
 * by the property's type. Plain numeric columns start at zero, so only the optional ones can tell
 * missing from zero. Links to NextTo and Race objects are shared pointers.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Incomplete types suffice for the pointer and list members; users that look inside a NextTo or
// Race include its header.
class NextTo;
class Race;

// One timing event of a race (table Events). PhysicalChannel, LogicalChannel and Flag
// hold Vek3Enum values and bits as plain numbers.
class Event : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idEvent READ getidEvent WRITE setidEvent NOTIFY idEventChanged)
    Q_PROPERTY(qlonglong LastModifiedDate READ getLastModifiedDate WRITE setLastModifiedDate NOTIFY LastModifiedDateChanged)
    Q_PROPERTY(qlonglong RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(qlonglong BibNumber READ getBibNumber WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(qlonglong Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(boost::optional<qint64> Ticks READ getTicks WRITE setTicks NOTIFY TicksChanged)
    Q_PROPERTY(qlonglong Ticks_ READ getTicks_ WRITE setTicks NOTIFY TicksChanged)
    Q_PROPERTY(boost::optional<qint64> TicksAux READ getTicksAux WRITE setTicksAux NOTIFY TicksAuxChanged)
    Q_PROPERTY(qlonglong TicksAux_ READ getTicksAux_ WRITE setTicksAux NOTIFY TicksAuxChanged)
    Q_PROPERTY(qlonglong PhysicalChannel READ getPhysicalChannel WRITE setPhysicalChannel NOTIFY PhysicalChannelChanged)
    Q_PROPERTY(qlonglong LogicalChannel READ getLogicalChannel WRITE setLogicalChannel NOTIFY LogicalChannelChanged)
    Q_PROPERTY(boost::optional<double> Penalty READ getPenalty WRITE setPenalty NOTIFY PenaltyChanged)
    Q_PROPERTY(double Penalty_ READ getPenalty_ WRITE setPenalty NOTIFY PenaltyChanged)
    Q_PROPERTY(boost::optional<qint64> RadioSpeed READ getRadioSpeed WRITE setRadioSpeed NOTIFY RadioSpeedChanged)
    Q_PROPERTY(qlonglong RadioSpeed_ READ getRadioSpeed_ WRITE setRadioSpeed NOTIFY RadioSpeedChanged)
    Q_PROPERTY(boost::optional<qint64> Aux READ getAux WRITE setAux NOTIFY AuxChanged)
    Q_PROPERTY(qlonglong Aux_ READ getAux_ WRITE setAux NOTIFY AuxChanged)
    Q_PROPERTY(qlonglong Flag READ getFlag WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(boost::optional<qint64> TimeCorrection READ getTimeCorrection WRITE setTimeCorrection NOTIFY TimeCorrectionChanged)
    Q_PROPERTY(qlonglong TimeCorrection_ READ getTimeCorrection_ WRITE setTimeCorrection NOTIFY TimeCorrectionChanged)
    Q_PROPERTY(boost::optional<QString> Extra READ getExtra WRITE setExtra NOTIFY ExtraChanged)
    Q_PROPERTY(QString Extra_ READ getExtra_ WRITE setExtra NOTIFY ExtraChanged)
    Q_PROPERTY(boost::optional<qint64> Aux2 READ getAux2 WRITE setAux2 NOTIFY Aux2Changed)
    Q_PROPERTY(qlonglong Aux2_ READ getAux2_ WRITE setAux2 NOTIFY Aux2Changed)
    Q_PROPERTY(boost::optional<qint64> DeviceId READ getDeviceId WRITE setDeviceId NOTIFY DeviceIdChanged)
    Q_PROPERTY(qlonglong DeviceId_ READ getDeviceId_ WRITE setDeviceId NOTIFY DeviceIdChanged)
    Q_PROPERTY(boost::optional<double> X READ getX WRITE setX NOTIFY XChanged)
    Q_PROPERTY(double X_ READ getX_ WRITE setX NOTIFY XChanged)
    Q_PROPERTY(boost::optional<double> Y READ getY WRITE setY NOTIFY YChanged)
    Q_PROPERTY(double Y_ READ getY_ WRITE setY NOTIFY YChanged)
    Q_PROPERTY(boost::optional<double> Z READ getZ WRITE setZ NOTIFY ZChanged)
    Q_PROPERTY(double Z_ READ getZ_ WRITE setZ NOTIFY ZChanged)
    Q_PROPERTY(boost::optional<qint64> idSync READ getidSync WRITE setidSync NOTIFY idSyncChanged)
    Q_PROPERTY(qlonglong idSync_ READ getidSync_ WRITE setidSync NOTIFY idSyncChanged)
    Q_PROPERTY(boost::optional<qint64> SyncOrigin READ getSyncOrigin WRITE setSyncOrigin NOTIFY SyncOriginChanged)
    Q_PROPERTY(qlonglong SyncOrigin_ READ getSyncOrigin_ WRITE setSyncOrigin NOTIFY SyncOriginChanged)
    Q_PROPERTY(boost::optional<QString> DeviceType READ getDeviceType WRITE setDeviceType NOTIFY DeviceTypeChanged)
    Q_PROPERTY(QString DeviceType_ READ getDeviceType_ WRITE setDeviceType NOTIFY DeviceTypeChanged)
    Q_PROPERTY(boost::optional<QString> DeviceSerialNumber READ getDeviceSerialNumber WRITE setDeviceSerialNumber NOTIFY DeviceSerialNumberChanged)
    Q_PROPERTY(QString DeviceSerialNumber_ READ getDeviceSerialNumber_ WRITE setDeviceSerialNumber NOTIFY DeviceSerialNumberChanged)
    Q_PROPERTY(boost::optional<QString> DeviceVersionNumber READ getDeviceVersionNumber WRITE setDeviceVersionNumber NOTIFY DeviceVersionNumberChanged)
    Q_PROPERTY(QString DeviceVersionNumber_ READ getDeviceVersionNumber_ WRITE setDeviceVersionNumber NOTIFY DeviceVersionNumberChanged)
    Q_PROPERTY(EntityList<NextTo> NextTos READ getNextTos WRITE setNextTos NOTIFY NextTosChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    // An entity owned by an EntityPtr should be created without a parent, because both the parent
    // and the shared pointer would delete it.
    explicit Event(QObject *parent = nullptr);
    // Being explicit keeps a QVariant from turning into an Event unnoticed. The key is in place
    // before anyone can connect to idEventChanged.
    explicit Event(const QVariant &key, QObject *parent = nullptr);

    // Text form of idEvent. Key has no signal of its own, so a watcher has to follow
    // idEventChanged.
    virtual QString get_Key() const;

    QVariant getidEvent() const;
    void setidEvent(const QVariant &value);

    qlonglong getLastModifiedDate() const;
    // Takes the date as a bare number; this interface fixes neither its unit nor its epoch.
    void setLastModifiedDate(const qlonglong &value);

    qlonglong getRowIndex() const;
    void setRowIndex(const qlonglong &value);

    qlonglong getBibNumber() const;
    void setBibNumber(const qlonglong &value);

    qlonglong getRun() const;
    void setRun(const qlonglong &value);

    // Returns the optional itself, so the caller can test for a missing value before using it; an
    // event whose Ticks were not set returns an empty optional.
    boost::optional<qint64> getTicks() const;
    // This overload is the one that can clear the column: pass boost::none or an empty
    // boost::optional<qint64>.
    void setTicks(const boost::optional<qint64> &value);
    qlonglong getTicks_() const;
    // Chosen for bare numbers, because a numeric conversion ranks above building an optional. So
    // setTicks(0) means a present zero, and setTicks({}) does the same; neither clears the column.
    void setTicks(const qlonglong &value);

    boost::optional<qint64> getTicksAux() const;
    void setTicksAux(const boost::optional<qint64> &value);
    qlonglong getTicksAux_() const;
    void setTicksAux(const qlonglong &value);

    // Kept as a number rather than an enum type, so a value that matches no enumerator is
    // representable and a switch over it needs a default case.
    qlonglong getPhysicalChannel() const;
    void setPhysicalChannel(const qlonglong &value);

    qlonglong getLogicalChannel() const;
    void setLogicalChannel(const qlonglong &value);

    boost::optional<double> getPenalty() const;
    void setPenalty(const boost::optional<double> &value);
    double getPenalty_() const;
    // An integer argument such as setPenalty(5) also lands here and is converted to 5.0.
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
    // Replaces all bits at once. To add the bit of value 2 to a flag of 5, pass getFlag() | 2,
    // which is 7; setFlag(2) alone would drop the others.
    void setFlag(const qlonglong &value);

    boost::optional<qint64> getTimeCorrection() const;
    // The value is signed, so corrections in either direction fit.
    void setTimeCorrection(const boost::optional<qint64> &value);
    qlonglong getTimeCorrection_() const;
    void setTimeCorrection(const qlonglong &value);

    boost::optional<QString> getExtra() const;
    void setExtra(const boost::optional<QString> &value);
    QString getExtra_() const;
    // A null or empty QString still makes a present value, which is different from the empty
    // optional the other overload accepts.
    void setExtra(const QString &value);

    boost::optional<qint64> getAux2() const;
    void setAux2(const boost::optional<qint64> &value);
    qlonglong getAux2_() const;
    void setAux2(const qlonglong &value);

    boost::optional<qint64> getDeviceId() const;
    void setDeviceId(const boost::optional<qint64> &value);
    qlonglong getDeviceId_() const;
    void setDeviceId(const qlonglong &value);

    // X, Y and Z are set one at a time with a signal each, so a listener to XChanged may see the
    // new X beside the old Y and Z.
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

    // Returns a QVector by value: appending to the result leaves the event unchanged, and a new
    // list has to go back through setNextTos(). The NextTo objects in it are the shared ones.
    EntityList<NextTo> getNextTos() const;
    void setNextTos(const EntityList<NextTo> &value);

    // May be null, which is the state after construction; test it before dereferencing.
    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    void idEventChanged();
    void LastModifiedDateChanged();
    void RowIndexChanged();
    void BibNumberChanged();
    void RunChanged();
    // Serves both Ticks and Ticks_; the signal carries no value, so a receiver reads the getter it
    // needs.
    void TicksChanged();
    void TicksAuxChanged();
    void PhysicalChannelChanged();
    void LogicalChannelChanged();
    void PenaltyChanged();
    void RadioSpeedChanged();
    void AuxChanged();
    void FlagChanged();
    void TimeCorrectionChanged();
    void ExtraChanged();
    void Aux2Changed();
    void DeviceIdChanged();
    void XChanged();
    void YChanged();
    void ZChanged();
    void idSyncChanged();
    void SyncOriginChanged();
    void DeviceTypeChanged();
    void DeviceSerialNumberChanged();
    void DeviceVersionNumberChanged();
    void NextTosChanged();
    void idRaceChanged();

private:
    QVariant m_idEvent;
    // The numeric members without an optional are initialised here, since both constructors leave
    // them alone.
    qlonglong m_LastModifiedDate = 0;
    qlonglong m_RowIndex = 0;
    qlonglong m_BibNumber = 0;
    qlonglong m_Run = 0;
    // Starts empty without an initialiser, as do the other optional members.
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
    EntityList<NextTo> m_NextTos;
    // Keeps the race alive while this event refers to it.
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
