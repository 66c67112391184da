#pragma once
// The raw-events journal as the taking of inputs writes it: the row of an
// input the moment it is taken (TAKEN, of the race open then or of none,
// HELD while the intake is suspended), and rows of events made outside the
// intake. Its store is opened on first use and kept, since opening checks
// the whole file; a refusal or a file gone makes the next write open it
// again. A write waits at most 50 ms for another connection's lock: the
// taking thread may be the GUI thread, and a refused row goes to the intake.
//
// Thread rules: one object per thread, used on the thread that first writes
// through it.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "proto/prototimingd.h"

#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Biz {
class RawEventsBiz;
} // namespace Biz
namespace UI {

class RunningRace;

class TakenInputs
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    TakenInputs();
    ~TakenInputs();
    TakenInputs(const TakenInputs &) = delete;
    TakenInputs &operator=(const TakenInputs &) = delete;

    // The race key of a row taken while no race is open.
    static Entities::EntityPtr<Entities::Race> noRace();
    // The row of input as taken while race is open (null: none, an empty
    // race key): a new id, the race's channel, its edge, and the TAKEN bit.
    static EventPtr takenRow(const protoTimingd::EventInput &input, const QSharedPointer<RunningRace> &race);

    // The taken row of input, written now; its id, or empty without an
    // application, for an edge that times nothing in the open race, or when
    // the journal refused it (the intake journals the input then, or, when
    // there is no intake, the row waits for the next one: WaitingJournalRows).
    QString take(const protoTimingd::EventInput &input);
    // Writes row now; false when the journal refused it.
    bool write(const EventPtr &row);

private:
    std::unique_ptr<Biz::RawEventsBiz> m_store;
    QString m_path;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
