#pragma once
// The GSM modem of the open race on one port of the serial link: it brings
// the modem up with a fixed sequence of AT commands, keeps its operator,
// signal and SIM number for the user interface, dials, answers and ends data
// calls (calling mode) and, in SMS mode, texts each qualifying timing event
// to the phone list and turns timing records received by SMS into events.
//
// The dialogue is a state machine (ModemEnum::ModemStatus): process (the
// service worker's periodic step) sends the next command, and the reply
// handling (handleReply, run by the serial receive worker with each reply
// token) moves it on. The application's software timer 3 bounds each reply,
// timer 2 paces the SMS polling.
//
// Thread rules: properties and invokables on the GUI thread, process on the
// service thread, handleReply on the receive worker; enqueue_SMS on any
// thread. Texts, the phone list, the SMS queue and the deletion list are
// guarded by one mutex that is never held across a write to the link, a
// print, a sleep or a read from the port; counters and the status are atomic.

#include "entities/modemenum.h"
#include "links/serialbuffer.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ModemLineReader;
struct ParameterKey;
class Printer;
class RunningRace;
class Serial;
class TimerSoftware;

void addDeviceParameterKeys(QVector<ParameterKey> &keys);

// One queued SMS.
struct SmsEntry
{
    int bibNumber = 0;
    int run = 0;
    int logicalChannel = 0;
    int physicalChannel = 0;
    char reason = '0';
    QString phoneNumber;
    qint64 ticks = 0;
};

class Modem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Wenlo::Vek3::UI::ModemEnum::ModemType modemType READ getModemType WRITE setModemType NOTIFY
                   modemTypeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::ModemEnum::ModemSerialType modemSerialType READ getModemSerialType WRITE
                   setModemSerialType NOTIFY modemSerialTypeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::ModemEnum::ModemStatus modemStatus READ getModemStatus NOTIFY modemStatusChanged)
    Q_PROPERTY(bool printNetTimeModem READ getPrintNetTimeModem WRITE setPrintNetTimeModem NOTIFY
                   printNetTimeModemChanged)
    Q_PROPERTY(bool forceDisplayboardOnStopModem READ getForceDisplayboardOnStopModem WRITE
                   setForceDisplayboardOnStopModem NOTIFY forceDisplayboardOnStopModemChanged)
    Q_PROPERTY(QString simNumber READ getSimNumber NOTIFY simNumberChanged)
    Q_PROPERTY(QString networkOperator READ getNetworkOperator NOTIFY networkOperatorChanged)
    Q_PROPERTY(int networkSignal READ getNetworkSignal NOTIFY networkSignalChanged)
    Q_PROPERTY(bool inMenuSetting READ getInMenuSetting WRITE setInMenuSetting NOTIFY inMenuSettingChanged)

public:
    static constexpr int NO_SIGNAL = 99;
    static constexpr int SMS_ATTEMPTS = 5;
    static constexpr unsigned REPLY_TICKS = 1000;
    static constexpr unsigned SMS_TEXT_TICKS = 2000;
    static constexpr unsigned CALL_TICKS = 6000;
    static constexpr unsigned POLL_TICKS = 1000;
    static constexpr int REPLY_TIMER = 3;
    static constexpr int POLL_TIMER = 2;
    // The info bar's colours of the modem's messages.
    static inline const QString PROGRESS_COLOR = QStringLiteral("#007743");
    static inline const QString ERROR_COLOR = QStringLiteral("#d12f2f");
    static inline const QString WARNING_COLOR = QStringLiteral("#d29730");

    explicit Modem(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~Modem() override;

    // The port the receive worker reads for the modem, and the output
    // channels its commands leave on.
    static int modemPortType(int modemSerialType);
    static int modemChannelMask(int modemSerialType);

    // Sleeps of the reply handling (the modem's own pauses); tests replace it.
    static void (*pause)(int ms);
    // The three waits of the "+++" escape, in ms.
    std::array<int, 3> escapePausesMs{{500, 500, 5000}};

    ModemEnum::ModemType getModemType() const { return ModemEnum::ModemType(modemType.load()); }
    ModemEnum::ModemSerialType getModemSerialType() const
    {
        return ModemEnum::ModemSerialType(modemSerialType.load());
    }
    ModemEnum::ModemStatus getModemStatus() const { return ModemEnum::ModemStatus(modemStatus.load()); }
    bool getPrintNetTimeModem() const { return printNetTimeModem; }
    bool getForceDisplayboardOnStopModem() const { return forceDisplayboardOnStopModem; }
    QString getSimNumber() const;
    QString getNetworkOperator() const;
    int getNetworkSignal() const { return networkSignal; }
    bool getInMenuSetting() const { return inMenuSetting; }

    void setModemType(ModemEnum::ModemType value);
    void setModemSerialType(ModemEnum::ModemSerialType value);
    void setPrintNetTimeModem(bool value);
    void setForceDisplayboardOnStopModem(bool value);
    void setInMenuSetting(bool value);

    Q_INVOKABLE QString getPhoneNumber(int index) const;
    // Blanks are dropped; a number that is not then an optional '+' and
    // digits, or a negative index, changes nothing; an empty value clears the
    // entry.
    Q_INVOKABLE void setPhoneNumber(int index, const QString &number);
    Q_INVOKABLE void resetListPhoneNumber();
    Q_INVOKABLE QVariantList getListPhoneNumber() const;
    Q_INVOKABLE void modemStatusReset();
    Q_INVOKABLE void getSignalQuality() {}
    Q_INVOKABLE void answerModem();
    Q_INVOKABLE void sendCallingModem();
    Q_INVOKABLE bool modemInCalling() const;
    // Returns at once; the escape's waits run on timers of the GUI thread.
    Q_INVOKABLE void disconnectingModem();
    Q_INVOKABLE void ringReceived();

    // The stored list (race parameters); blanks are dropped and texts that
    // are not phone numbers left out.
    QStringList phoneNumbers() const;
    void setPhoneNumbers(const QStringList &numbers);

    void process();
    void setStatus(int status);
    void sendCommand(const QByteArray &text, int newStatus);
    void reset(const QByteArray &reply, bool print);
    // One reply token read by the receive worker, with its reader for the
    // rest of the line.
    void handleReply(int token, ModemLineReader &reader);

    // --- SMS (modemsms.cpp)
    void enqueue_SMS(char reason, int bibNumber, int run, int logicalChannel, int physicalChannel, qint64 ticks,
                     qint64 flags);
    // One listed message: its header line (after the token) and its text
    // line. Fills index; true when the text is a timing record from a number
    // of the phone list that was not received before, which record then
    // holds (35 characters from 'R'). Any other text is printed.
    bool check_SMS(const QByteArray &header, const QByteArray &text, unsigned &index, bool all, QByteArray *record);
    QList<SmsEntry> queuedSms() const;
    int sentSmsCount() const { return smsSentCount; }

    TimerSoftware &replyTimer() { return *m_replyTimer; }
    TimerSoftware &pollTimer() { return *m_pollTimer; }

signals:
    void modemTypeChanged();
    void modemSerialTypeChanged();
    void printNetTimeModemChanged();
    void forceDisplayboardOnStopModemChanged();
    void networkOperatorChanged();
    void networkSignalChanged();
    void simNumberChanged();
    void modemStatusChanged();
    void inMenuSettingChanged();
    void atCommandEvent(const QString &command);

private:
    // Reads and writes the four settings as race parameters.
    friend void addDeviceParameterKeys(QVector<ParameterKey> &keys);

    void saveSettings();
    int channelMask() const { return modemChannelMask(modemSerialType); }
    bool isCallingMode() const { return modemType == ModemEnum::MODEM_TYPE_CALLING; }
    bool isSmsMode() const { return modemType == ModemEnum::MODEM_TYPE_SMS; }
    void writeRaw(const QByteArray &text);
    void armReplyTimer(unsigned ticks);
    void disarmReplyTimer();
    void initialisationStep();
    void handleTimeOut();
    void setSimNumber(const QString &value);
    void setNetworkOperator(const QString &value);
    void readSignalQuality(const QByteArray &parameters);
    void handleOk(ModemLineReader &reader);
    void handleError(ModemLineReader &reader);
    // "MODEM: %s" with one translated word.
    void printModemWord(const char *word);
    void printLine(const QString &text);
    void escapeStep(int plusSent);
    void hangUp();

    // --- SMS (modemsms.cpp)
    void pollSms();
    void sendNextSms();
    void sendSmsText();
    void smsConfirmed();
    void smsFailed();
    void receiveSms(ModemLineReader &reader);
    void nextDeletion();
    bool isListedSender(const QString &sender) const;

    RunningRace *const runningRace;
    std::atomic<int> smsSentCount{0};
    QString networkOperator; // guarded
    std::atomic<int> networkSignal{NO_SIGNAL};
    SerialBuffer smsBody;
    QStringList m_phoneNumbers; // guarded
    QString simNumber; // guarded
    std::atomic<bool> printNetTimeModem{false};
    std::atomic<bool> forceDisplayboardOnStopModem{false};
    std::atomic<int> modemType{0};
    std::atomic<int> modemSerialType{0};
    std::atomic<int> modemStatus{0};
    std::atomic<bool> errorReported{false};
    std::atomic<int> smsRetryCount{0};
    std::atomic<int> csqEmptyCount{0};
    std::atomic<int> smsPollPhase{0};
    std::atomic<bool> inMenuSetting{false};
    QByteArray smsHeader; // guarded
    Serial *const serial;
    Printer *const printer;
    QQueue<SmsEntry> smsQueue; // guarded
    // Indexes listed since the last deletion, in listing order.
    QVector<unsigned> listedIndexes; // guarded
    // Records received lately: a record that arrives twice gives one event.
    QList<QByteArray> receivedRecords; // guarded
    bool escapeRunning = false; // GUI thread
    mutable QMutex m_mutex;
    std::unique_ptr<TimerSoftware> m_ownTimers[2];
    TimerSoftware *m_replyTimer;
    TimerSoftware *m_pollTimer;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
