#pragma once
// The row-table worker of the training programs ("trainingLightThread"): six
// rows, one athlete each, that the program object shows and moves, and the
// loop that takes the messages of queue 3. The loop is LoopWorker's: it starts
// paused on its gate; pause, resume and quit act on the gate; each pass runs
// the thread's queued slots, waits while paused, then waits at most 50 ms for
// a message, takes at most one impulse and runs the periodic part. An
// exception in a pass is logged and the loop goes on. An impulse is confirmed
// to the input journal at the next pass only when it was stored, skipped or
// dropped on purpose; any other stays in the journal, the operator is told
// and the rows are rebuilt (code 13).
//
// Thread rules: constructed on the GUI thread and moved to its own thread,
// where process runs the loop. quitHandler and eventReceived run on the
// emitting thread (direct connections) and only set flags, wake and post.
// The rows are guarded by the program's recursive rowsMutex; the row
// operations take it and may be called from the program's thread too. It is
// never held across a store or any other call that waits for another thread
// (the GUI thread's canMove and move take it). Lock order: runningTimeMutex
// before rowsMutex, never the other way.

#include "app/loopworker.h"
#include "programs/traininglight/trainingrow.h"
#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
class KeyControl;
class PrgTrainingLight;
struct Result;
class RunningRace;
struct QueueMessage;

class TrainingLightThread : public LoopWorker
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // One athlete on the course (or waiting at the start, row 0).
    using Row = TrainingRow;

    static constexpr int ROW_COUNT = 6;
    static constexpr int QUEUE = 3;
    static constexpr unsigned long MESSAGE_WAIT_MS = 50;

    // Paused, with row 0 given bib 1 and run 1.
    TrainingLightThread(PrgTrainingLight *program, QObject *form, QObject *parent = nullptr);
    ~TrainingLightThread() override;

    // The loop holds at the top of its next pass; posts -1 so that a loop
    // waiting for a message sees it at once.
    void pause();
    // Lets a paused loop go on.
    void resume();
    bool isPaused() const { return isSuspended(); }
    // The loop sleeps in its pause.
    bool isWaiting() const { return m_isWaiting; }
    bool isQuit() const { return gate().isQuitRequested(); }

    KeyControl &keyControl() { return *m_keyControl; }
    // An operator entry of the key control is open.
    bool isKeyEntryWaiting() const;

    PrgTrainingLight *program() const { return m_program; }
    QObject *form() const { return m_form.data(); }

    // --- the rows (each takes the program's rowsMutex where it writes)
    // A copy of the row under the program's rowsMutex.
    Row row(int index) const;
    void setRowStatus(int row, int status);
    // "BibNumberRow<n>" and "RunRow<n>" of the race ("0" when absent).
    void storeRow(int row);
    void storeRows();
    // Exchanges the rows; with notify, shows both and re-emits their statuses.
    void swapRows(int rowA, int rowB, bool notify);
    // Exchanges the rows' last events; a stop takes the bib of the row it
    // goes to.
    void swapStopEvents(int rowA, int rowB);
    // The texts of a row; a free row other than 0 shows empty texts.
    void displayRow(int row);
    void refreshRow(int row, bool isNew);
    // The Extra text of a start: extra's JSON object with "Info" set to info.
    static QString makeInfoExtra(const QString &info, const boost::optional<QString> &extra);
    // The board shows the running time of the earliest start on course, or
    // the athlete waiting in row 0 when nobody runs.
    void updateDisplayboard();

    // --- the impulses and the periodic part (traininglightimpulses.cpp).
    // Each handler answers whether the impulse is settled: stored, skipped,
    // or dropped on purpose; an unsettled one stays in the input journal.
    enum Buffer { START_BUFFER = 0, STOP_BUFFER = 1, LAP_BUFFER = 2 };
    bool handleImpulse(int buffer, const EventPtr &impulse);
    bool handleStart(const EventPtr &impulse);
    bool handleStop(const EventPtr &impulse);
    bool handleLap(const EventPtr &impulse);
    // Start confirmation, lap and stop windows, the automatic DNF; only while
    // the page holds no edit.
    void periodic();

    // --- start-up and reload (traininglightstartup.cpp)
    void initNewRace();
    // The rows again from the race's events and stored rows (code 13).
    void reloadSettings();
    // "BibNumberRow<n>" and "RunRow<n>" into the rows; nothing emitted.
    void loadRows();
    // The stop channel's reference plus its upper tolerance; 0: no limit.
    qint64 longestRunningTime() const;

    // --- row operations (traininglightrowops.cpp), over the row count
    void pushRowsDown();
    void copyRow(int from, int to, bool notify);
    void clearRow(int row, bool restoreToTop);
    EventPtr storeRowEvent(int row, qint64 logicalChannel, const EventPtr &impulse, qint64 flags);
    EventPtr storeRowPassage(int row, qint64 logicalChannel, const boost::optional<qint64> &ticks, qint64 flags);
    EventPtr storeDNF(int row, bool isAutomatic);
    void doDeclareDNF(int row, bool isAutomatic);
    // Row 0 takes the next athlete; false, and row 0 unchanged, without one.
    bool prepareNextStart();
    bool isOutOfReferenceWindow(int row, const EventPtr &impulse) const;
    bool isLowestOccupiedRow(int row) const;

    // The table, guarded by the program's rowsMutex (recursive).
    std::array<Row, ROW_COUNT> rows;
    // Taken before rowsMutex by the running-time display.
    QRecursiveMutex runningTimeMutex;
    // The event the program hands to the locked-line handler.
    EventPtr lockedLineEvent;
    // The longest running time in ticks; 0: no limit.
    std::atomic<qint64> maxRunningTime{0};

signals:
    void infoChanged(int index, const QString &text);
    void bibNumberChanged(int index, const QString &text);
    void runChanged(int index, const QString &text);
    void timeChanged(int index, const QString &text);
    void lapDataChanged(int index, const QString &text);
    void speedDataChanged(int index, const QString &text);
    void statusChanged(int index, int status);
    void stopRankChanged(int index, const QString &text);

public slots:
    // A timing input waits in the raw-event buffers: code 11 to queue 3.
    void eventReceived();

protected:
    void runLoop() override;
    // Ends an open operator entry, then posts -1 so the loop ends this pass.
    void wakeLoop() override;

private:
    // The main loop: the start-up steps, then one pass after another until quit.
    void crnTrainingLight();
    void runPass();
    void handleMessage(const QueueMessage &message);
    // The impulse taken by the previous pass: confirmed when settled; else it
    // stays in the journal, the operator is told and the rows are rebuilt.
    void settleHeld();
    // The athlete's times after a stop, as the program prints them.
    void printStopTimes(int bibNumber, int run, const Result &result);
    // A late stop of the device link that replaces an automatic DNF; true
    // when it was handled (stored or dropped).
    bool replacesAutomaticDnf(const EventPtr &impulse);
    // Stores the stop for a row found by the normal stop rules.
    void stopRow(int row, bool pushed, const EventPtr &impulse);
    // Row 0 takes bib's next run; false with "No race available!".
    bool takeBibIntoRowZero(int bibNumber);
    void noRaceAvailable();
    // The stored event onto the row that holds before's athlete now.
    void keepOnRow(int row, const Row &before, const EventPtr &stored, bool isStart);
    EventsListModelEx *eventsModel() const;
    static bool isBibOf(const EventPtr &event, const boost::optional<int> &bib);
    Result eventTimes(const EventPtr &event);
    void emitRowTextsEmpty(int row);
    // Bib and run of a row as the page shows them.
    static QString numberText(const boost::optional<int> &number);
    RunningRace *race() const;

    PrgTrainingLight *const m_program;
    const QPointer<QObject> m_form;
    std::unique_ptr<KeyControl> m_keyControl;
    QList<QMetaObject::Connection> m_connections;
    std::atomic<bool> m_isWaiting{false};
    // The impulse of the previous pass and whether it was settled.
    EventPtr m_held;
    bool m_heldSettled = false;
    // A start the start light took ends the pass without its periodic part.
    bool m_skipPeriodic = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
