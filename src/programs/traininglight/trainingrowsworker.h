#pragma once
// The row-table worker frame of the training programs: a table of rows, one
// athlete or car each, that the program object shows and moves, and the loop
// that takes the messages of queue 3. The loop is LoopWorker's: it starts
// paused on its gate; pause, resume and quit act on the gate; each pass runs
// the thread's queued slots, waits while paused, then waits at most 50 ms for
// a message, takes at most one impulse and runs the periodic part. Code 13
// reloads the settings and rows; 11 and -1 take the earliest buffered impulse.
// An exception in a pass is logged and the loop goes on. An impulse is
// confirmed to the input journal at the next pass only when it was stored,
// skipped or dropped on purpose; any other stays in the journal, the operator
// is told and the rows are rebuilt (code 13).
//
// A program gives its impulse handling, periodic part, reload, start-up and
// row display; the frame keeps the rows, their storage as race settings
// ("BibNumberRow<n>", "RunRow<n>") and the row exchanges.
//
// Thread rules: constructed on the GUI thread and moved to its own thread,
// where process runs the loop. quitHandler and eventReceived run on the
// emitting thread (direct connections) and only set flags, wake and post.
// The rows are guarded by the program's recursive rowsMutex; the row
// operations take it and may be called from the program's thread too. It is
// never held across a store or any other call that waits for another thread.
// Lock order: runningTimeMutex before rowsMutex, never the other way.

#include "app/loopworker.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/traininglight/trainingrow.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class KeyControl;
class RunningRace;
class TimingProgram;
struct Result;
struct QueueMessage;

class TrainingRowsWorker : public LoopWorker
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    using Row = TrainingRow;

    static constexpr int QUEUE = 3;
    static constexpr unsigned long MESSAGE_WAIT_MS = 50;

    // Paused, with rowCount free rows; the program's rowsMutex guards them.
    TrainingRowsWorker(TimingProgram *program, QRecursiveMutex &rowsMutex, int rowCount, QObject *form,
                       QObject *parent = nullptr);
    ~TrainingRowsWorker() override;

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
    QObject *form() const { return m_form.data(); }

    int rowCount() const { return int(rows.size()); }
    bool isValidRow(int row) const { return row >= 0 && row < rowCount(); }
    // A copy of the row under rowsMutex.
    Row row(int index) const;
    void setRowStatus(int row, int status);
    // "BibNumberRow<n>" and "RunRow<n>" of the race ("0" when absent).
    void storeRow(int row);
    void storeRows();
    // Exchanges the rows; with notify, shows both and re-emits their statuses.
    void swapRows(int rowA, int rowB, bool notify);
    // Exchanges the rows' last events; a stop takes the bib of the row it
    // goes to, both written in one transaction (nothing moves when one fails).
    void swapStopEvents(int rowA, int rowB);
    // The operator's row moves (the program's canMove and move): a row
    // running, showing a lap or a stop may move. Two cars on course exchange
    // rows; otherwise a shown lap returns to running, a finished car never
    // goes onto a row whose car started after its finish, the upper row runs
    // and the lower shows its stop, and the stops follow their rows.
    bool canMoveRow(int row) const;
    void moveRow(int fromRow, int toRow);

    // --- row operations over the row count (trainingrowsworkerops.cpp)
    // Every row one down (the last one is lost), each shown.
    void pushRowsDown();
    // Row to becomes a copy of row from and is stored; with notify, shown.
    void copyRow(int from, int to, bool notify);
    // Stores impulse on logicalChannel with flags for the row's athlete and
    // keeps it on the row that holds that athlete now (a start as its start
    // too); nothing without a bib or run on the row.
    EventPtr storeRowEvent(int row, qint64 logicalChannel, const EventPtr &impulse, qint64 flags);
    // As storeRowEvent, for a passage made of its parts.
    EventPtr storeRowPassage(int row, qint64 logicalChannel, const boost::optional<qint64> &ticks, qint64 flags);
    // The window of logicalChannel (the impulse's own when none) refuses the
    // time from the row's start to the impulse.
    bool isOutOfReferenceWindow(int row, const EventPtr &impulse,
                                const boost::optional<qint64> &logicalChannel = boost::none) const;
    // No row below it (a higher index) holds an athlete.
    bool isLowestOccupiedRow(int row) const;
    // A row's run and base time before it is shown: a row to clear takes
    // its athlete's next run when no starting list is loaded, it has no run
    // or its run has started; in SHOW_TOTAL a run after the first has its
    // base time. Both go back to the row while it holds the same athlete.
    void settleRunAndBaseTime(int row, Row &shown, bool toClear);
    // A time as a row shows it: the race's precision, running format.
    QString rowTimeText(qint64 ticks) const;
    // The speeds of a passage ("SR", "SA", "SL") in the race's unit.
    QString rowSpeedText(const Result &result) const;

    // --- operator changes of the rows (trainingrowsworkerops.cpp)
    // The row's athlete becomes bibNumber in run, its stored passages (not
    // the annulled or skipped ones) moving with it; a free row 0 is settled
    // again for it. Throws when the row has no bib or run.
    void changeRowAthlete(int row, int bibNumber, int run);
    // A typed bib for the row: its athlete becomes that bib in its next run
    // (row 0 also as the current bib); row 0 takes the next athlete when it
    // held that bib. Without a further run "No race available!" and the
    // row's previous values shown again. False when nothing changed.
    bool giveRowBibNumber(int row, int bibNumber);
    // A typed run for the row's athlete; refused with a message when the bib
    // has a start in that run, annulled and skipped starts included. False
    // when nothing changed.
    bool giveRowRun(int row, int run);
    // The row's last passage annulled: a start takes the row off the table,
    // a lap or a stop gives the row its previous passage, running again.
    // Nothing for a row without start.
    void annulRowPassage(int row);
    // Forerunner mode switched and rows 1 up cleared, only when nobody is on
    // course; else "Athletes still running!". Row 0 keeps its athlete.
    void switchForerunnerMode();
    // A row leaves the table (the program's rules for row 0 and the rows
    // below it).
    virtual void clearRow(int row, bool restoreToTop) = 0;
    // The athlete in row 0 did not start: after the operator's yes, a start
    // marked NP at the current time, sent and printed; row 0 takes the next
    // athlete. Refused with a message while the athlete runs.
    void doDeclareDNS();
    // The disqualification of a finished run switched, after the operator's
    // yes: of the row's athlete, or of bibNumber and run for row -1.
    void doDeclareDSQ(int row, int bibNumber, int run);

    // --- start-up and reload (trainingrowsstartup.cpp)
    // A new race: the running time stopped, the boards cleared, row 0 given
    // bib 1 (when it has none) and its next run, the rows stored and the
    // boards shown the athlete waiting.
    void initNewRace();
    // The rows again from the race's events and stored rows (code 13).
    void reloadSettings();
    // "BibNumberRow<n>" and "RunRow<n>" into the rows; nothing emitted.
    void loadRows();
    // The stop channel's reference plus its upper tolerance; 0: no limit.
    qint64 longestRunningTime() const;
    // The board shows the running time of the earliest start on course, or
    // the athlete waiting in row 0 when nobody runs (trainingrowsboard.cpp).
    void updateDisplayboard();
    // A passage of bib's run on the board (codes 513 and 128).
    void showPassageOnBoard(int bibNumber, int run, int logicalChannel);

    // The table, guarded by rowsMutex (recursive).
    std::vector<Row> rows;
    // Taken before rowsMutex by the running-time display.
    QRecursiveMutex runningTimeMutex;
    // The longest running time in ticks; 0: no limit.
    std::atomic<qint64> maxRunningTime{0};
    // The event the program hands to the locked-line handler.
    EventPtr lockedLineEvent;

signals:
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
    // The page's declarations and keys (queued from the page): the row's
    // last passage annulled; F6 switches the forerunner mode while no edit
    // or selection is open, other keys do nothing.
    // The page's bib and run fields, focused for an entry: the operator
    // types into field through the key control; Escape, an unchanged value
    // or an entry that ends without a value changes nothing.
    void onBibNumberCheckFocus(int row, const QVariant &field);
    void onRunCheckFocus(int row, const QVariant &field);
    // The page's time field, focused for an entry: the program's stop-time
    // edit of the row.
    void onTimeCheckFocus(int row, const QVariant &field);
    void onDeclareDNF(int row);
    void onDeclareAnnul(int row);
    void onDeclareDNS();
    void onDeclareDSQ(int row, int bibNumber, int run);
    void onKeyPressed(int key, int modifiers);

protected:
    // --- what a program gives
    // Before the first pass: a new race's first row, a reopened page's reload.
    virtual void startUp() = 0;
    // Whether the impulse taken from buffer is settled: stored, skipped, or
    // dropped on purpose; an unsettled one stays in the input journal.
    virtual bool handleImpulse(int buffer, const EventPtr &impulse) = 0;
    // The time-based part of a pass.
    virtual void periodic() = 0;
    // Every text of a row again.
    virtual void displayRow(int row) = 0;
    // A row's times after a passage; isNew: it goes to the outputs too.
    virtual void refreshRow(int row, bool isNew) = 0;
    // The scheduler of the running-time event, the lap display's time.
    virtual CyclicHandlerEx *scheduler() const = 0;
    virtual qint64 lapConfirmTime() const = 0;
    // Hooks of the start-up and reload: row 0's times shown at a new race,
    // row 0 prepared, a cleared row's times shown.
    virtual void firstRowTimesShown() {}
    virtual void firstRowPrepared() {}
    virtual void clearedRowTimesShown(int row) { Q_UNUSED(row) }
    // The Extra text a start of the row is stored with; none by default.
    virtual boost::optional<QString> startExtra(const Row &row) const;
    // The edit the worker's entry holds open, for the page's status (none:
    // STATUS_DEFAULT).
    enum class RowEdit { None, BibNumber, Run, Time, Info };
    virtual void setRowEdit(RowEdit edit) = 0;
    // The page's status shows edit while it lives and is back to default
    // when it ends, however the edit ends (an exception too).
    class RowEditScope
    {
    public:
        RowEditScope(TrainingRowsWorker &worker, RowEdit edit) : m_worker(worker) { m_worker.setRowEdit(edit); }
        ~RowEditScope() { m_worker.setRowEdit(RowEdit::None); }
        RowEditScope(const RowEditScope &) = delete;
        RowEditScope &operator=(const RowEditScope &) = delete;

    private:
        TrainingRowsWorker &m_worker;
    };
    // The operator retypes the time of a row that shows its stop; nothing
    // for another row.
    virtual void editStopTime(int row, QObject *field) = 0;
    // Row 0 was given a typed bib, whose next run is run.
    virtual void firstRowBibTyped(int run) { Q_UNUSED(run) }
    // Row 0 takes the next athlete to start; false without one.
    virtual bool takeNextAthlete() = 0;
    // The operator's did-not-finish of a row with a start.
    virtual void declareRowDNF(int row) = 0;
    // No edit, selection or drag of the page is open (STATUS_DEFAULT).
    virtual bool isUiIdle() const = 0;
    // A declaration slot ended, whatever it did: the page leaves its
    // selection state.
    virtual void declarationEnded() = 0;
    // A row's status bits as its display reads them: a row to clear, one
    // that shows a passage, one that shows its stop.
    static constexpr int ROW_TO_CLEAR_BITS = 3;
    static constexpr int ROW_SHOWS_PASSAGE = 112;
    static constexpr int ROW_SHOWS_STOP = 96;
    // The printer's line kinds of a row's passage and did-not-finish.
    static constexpr uint PASSAGE_LINE = 0;
    static constexpr uint DNF_LINE = 3;
    static constexpr uint WITH_OPTION = 1;
    // Escape and Menu end an operator entry as cancelled.
    static constexpr quint64 ENTRY_EXIT_KEYS = (quint64(1) << 0) | (quint64(1) << 33);
    // The page's declaration and key signals to the slots, queued.
    void connectFormDeclarations();
    // A signal of the page (normalized signature, as SIGNAL and SLOT give
    // them) to a slot of the worker, queued; nothing when the page has none.
    void connectFormSignal(const char *normalized, const char *signal, const char *slot);
    // The loop's name for the exception log, and the worker's for its messages.
    virtual const char *loopFunction() const = 0;
    virtual QString workerName() const = 0;

    void runLoop() override;
    // Ends an open operator entry, then posts -1 so the loop ends this pass.
    void wakeLoop() override;
    // The pass that handles the impulse ends without its periodic part.
    void skipPeriodic() { m_skipPeriodic = true; }

    RunningRace *race() const;
    EventsListModelEx *eventsModel() const;
    QRecursiveMutex &rowsMutex() const { return m_rowsMutex; }
    // Bib and run of a row as the page shows them.
    static QString numberText(const boost::optional<int> &number);
    // "No race available!" on the info bar.
    void noRaceAvailable();
    static bool isBibOf(const EventPtr &event, const boost::optional<int> &bib);

    QList<QMetaObject::Connection> m_connections;

private:
    void runPass();
    void handleMessage(const QueueMessage &message);
    // The impulse taken by the previous pass: confirmed when settled; else it
    // stays in the journal, the operator is told and the rows are rebuilt.
    void settleHeld();
    // The stored event onto the row that holds before's athlete now.
    void keepOnRow(int row, const Row &before, const EventPtr &stored, bool isStart);

    TimingProgram *const m_timingProgram;
    QRecursiveMutex &m_rowsMutex;
    const QPointer<QObject> m_form;
    std::unique_ptr<KeyControl> m_keyControl;
    std::atomic<bool> m_isWaiting{false};
    // The impulse of the previous pass and whether it was settled.
    EventPtr m_held;
    bool m_heldSettled = false;
    bool m_skipPeriodic = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
