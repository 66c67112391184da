#pragma once
// The worker of the intermediate (lap) lines of the single-start program
// (queue 1, raw buffer 2, thread "LapThread"): the bib, lap and run it shows
// in the page's lap fields, its saved values and the frame of
// SingleStartWorker. The intake reads the bib the operator typed
// (typedNumber) and marks it used (isTypedNumberUsed).
//
// Thread rules: as SingleStartWorker. The numbers and flags may be read and
// set from any thread; reinit, saveValues and refocus on the caller's thread.

#include "programs/singlestart/singlestartworker.h"

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class LapThread : public SingleStartWorker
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
    // A lap event waits for the start line's edit to end.
    std::atomic<bool> waitingForStartEdit{false};

signals:
    void lapChanged(QString text);
    void lapNumberChanged(QString text);
    void lapRankChanged(QString text);
    void lapRunChanged(QString text);
    void lapTimeChanged(QString text);
    void forceFocusTxtLapNumber();
    void forceFocusTxtLap();
    void forceFocusTxtLapTime();
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
