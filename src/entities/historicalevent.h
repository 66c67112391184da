/*
 * Joins three bases into one entity: QObject for properties and signals, BaseEntity, and
 * EventColumnValues for the columns it shares with an event. The property lines name accessors
 * that mostly live in EventColumnValues, while the signals they notify with are declared here. A
 * write to Ticks, for instance, runs the inherited setTicks and is announced by this class's
 * TicksChanged. QObject has to stay the first base, as moc requires. A new shared column needs its
 * field and accessors in the template, and its property and signal here.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/eventcolumnvalues.h"
#include "entities/optionalmetatypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// A snapshot of an event that the database triggers write (table HistoricalEvents),
// keyed by its row id. idEvent and idRace are plain values, not references.
class HistoricalEvent : public QObject, public BaseEntity, public EventColumnValues<HistoricalEvent>
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(qlonglong id READ getid WRITE setid NOTIFY idChanged)
    Q_PROPERTY(QDateTime Timestamp READ getTimestamp WRITE setTimestamp NOTIFY TimestampChanged)
    Q_PROPERTY(QVariant idEvent READ getidEvent WRITE setidEvent NOTIFY idEventChanged)
    Q_PROPERTY(QVariant idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)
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

public:
    // There is no constructor that takes a key, unlike in Group and GroupBib: the id is given
    // afterwards through setid.
    explicit HistoricalEvent(QObject *parent = nullptr);

    // Builds the text from the numeric id, so it is never empty, even before an id is set. The Key
    // property has no change signal; idChanged is the one to follow.
    virtual QString get_Key() const;

    qlonglong getid() const;
    void setid(const qlonglong &value);

    QDateTime getTimestamp() const;
    void setTimestamp(const QDateTime &value);

    // A QVariant can hold whatever form the key has, and an invalid one means that no id was set.
    // The snapshot can thus be read without loading the event it came from.
    QVariant getidEvent() const;
    void setidEvent(const QVariant &value);

    // Returns a bare id, whereas Group::getidRace() returns an EntityPtr<Race>. Code written for
    // one does not fit the other, although the names match.
    QVariant getidRace() const;
    void setidRace(const QVariant &value);
    // LastModifiedDate to DeviceVersionNumber: EventColumnValues.

signals:
    // The first four signals belong to the fields of this class and are passed on by the setters
    // in historicalevent.cpp.
    void idChanged();
    void TimestampChanged();
    void idEventChanged();
    void idRaceChanged();
    // From here on the signals serve the inherited setters. They must remain members of this class
    // under the names that the NOTIFY entries use. Don't declare a setter of a shared column here:
    // one setTicks in this class would hide both inherited overloads, and the Ticks and Ticks_
    // properties need one each.
    void LastModifiedDateChanged();
    void RowIndexChanged();
    void BibNumberChanged();
    void RunChanged();
    // Serves both Ticks and Ticks_, so a binding on either form is refreshed by the same signal.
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

private:
    // Starts at 0, which is also what an id set to 0 looks like; there is no separate mark for
    // "not set".
    qlonglong m_id = 0;
    // A default QDateTime is invalid, so isValid() tells whether a time was set.
    QDateTime m_Timestamp;
    // Both ids start as invalid QVariants, which differ from an id of 0.
    QVariant m_idEvent;
    QVariant m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
