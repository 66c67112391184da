#pragma once
// Stand-in until the PC-online program lands: its configuration mode, which
// tells a vintage-car race, the hold-off of the fast tube's even channels, and
// the options that the race parameters set (no worker yet, so there are no
// live values to save).
//
// Thread rules: every member may be read and set from any thread.

#include "entities/poenum.h"

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgPcOnline : public QObject
{
    Q_OBJECT
public:
    explicit PrgPcOnline(QObject *parent = nullptr) : QObject(parent) {}

    POEnum::Configuration configuration() const { return m_configuration; }
    void setConfiguration(POEnum::Configuration value) { m_configuration = value; }
    void saveCurrentValues() {}

    int resendDataCount = 20;
    bool checkEventExist = false;
    bool sendOnlyEventsWithBibNumber = false;
    int timeToConfirm = 6;
    int timeToInsertNumber = 0;
    bool isAlwaysInEdit = false;
    bool isPrintTimeImmediately = false;
    int bibMode = 0;
    qint64 availableInterval1 = 30;
    qint64 availableInterval2 = 60;
    qint64 availableInterval3 = 120;
    int tubesCount = 0;
    bool isPrintSkippedEvents = true;

    // Ticks; used in place of the line's hold-off for even logical channels
    // while isHoldHoffTimeFastTube is on.
    std::atomic<bool> isHoldHoffTimeFastTube{false};
    std::atomic<qint64> holdHoffTimeFastTube{0};

private:
    std::atomic<POEnum::Configuration> m_configuration{POEnum::NO_ASSEGNAZIONE_PETTORALI};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
