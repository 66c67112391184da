#pragma once
// The next-to-start entries of the open race: for each timing line the
// athletes expected there next, kept in table NextTos so that they survive a
// restart, and the worker ("CalcListThread", one thread of the global pool for
// the race's lifetime) that recomputes them from the race file after every
// change and merges the result into the rows with as few changes as possible.
//
// Requests (refresh) clear control queue 19 and post one token, so a burst of
// changes costs one computation; one made inside a transaction waits for its
// end, so the cycle it starts sees the change; a cycle gives up at its next abort test when
// a newer token waits, unless a getNextTo caller waits for that very cycle:
// that cycle completes and the newer request runs right after it.
//
// An event appended to the race changes the entries of its own athlete only:
// while the lines (run, last lap) stay those of the last cycle, such a cycle
// reads and merges just the athletes named since, so that a finish among
// thousands on course costs what one athlete costs. Every other change, a
// group or starting-list race and a failed cycle compute everything again.
//
// Thread rules: the model and every change of its rows live on the GUI
// thread; the worker writes a cycle's changes to the race file itself and
// hands their rows to that thread without waiting; the next cycle over the
// same athletes (or over all) waits for them first. Passed marks alone wait
// in memory until the worker idles, and getNextTo passes over them meanwhile
// (UnwrittenMarks). A cycle that empties the list hands its whole work to
// that thread, by a blocking queued call.
// refresh, recreate and the queries (getNextTo, getNextStopEntry,
// getPreviousStopEntry, getNextTos, getBibText) may be called from any
// thread; getNextTo and closeThread block until the worker answers (on the
// GUI thread they process events meanwhile). Lock order: the calc lock before the model
// lock; neither is held across a call into another thread.

#include "app/aheadinvoker.h"
#include "app/controlqueue.h"
#include "biz/nexttoslistmodel.h"
#include "models/nexttoathleteindex.h"
#include "models/unwrittenmarks.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QSet>

#include <boost/optional.hpp>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
class RunningRace;

class NextTosListModelEx : public Biz::NextTosListModel
{
    Q_OBJECT

public:
    using NextTo = Entities::NextTo;
    using NextToPtr = Entities::EntityPtr<NextTo>;
    using NextToList = Entities::EntityList<NextTo>;

    // Flag bits of an entry.
    static constexpr qint64 FORERUNNER_BIT = 524288;
    static constexpr qint64 PASSED_BIT = 1048576;
    // Loads the race's stored entries and starts the worker.
    explicit NextTosListModelEx(RunningRace *race, QObject *parent = nullptr);
    ~NextTosListModelEx() override;

    // Deletes the open race's entries and asks for a computation, under the
    // same condition as refresh.
    Q_INVOKABLE void recreate();
    // Asks for a computation (nothing in PC online configurations 0 and 1); true.
    Q_INVOKABLE bool refresh() override;
    // The first pending entry of list with the entity's bib, line and run; -1 when none.
    Q_INVOKABLE int indexOf(const NextToList &list, const NextToPtr &entity) const;
    Q_INVOKABLE bool addQmlObject(const QVariantMap &entityMap) override;
    Q_INVOKABLE NextToPtr remove(NextToPtr entity) override;
    Q_INVOKABLE bool remove(const QVariant &key) override;
    // Places the entry in its line's queue (the table and the list shift
    // together) and stores it; the stored entry, null on a failure.
    Q_INVOKABLE NextToPtr add(NextToPtr entity) override;
    using Biz::NextTosListModel::indexOf;

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Empties the open race's entries only; other races of the file keep theirs.
    bool clear() override;

    // The next pending entry once the list is up to date; null when there is
    // none, the model is stopping or the calling worker is told to quit (its
    // thread's interruption is requested), which ends the wait.
    NextToPtr getNextTo(const boost::optional<int> &logicalChannel, bool lapsOnly,
                        const boost::optional<int> &bibNumber = boost::none,
                        const boost::optional<bool> &next = boost::none);
    NextToPtr getNextStopEntry(int bibNumber, int run) const;
    NextToPtr getPreviousStopEntry(int bibNumber, int run) const;
    // The pending stop-line entries, in list order.
    NextToList getNextTos() const;
    // The first count bibs pending at the stop ("F" before a forerunner's).
    QString getBibText(int count) const;
    // Exchanges two entries' places; an invalid index changes nothing.
    void swap(const QModelIndex &first, const QModelIndex &second);

    // Stops the worker and returns once it has ended; getNextTo then answers null.
    void closeThread();
    // The passed marks kept in memory, written to the race file now on the
    // calling thread (the worker writes them once idle, and at its end). A
    // refusal takes them back from the rows, which the list then reloads.
    void writeUnwrittenMarks();

    // The cycles completed and published so far (for tests and benchmarks).
    quint64 publishedCycles() const;
    // The cycles that took a request so far, completed or abandoned.
    quint64 startedCycles() const;

signals:
    void isNextToCompletedChanged();
    void isNextToLapChanged();
    void isNextToStopChanged();
    void itemsSwapped();
    void passagesCountChanged(int passages, int lastNumberInTubes, int lastTubeNumber);

protected:
    NextToPtr addEntity(const NextToPtr &entity) override;
    NextToPtr updateEntity(const NextToPtr &entity) override;
    void rowsReplaced() override;

private:
    // Bib and run.
    using Athlete = NextToAthleteIndex::Athlete;
    // What a cycle recomputes: everything, or the named athletes' entries.
    struct Scope
    {
        bool full = false;
        QSet<Athlete> athletes;
        // A lap was among the changes: the last lap is read again.
        bool lapsMayMove = false;
        void widen(const Scope &other);
        bool covers(const NextTo &entry) const;
    };
    // The athlete of an appended event.
    static Scope appendScope(const Entities::Event &event);
    // The lines a cycle computed: those of the current run up to the last lap.
    struct Lines
    {
        boost::optional<int> run;
        int lastLap = 0;
    };

    // A partner PC keeps the list: the program has an online configuration.
    bool followsPartner() const;
    // The PC-online program's configuration; none for any other program.
    boost::optional<int> onlineConfiguration() const;
    bool isStartingListConfiguration() const;
    // Whether a request may start a computation: not in PC online 0 and 1.
    bool computes() const;
    void connectRace();
    // Keeps m_athletes in step with the rows' notifications.
    void followRows();
    // Under the calc lock: set up to date false and note the request; the
    // caller posts its token (best once the lock is let go).
    void requestLocked();
    void askAgainIfIdleLocked(quint64 target);
    // Asks for a cycle over scope; inside a transaction, after its end.
    void request(const Scope &scope);
    void requestDeferred();
    // Whether merging only scope's entries leaves the lists as a full cycle
    // would: that one empties them when nobody is expected any more.
    bool partialHolds(const NextToList &fresh, const Scope &scope) const;

    // The worker (nexttocalculation.cpp).
    void calcLists();
    void runCycle();
    // Under the calc lock: whether the running cycle must give up now.
    bool mustAbortLocked() const;
    bool mustAbort() const;
    // The new entries of one cycle's scope (widened to everything when the
    // lines changed); false when the cycle gave up.
    bool computeList(NextToList &fresh, Scope &scope, Lines &lines);
    bool merge(const NextToList &fresh, const Scope &scope);
    // Off the model's thread, in one transaction: the passed entries marked,
    // each replaced row's entry (if any) deleted and the new one placed and
    // stored (into stored, in order; null for an entry of a deleted event,
    // which goes into gone with every row of one). Marks alone are only
    // kept, up to a bound. False when the file refused; rolled back, the
    // passed entries keep their flags.
    bool writeChanges(const NextToList &passed, const QVector<QPair<NextToPtr, NextToPtr>> &replaced,
                      NextToList &stored, NextToList &gone);
    // Gives the marked entries their flags before the marks.
    void takeBack(const QVector<UnwrittenMarks::Mark> &marks);
    // On the model's thread, the list only: the entry's row goes; a stored
    // entry takes its place in its line's queue.
    void dropRow(const NextToPtr &entry);
    void placeRow(const NextToPtr &stored);
    // Under the model mutex: entries of the list, in its order.
    NextToList inListOrder(const NextToList &entries) const;
    void publish(quint64 cycle);
    void markChanged(qint64 logicalChannel);
    NextToPtr newEntry(qint64 bibNumber, qint64 run, qint64 logicalChannel) const;
    // Runs work on the model's thread and waits for it.
    template <class Work> void onGuiThread(Work &&work);
    // Runs work on the model's thread without waiting: the rows of a cycle
    // over concerned whose changes the race file holds already. waitForRows
    // waits until every such work that touches scope's rows ran (false when
    // the worker stops first).
    void applyOnGuiThread(std::function<void()> work, const Scope &concerned);
    bool waitForRows(const Scope &scope);
    // Under the calc lock: whether rows of scope are still on their way.
    bool rowsInFlightLocked(const Scope &scope) const;

    // The open race's key, read by every thread.
    const QVariant m_idRace;
    RunningRace *m_race = nullptr;
    EventsListModelEx *m_eventsModel = nullptr;

    // Guarded by m_calcMutex: a standard lock, which a thread-sanitizer build
    // sees (Qt's own locks are not instrumented there).
    mutable std::mutex m_calcMutex;
    std::condition_variable m_published;
    // The worker's requests: this list's own, so that another race's list
    // never takes them.
    ControlQueue m_requests;
    bool m_stopRequested = false;
    bool m_upToDate = true;
    // A request that no cycle has taken yet: its token may still be on its
    // way (posted after the calc lock is let go).
    bool m_requested = false;
    bool m_entryChanged = false;
    bool m_lapEntryChanged = false;
    bool m_stopEntryChanged = false;
    bool m_forerunnerMode = false;
    quint64 m_cyclesStarted = 0;
    quint64 m_lastPublishedCycle = 0;
    quint64 m_publishedCount = 0;
    // Row updates handed to the model's thread, and those that ran. They go
    // ahead of the events waiting there: the next cycle waits for them, and
    // a finish's next athlete waits for that cycle.
    AheadInvoker m_applier{this};
    quint64 m_appliesPosted = 0;
    quint64 m_appliesDone = 0;
    // Of those still on their way: the ones over every athlete, and the
    // others by athlete, so that a cycle over one athlete waits only for his.
    int m_wholeAppliesInFlight = 0;
    QHash<Athlete, int> m_athletesInFlight;
    std::condition_variable m_applied;
    // For each waiting getNextTo, the first cycle whose publication answers it.
    std::multiset<quint64> m_waitTargets;
    Scope m_pending;
    // Requests made inside a transaction, by thread, until it ends.
    QHash<Qt::HANDLE, Scope> m_deferred;

    // Marks of passed rows not yet in the race file.
    UnwrittenMarks m_unwrittenMarks;
    // The rows by athlete (model mutex).
    NextToAthleteIndex m_athletes;
    // getBibText's first listed row and the listed generation it was found
    // in (model mutex; held, so that no later row takes its address).
    mutable NextToPtr m_firstListed;
    mutable quint64 m_firstListedGeneration = 0;

    // The worker's own: the lines of the last cycle that completed, if any.
    boost::optional<Lines> m_cycleLines;

    QPointer<EventsListModelEx> m_observedEvents;

    QFuture<void> m_worker;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
