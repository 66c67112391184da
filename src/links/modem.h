#pragma once
// The GSM modem in least form: the modem of the open race with the
// options and phone numbers that the race parameters set; nothing is dialled
// or sent, its periodic step only counts its calls, and the events handed to
// it for SMS are only recorded.
//
// Thread rules: process runs on the service worker's thread; the options
// are set while the race parameters are read.

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class Modem : public QObject
{
    Q_OBJECT
public:
    explicit Modem(RunningRace *race = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
    {
    }

    RunningRace *race() const { return m_race; }
    // The periodic step of the SMS and AT-command exchange.
    void process() { ++processCount; }
    std::atomic<int> processCount{0};

    // One event handed over for SMS.
    struct SmsEvent
    {
        char reason = 0;
        int bib = 0;
        int run = 0;
        int physicalChannel = 0;
        int logicalChannel = 0;
        qint64 ticks = 0;
        qint64 flags = 0;
    };
    // Any thread.
    void enqueue_SMS(char reason, int bib, int run, int physicalChannel, int logicalChannel, qint64 ticks,
                     qint64 flags)
    {
        QMutexLocker locker(&m_smsLock);
        m_smsEvents.append({reason, bib, run, physicalChannel, logicalChannel, ticks, flags});
    }
    QVector<SmsEvent> smsEvents() const
    {
        QMutexLocker locker(&m_smsLock);
        return m_smsEvents;
    }

    bool printNetTimeModem = false;
    bool forceDisplayboardOnStopModem = false;
    int modemType = 0;
    int modemSerialType = 0;
    QStringList phoneNumbers;

signals:
    void modemTypeChanged();

private:
    RunningRace *const m_race;
    mutable QMutex m_smsLock;
    QVector<SmsEvent> m_smsEvents;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
