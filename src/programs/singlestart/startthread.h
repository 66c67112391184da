#pragma once
// The worker of the start line of the single-start program (queue 0, raw
// buffer 0, thread "StartThread"): turns every start impulse into one stored
// start of the number expected at the start, keeps that number from the
// start order, lets the operator enter or correct number, run and category,
// and tells the other lines, the boards, the printer and the serial outputs.
//
// startthread.cpp: the object, its slots and the steps 0, 4, 5 and 9;
// startacceptance.cpp: a start impulse (code 11) and the wait after it
// (steps 15, 16); startentry.cpp: the operator's entries (steps 1, 2, 3),
// the substitution and the did-not-start declarations.
//
// Thread rules: as SingleStartWorker. The loop and its queued slots run on
// the worker's thread; suspend, resume, declareDNS, the arrows, skipEvent,
// onCategoryKey and refocus may also be called on the GUI thread. The
// intake reads startNumber, startRun and intakeMark from its own thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/singlestart/singlestartworker.h"

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx;
struct Result;

class StartThread : public SingleStartWorker
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // Finds the start fields of form and hooks up; a recalled race loads
    // the saved values.
    explicit StartThread(PrgSingleStart *program = nullptr, QObject *form = nullptr, QObject *parent = nullptr);

    // Shows the number, run, an empty start time and the category again,
    // then asks the loop to refresh (code 5).
    void reinit();
    // "StartNumber", "CurrentStartRun", "Category".
    void saveCurrentValues();
    void loadCurrentValues();
    // Gives the field of the current UI status the focus.
    void refocus();
    // Adds a started bib to the current start group (outside forerunner
    // mode, with a group chosen and a bib), then sends the groups to the
    // peers when the network link is active.
    void addToCurrentGroup(int bib, int run);
    // The category text: "Forerunner", the group number or empty.
    void showCategory();
    // The category box (GUI thread).
    void onCategoryKey();
    // The time field for the start kept; a did-not-start shows "DNS"
    // unless showDnsTime.
    void setShownStartEvent(const EventPtr &event, bool showDnsTime = false);
    void refreshShownStartTime(bool showDnsTime);
    // Clears (and unless clearOnly, shows without time) the bib on the
    // board when the board deals with it.
    void refreshBoardForBib(int bib, int run, bool clearOnly);
    void emitStartNumber(int number);
    void emitStartRun();
    // False when a did-not-start of bib in run would leave a Riduzorev group
    // without its first athlete (then, with step, the line shows the
    // expected number again).
    bool checkRiduzorevFirst(int bib, int run, bool withStep);

    // The number expected or assigned at the start (0: none) and its run.
    std::atomic<int> startNumber{0};
    std::atomic<int> startRun{1};
    // Set by the intake once it used startNumber; cleared whenever a new
    // number is shown.
    std::atomic<bool> intakeMark{false};
    // 0 none, -1 forerunner, n > 0 the start group (1-based) started bibs join.
    std::atomic<int> category{0};
    // A start without number waits for the operator.
    std::atomic<bool> isAwaitingNumber{false};
    // The last start impulse went back for the next athlete.
    std::atomic<bool> isImpulseReused{false};
    // The planned start time of the expected number.
    boost::optional<qint64> plannedStartTime;

signals:
    void startNumberChanged(QString text);
    void startTimeChanged(QString text);
    void startRunChanged(QString text);
    void categoryChanged(QString text);
    void forceFocusTxtStartNumber();
    void forceFocusTxtStartRun();
    void forceFocusTxtStartTime();
    void forceFocusTxtStartCategory();

public slots:
    void onStartNumberCheckFocus();
    void onStartTimeCheckFocus();
    void onStartRunCheckFocus();
    void onCategoryCheckFocus() {}
    void onArrUp();
    void onArrDown();
    // Ends a waiting entry as F13, or skips the start that waits in step 15.
    void skipEvent();
    // Declares the expected number did-not-start.
    void declareDNS();
    void onNextItemSelected(int bibNumber, int run, int logicalChannel);
    // Forerunner mode on: the start and stop lines expect bib 1, the bib
    // expected before is kept; off: they get that bib back.
    void onForerunnerEnabledChanged(bool enabled);

protected:
    void focusEditedField() override { refocus(); }
    void activateEdit() override;
    void startUp() override;
    void beforePass() override;
    void runStep(int step) override;
    void handleMessage(const QueueMessage &message) override;
    void beforeQuitWake() override;
    bool runsWhilePaused(int step) const override;

private:
    // --- steps of the loop (startthread.cpp)
    void findNextStart();
    // The arrows: the number before or after in the start order.
    void moveExpectedNumber(bool backward);
    void showExpectedNumber();
    void reuseImpulse();
    void takeNewNumber(const QueueMessage &message);

    // --- a start impulse and the wait after it (startacceptance.cpp)
    void acceptStartImpulse();
    void numberTheImpulse(const EventPtr &impulse);
    void waitForNumber();
    void waitForEdit();
    void skipWaitingStart();
    // After a wait of step 15: annulled meanwhile or skipped, then step 5.
    bool endWaitOnChange();
    void showRunningTime();
    void outputNewStart(const EventPtr &start);

    // --- the operator's entries (startentry.cpp)
    struct Entry
    {
        int value = 0;
        int key = 0;
        bool alt = false;
        // The worker was told to quit: nothing may be stored.
        bool quit = false;
    };
    Entry numberEntry(int step, int preset, bool timed);
    Entry runEntry(int step, int preset);
    void enterNumber();
    bool enterNumberWithStart(const Entry &entry, int shownRun);
    void editStoredNumber();
    void acceptEditedNumber(int number, int nextStep);
    void proposeRun(int number);
    // Up, Down in steps 2 and 3: the number edit proposes the neighbour in
    // the start order.
    void proposeNeighbour(bool backward);
    void renumberStoredStart(int number);
    void enterMissingNumber();
    void editStartTime(int number, EventPtr start, bool noImpulse);
    void clearStartFlags(EventPtr start);
    void substitute(int number, EventPtr start, int shownRun);
    void reprintFinish(int number);
    void declareTypedDNS(int number);
    // Stores, outputs and prints a did-not-start of number in run.
    EventPtr storeDeclaration(int number, int run);
    // After a did-not-start of bib in run: the finish's ranking and board.
    void purgeFinished(int bib, int run, int logicalChannel);
    void skipStoredStart(bool alt);
    void annulStoredStart(int number);
    void leaveEntry(int nextStep);
    void purgeRanking(const EventPtr &event, int run);
    void notifyRenumbered(int number);

    // --- shared helpers (startthread.cpp)
    EventPtr findStart(int bib, int run, qint64 mask) const;
    bool existInDatabase(int bib, int run) const;
    int nextRunOf(int bib) const;
    void refreshStartingList() const;
    int groupForm(int form) const;
    void postToOtherLines() const;
    void pauseAfterNotice() const;
    uint startEditTime() const;

    // Set by the worker and by a re-init on the GUI thread, which may come
    // while the worker still starts up.
    mutable std::mutex m_shownStartMutex;
    EventPtr m_shownStartEvent;
    // Values of the loop (worker's thread only).
    int m_previousNumber = 0;
    int m_lastRunSeen = 1;
    // The run the number edit shows.
    int m_shownRun = 1;
    EventPtr m_impulse;
    EventPtr m_storedStart;
    // The start whose edit window just ended standing: finding the next
    // number then takes its row out of the next-starting list instead of
    // loading the whole list again.
    EventPtr m_startTaken;
    boost::optional<uint> m_startEditTimeout;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
