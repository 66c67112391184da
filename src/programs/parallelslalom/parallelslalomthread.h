#pragma once
// The parallel-slalom worker: the live state of the two tracks (bib, run,
// status, start and last events, carried totals, the pair's flags), the
// loop that takes the program queue's messages, the rebuild of that state
// from the events model (refresh), its clearing (reset), its current values
// as race settings and the display values of the program page.
//
// Life: made held on the GUI thread by the program's first init
// (Utils::createWorker, thread "ParallelSlalomThread"); process runs the
// loop on that thread until quit. The program releases it on every init,
// holds it when the page is left and stops it with quit, release and
// Utils::stopThread.
//
// Thread rules:
// - process, the loop, refresh, reset and the slots the page's signals
//   reach run on the worker's thread; queued calls (the program's run
//   change) run between two passes.
// - quitHandler and eventReceived run on the emitting thread (direct
//   connections): they set flags, wake the gate and post. quitHandler also
//   ends a key entry and quits the worker's thread, which ends a box the
//   worker waits on.
// - Immutable after construction: the race, models and outputs, the fields.
//   readStartLightInputs and isTypingBibNumber2 are set at construction (a
//   test replaces them while the loop waits) and called on the worker's thread.
// - The loop's own: the impulse in hand, the intermediate gap mark and the
//   start light's applied inputs.
// - Atomic, read from any thread: the bibs, runs, statuses, running flags,
//   the challenge number and the pair's flag words.
// - Under eventsMutex (recursive), from any thread: the four event pointers,
//   the four carried totals and the two last laps. Nothing that calls into
//   another thread runs while it is held.
// - The display operations emit from their caller's thread; the program
//   relays the time and gap signals queued.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/psenum.h"
#include "programs/dualtimer/trackpassage.h"
#include "programs/dualtimer/twolaneworker.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QQuickItem;

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct EventInfo;
struct Result;
class Application;
class PrgParallelSlalom;
class Sema;

class ParallelSlalomThread : public TwoLaneWorker
{
    Q_OBJECT
public:
    static constexpr int TRACK_R = 0x20000000;
    static constexpr int TRACK_B = 0x40000000;

    // What a take of the loop found: a start, a stop or an intermediate of a
    // track, or a lamp event of the start light.
    enum TrackEventKind {
        KIND_START = 0,
        KIND_STOP_1 = 1,
        KIND_LAP_1 = 2,
        KIND_START_2 = 3,
        KIND_STOP_2 = 4,
        KIND_LAP_2 = 5,
        KIND_LAMP = 6
    };
    // The start light's two lamp channels (track 1, track 2).
    static constexpr int LAMP_CHANNEL_1 = 65527;
    static constexpr int LAMP_CHANNEL_2 = 65528;
    // The start light's inputs of both lanes: a, b and c of group 1 (track
    // 2), then of group 2 (track 1).
    using StartLightInputs = std::array<bool, 6>;

    // A worker without a program or page (a test's) reads no page and
    // relays nothing.
    explicit ParallelSlalomThread(PrgParallelSlalom *prg = nullptr, QObject *form = nullptr,
                                  QObject *parent = nullptr);
    ~ParallelSlalomThread() override;

    // Every operator text of the worker, in the context "ParallelSlalomThread"
    // (Q_OBJECT's own tr would take the namespaced class name).
    static QString translated(const char *sourceText, const char *disambiguation = nullptr, int n = -1)
    {
        return QCoreApplication::translate("ParallelSlalomThread", sourceText, disambiguation, n);
    }

    // --- hold and quit (any thread)
    // The start hold: the loop stops at its next pass.
    void hold();
    void release();
    bool isHeld() const { return m_gate.isSuspended(); }
    // The loop waits in its hold.
    bool isBlocked() const { return m_isBlocked; }

    // --- the pair (the worker's thread)
    void setStatus(PSEnum::Status status);
    // Rebuilds both tracks from the events model.
    void refresh(bool reenableBoards);
    // Clears the pair; firstCode: boards code 64, else 66; clearTimes: the
    // time and gap texts too.
    void reset(bool firstCode, bool clearTimes);
    // A new current run: the pair's challenge, both runs and no bibs, then
    // the values saved.
    void startRun(int run, int challenge);

    // --- the timing loop (parallelslalomtake.cpp, parallelslalomloop.cpp,
    // parallelslalomintermediates.cpp, parallelslalomdragster.cpp; the
    // worker's thread)
    // The earliest waiting impulse of the Start, Stop and Lap buffers and
    // what it is for the two tracks; the others stay at their fronts. An
    // impulse no track can use is settled here (stored as skipped, set aside
    // in a locked buffer or, inside an intermediate hold, dropped): none then,
    // and code 11 posted while others wait.
    boost::optional<TrackEventKind> takeNextTrackEvent(Entities::EntityPtr<Entities::Event> &event);
    // The stored skipped starts of the tracks of trackBits, put to the
    // operator: annulled, and fed again unless deleted.
    void askDeleteAcquiredEvents(uint trackBits);
    // One pass's watch of the dragster start light while both tracks wait:
    // lamps, lamp events and the armed sequence.
    void watchStartLight();
    // Reads the start light's inputs into the six booleans; the word read.
    // The device has none: 0 and nothing set, unless a test injects inputs.
    std::function<int(StartLightInputs &)> readStartLightInputs;
    // Whether the operator types in track 2's bib field (the page's focus).
    std::function<bool()> isTypingBibNumber2;

    // --- run and race results (parallelslalomresults.cpp; the worker's thread)
    // The run result of a track whose finish the caller stored; winnerFlags
    // receives the run's winner (both bits: the same time).
    void showRunResult1(Result &row, int &winnerFlags) { showRunResult(1, row, winnerFlags); }
    void showRunResult2(Result &row, int &winnerFlags) { showRunResult(2, row, winnerFlags); }
    void printRaceResult(int winnerFlags);
    // Opens a new pair and prints the result of the previous run.
    void chronometerReady();
    // The gap of the carried totals.
    void showTotalGap();
    void printSpeeds(const Result &row);
    // A finish of the track at ticks, made by the max-gap rules: journaled,
    // then queued in tick order among the track's waiting finishes. None is
    // made while a finish of the track earlier than ticks waits (the track
    // arrived before the cap): false then. Any thread; takes no lock.
    bool queueCappedFinish(int track, qint64 ticks);
    // The finish channel of a track: the stop line for track 1, the aux
    // line (lap 2) for track 2; and the raw-event buffer it arrives in.
    static int finishChannelOf(int track);
    static int finishBufferOf(int track);

    // --- the running display's cycle (parallelslalomrunningdisplay.cpp)
    // What one cycle decided that must happen once eventsMutex is released.
    struct RunningCycle
    {
        // 0, or the track whose run the automatic max gap capped at capTicks.
        int cappedTrack = 0;
        qint64 capTicks = 0;
    };
    // Times, gaps, lap-display expiry and the automatic max gap of one
    // cycle at now, under eventsMutex; calls nothing that waits on another
    // thread.
    RunningCycle runningTimeCycle(qint64 now);

    // --- bib entry (parallelslalombibs.cpp; the worker's thread)
    // The bib of a field's text: 0 for an empty text, 1 to 59999; none for
    // anything else.
    static boost::optional<int> bibOfText(const QString &text);
    // Whether the text was taken; the page learns the bib that holds from
    // bibNumber1Changed / bibNumber2Changed either way.
    bool setBibNumber1(const QString &text);
    bool setBibNumber2(const QString &text);

    // --- current values as race settings
    void loadCurrentValues();
    // Stores "CurrentBibNumber1", "CurrentBibNumber2", "LastBibNumber",
    // "CurrentRun", "CurrentRun1" and "CurrentRun2".
    void saveCurrentValues();

    // --- the display values of the page (the caller's thread)
    void showBibNumber1(const boost::optional<int> &bib) { showBibNumber(1, bib); }
    void showBibNumber2(const boost::optional<int> &bib) { showBibNumber(2, bib); }
    void showRun1(const boost::optional<int> &run) { showTrackRun(1, run); }
    void showRun2(const boost::optional<int> &run) { showTrackRun(2, run); }
    void showRun(const boost::optional<int> &run);
    void showTime1(const boost::optional<qint64> &time, const boost::optional<int> &format = boost::none)
    {
        showTime(1, time, format);
    }
    void showTime2(const boost::optional<qint64> &time, const boost::optional<int> &format = boost::none)
    {
        showTime(2, time, format);
    }
    void showGap1(const boost::optional<qint64> &gap, const boost::optional<int> &format = boost::none)
    {
        showGap(1, gap, format);
    }
    void showGap2(const boost::optional<qint64> &gap, const boost::optional<int> &format = boost::none)
    {
        showGap(2, gap, format);
    }
    void clearGap1() { showGap1(boost::none); }
    void clearGap2() { showGap2(boost::none); }
    QString bibNumber1Text() const { return bibText(bibNumber1); }
    QString bibNumber2Text() const { return bibText(bibNumber2); }
    QString timeText(int track) const;
    QString gapText(int track) const;

    // --- what the program reads (any thread)
    Entities::EntityPtr<Entities::Event> startEventOf(int track) const;
    Entities::EntityPtr<Entities::Event> lastEventOf(int track) const;
    qint64 totalOffsetOf(int track) const;
    qint64 previousTotalOf(int track) const;
    boost::optional<TrackPassage> lastLapOf(int track) const;
    // Sets a track's events, carried totals and last lap at once (track 1 or 2).
    void setTrackState(int track, const Entities::EntityPtr<Entities::Event> &start,
                       const Entities::EntityPtr<Entities::Event> &last, qint64 totalOffset, qint64 previousTotal,
                       const boost::optional<TrackPassage> &lastLap);

    std::atomic<int> bibNumber1{NO_BIB};
    std::atomic<int> bibNumber2{NO_BIB};
    std::atomic<int> lastBibNumber{NO_BIB};
    std::atomic<int> run1{1};
    std::atomic<int> run2{1};
    // PSEnum::Status; the intake reads them too.
    std::atomic<int> status1{PSEnum::RESET_STATE};
    std::atomic<int> status2{PSEnum::RESET_STATE};
    std::atomic<bool> isTimeRunning1{false};
    std::atomic<bool> isTimeRunning2{false};
    std::atomic<int> challengeNumber{0};
    std::atomic<int> runWinnerFlags{0};
    std::atomic<int> effectiveDisplayMode{0};
    std::atomic<int> disqualifiedFlags{0};
    std::atomic<int> outFlags{0};
    std::atomic<int> maxGapOverflowFlags{0};
    // The dragster start-light input state (the worker's thread).
    int dragsterInput = 0;
    int dragsterAppliedInput = 0;
    boost::optional<qint64> stagedSince;

signals:
    void bibNumber1Changed(QString text);
    void bibNumber2Changed(QString text);
    void runChanged(QString run, QString phase);
    void time1Changed(QString text);
    void time2Changed(QString text);
    void run1Changed(QString text);
    void run2Changed(QString text);
    void gap1Changed(QString text);
    void gap2Changed(QString text);
    void lapNumberChanged(QString lapNumber, QString totalLap);
    void statusChanged(Wenlo::Vek3::UI::PSEnum::Status status);
    void status1Changed(Wenlo::Vek3::UI::PSEnum::Status status);
    void status2Changed(Wenlo::Vek3::UI::PSEnum::Status status);
    void setFocusOnRun();
    void resetFocusOnRun();
    void setFocusOnBibNumber1();
    void resetFocusOnBibNumber1();
    void setFocusOnBibNumber2();
    void resetFocusOnBibNumber2();
    void uiStatusChanged(Wenlo::Vek3::UI::PSEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void isDeletedChanged();
    void semaRadioButtonChanged(int index, bool on);

public slots:
    void process();
    void onKeyPressed(int key, int modifiers);

private:
    // What refresh reads of one track before it takes eventsMutex.
    struct TrackRead;
    void connectSignals(PrgParallelSlalom *prg, QObject *form);
    void crnParallelSlalom();
    void loopEntry();
    // One pass of the loop.
    void runPass();
    // What became of the impulse the last pass took.
    enum class Taken { None, Open, Settled, HandedOn };
    // Confirms the last pass's impulse, or tells the operator it stays in
    // the journal when its pass did not settle it.
    void settleTaken();
    void takeAndHandle();
    // The multi-pass rule: a stop before the race's lap to be stop becomes
    // an intermediate. False when the impulse was settled instead.
    bool applyMultiPass(TrackEventKind &kind);
    void handleStart();
    void handleStartOfTrack2();
    void handleStop(int track);
    void handleStopWithoutStartImpulse(int track);
    void handleIntermediate(int track);
    // The track's skipped starts since its start are annulled after a
    // passage of a multi-pass race; one close to the passage is printed as a
    // false start.
    void annulFalseStarts(int track, const Entities::EntityPtr<Entities::Event> &passage);
    void handleLamp();
    void lockLineAfter(int channelIfLeftBlue, int channelOtherwise);
    // The start light's check of a start impulse or lamp event: 1 when the
    // light dealt with it itself.
    int printStartCheck(const Entities::EntityPtr<Entities::Event> &event, int bib, int run,
                        const Entities::EntityPtr<Entities::Event> &start, boost::optional<qint64> &reactionA,
                        boost::optional<qint64> &reactionB);
    // --- storing (the current impulse)
    // The impulse stored for the track with the flags (Aux = the pair's
    // challenge); null when the store refused it (the impulse stays open).
    Entities::EntityPtr<Entities::Event> storeForTrack(int track, qint64 flags);
    // The impulse stored as skipped with the track's run; settles it.
    void skipForTrack(int track, qint64 flags);
    // A stop of a track that has stopped: a skipped stop, sent 'S'.
    void storeExtraStop(int track, const Entities::EntityPtr<Entities::Event> &event);
    // The impulse set aside in a locked buffer for the operator.
    void handOn(int buffer);
    void dropTaken();
    void announce(const Entities::EntityPtr<Entities::Event> &event);
    void startTrack(int track, const Entities::EntityPtr<Entities::Event> &start, bool announceIt);
    void putRunningTime(int track);
    void enableRunningTime();
    void setStartEvent(int track, const Entities::EntityPtr<Entities::Event> &start);
    Application *application() const;
    void armTimer(int index, unsigned ticks);
    bool isTimerCounting(int index) const;
    TrackRead readTrack(int track);
    void refreshTrackDisplay(int track, const TrackRead &read);
    void showTrackResult(int track);
    void emitStatus(int track);
    void showBibNumber(int track, const boost::optional<int> &bib);
    void showTrackRun(int track, const boost::optional<int> &run);
    void showTime(int track, const boost::optional<qint64> &time, const boost::optional<int> &format);
    void showGap(int track, const boost::optional<qint64> &gap, const boost::optional<int> &format);
    QString bibText(int bib) const;
    uint formatOf(const boost::optional<int> &format, uint flags) const;
    qint64 rounded(qint64 ticks) const;
    void stopRunningTimes();
    // The open race's running-time flag of the track (flag 0 for track 1,
    // 1 for track 2): the page's display and the boards of the track's group
    // read it.
    void setRunningTimeBytes(int track, bool on);
    int currentRun() const;
    void showRunResult(int track, Result &row, int &winnerFlags);
    // The max-gap rule of a run result; d = X's run time minus Y's.
    void applyMaxGap(int track, const Result &row, qint64 d);
    // Annuls the bib's valid finish of the run; the finish, null without one.
    Entities::EntityPtr<Entities::Event> annulFinish(int bib, int run);
    void showRunBoards(int track, bool showGap, qint64 gap, int &winnerFlags);
    void putResultCommand(int group, int code, int track, uint divisor);
    void putTrackCommand(int group, int code, int track);
    // Prints a one-argument format translated in the worker's context.
    // prefix and suffix are joined to the format as they are (no conversions).
    void printFormat(uint mode, const char *source, const char *disambiguation, const QByteArray &argument,
                     const char *prefix = "", const char *suffix = "");
    void printTrackGap(const char *source, const char *disambiguation, int colourTrack, qint64 gap);
    void printWinner(int winnerFlags, bool lineEnd);
    void printDisqualifiedWinner(uint mode);
    QByteArray colourOf(int track) const;
    bool setBibNumber(int track, const QString &text, const char *function);
    bool hasRunEvent(int bib, int run, qint64 excluded) const;
    void swapEvents(uint bib1, uint runOf1, uint bib2, uint runOf2);
    // During a heat / before it.
    bool changeBib(int track, int bib);
    bool enterBib(int track, int bib);
    bool keepUsedNumber(int bib, int run);
    // --- the operator's keys (parallelslalomcommands.cpp; the worker's thread)
    bool askOperator(const QString &question);
    void trackKey(int track, bool alt);
    // Now, rounded as the events the keys make.
    qint64 keyTime() const;
    void sendOut(const Entities::EntityPtr<Entities::Event> &event, char reason);
    void sendAndPrint(const Entities::EntityPtr<Entities::Event> &event, char reason);
    void printBibLine(const char *source, int bib);
    void printPenaltyHeading(int track);
    void printKeyTime(qint64 time, char sign);
    void putBoard(int group, int code, int track, int channel, int displayMode, bool withTrack);
    void putTrackBoard(int code, int track, int channel);
    void putFixedBoard(int group, int code);
    void clearBoardGroup(int group);
    void purgeRanking(int track);
    void closeTrackDown(int track);
    void showRankingLine(int track, const Entities::EntityPtr<Entities::Event> &stop);
    // The heat ends: the next pair is typed.
    void closeHeat();
    // A new event of the track's bib and run at ticks (Aux = the challenge).
    Entities::EntityPtr<Entities::Event> storeKeyEvent(int track, qint64 ticks, int channel, qint64 flags);
    // The track goes out of the heat; the heat ends when the other was out.
    void markOut(int track, qint64 flag, char letter, const char *line, bool storesStop);
    // The valid events of the track's bib and run.
    EventInfo runOf(int track) const;
    void moveStart(int track, qint64 by);
    void putRunningTimeAfterPenalty(int track);
    void rebuildLastLap(int track);
    void annulStartOf(int track);
    void clearHeatWithoutStart(int track);
    void rebuildCommonStart(int track);
    // The track's next stop waiting in its buffer (taken), or null; the
    // other lines' impulses taken before it, in their order, into setAside.
    Entities::EntityPtr<Entities::Event> takeWaitingStop(int track,
                                                         QList<Entities::EntityPtr<Entities::Event>> &setAside);
    void deleteRunning(int track);
    void deleteArrived(int track);
    void setNotArrived(int track);
    void setPenaltyMaxGap(int track);
    void annulStop(int track);
    void toggleForerunner();
    void annulLapOrStart(int track);
    void annulLap(int track);
    void annulStart(int track);
    void applyMaxGapCommand();
    void annulRunTimes();
    void setFalseStartPenalty(int track);
    void confirmResult();
    void trackDisplayCycle(int track, qint64 now, const std::array<qint64, 2> &runTime,
                           const std::array<qint64, 2> &shownTime, const std::array<bool, 2> &lapEnded,
                           RunningCycle &cycle);

    QPointer<QObject> m_form;
    QPointer<QQuickItem> m_txtBibNumber1;
    QPointer<QQuickItem> m_txtBibNumber2;
    QPointer<QObject> m_txtRun;
    QPointer<QObject> m_txtRun1;
    QPointer<QObject> m_txtRun2;
    Sema *m_sema = nullptr;
    PrgParallelSlalom *m_prg = nullptr;
    std::atomic<bool> m_isBlocked{false};

    // Guards the event pointers, the carried totals, the last laps and the
    // shown time and gap texts.
    mutable QRecursiveMutex eventsMutex;
    std::array<QString, 2> m_timeText;
    std::array<QString, 2> m_gapText;
    std::array<Entities::EntityPtr<Entities::Event>, 2> m_startEvent;
    std::array<Entities::EntityPtr<Entities::Event>, 2> m_lastEvent;
    std::array<qint64, 2> m_totalOffset{};
    std::array<qint64, 2> m_previousTotal{};
    std::array<boost::optional<TrackPassage>, 2> m_lastLap;

    // The loop's impulse in hand (the worker's thread).
    Entities::EntityPtr<Entities::Event> m_taken;
    Taken m_takenState = Taken::None;
    // Whether the gap at an intermediate is shown (the first track there
    // held its mark).
    bool m_gapShown = false;
    StartLightInputs m_appliedInputs{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
