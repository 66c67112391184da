#pragma once
// The frame that the start, stop and lap workers of the single-start program
// share: the program and page they serve, the pause gate and quit of their
// loop, their edit and UI statuses, their key-entry control, and the loop
// itself, which runs the worker's steps and, idle (step 0), takes the
// messages of the worker's own queue; -1 only wakes it. A worker without
// steps of its own returns to idle after any message. An exception in a
// pass is logged and the loop goes on.
//
// Life: built paused on the GUI thread by the program's first init, moved to
// its own thread, whose start runs process; the program resumes, suspends and
// finally stops it (quit, then Utils::stopThread).
//
// Thread rules: process runs on the worker's thread. quitHandler and
// eventReceived run on the emitting thread (direct connections) and only set
// flags, wake the gate and post; quitHandler also quits the worker's thread,
// which ends a box question the worker waits on. suspend, resume,
// runOnOwnThread, the statuses and isKeyEntryWaiting may be called from any
// thread; every wait of the loop (pause, queue, key entry) ends on quit. The
// key control lives on the GUI thread, where its fields are.

#include "app/workergate.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/sienum.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
class KeyControl;
class PrgSingleStart;
class RunningRace;
struct QueueMessage;

class SingleStartWorker : public QObject
{
    Q_OBJECT
public:
    // The line's statuses that its fields' focus requests read.
    struct LineStatuses
    {
        SIEnum::EditStatus suspended;
        SIEnum::EditStatus active;
        SIEnum::UiStatus numberEdit;
        SIEnum::UiStatus numberNoTimeEdit;
    };

    ~SingleStartWorker() override;

    // The loop holds before its next step; posts -1 so that a loop waiting
    // for a message sees it.
    void suspend();
    void resume();
    // Runs call on the worker's own thread as its loop's next event (a
    // paused loop runs it once resumed) and wakes the loop for it; dropped
    // when the worker goes first.
    void runOnOwnThread(std::function<void()> call);
    bool isPaused() const { return m_gate.isSuspended(); }
    bool isWaitingInPause() const { return m_isWaitingInPause; }
    bool isQuitRequested() const { return m_gate.isQuitRequested(); }
    // The line's input waits for the start line's edit to end.
    std::atomic<bool> waitingForStartEdit{false};
    // Idle: the loop waits for a message of its queue.
    bool isWaitingForMessage() const { return m_isWaitingForMessage; }

    SIEnum::EditStatus editStatus() const { return m_editStatus; }
    void setEditStatus(SIEnum::EditStatus status);
    SIEnum::UiStatus uiStatus() const { return m_uiStatus; }
    void setUiStatus(SIEnum::UiStatus status) { m_uiStatus = status; }
    int step() const { return m_step; }
    int previousStep() const { return m_previousStep; }

    KeyControl &keyControl() { return *m_keyControl; }
    // An entry of the key control waits for the operator.
    bool isKeyEntryWaiting() const;
    // The worker's message queue of the Application.
    int queue() const { return m_queue; }

    PrgSingleStart *program() const { return m_program; }
    QObject *form() const { return m_form.data(); }
    // Null without an open race.
    RunningRace *race() const;

signals:
    void editStatusChanged(Wenlo::Vek3::UI::SIEnum::EditStatus status);
    void quit();
    void finished();
    void uiStatusChanged(Wenlo::Vek3::UI::SIEnum::UiStatus status);
    void uiStatusRefresh();

public slots:
    void process();
    void quitHandler();
    // A timing input came into one of the raw-event buffers: the line looks
    // once it is in the line's own.
    void eventReceived();

protected:
    // name: the class name of the debug lines ("StartThread").
    // inputBuffer: the raw-event buffer the line takes its impulses from.
    SingleStartWorker(const char *name, int queue, int inputBuffer, SIEnum::EditStatus editStatus,
                      SIEnum::UiStatus uiStatus, PrgSingleStart *program, QObject *form, QObject *parent);

    // The form's child of that object name (recursive); null without one.
    // Searched on the GUI thread, which owns the tree: a worker blocks for it.
    QObject *findField(const char *objectName) const;
    // Kept so that the destructor cuts it.
    void keep(const QMetaObject::Connection &connection) { m_connections.append(connection); }
    // Hooks up uiStatusChanged, uiStatusRefresh, eventReceived and quit.
    void connectCommon();
    // Hooks up the checkFocus signal of each named field to its slot (queued)
    // and the form's nextItemSelected to onNextItemSelected.
    void connectFields(std::initializer_list<std::pair<const char *, const char *>> focusSlots);
    // The line's number field took the focus: while an impulse waits for the
    // other line, the line asks for enabled; otherwise it takes the edit and
    // opens its number entry (entryCode of its own queue). A focus that
    // reaches an active line inside a step that asked a box (the field got
    // it back from the answered box) is looked at again between steps: the
    // step may end with the line enabled and the field focused, which then
    // opens the entry. The focus a step's own entry gives the field opens
    // nothing afterwards: the operator did not ask for another entry.
    void numberFieldFocused(SIEnum::EditStatus enabled, SIEnum::EditStatus active, int entryCode);
    // Gives the focus to the field the UI status edits.
    virtual void focusEditedField() {}
    // The line's time (key F4) or run (key F5) field took the focus: a
    // suspended line asks for the edit, a number entry ends with the key, an
    // active edit gets its field back. Only while an impulse waits (step 2),
    // and for the run also in the entry of step 1 without Alt.
    void editFieldFocused(const LineStatuses &line, Qt::Key key);
    // The program gives the line the edit.
    virtual void activateEdit() {}

    // Runs on the quitting thread once the quit flag is set and the gate is
    // open, before a key entry is ended and the queue is woken.
    virtual void beforeQuitWake() {}
    // Steps the loop runs while paused.
    virtual bool runsWhilePaused(int step) const;
    // A message taken in step 0 (never -1).
    virtual void handleMessage(const QueueMessage &message);
    // On the worker's thread before the loop starts.
    virtual void startUp() {}
    // At the top of every pass, after the thread's events ran.
    virtual void beforePass() {}
    // One pass of a step other than 0; by default back to idle.
    virtual void runStep(int step);
    // A pass ended in an exception (already logged); the loop goes on.
    virtual void passFailed(const QString &) {}

    void setStep(int step);
    void setPreviousStep(int step) { m_previousStep = step; }

    // --- what every line does with the race, the key buffer and the outputs
    // The open race's events model; null without a race.
    EventsListModelEx *events() const;
    // A key waiting in the key buffer before an entry opens: Return and Enter
    // are dropped, the displayboard key goes to the program, any other key
    // stays for the entry.
    void preReadKeyBuffer();
    void sendSetBibNumber(int bib) const;
    void serialOut(const Entities::EntityPtr<Entities::Event> &event, char reason) const;
    // The printer line of event in form; flag: the final line of the event.
    void print(const Entities::EntityPtr<Entities::Event> &event, int form, bool flag) const;
    // The program's current display mode (NO_DISPLAY_MODE without one).
    int displayMode() const;
    // A passage moved to bib: when the board runs bib's time in the
    // passage's run, it shows the passage's result instead.
    void showMovedOnBoard(int bib, const Entities::EntityPtr<Entities::Event> &moved) const;
    // The info bar's refusal: 3 s in the info colour.
    void refusal(const QString &text) const;
    // A did-not-start or did-not-finish that is not annulled is refused
    // with its message: keyboard declarations keep their flags.
    bool refusesDeclaration(const Entities::EntityPtr<Entities::Event> &event) const;

    // The substitution box for bib, asked inside the current step.
    boost::optional<int> askSubstitution(int bib);

    // --- shapes the finish and lap lines share
    enum class StartLineWait {
        NotAsked, // the line has the edit itself, or fast edit is on
        Passed,   // the start line did not edit
        Held,     // the input waited for the start line
        Skipped,  // skipped meanwhile: stored as skipped, step 5
        Quit      // the step is back
    };
    // Holds the line's input (step 15) while the start line edits: active,
    // or enabled without the automatic change of lines. Ends on quit and on
    // a skip of the held input (step 16).
    StartLineWait waitForStartLine(SIEnum::EditStatus ownActive, Entities::EntityPtr<Entities::Event> input);
    // The store refused the input the line took: the line's lock is undone
    // when the input locked it, number and run are the ones expected
    // before it; true when the run changed back. The store told the
    // operator, and the input stays unconfirmed in the journal for the next
    // opening.
    bool undoRefusedInput(bool lockedLine, int logicalChannel, std::atomic<int> &number, int expectedNumber,
                          std::atomic<int> &run, int expectedRun);
    // Alt+F3: event's input goes back, journaled, to the front of buffer,
    // from the same channel and with the same radio speed, and the line is
    // told (code 11).
    void returnInput(const Entities::EntityPtr<Entities::Event> &event, int buffer);
    // The operator's time edit of event on field: a new time confirmed with
    // Return or Enter is written with the keyboard flag. True when it changed.
    bool editEventTime(const char *field, Entities::EntityPtr<Entities::Event> &event, quint64 keys);

    // One race setting of the worker's saved values, as decimal text;
    // nothing without an open race.
    void saveSetting(const char *key, int value) const;
    // The setting, or defaultValue when it is absent (or no race is open).
    int loadSetting(const char *key, int defaultValue) const;

private:
    // The focus of the number field that came inside a step.
    struct FocusInStep
    {
        SIEnum::EditStatus enabled;
        SIEnum::EditStatus active;
        int entryCode;
    };

    void runPass();
    // Between steps: the number field's focus that came inside the step
    // before, when that step left the line enabled.
    void takeFocusInStep();

    const char *const m_name;
    const int m_queue;
    const int m_inputBuffer;
    PrgSingleStart *const m_program;
    // Read on the GUI thread only, like the page it guards.
    const QPointer<QObject> m_form;
    // The fields findField found, by name; set on the GUI thread.
    mutable QMutex m_fieldsMutex;
    mutable QHash<QByteArray, QPointer<QObject>> m_fields;
    WorkerGate m_gate;
    std::atomic<bool> m_isWaitingInPause{false};
    std::atomic<bool> m_isWaitingForMessage{false};
    std::atomic<SIEnum::EditStatus> m_editStatus;
    std::atomic<SIEnum::UiStatus> m_uiStatus;
    std::atomic<int> m_step{0};
    std::atomic<int> m_previousStep{0};
    std::unique_ptr<KeyControl> m_keyControl;
    QList<QMetaObject::Connection> m_connections;
    // The worker's thread only.
    boost::optional<FocusInStep> m_focusInStep;
    bool m_boxAskedInStep = false;
    // The status the line asked the program for and that it has not applied.
    static constexpr int NO_STATUS_ASKED = -1;
    std::atomic<int> m_statusAsked{NO_STATUS_ASKED};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
