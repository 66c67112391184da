#pragma once
// One timing input as the intake dispatches it, handed to the open race's
// program where the program's own rules settle or route it (TimingProgram,
// "asked by the intake"). The intake implements it; a program stores, skips
// or confirms the input only through it, so the journal row is confirmed
// exactly when the intake's rules say.
//
// Thread rules: the intake thread, for the length of one dispatch.

#include "entities/entityptr.h"

#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class Application;
class EventsListModelEx;
class RunningRace;

// What a program made of an input the intake offered it on its line.
enum class ImpulseTaken {
    // Nothing: the input goes into the line's buffer.
    Left,
    // Stored, skipped or confirmed by the program; the line's beep and the
    // serial running times follow.
    Settled,
    // Settled, and nothing else follows.
    Finished,
};

// The bibs and run whose start or stop the serial running-time outputs may
// be waiting for.
struct RunningTimeCandidates
{
    QVector<int> bibs;
    int run = 0;
};

class IntakeImpulse
{
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // Line kinds of a store (the events model's), and line masks of the
    // single-start edit menu.
    static constexpr int START_KIND = 1;
    static constexpr int LAP_KIND = 2;
    static constexpr int STOP_KIND = 4;

    virtual const EventPtr &event() const = 0;
    virtual int bib() const = 0;
    virtual RunningRace &race() const = 0;
    virtual Application &application() const = 0;
    // The race's events model; throws without one.
    virtual EventsListModelEx &events() const = 0;
    // The channel the dispatch goes by.
    virtual int logicalChannel() const = 0;
    // The channel of the dispatch and of the event.
    virtual void setLogicalChannel(int channel) = 0;
    // The channel of the dispatch only: the event keeps its own.
    virtual void setBranchChannel(int channel) = 0;
    // Stored in the race for bib in run with the line's bit, or recorded as
    // skipped: confirmed bit first, then the journal row once the event is
    // stored. Null when the events model refused it.
    virtual EventPtr storeDirectly(int bib, int run, int lineKind) = 0;
    virtual EventPtr recordSkip(int run, int lineKind) = 0;
    // The journal row confirmed without a store.
    virtual void confirm() = 0;

protected:
    ~IntakeImpulse() = default;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
