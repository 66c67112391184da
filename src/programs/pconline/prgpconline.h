#pragma once
// Stand-in until the PC-online program lands: its configuration mode, which
// tells a vintage-car race.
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

private:
    std::atomic<POEnum::Configuration> m_configuration{POEnum::NO_ASSEGNAZIONE_PETTORALI};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
