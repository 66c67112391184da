#pragma once
// The dual-timer worker: the live state of up to four tracks in two couples
// (couple A tracks 1 and 2, couple B tracks 3 and 4; the first track of a
// couple is its red track, the second its blue one), the loop that takes the
// program queue's messages and the display values of the program page.
//
// Life: made paused on the GUI thread by the program's first init
// (Utils::createWorker, thread "DualTimerThread"); process runs the loop on
// that thread until quit. The program resumes it at the end of every init,
// pauses it when the page is left and stops it with quit, resume and
// Utils::stopThread.
//
// Thread rules:
// - process, the loop and the slots the page's signals reach run on the
//   worker's thread; the page's slots run only between two passes.
// - quitHandler and eventReceived run on the emitting thread (direct
//   connections): they set flags, wake the gate and post. quitHandler also
//   ends a key entry and quits the worker's thread, which ends a box the
//   worker waits on.
// - Immutable after construction: the race, models and outputs, the fields.
// - Atomic, read from any thread: the bibs, statuses, started flags, the
//   couples' words, isDragging and the pause and quit state.
// - Under eventMutex (recursive), from any thread: the tracks' start and
//   last events, base times, rank offsets, passages, the couples'
//   maximum-gap words and the time and gap texts. The program's
//   running-time pass holds it for a whole pass, and takes the lanes' hold
//   timers (their own mutexes) inside it: take them in that order.
// - The display operations emit from their caller's thread; the program
//   relays the time and gap signals queued.

#include "entities/dtenum.h"
#include "entities/dualtimeritem.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/dualtimer/trackpassage.h"
#include "programs/dualtimer/twolaneworker.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <memory>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DualTimerItemsListModelEx;
class PrgDualTimer;

struct Result;

class DualTimerThread : public TwoLaneWorker
{
    Q_OBJECT
public:
    static constexpr int TRACKS = 4;
    // A passage the program returns to a buffer for the track in its Aux.
    static constexpr qint64 REQUEUED_FLAG = 0x2000000;

    DualTimerThread(PrgDualTimer *program, QObject *viewItem, QObject *parent = nullptr);
    ~DualTimerThread() override;

    // --- pause and quit (any thread)
    void pauseWorker();
    void resumeWorker();
    bool isPaused() const { return m_gate.isSuspended(); }
    bool isWaitingResume() const { return m_isWaitingResume; }

    // --- the display values of the page (the caller's thread)
    // Track 1 to 4. The bib's text; empty for none, 0 or 64999.
    void showBibNumber(int track, const boost::optional<int> &bib);
    // The running or final time, kept as the track's time text.
    void showTime(int track, const boost::optional<qint64> &ticks,
                  const boost::optional<int> &precision = boost::none);
    // The gap, only while the program shows gaps in the current run; a gap
    // shown empties the partner's.
    void showGap(int track, const boost::optional<qint64> &ticks,
                 const boost::optional<int> &precision = boost::none);
    // The lap: the channel as text, lapToBeStop for the stop, empty for none or 0.
    void showLap(int track, const boost::optional<qint64> &logicalChannel);
    // The lap of event; empty for none or a disqualified one.
    void showLapOfEvent(int track, const Entities::EntityPtr<Entities::Event> &event);
    void showRun(const boost::optional<int> &run);
    // Each couple's start difference from the tracks' base times.
    void showGapsFromBaseTimes();
    // Stores "CurrentBibNumber1" .. "4", "lastBibNumber" and "CurrentRun".
    void saveBibNumbers();
    // Restores the bibs, lastBibNumber and the race's run of a recalled race.
    void loadCurrentValues();

    // --- what the program reads (any thread)
    // The bib of track 1 to 4 as text; empty for none.
    QString getBibNumber1() const { return bibText(0); }
    QString getBibNumber2() const { return bibText(1); }
    QString getBibNumber3() const { return bibText(2); }
    QString getBibNumber4() const { return bibText(3); }
    // Track index 0 to 3; none (null) for any other.
    boost::optional<int> trackBibOf(int index) const;
    Entities::EntityPtr<Entities::Event> trackLastEventOf(int index) const;
    Entities::EntityPtr<Entities::Event> trackStartEventOf(int index) const;
    qint64 trackBaseTimeOf(int index) const;
    boost::optional<TrackPassage> trackPassageOf(int index) const;
    QString timeTextOf(int index) const;
    QString gapTextOf(int index) const;
    // Clears the hold flag of the passage of track index 0 to 3.
    void releasePassageHold(int index);
    // Couple 0 (A) or 1 (B): 0, or the track bit of the track whose arrival
    // the maximum-gap rule replaced.
    int maxGapTrackOf(int couple) const;
    void setMaxGapTrack(int couple, int trackBit);
    // The couple's word becomes 0 unless it holds trackBit.
    void clearMaxGapTrackUnless(int couple, int trackBit);
    // A new run: couple A takes challenge, couple B the next one; no track
    // has a bib, nor has the last bib.
    void resetForRun(int challenge);
    // Sets a track's events, base time (both copies) and passage at once,
    // as a reload does.
    void setTrackState(int index, const Entities::EntityPtr<Entities::Event> &start,
                       const Entities::EntityPtr<Entities::Event> &last, qint64 baseTime,
                       const boost::optional<TrackPassage> &passage);

    // The speed lines of a run result or lap (the worker's thread, or a
    // caller that owns the printer meanwhile).
    void printSpeedLines(const Result &result);

    // Guards the tracks' events, base times, passages and texts.
    mutable QRecursiveMutex eventMutex;

    std::array<std::atomic<int>, TRACKS> trackBib{{{NO_BIB}, {NO_BIB}, {NO_BIB}, {NO_BIB}}};
    std::atomic<int> lastBibNumber{NO_BIB};
    std::array<std::atomic<int>, TRACKS> trackStatus{};
    std::array<std::atomic<bool>, TRACKS> trackStarted{};
    std::atomic<int> challengeA{0};
    std::atomic<int> challengeB{0};
    std::atomic<int> winnerA{0};
    std::atomic<int> winnerB{0};
    std::atomic<int> coupleDisplayMode{0};
    std::atomic<int> outFlagsA{0};
    std::atomic<int> outFlagsB{0};
    std::atomic<int> isDeletedA{0};
    std::atomic<int> isDeletedB{0};
    std::atomic<bool> isDragging{false};

signals:
    void bibNumber1Changed(QString text);
    void bibNumber2Changed(QString text);
    void bibNumber3Changed(QString text);
    void bibNumber4Changed(QString text);
    void runChanged(QString run, QString phase);
    void time1Changed(QString text);
    void time2Changed(QString text);
    void time3Changed(QString text);
    void time4Changed(QString text);
    void lap1Changed(QString text);
    void lap2Changed(QString text);
    void lap3Changed(QString text);
    void lap4Changed(QString text);
    void gap1Changed(QString text);
    void gap2Changed(QString text);
    void gap3Changed(QString text);
    void gap4Changed(QString text);
    void lapNumberChanged(QString lapNumber, QString totalLap);
    void statusChanged(Wenlo::Vek3::UI::DTEnum::Status status);
    void status1Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void status2Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void status3Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void status4Changed(Wenlo::Vek3::UI::DTEnum::Status status);
    void setFocusOnRun();
    void resetFocusOnRun();
    void setFocusOnBibNumber1();
    void resetFocusOnBibNumber1();
    void setFocusOnBibNumber2();
    void resetFocusOnBibNumber2();
    void setFocusOnBibNumber3();
    void resetFocusOnBibNumber3();
    void setFocusOnBibNumber4();
    void resetFocusOnBibNumber4();
    void uiStatusChanged(Wenlo::Vek3::UI::DTEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void isDeletedAChanged();
    void isDeletedBChanged();
    void runCleared();

public slots:
    void process();
    void onKeyPressed(int key, int modifiers);
    // The end of a drag asks for the impulses that waited through it.
    void onIsDraggingChanged(bool isDragging);
    // --- the operator's run commands (dualtimerruns.cpp, dualtimerremoval.cpp)
    void onChangeForerunnerMode();
    void onClearRun();
    void onConfirmRun();
    // itemIndex: track index 0 to 3.
    void onDeleteItem(int itemIndex);
    void onDnfItem(int itemIndex);
    // --- taking back and adding passages (dualtimerannul.cpp)
    // Both lists hold DualTimerItemsListModelEx pointers of the program.
    void onDualTimerItemMoved(int itemIndex, QVariant origList, QVariant destList);
    void onAddLap(int itemIndex);
    // The track's last passage annulled and its icon one segment back.
    void onRemoveLap(int itemIndex);

public:
    // --- closing a run and opening the next (dualtimerraceresult.cpp;
    // the worker's thread, or the GUI thread through the bib entry)
    void raceResultA() { raceResult(0); }
    void raceResultB() { raceResult(1); }
    // The last bib of the couples is in: a new pair, the carried result.
    void chronometerReady();
    // Rebuilds every track's values from the stored events of the run.
    void reloadTracks(bool afterClear);
    // The skipped starts the loop kept (trackBits: QPISTA_R, QPISTA_B or
    // both): the operator deletes them or has them taken again.
    void checkAcquiredEvents(qint64 trackBits);
    // --- the bib typed for a track (dualtimerbibentry.cpp; the GUI thread)
    // Text empty: no bib; else 1 to 59999. True when the entry was taken.
    bool setBibNumber1(const QString &text);
    bool setBibNumber2(const QString &text);
    bool setBibNumber3(const QString &text);
    bool setBibNumber4(const QString &text);
    // The STOP, last lap or START of track index 0 to 3 annulled, by the
    // track's status; false when nothing was.
    bool annulTrackEvent(int track);
    // A passage for the icon of the track, at the front of its raw-event
    // buffer (now, rounded, unless ticks); nothing for an icon on no list.
    void addItemPassage(int itemIndex, bool isRequeued, const boost::optional<qint64> &ticks = boost::none);
    // The list's arrivals take their events' times in ascending order, the
    // first icon the earliest; nothing changes when one has no timed event.
    void substituteTrackEvents(DualTimerItemsListModelEx *list);
    // Takes the athlete of track index 0 to 3 out of the run.
    void deleteTrackItem(int track) { takeOutTrack(track, false); }
    void setTrackItemNotArrived(int track) { takeOutTrack(track, true); }

private:
    using EventPtr = Entities::EntityPtr<Entities::Event>;
    using ItemPtr = Entities::EntityPtr<Entities::DualTimerItem>;

    void connectViewSignals(PrgDualTimer *program, QObject *viewItem);
    // The view's signal (by signature) to a slot of this worker, when the
    // view has it.
    void connectView(const char *signal, const char *slot);
    void crnDualTimer();
    void loopEntry();
    // One pass of the loop; false: the loop goes to its next pass at once.
    void runPass();
    // --- taking the impulses (dualtimerintake.cpp)
    // The earliest impulse of the start, stop and lap buffers becomes the
    // current event with its kind (DualEventKind).
    void takeDualEvent();
    // The passage's track from the icons; false when none takes it.
    bool assignPassage();
    // A passage before the race's last lap becomes a lap; false when the
    // lap number cannot be used.
    bool countLap();
    void dispatchEvent();
    // A passage its track cannot take waits in the locked Stop buffer,
    // unconfirmed, with its track, bib and lap, for the operator.
    void handOnPassage();
    // --- arrivals and laps (dualtimerarrival.cpp, dualtimerlaps.cpp)
    void handleArrival();
    void handleLap();
    // The passage's track from its Aux; -1 when it names none.
    int passageTrack() const;
    // A half turn of the track on the down or up line moves its icon past
    // the line and stores nothing; false when the passage is no half turn.
    bool takeHalfTurn(int index, bool down);
    // The track's icon from the line's before list to its after list.
    void moveIconPastLine(int index, bool down, bool arrived);
    // The couple's display holds end now; the running-time pass releases them.
    void endCoupleHolds(int couple);
    // --- run results (dualtimerrunresult.cpp); result: the arrival's
    // record, winner: the couple's result flags.
    void runResult1(Result &result, std::atomic<int> &winner) { runResult(0, result, winner); }
    void runResult2(Result &result, std::atomic<int> &winner) { runResult(1, result, winner); }
    void runResult3(Result &result, std::atomic<int> &winner) { runResult(2, result, winner); }
    void runResult4(Result &result, std::atomic<int> &winner) { runResult(3, result, winner); }
    void runResult(int index, Result &result, std::atomic<int> &winner);
    // The maximum-gap rule for an arrival d ticks behind its stopped
    // partner's; true when an arrival was replaced and the result ends.
    bool applyMaxGap(int index, const Result &result, std::atomic<int> &winner, qint64 d);
    void printRunResultBlock(int index, bool gapShown, std::atomic<int> &winner);
    void sendRunResultToBoards(int index, bool gapShown, qint64 gap);
    // An arrival for the track at ticks, into the raw-event buffer of the
    // line its icon is on.
    void returnArrival(int index, qint64 ticks);
    // A passage the worker makes itself into buffer: nothing else tells the
    // loop of it, so a take is asked for at once.
    void pushOwnPassage(int buffer, EventPtr event);
    // The stored event annulled, sent with 'a' and printed.
    void annulStored(EventPtr event);
    // A board command that ends with the statuses and bibs of the couple's
    // two tracks (couple A unless given).
    void sendCoupleCommand(int group, int code, const boost::optional<uint> &bib, int run, int logicalChannel,
                           int displayMode, const boost::optional<uint> &stopPause = boost::none,
                           const boost::optional<uint> &lapPause = boost::none, int couple = 0);
    // Track 1 to 4's absolute time of its last passage, and the gap of
    // track index to its partner (positive: index trails).
    qint64 absoluteTime(int index) const;
    qint64 gapToPartner(int index) const;
    // The translated printf format of source, checked against it.
    static QByteArray textFormat(const char *source, const char *disambiguation = nullptr);
    QByteArray colourText(int index) const;
    uint runningFormat() const;
    // The current event stored for bib (skip: as a skipped impulse); the
    // impulse then takes a new id, so that a second store of it is a row of
    // its own. A refused store leaves it unconfirmed, to be replayed.
    EventPtr storeImpulse(int bib, qint64 flags);
    EventPtr skipImpulse(qint64 flags);
    // An impulse the loop cannot use is kept as a skipped event; the pass
    // confirms nothing more.
    void dropAsSkipped();
    int currentRun() const;
    // The program's list of a DTEnum::ListType; null without a program.
    DualTimerItemsListModelEx *itemList(int listType) const;
    // Track index's icon from one list to another in one call on the lists'
    // thread, so that the view never finds it on no list.
    void moveIcon(int index, int fromList, int toList, bool arrived, int timerValue);
    // --- the start (dualtimerstart.cpp)
    void startImpulse();
    // The red or blue side: the first item of its BEFORE list; true when
    // the side handled the impulse (started or skipped).
    bool startRedSide();
    void startBlueSide();
    bool isReady(int index) const;
    // Track index's partner has no bib and is being typed.
    bool isPartnerBeingTyped(int index) const;
    void startTrack(int index, const ItemPtr &item);
    void sendStartToBoard(int index);
    void lockLineAfterStart();
    void emitStatus(int index);
    // --- runs (dualtimerruns.cpp)
    void resetRun(bool fromLoop, bool resetTexts);
    // Places the track's icon from the program's GUI thread.
    void requestIconsOnTrack(int index, bool inFront);
    // Lets a running-time pass under way end before the run state changes.
    void waitForRunningTimePass();
    // The bib every track takes when the run ends: none.
    void clearBibs();
    // lastBibNumber from the last track with a bib (tracks 3 and 4 only in
    // the quad configuration).
    void keepLastBib();
    void raceResult(int couple);
    void takeOutTrack(int track, bool notArrived);
    // Track index's STOP of a track taken out.
    EventPtr storeTakenOutStop(int index, qint64 flags);
    void rankTakenOutStop(int index, const EventPtr &stop);

    // --- annulments (dualtimerannul.cpp)
    DualTimerItemsListModelEx *listOf(const QVariant &value) const;
    // The DTEnum::ListType of one of the program's lists; -1 for another.
    int listTypeOf(const DualTimerItemsListModelEx *list) const;
    // The track's last event and passage from its last valid lap, or none.
    void stepBackToLastLap(int index);
    // --- the bib entry (dualtimerbibentry.cpp)
    // 0 for an empty text; none for a text that is no bib.
    static boost::optional<int> parseBib(const QString &text);
    bool setBibNumber(int index, const QString &text);
    bool substituteBib(int index, int bib);
    bool prepareBib(int index, int bib);
    void prepareBaseTime(int index, int bib, int run);
    void markBibFieldError(int index);
    void emitFocusOnBib(int index);

    QString bibText(int index) const;
    uint timeFormat(const boost::optional<int> &precision, uint flags) const;
    void emitTime(int track, const QString &text);
    void emitGap(int track, const QString &text);

    QPointer<QObject> m_viewItem;
    std::array<QPointer<QQuickItem>, TRACKS> m_bibFields;
    QPointer<QObject> m_runField;
    std::atomic<bool> m_isWaitingResume{false};
    PrgDualTimer *m_program = nullptr;

    // Under eventMutex.
    std::array<QString, TRACKS> m_timeTexts;
    std::array<QString, TRACKS> m_gapTexts;
    std::array<Entities::EntityPtr<Entities::Event>, TRACKS> m_trackStartEvent;
    std::array<Entities::EntityPtr<Entities::Event>, TRACKS> m_trackLastEvent;
    std::array<qint64, TRACKS> m_trackBaseTime{};
    std::array<qint64, TRACKS> m_trackRankOffset{};
    std::array<boost::optional<TrackPassage>, TRACKS> m_trackPassage;
    std::array<int, 2> m_maxGapTrack{};

    // The worker's thread only: the event taken in this pass and its kind.
    Entities::EntityPtr<Entities::Event> m_currentEvent;
    boost::optional<int> m_eventKind;
    ItemPtr m_currentItem;
    // A lap's channel before it was counted.
    qint64 m_lineChannel = 0;
    // The current passage was returned to its buffer for a given track.
    bool m_isRequeued = false;
    // A store of the current event was refused: it stays in the journal.
    bool m_storeRefused = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
