#pragma once
// The worker of the finish line of the single-start program (queue 2, raw
// buffer 1, thread "StopThread"): stores every finish input for the athlete
// expected at the finish, lets the operator confirm or change its bib, shows
// net time and rank on the page and the boards, prints and sends it, and
// moves on to the next athlete expected.
//
// stopthread.cpp: the object, its saved values and the loop's codes and
// steps 4 and 5; stopdisplay.cpp: what a finish and the stop bib show on
// the page and the boards; stopacceptance.cpp: a finish input (code 11), its
// acceptance (step 2) and the next-run rule (what the finish and lap lines
// do alike with a passage is PassageLine's);
// stopentry.cpp: the operator's entries without a pending finish (step 1),
// the did-not-finish declaration, the arrows, the next-to selection and the
// focus requests.
//
// Thread rules: as SingleStartWorker. The loop and its queued slots run on
// the worker's thread; declareDNF, the arrows and skipEvent may also be
// called on the GUI thread; showFinish also on the intake's thread after a
// finish it stored by itself. stopNumber, stopRun and storedByIntake are read
// and set from any thread; currentStart is guarded by startMutex.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/singlestart/passageline.h"

#include <QMutex>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingsListModelEx;
class RunningDisplayboard;
struct Result;

class StopThread : public PassageLine
{
    Q_OBJECT
public:
    // Finds the stop fields of form and hooks up; a recalled race restores
    // the saved values.
    explicit StopThread(PrgSingleStart *program = nullptr, QObject *form = nullptr, QObject *parent = nullptr);

    // Shows a stored finish: its bib, run, net time, rank and, with
    // lastShown, its board sequence unless lastShown already holds that
    // finish. False for no finish, a start, or a finish without run while
    // the race has a current run. result receives the finish's times.
    bool showFinish(const EventPtr &finish, Result &result, EventPtr *lastShown = nullptr);

    // Shows the current values again, then asks the loop to refresh (code 5).
    void reinit();
    // "StopNumber", "StopGroupNumber", "CurrentStopRun".
    void saveCurrentValues();
    void restoreValues();
    void refocus();
    // The time or status text of the finish shown.
    void showStatusText(bool forceTime);

    // The bib at the finish (0: none) and its run.
    std::atomic<int> stopNumber{0};
    std::atomic<int> stopRun{1};
    // Set by the intake once it stored a finish for stopNumber by itself;
    // cleared when another bib is shown.
    std::atomic<bool> storedByIntake{false};
    // The start group shown in place of a bib in group mode (0: none).
    std::atomic<int> stopGroupNumber{0};
    // Guards currentStart and the program's athlete on course, which the
    // running stop time reads.
    QMutex startMutex;

signals:
    void stopRunChanged(QString text);
    void stopNumberChanged(QString text);
    void stopTimeChanged(QString textTime, QString textDate);
    void stopRankChanged(QString text);
    void stopGroupLabelVisibleChanged(bool value);
    void noTotalVisibleChanged(bool value);
    void runningListChanged(QString text);
    void forceFocusTxtStopNumber();
    void forceFocusTxtStopRun();
    void forceFocusTxtStopTime();

public slots:
    void onStopNumberCheckFocus();
    void onStopTimeCheckFocus();
    void onStopRunCheckFocus();
    void onArrUp();
    void onArrDown();
    // Ends a waiting entry as F15 (a skip), or skips the finish that waits
    // for the start line.
    void skipEvent();
    // The stop bib did not finish (nothing when it has a finish), declared
    // by the worker once at rest.
    void declareDNF();
    void onNextItemSelected(int bibNumber, int run, int logicalChannel);

protected:
    void focusEditedField() override { refocus(); }
    void activateEdit() override;
    void startUp() override;
    void beforePass() override;
    void runStep(int step) override;
    void handleMessage(const QueueMessage &message) override;
    void beforeQuitWake() override;
    void passFailed(const QString &what) override;
    void clearPassageRank() override;
    void showTimeToEdit(const EventPtr &finish) override { setShownEvent(finish, true); }

private:
    // declareDNF on the worker's thread, for the bib the line shows;
    // pressedOn: the bib shown when the key came (0: none read).
    void declareShownDNF(int pressedOn);
    // On the emitting thread of every timing input.
    void endBibEntryForFinish();

    // --- codes and steps 4, 5 (stopthread.cpp)
    void takeNewBib(const QueueMessage &message);
    void takeChangedFinish(const QueueMessage &message);
    void refreshSelected(bool newBib);
    void followRunningTime();
    void searchNext();
    void refreshStop();

    // --- display (stopdisplay.cpp)
    void showBib(int bib, int run, bool sendToSerial, bool showWithoutTime);
    // A start group in place of a bib (group mode): its running time from
    // the group's start, or the group without time before it started.
    void showGroup(int group, int run, bool showWithoutTime);
    // What showBib keeps of the stop bib for an input that is stored for it
    // at once: no look-up, no running time.
    void keepBibForInput();
    void showNextExpected(bool down);
    // Up (nextGroupNumber) or Down (previousGroupNumber) to the next start
    // group that has not finished.
    void stepGroup(bool down);
    void clearStop();
    void showClearedBib(int bib);
    void stopShownFinish();
    void setShownEvent(const EventPtr &event, bool forceTime);
    bool showStopTime(const Result &result);
    void emitStopTime(const boost::optional<qint64> &ticks);
    // Every other rank text of the stop area goes here: it drops an owed rank.
    void showRankText(const QString &text);
    // The open race's real-time ranking; null without one.
    RankingsListModelEx *rankings() const;
    void putFinishSequence(const EventPtr &finish, int mode, bool replay);
    void setCurrentStart(const EventPtr &start, const boost::optional<qint64> &base);
    void stopBoardRunningTime();
    // The open race's boards; null without.
    RunningDisplayboard *boards() const;
    bool boardsShowOther(int bib) const;
    // Group 0 of the boards shows a finish of run.
    bool boardsShowFinishOf(int run) const;
    void putBoard(int command, const boost::optional<int> &bib, int run, int mode) const;
    int lastBoardRun() const;

    // --- a finish input and its acceptance (stopacceptance.cpp)
    void takeFinishInput();
    // The time after which an input of the second radio bank is too young at
    // now; none when such inputs are never held.
    boost::optional<qint64> radioBYoungAfter(qint64 now) const;
    void offerAgainWhenDue(const EventPtr &held, qint64 now);
    // Gives the owed announcements back once the monotonic clock reaches
    // due, looking at it again at least every slice from waitMs on.
    void offerAt(qint64 due, int waitMs);
    void acceptStep();
    EventPtr acceptFinish(EventPtr finish, Result &result, const boost::optional<uint> &timeOut);
    bool changeBib(EventPtr &finish, int bib);
    EventPtr acceptBib(EventPtr finish, Result &result);
    void applyNextRunRule(const EventPtr &finish, Result &result);
    void moveToNeighbour(EventPtr &finish, bool backward);
    void skipFinish(EventPtr &finish, bool alt);
    EventPtr sameTimeForNext(EventPtr finish, Result &result, int value);
    void editFinishTime(EventPtr &finish, int value);
    void editFinishRun(EventPtr &finish, int value);

    // --- entries without a finish, declarations, arrows (stopentry.cpp)
    void enterBib();
    bool actOnTypedBib(Entry &entry, int runBefore);
    bool askFinishExists(const EventPtr &finish);
    void substitute(int bib, EventPtr finish);
    void replayFinish(const EventPtr &finish);
    void declareTypedDNF(int bib, EventPtr finish, int runBefore);
    void clearFinishFlags(EventPtr finish);
    Entry runEntry(const char *field, int preset, SIEnum::UiStatus status);
    int runOfTypedBib(int bib) const;

    // --- look-ups (stopthread.cpp)
    EventPtr findFinish(int bib, int run, qint64 excluded) const;
    EventPtr findStartOf(int bib, int run) const;
    int nextStopRun(int bib) const;
    void emitStopRun();

    EventPtr m_shownEvent;
    EventPtr m_currentStart;
    boost::optional<qint64> m_baseTime;
    boost::optional<int> m_selectedBib;
    // Values of the loop (worker's thread only).
    EventPtr m_finish;
    EventPtr m_rawInput;
    EventPtr m_lastShown;
    boost::optional<int> m_lastFinishedBib;
    bool m_bibJustSet = false;
    // A later offer of a held radio input is armed; the announcements the
    // holds used up meanwhile.
    bool m_offerArmed = false;
    int m_owedOffers = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
