#pragma once
// Stand-in until the PC-online program lands: its configuration mode, which
// tells a vintage-car race, and the options that the race parameters set (no
// worker yet, so there are no live values to save).
//
// Thread rules: the mode may be read and set from any thread.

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
    qint64 holdHoffTimeFastTube = 0;
    bool isPrintSkippedEvents = true;

private:
    std::atomic<POEnum::Configuration> m_configuration{POEnum::NO_ASSEGNAZIONE_PETTORALI};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
