#pragma once
// Stand-in until the swimming program lands: the start of the heat in the
// water, the configuration code and a running-time refresh that only
// announces itself.
//
// Thread rules: the heat is set while no running time is being enabled; the
// refresh runs on a cyclic task thread; configuration may be read and set
// from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/swenum.h"

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgSwimming : public QObject
{
    Q_OBJECT
public:
    struct Heat
    {
        Entities::EntityPtr<Entities::Event> startEvent;
    };

    explicit PrgSwimming(QObject *parent = nullptr) : QObject(parent) {}

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }

    // Null start event: no heat running.
    Heat currentHeat;
    // An SWEnum::Configuration code.
    std::atomic<int> configuration{0};
    bool isRowing() const
    {
        return configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
            || configuration == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI;
    }

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
