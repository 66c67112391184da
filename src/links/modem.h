#pragma once
// The GSM modem in least form: the modem of the open race with the
// options and phone numbers that the race parameters set; nothing is dialled
// or sent, and its periodic step only counts its calls.
//
// Thread rules: process runs on the service worker's thread; the options
// are set while the race parameters are read.

#include <QObject>
#include <QStringList>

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

    bool printNetTimeModem = false;
    bool forceDisplayboardOnStopModem = false;
    int modemType = 0;
    int modemSerialType = 0;
    QStringList phoneNumbers;

signals:
    void modemTypeChanged();

private:
    RunningRace *const m_race;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
