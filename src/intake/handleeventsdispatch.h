#pragma once
// What the steps of one dispatch share (the intake's own sources only): the
// event and its journal row, the open race and a hold on its program, and
// the channel the branches go by.

#include "intake/handleevents.h"

#include "app/application.h"
#include "race/intakeimpulse.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace IntakeDispatch {

constexpr int START_BUFFER = 0;
constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;
constexpr int LOCKED_START_BUFFER = 3;
constexpr int LOCKED_STOP_BUFFER = 4;
constexpr int LOCKED_LAP_BUFFER = 5;

// Line kinds of a store, and line masks of the edit menu.
constexpr int START_KIND = IntakeImpulse::START_KIND;
constexpr int LAP_KIND = IntakeImpulse::LAP_KIND;
constexpr int STOP_KIND = IntakeImpulse::STOP_KIND;

} // namespace IntakeDispatch

struct HandleEvents::Dispatch
{
    EventPtr event;
    EventPtr journalRow;
    bool quiet = false;
    bool wasLocked = false;
    bool holdoffPerBib = false;
    // A journal row dispatched again: the steps it passed on arrival are skipped.
    bool replayed = false;
    QSharedPointer<Application> application;
    QSharedPointer<RunningRace> race;
    // The race's program, held until the dispatch ends (a race closing
    // meanwhile waits for it); null without one.
    ProgramHold program;
    // The channel the branches go by.
    int logicalChannel = 0;
    // Buffered or stored as a timing input, so the serial running times
    // may take it.
    bool counted = false;

    int bib() const { return int(event->getBibNumber()); }
    // The channel of the dispatch and of the event.
    void setLogicalChannel(int channel)
    {
        logicalChannel = channel;
        event->setLogicalChannel(channel);
    }

    // Whether the input's line is locked: its channel as the program's own
    // locks name it (a program's lanes may route it to another).
    bool isLineLocked() const;
    // The events model, which every store and search of the dispatch needs.
    EventsListModelEx &events() const;
};

// The dispatch as the race's program sees it.
class HandleEvents::Impulse final : public IntakeImpulse
{
public:
    Impulse(HandleEvents &intake, Dispatch &d) : m_intake(intake), m_d(d) {}

    const EventPtr &event() const override { return m_d.event; }
    int bib() const override { return m_d.bib(); }
    RunningRace &race() const override { return *m_d.race; }
    Application &application() const override { return *m_d.application; }
    EventsListModelEx &events() const override { return m_d.events(); }
    int logicalChannel() const override { return m_d.logicalChannel; }
    void setLogicalChannel(int channel) override { m_d.setLogicalChannel(channel); }
    void setBranchChannel(int channel) override { m_d.logicalChannel = channel; }
    EventPtr storeDirectly(int bib, int run, int lineKind) override
    {
        return m_intake.storeDirectly(m_d, bib, run, lineKind);
    }
    EventPtr recordSkip(int run, int lineKind) override { return m_intake.recordSkip(m_d, run, lineKind); }
    void confirm() override { m_intake.confirmDispatched(m_d); }

private:
    HandleEvents &m_intake;
    Dispatch &m_d;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
