#pragma once
// One row of a training program's row table (the training light's six rows,
// the vintage cars' sixty): the athlete or car, its status bits and the last
// events stored for it. Copying a row shares its events.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct TrainingRow
{
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // Status bits of the program (TLEnum::Status, VTEnum::Status); bit 1
    // marks a free row.
    int status = 1;
    boost::optional<int> run;
    boost::optional<int> bibNumber;
    // The last event stored for the row (start, lap or stop) and its start.
    EventPtr lastEvent;
    EventPtr startEvent;
    // The athlete's time from earlier runs.
    boost::optional<qint64> baseTime;
    // The training light's info text of the run.
    QString info;

    bool isFree() const { return (status & 1) != 0; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
