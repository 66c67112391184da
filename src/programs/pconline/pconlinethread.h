#pragma once
// The PC-online worker ("PcOnlineThread"): every timing input of the race
// becomes a passage. The worker chooses its channel, bib and run, refuses a
// duplicate, stores it, shows it, keeps it pending for its bib or its
// confirm window, and sends and prints it; in a vintage-car race it follows
// each car over the tubes (a window per tube crossing), in start mode a
// stop-line input drives the start light. It starts paused; pause, resume
// and quit act on its gate. Each pass runs the thread's queued slots, waits
// while paused, waits at most 50 ms for a message of queue 3 and handles it,
// then takes a waiting input unless a confirm window runs: inputs wait in
// their buffers meanwhile, the loop does not spin on them.
//
// Thread rules: constructed on the GUI thread and moved to its own thread,
// where process runs the loop and every slot but quitHandler and
// eventReceived runs; those two run on the emitting thread (direct
// connections) and only set flags, wake and post. pause, resume,
// saveCurrentBib, currentBib and isPassagePending may be called from any
// thread; the current bib is guarded by mutex. The tube records, the loop's
// passages and the entries belong to the worker's thread.

#include "app/loopworker.h"
#include "entities/entityptr.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <map>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class EventsListModelEx;
class KeyControl;
class NextTosListModelEx;
class Printer;
class PrgPcOnline;
class RunningDisplayboard;
class RunningRace;
class Serial;
class TimerSoftware;
struct QueueMessage;

class PcOnlineThread : public LoopWorker
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    static constexpr int QUEUE = 3;
    static constexpr unsigned long MESSAGE_WAIT_MS = 50;

    // The codes of queue 3.
    enum Code {
        WAKE = -1,
        SELECTED_ITEM = 0,
        BIB_ENTRY = 1,
        CONFIRM_OVER = 2,
        RUN_ENTRY = 4,
        START_LIGHT = 5,
        INPUT_WAITS = 11,
        ANNUL = 18,
        ANNUL_ALL = 23,
        SKIP = 24,
        SKIP_ALL = 25
    };

    // One tube's window: open while deadline is set; event owns it.
    struct TubeState
    {
        boost::optional<qint64> deadline;
        boost::optional<qint64> passageTime;
        EventPtr event;
        bool armed = false;
    };

    // Paused. Finds its fields in form and takes the race's models and the
    // Application's outputs; a race opened again gives it its stored
    // current bib. program and form may be null (a test's worker).
    explicit PcOnlineThread(PrgPcOnline *program = nullptr, QObject *form = nullptr);
    ~PcOnlineThread() override;

    // The loop holds at the top of its next pass; posts -1 so that a loop
    // waiting for a message sees it at once.
    void pause();
    void resume() { LoopWorker::resume(); }
    bool isPaused() const { return isSuspended(); }
    // The loop sleeps in its pause.
    bool isWaiting() const { return m_isWaiting; }
    // The loop waits for a message of queue 3, between passes.
    bool isWaitingForMessage() const { return m_isWaitingForMessage; }

    KeyControl &keyControl() { return *m_keyControl; }
    // An operator entry of the key control is open.
    bool isKeyEntryWaiting() const;

    boost::optional<quint32> currentBib() const;
    void setCurrentBib(const boost::optional<quint32> &bib);
    // "CurrentBibNumber" of the race: the bib's decimal text, empty for none.
    void saveCurrentBib();
    // A passage is shown and waits for its bib or its confirmation.
    bool isPassagePending() const { return m_passagePending; }

    PrgPcOnline *program() const { return m_program; }
    QObject *form() const { return m_form.data(); }

    // --- the bib of the next passage (worker's thread)
    // Sets (a bib other than 0) or clears the current bib, shows it and
    // sends it; in start mode the race's current run follows it.
    void setBib(const boost::optional<int> &bib);
    // The bib after a passage, by the program's bib mode.
    void applyBibMode();
    // False while the start light runs its sequence in start mode.
    bool shouldAdvance() const;
    // The bib (and run) a passage gets from the next-to list or, in a
    // vintage-car race, from the tube windows; false when none.
    bool findNextBib(int &bib, int &run, const EventPtr &event, const boost::optional<int> &hint);

    // --- one input into a passage (worker's thread)
    // raw: the input, changed in place; passage: receives what was stored;
    // buffer: where the input came from, cleared when the input went back
    // to it or was not stored (it is then not confirmed); deferred: read and
    // cleared. True when the loop is to run its vintage-car scan after it.
    bool storePassage(EventPtr &raw, EventPtr &passage, boost::optional<int> &buffer, bool &deferred);
    void updateTubeWindow(const EventPtr &event);
    // Closes the window of tube when time lies past its deadline.
    void tubeTimeout(qint64 time, TubeState &tube);
    void resetTube(int tube);
    // A copy of the tube's record (an empty one for a tube never met).
    TubeState tube(int index) const;

    // The printer's plain line: mode 1, 2 in the reduced printout, else 0, 0.
    void printLine(const QString &text);

    // The confirm window ran out (code 2). Called on the thread that ends
    // the window, touching no member, so it may run while the worker goes.
    static void timeOutEditTimer();

signals:
    void timeChanged(const QString &text);
    void timeWithTimerChanged(const QString &text);
    void bibNumberChanged(const QString &text);
    void runChanged(const QString &text);
    void logicalChannelChanged(uint logicalChannel);

public slots:
    // Queue 3 learns that an input waits (code 11).
    void eventReceived();
    // The page's fields took the focus: the bib entry (code 1), the run
    // entry (code 4), the end of the confirm window (code 2).
    void onBibNumberCheckFocus();
    void onRunCheckFocus();
    void onTimeCheckFocus();
    // A vintage-car passage printed again, with the passages of its window.
    void onReprintVintageCarPassage(qint64 rowIndex);
    // The page's keys: confirm, the bib typed without the field, skip and
    // annul of the pending passage, start mode's start or pause.
    void onKeyPressed(int key, int modifiers);
    void onDeclareDNF(int bibNumber, int run);
    void onDeclareDNS();
    // The shortcuts that end the window of the first (start) or second
    // (stop) tube now, or mark the end of a coming one.
    void onShortCutStartVintageCar();
    void onShortCutLapVintageCar() {}
    void onShortCutStopVintageCar();
    void onShortCutAuxVintageCar() {}
    // An automatic tube passage now, as a timing input.
    void onAdvance();

protected:
    void runLoop() override;
    void wakeLoop() override;

private:
    struct Entry;

    void runPass();
    // A message of queue 3; true when the vintage-car scan follows.
    bool handleMessage(const QueueMessage &message);
    // Takes the earliest waiting input and stores it; true when the scan
    // follows (also when none waited).
    bool takeInput();
    // The confirm window runs, or a vintage-car passage waits for its bib:
    // inputs wait in their buffers.
    bool holdsInputs() const;
    void vintageCarScan();
    // Connects the page's command signals it has (pconlinecommands.cpp).
    void connectPage();
    void shortCut(int tube);
    // Start mode's F1: the start light's sequence started or paused.
    void startOrPauseLight();
    // Start mode's F3 and F2: the start light's repetition and start time
    // asked in an input box.
    void editRepetitionTime();
    void editStartTime();
    // Asks a time of day; false when cancelled.
    bool askLightTime(const QString &title, QString &text);

    // --- the messages (pconlineentry.cpp)
    void selectItem(const QVariant &value);
    void confirmWindowOver();
    void bibEntry();
    // One step of the bib entry; the key that ended it.
    int bibEntryStep(bool timed);
    // The entry's end by key; true when the entry ends.
    bool confirmBib(bool hadBib);
    void entryTimedOut();
    bool skipFromEntry(bool all);
    bool annulFromEntry(bool all);
    void endSkipOrAnnul();
    void runEntry();
    void startLightNotice();
    void annulCommand(bool all);
    void skipCommand(bool all);
    // The waiting inputs stored as skipped (annul false) or annulled.
    void drainInputs(bool annul, EventPtr &holder);
    // The pending passage a bib is given: the checks and outputs; false when
    // it was refused as a duplicate.
    bool giveBib(int bib);

    // --- the phrases
    void send(const EventPtr &event, char reason);
    void print(const EventPtr &event);
    void printKind(const EventPtr &event, unsigned kind);
    void weatherPrint(const EventPtr &event);
    void printText(const QString &text);
    void separator();
    void infoMessage(const QString &text);
    void duplicateNotice();
    void closePassage();
    // The three counts of a vintage-car race, to the program.
    void emitPassagesCount();
    // The duplicate test of a bib: a valid event of bib in run on that
    // channel, other than self.
    bool isDuplicate(int bib, int run, int logicalChannel, const EventPtr &self);
    // The run a pending passage given bib gets.
    int runForBib(int bib);
    // The passage's new bib and run, written; false when refused.
    bool modifyPassage(EventPtr &passage, int bib, const boost::optional<int> &run,
                       const boost::optional<int> &logicalChannel = boost::none);
    QString displayedTime(const EventPtr &event) const;

    // --- the store's steps (pconlinestore.cpp)
    void startLightCommand(const EventPtr &raw);
    bool checkReference(int &bib, int run, const EventPtr &raw);
    int configuration() const;

    TimerSoftware *editTimer() const;
    TimerSoftware *entryTimer() const;

    PrgPcOnline *m_program;
    QPointer<QObject> m_form;
    QPointer<QObject> bibNumberField;
    QPointer<QObject> timeField;
    QPointer<QObject> runField;
    RunningRace *race = nullptr;
    EventsListModelEx *events = nullptr;
    RunningDisplayboard *displayboard = nullptr;
    Serial *serial = nullptr;
    Printer *printer = nullptr;
    NextTosListModelEx *nextTos = nullptr;
    std::unique_ptr<KeyControl> m_keyControl;
    QList<QMetaObject::Connection> m_connections;
    std::atomic<bool> m_isWaiting{false};
    std::atomic<bool> m_isWaitingForMessage{false};
    mutable QMutex mutex;
    boost::optional<quint32> m_currentBib;

    // The worker's thread.
    std::map<int, TubeState> tubes;
    std::map<int, QList<qint64>> tubeQueues;
    std::atomic<bool> m_passagePending{false};
    EventPtr lastEvent;
    EventPtr takenEvent;
    boost::optional<int> takenBuffer;
    bool deferred = false;
    // Inputs whose bib was refused once: a second refusal stores them
    // without bib, so that an input never comes back without end.
    QSet<QString> m_refusedOnce;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
