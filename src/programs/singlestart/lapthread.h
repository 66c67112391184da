#pragma once
// The worker of the intermediate (lap) lines of the single-start program
// (queue 1, raw buffer 2, thread "LapThread"): numbers every lap passage,
// stores it for its athlete, shows bib, lap, run, lap time and rank in the
// page's lap fields and on the boards, lets the operator confirm or correct
// it, and turns an athlete's last lap into the finish. The intake reads the
// bib the operator typed (typedNumber) and marks it used
// (isTypedNumberUsed).
//
// lapthread.cpp: the object, its saved values, the codes of queue 1, steps 4
// and 5, the display helpers and the slots; lapimpulse.cpp: a lap input
// (code 11), steps 10 and 11, the confirmation and the finish rule;
// lapentry.cpp: the bib entry without an input (step 1), the question for a
// lap that exists and the declarations. What the lap and finish lines do
// alike with a passage is PassageLine's.
//
// Thread rules: as SingleStartWorker. The loop runs on the worker's thread;
// the slots, reinit, saveValues and refocus on the caller's thread. The
// selection (typedNumber, lapNumber, run) and the flags may be read and set
// from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/singlestart/passageline.h"

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct Result;

class LapThread : public PassageLine
{
    Q_OBJECT
public:
    // Finds the lap fields of form and hooks up; a recalled race restores the
    // saved values.
    explicit LapThread(PrgSingleStart *program = nullptr, QObject *form = nullptr, QObject *parent = nullptr);

    // The loop holds before its next step.
    void pause() { suspend(); }
    // Shows the bib again with lap 1, the race's current run, no time and no
    // rank, then asks the loop to refresh (code 5).
    void reinit();
    // "LapBibNumber", "LapNumber".
    void saveValues();
    void restoreValues();
    void refocus();
    // The program's lap mode is manual.
    bool isLapModeManual() const;

    // The bib shown at the lap line (0: none), its lap and run.
    std::atomic<int> typedNumber{0};
    std::atomic<int> lapNumber{1};
    std::atomic<int> run{1};
    // Set by the intake once it used typedNumber.
    std::atomic<bool> isTypedNumberUsed{false};

signals:
    void lapChanged(QString text);
    void lapNumberChanged(QString text);
    void lapRankChanged(QString text);
    void lapRunChanged(QString text);
    void lapTimeChanged(QString text);
    void forceFocusTxtLapNumber();
    void forceFocusTxtLap();
    void forceFocusTxtLapTime();

public slots:
    void onLapNumberCheckFocus();
    void onLapTimeCheckFocus();
    void onLapCheckFocus();
    void onArrUp();
    void onArrDown();
    // Ends a waiting entry as F15 (a skip), or skips the lap that waits for
    // the start line.
    void skipEvent();
    // The lap display time ran out: the lap fields are cleared.
    void lapTimeDisplayTimerEnd();
    void onNextItemSelected(int bibNumber, int run, int logicalChannel);
    // The selected bib did not finish; the selected lap was skipped.
    void onDeclareDNF();
    void onDeclareSkippedLap();

protected:
    void focusEditedField() override { refocus(); }
    void activateEdit() override;
    void startUp() override;
    void beforePass() override;
    bool runsWhilePaused(int step) const override;
    void runStep(int step) override;
    void handleMessage(const QueueMessage &message) override;
    void showTimeToEdit(const EventPtr &lap) override { showEventTime(lap); }

private:

    // --- codes and steps 4, 5 (lapthread.cpp)
    void refreshLastLap();
    void refreshStep();
    void selectStep();

    // --- display helpers (lapthread.cpp)
    void showLapNumber(bool valid, int lap);
    void showBib(bool valid, int bib);
    void showSelection(int bib, int lap);
    void showEventTime(const EventPtr &event);
    bool showLapTime(const Result &result, bool arm);
    void select(int bib, int run, int lap, bool send);
    void clearDisplay();
    // Stops an armed lap display timer; true when it was armed.
    bool stopDisplayTimer();
    bool isDisplayTimerRunning() const;
    // Lap time commands 128 of event on board group 0 (the lock held).
    void putLapTime(const EventPtr &event, int mode, bool onlyFirst);
    void putBoard(int command, const boost::optional<int> &bib, int run, int logicalChannel, int mode) const;

    // --- a lap input and its confirmation (lapimpulse.cpp)
    void takeLapInput();
    void autoStep();
    void manualStep();
    bool showLapEvent(const EventPtr &lap, Result &result);
    EventPtr confirmLapEvent(EventPtr lap, Result &result, const boost::optional<uint> &editTime);
    Entry lapEntry(const EventPtr &lap, const boost::optional<uint> &editTime);
    // The finish rule; false when the operator kept a stored finish or the
    // lap became a start (the confirmation then ends).
    bool applyFinishRule(EventPtr &lap, Result &result);
    void acceptLap(const EventPtr &lap, Result &result);
    void moveLap(EventPtr &lap, int bib, const boost::optional<int> &newRun);
    void skipLap(EventPtr &lap, bool alt);
    EventPtr sameTimeForNext(EventPtr lap, Result &result, int value);
    void editLapTime(EventPtr &lap, int value);
    void editLapNumber(EventPtr &lap, int value);

    // --- entries, declarations, the wait (lapentry.cpp)
    void enterBib();
    bool actOnTypedBib(Entry &entry);
    bool substituteLap(int bib, EventPtr lap);
    void showTypedBibTimes(const EventPtr &lap);
    bool askLapExists(const EventPtr &lap);
    void declareBibDNF(int bib);
    void declareSkippedLap(int bib, int run, int lap, EventPtr existing = EventPtr());
    void afterLapRemoved(int bib, int run, int lap);

    // --- look-ups
    EventPtr findValid(int bib, int run, int lap, qint64 excluded) const;
    int stopWorkerBib() const;
    int stopWorkerRun() const;

    // The bib and lap whose time is on display: the GUI thread's reinit
    // clears them while the loop compares and sets them.
    void setShown(const boost::optional<int> &bib, const boost::optional<int> &lap);
    bool isShown(int bib, int lap) const;
    mutable std::mutex m_shownMutex;
    boost::optional<int> m_shownBib;
    boost::optional<int> m_shownLap;
    // Values of the loop (worker's thread only).
    int m_entryStart = 0;
    EventPtr m_lap;
    EventPtr m_rawInput;
    EventPtr m_lastSent;
    bool m_bibJustSet = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
