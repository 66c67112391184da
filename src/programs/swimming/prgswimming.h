#pragma once
// Stand-in until the swimming program lands: the start of the heat in the
// water and a running-time refresh that only announces itself.
//
// Thread rules: the heat is set while no running time is being enabled; the
// refresh runs on a cyclic task thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>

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

signals:
    void runningTimeRefreshed(unsigned slot);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
