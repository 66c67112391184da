#pragma once
// The start clock client. Requests are framed JSON envelopes (TAB, compact
// JSON, STX) sent one at a time: only the head of the send queue is on the
// wire, and it leaves the queue on the clock's "SemaACK" with its ID or, with
// everything behind it, when no acknowledgement comes within the reply
// time-out. A request goes to the Bluetooth device link (empty in this
// build) and, unless it is for the selected clock only, to the open race's
// displayboard link when a start clock is among its boards; a request with
// no route is never queued, so it cannot block the ones behind it.
//
// Thread rules: lives in the GUI thread. The requests, sendRequest, sendText
// and the file exports from any thread; handleSemaAck, handleSemaError and
// convertJSonArray on the serial reader's thread, whose only writer of the
// status members it is. The queue and the in-flight ID are guarded by the
// send mutex, which is never held across a send into another thread's
// object but the displayboard's own (queued) emit. The reply timer is
// started and stopped only in the object's own thread (startTimer and
// stopTimer are queued to it).

#include "devices/tavixlinks.h"
#include "race/semainterval.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

class QJsonValue;
class QTimer;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TavixDevice : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selectedDeviceAddress READ getSelectedDeviceAddress WRITE setSelectedDeviceAddress NOTIFY
                   selectedDeviceAddressChanged)

public:
    static constexpr int REPLY_TIMEOUT_MS = 10000;
    // Ticks of the start light's steps per second on the wire.
    static constexpr qint64 TICKS_PER_SECOND = 50000;

    // Where a request goes: the selected clock over the Bluetooth device
    // link only, or every link with an empty address.
    enum class Route { All, Selected };
    // A request's section and route (the command table).
    struct Command;

    // Without links, those of the application.
    explicit TavixDevice(QObject *parent = nullptr, int replyTimeoutMs = REPLY_TIMEOUT_MS,
                         std::unique_ptr<TavixLinks> links = nullptr);
    ~TavixDevice() override;

    QString getSelectedDeviceAddress() const;
    void setSelectedDeviceAddress(const QString &address);

    // The request frame of a command; a null text when it cannot be built.
    static QString convertToJSonString(const QString &command, const QJsonObject &parameters, bool framed);
    // Queues a request and sends it when it is the head; a null request
    // sends the head again. A non-empty address is the selected clock's.
    void sendRequest(QString request, QString deviceAddress);
    void handleSemaAck(const QString &id, const QString &section, const QJsonArray &data);
    void handleSemaError(const QString &section, const QJsonArray &data);
    // Replies and notifications of the clock (the reply table).
    void convertJSonArray(const QString &section, const QJsonArray &data);
    static bool isPresent(const QJsonValue &value);
    // A frame as the log shows it: every "Password" value masked.
    static QString maskedForLog(const QString &frame);

    // The waiting requests, the head first (the one in flight).
    QStringList queuedRequests() const;

    // --- requests without parameters
    Q_INVOKABLE void getStatus();
    Q_INVOKABLE void clearOldStatus();
    Q_INVOKABLE void stopSequence();
    Q_INVOKABLE void pauseSequence();
    Q_INVOKABLE void restartSequence();
    Q_INVOKABLE void getCurrentSequenceId();
    Q_INVOKABLE void getCurrentSequenceName();
    Q_INVOKABLE void getCurrentStartingListId();
    Q_INVOKABLE void getCurrentStartingListName();
    Q_INVOKABLE void getSettings();
    Q_INVOKABLE void getVersionNumber();
    Q_INVOKABLE void getSerialNumber();
    Q_INVOKABLE void getAllSequences();
    Q_INVOKABLE void getRepetitionTimes();
    Q_INVOKABLE void getGPSEnabled();
    Q_INVOKABLE void getGPSSyncMode();
    Q_INVOKABLE void getGPSTimeZoneShift();
    Q_INVOKABLE void getWifiEnabled();
    Q_INVOKABLE void getNetworkList();
    Q_INVOKABLE void getEthernetSettings();
    Q_INVOKABLE void getWifiSettings();
    Q_INVOKABLE void enableWifi(bool enable);
    Q_INVOKABLE void sendSetEnabledOutputStatus();
    Q_INVOKABLE void sendSetDisableOutputStatus();

    // --- requests with parameters
    Q_INVOKABLE void setCurrentSequenceId(const QString &sequenceId);
    Q_INVOKABLE void setCurrentSequenceName(const QString &sequenceName);
    Q_INVOKABLE void deleteSequenceById(const QString &sequenceId);
    Q_INVOKABLE void deleteSequenceByName(const QString &sequenceName);
    Q_INVOKABLE void setCurrentStartingListId(const QString &startingListId);
    Q_INVOKABLE void setCurrentStartingListName(const QString &startingListName);
    Q_INVOKABLE void deleteStartingListById(const QString &startingListId);
    Q_INVOKABLE void deleteStartingListByName(const QString &startingListName);
    Q_INVOKABLE void setBibNumber(const QString &bibNumber);
    void setBibNumber(const boost::optional<uint> &bibNumber);
    Q_INVOKABLE void setSema(int semaColor, int semaSound, const QString &semaText, const QString &showTime,
                             const QString &showDate);
    Q_INVOKABLE void setGPSEnabled(bool isEnabled);
    Q_INVOKABLE void setGPSSyncMode(int gpsSyncMode);
    Q_INVOKABLE void setGPSTimeZoneShift(int gpsTimeZoneShift);
    Q_INVOKABLE void setNetwork(const QString &networkName, const QString &password);
    Q_INVOKABLE void setEthernetSettings(const QString &address, const QString &netMask, const QString &mode);
    Q_INVOKABLE void setWifiSettings(const QString &address, const QString &netMask, const QString &mode);
    Q_INVOKABLE void setRepetitionTimes(const QString &repetitionTime1, const QString &repetitionTime2,
                                        const QString &repetitionTime3, const QString &repetitionTimeIndex);
    Q_INVOKABLE void setSettings(int language, int dateFormat, int timeFormat, int visualizationMode,
                                 bool isHighContrast, bool isTapHandlerEnabled, bool isShowTimeOfDay,
                                 bool isCheckFalseStart, bool isGenerateStart, int offMode, bool isSkipOutOfWindow,
                                 bool isRestartWithNextMinute, int delayFalseStart, int outputSoundVolume,
                                 int displayboardMode, int powerSaveTime, int brightnessMode, int brightness,
                                 int displayboardTimeColor);
    void setSequence(const QString &sequenceId, const QString &sequenceName, const QList<SemaInterval> &steps);
    Q_INVOKABLE void setSequenceQML(const QString &sequenceId, const QString &sequenceName,
                                    const QVariantList &list);
    Q_INVOKABLE void setTestSequence(const QString &sequenceId, const QString &sequenceName);
    void setStartSequence(int sequenceMode, const QString &startTime, const QString &startDate,
                          const QString &repetitionTime, const QString &sequenceId, const QString &sequenceName,
                          const QList<SemaInterval> &steps, bool withSteps, const QString &bibNumber, bool withBib);
    Q_INVOKABLE void setStartingList(const QString &startingListId, const QString &startingListName,
                                     const QVariantList &listStartingList, bool selectStartList = false);

    // --- files and raw text
    // The file name may be a file URL; the file is replaced whole or not at all.
    Q_INVOKABLE bool saveSequence(const QString &sequenceId, const QString &sequenceName, const QVariantList &list,
                                  const QString &fileName);
    Q_INVOKABLE void saveStartingList(const QString &startingListId, const QString &startingListName,
                                      const QVariantList &list, const QString &fileName);
    // The steps of a sequence file (sequencefile.h) as QML step maps
    // {"time" (seconds), "color", "sound", "isFalseStartWindow"}, in order;
    // an invalid value (undefined in QML) when the file cannot be read or is
    // no sequence file. Nothing is sent.
    Q_INVOKABLE QVariant loadSequence(const QString &fileName);
    // Bytes that are no envelope, past the queue (Latin-1).
    Q_INVOKABLE void sendText(const QString &text);

signals:
    void startTimer();
    void stopTimer();
    void statusChanged(bool newStatus);
    void someMessage(QString msg);
    void ipAddressChanged();
    void someError(QString err);
    void selectedDeviceAddressChanged();

    void semaStatus1(QString isActive, QString timeOfDay, QString isRunning, QString color, QString pixels,
                     QString time, QString displayboardMode, QString bibNumber);
    void semaStatus2(QString isSynchronized, bool isGPSEnabled, QString isGPSValid, QString gpsSynchedStatus,
                     QString isGPSSynchedByCountinuos, QString gpsNumSatellites);
    void semaStatus3(bool isWifiEnabled, QString wifiSignalLevel, QString batteryPerc, QString isExtSupplyValid,
                     QString isLowBattery);
    void eventReceived(QString phisicalChannel, QString time, QString date, bool isAuto, int bibNumber);
    void calibrationReceived(QString message, QString duration, QString remaining);
    void versionNumber(QString version);
    void serialNumber(QString serialNumber);
    void wifiEnabled(bool enabled);
    void wifiScanResultsDone(QVariantList list);
    void sequencesResultsDone(QVariantList list);
    void settings1Received(QVariant language, QVariant dateFormat, QVariant timeFormat, QVariant visualizationMode,
                           QVariant isHighContrast, QVariant isTapHandlerEnabled, QVariant isShowTimeOfDay,
                           QVariant isCheckFalseStart);
    void settings2Received(QVariant isGenerateStart, QVariant offMode, QVariant isSkipOutOfWindow,
                           QVariant isRestartWithNextMinute, QVariant delayFalseStart);
    void settings3Received(QVariant outputSoundVolume, QVariant displayboardMode, QVariant powerSaveTime,
                           QVariant brightnessMode, QVariant brightness, QVariant displayboardTimeColor);
    void currentSequenceName(QString sequenceName);
    void currentSequenceId(QString sequenceId);
    void gpsIsEnabled(bool enabled);
    void gpsSyncMode(int syncMode);
    void gpsTimeZoneShift(int timeZoneShift);
    void repetitionTimesReceived(QString repetitionTime1, QString repetitionTime2, QString repetitionTime3,
                                 QString repetitionTimeIndex);
    void ethernetSettings(QString address, QString netMask, QString mode);
    void wifiSettings(QString address, QString netMask, QString mode);

private slots:
    void onReplyTimeout();

private:
    // The last status report: rows of the status table, kept between reports.
    struct Status
    {
        QString isActive;
        QString displayboardMode;
        QString timeOfDay;
        QString isRunning;
        QString color;
        QString pixels;
        QString time;
        QString isSynchronized;
        bool isGPSEnabled = false;
        QString gpsValidity;
        QString gpsSyncStatus;
        QString isGPSSynchedByCountinuos;
        QString gpsNumSatellites;
        bool isWifiEnabled = false;
        QString wifiSignalLevel;
        QString batteryPerc;
        QString isExtSupplyValid;
        QString isLowBattery;
        QString bibNumber;
    };
    struct StatusRow;

    void request(const Command &command, const QJsonObject &parameters = QJsonObject());
    void enqueue(const QString &frame, const QString &address, Route route);
    // Under the send mutex: puts the head on its links.
    void sendHead();
    bool bluetoothLinkUp() const;
    // False when the link check drops every request.
    bool linkCheckPasses() const;
    bool boardSelectsClock() const;
    void sendToLinks(const QByteArray &bytes, const QString &address, Route route);
    void startReplyTimer();
    void stopReplyTimer();

    // One element of a reply, by section.
    void readStatus(const QJsonObject &element);
    void readSettings(const QJsonArray &data);
    void readNetworkList(const QJsonObject &element);
    void readSequences(const QJsonObject &element);

    static QJsonArray stepArray(const QList<SemaInterval> &steps);
    static QList<SemaInterval> stepsOf(const QVariantList &list);
    static QJsonArray startingListArray(const QVariantList &list);
    static bool writeJsonFile(const QJsonObject &object, const QString &fileName);

    QString m_selectedDeviceAddress;
    const int m_replyTimeoutMs;
    const std::unique_ptr<TavixLinks> m_links;
    Status m_status;
    mutable QMutex m_sendMutex;
    // Guarded by the send mutex.
    QString m_inFlightId;
    struct Queued
    {
        QString request;
        QString address;
        Route route = Route::All;
    };
    QList<Queued> m_queue;
    bool m_timing = false;
    // Touched only in the object's own thread.
    QTimer *m_replyTimer = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
