#pragma once
// The GPS receiver as the operator sees it: switched on or off, how the time
// base follows it (GPSEnum::GPSSyncMode) and the time-zone shift in minutes
// from GPS (UTC) time to local time; the three are operator settings
// ("GPSEnabled", "GPSSyncMode", "GPSTimeZoneShift"), written at once. This
// build has no receiver: no valid signal, no position, no calibration, and
// the satellite table is simulated so that its page can be shown.
//
// Thread rules: GUI thread, except getTimeZoneShift and timeZoneShiftTicks,
// which any thread that formats a time may call (atomic); tuIsSynced is
// guarded by the status mutex.

#include "entities/gpsenum.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GPS : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSynchedByCountinuos READ getIsSynchedByCountinuos WRITE setIsSynchedByCountinuos NOTIFY
                   isSynchedByCountinuosChanged)
    Q_PROPERTY(bool isEnabled READ getIsEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool isValid READ getIsValid NOTIFY isValidChanged)
    Q_PROPERTY(bool isValidSignal READ getIsValidSignal NOTIFY isValidChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::GPSEnum::GPSSyncMode syncMode READ getSyncMode WRITE setSyncMode NOTIFY syncModeChanged)
    // Minutes.
    Q_PROPERTY(int timeZoneShift READ getTimeZoneShift WRITE setTimeZoneShift NOTIFY timeZoneShiftChanged)
    Q_PROPERTY(bool tuIsSynced READ getTuIsSynced NOTIFY tuIsSyncedChanged)
    Q_PROPERTY(QString tuStatusStr READ getTuStatusStr NOTIFY tuStatusStrChanged)
    Q_PROPERTY(bool deviceGPSIsEnabled READ getDeviceGPSIsEnabled NOTIFY deviceGPSIsEnabledChanged)
    Q_PROPERTY(QVariant numSatellites READ getNumSatellites NOTIFY numSatellitesChanged)
    Q_PROPERTY(QVariant locLat READ getLocLat NOTIFY locLatChanged)
    Q_PROPERTY(QVariant locLong READ getLocLong NOTIFY locLongChanged)
    Q_PROPERTY(QVariant altitude READ getAltitude NOTIFY altitudeChanged)
    Q_PROPERTY(bool isExtAntenna READ getIsExtAntenna NOTIFY isExtAntennaChanged)

public:
    explicit GPS(QObject *parent = nullptr);

    // Once, first of the devices: the stored settings.
    void init();

    bool getIsSynchedByCountinuos() const { return m_isSynchedByCountinuos; }
    void setIsSynchedByCountinuos(bool value);
    bool getIsEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool value);
    bool getIsValid() const { return false; }
    bool getIsValidSignal() const { return false; }
    GPSEnum::GPSSyncMode getSyncMode() const { return m_syncMode; }
    void setSyncMode(GPSEnum::GPSSyncMode value);
    int getTimeZoneShift() const { return m_timeZoneShift; }
    void setTimeZoneShift(int minutes);
    // The shift as a tick duration; every reader of the shift converts with it.
    qint64 timeZoneShiftTicks() const;
    bool getTuIsSynced() const;
    QString getTuStatusStr() const { return m_tuStatusStr; }
    bool getDeviceGPSIsEnabled() const { return false; }
    QVariant getNumSatellites() const { return QVariant(); }
    QVariant getLocLat() const { return QVariant(); }
    QVariant getLocLong() const { return QVariant(); }
    QVariant getAltitude() const { return QVariant(); }
    bool getIsExtAntenna() const { return false; }

    Q_INVOKABLE void checkCalibration() {}
    Q_INVOKABLE void execCalibration() {}
    Q_INVOKABLE void stopCalibration() {}
    // The simulated satellites in view, each {"Name", "CNO", "QualitInd",
    // "Used"}; the four summary signals are emitted before it returns.
    Q_INVOKABLE QVariantList refreshSatellitesStatus(bool onlyInUse = false);

    // A source of pseudo-random numbers for the simulated table; tests
    // seed it. Any thread may draw; each call gives one number >= 0.
    using RandomSource = int (*)();
    void setRandomSource(RandomSource source) { m_random = source; }

signals:
    void isSynchedByCountinuosChanged();
    void isEnabledChanged();
    void isValidChanged();
    void tuIsSyncedChanged();
    void tuStatusStrChanged();
    void deviceGPSIsEnabledChanged();
    void numSatellitesChanged();
    void locLatChanged();
    void locLongChanged();
    void altitudeChanged();
    void isExtAntennaChanged();
    void syncModeChanged();
    void timeZoneShiftChanged();
    void calibMessage(const QString &message);
    void calibDuration(int duration);
    void satCountChanged(const QString &text);
    void usedChanged(const QString &text);
    void avgCNOChanged(const QString &text);
    void lastUpdateChanged(const QString &text);

private:
    void storeSetting(const QString &key, const QVariant &value);

    bool m_isEnabled = false;
    GPSEnum::GPSSyncMode m_syncMode = GPSEnum::GPS_SYNC_NONE;
    std::atomic<int> m_timeZoneShift{0};
    bool m_isSynchedByCountinuos = false;
    mutable QMutex m_statusMutex;
    bool m_tuIsSynced = false; // under m_statusMutex
    QString m_tuStatusStr;
    RandomSource m_random;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
