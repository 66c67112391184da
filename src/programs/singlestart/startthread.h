#pragma once
// The worker of the start line of the single-start program (queue 0, raw
// buffer 0, thread "StartThread"): the number expected at the start with its
// run and category, the page's start fields it shows them in, its saved
// values, and the frame of SingleStartWorker. The intake reads the expected
// number and run and marks a number it used (isTypedNumberUsed); the service
// worker reads mode and adds automatic starts to the current group.
//
// Thread rules: as SingleStartWorker. The numbers, mode and category may be
// read and set from any thread; reinit, saveCurrentValues, refocus and
// addToCurrentGroup run on the caller's thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/singlestart/singlestartworker.h"

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class StartThread : public SingleStartWorker
{
    Q_OBJECT
public:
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

    // The number expected or assigned at the start (0: none) and its run.
    std::atomic<int> typedNumber{0};
    std::atomic<int> typedRun{1};
    // Set by the intake once it used typedNumber; cleared whenever a new
    // number is shown.
    std::atomic<bool> isTypedNumberUsed{false};
    // 2 keeps the service worker from starting the starting list by itself.
    std::atomic<int> mode{0};
    // 0 none, -1 forerunner, n > 0 the start group (1-based) started bibs join.
    std::atomic<int> category{0};
    // A start without number waits for the operator.
    std::atomic<bool> isAwaitingNumber{false};
    std::atomic<bool> isImpulseReused{false};
    // Of the last bib added to the current group.
    std::atomic<int> lastGroupBib{0};
    std::atomic<int> lastGroupRun{0};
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
    // Forerunner mode on: the start and stop lines expect bib 1, the bib
    // expected before is kept; off: they get that bib back.
    void onForerunnerEnabledChanged(bool enabled);

protected:
    void beforeQuitWake() override;
    bool runsWhilePaused(int step) const override;

private:
    void emitStartNumber(int number);
    // Null: no start shown; its time otherwise.
    void setShownStartEvent(const Entities::EntityPtr<Entities::Event> &event);

    Entities::EntityPtr<Entities::Event> m_shownStartEvent;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
