// SwimmingThread: the operator's slots (lane selection, the input test
// display and the edits the program object forwards) and what the intake
// and the models read of the table.

#include "programs/swimming/swimmingthread.h"

#include "entities/wenloexception.h"
#include "models/resultslistmodel.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "race/runningrace.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Turns operator keys, status line inputs and forwarded edits into changes of the current heat or
// signals on the program object. Edits to the lane selection and lane flags go through
// updateTrial, and lookups through readTrial. Operations that may throw run inside guarded, which
// reports the exception and undoes a pause left behind. Editing the start time also moves to the
// object's own thread, because it waits for typed keys.
void SwimmingThread::onMaxLapNumberCheckFocus() {}

void SwimmingThread::onRunCheckFocus() {}

void SwimmingThread::onKeyPressed(int key, int modifiers)
{
    Q_UNUSED(modifiers)
    if (!program)
        return;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // Lanes are counted from 1 internally, whatever the pool's signs say. With numbering from
        // 0, key 0 gives lane 1 and key 9 gives lane 10; otherwise key 0 stands for lane 10 and
        // keys 1 to 9 for themselves.
        const int lane = program->isLaneNumberFrom0 ? digit + 1 : (digit == 0 ? 10 : digit);
        if (!isLaneEnabled(lane))
            return;
        program->setSelectedLane(lane);
        updateTrial(currentRun(), [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_ROW_SELECTED; });
    } else if (key == Qt::Key_Escape) {
        // Escape clears the row-selected flag on the heat and sets lane 0, which no digit key can
        // produce, so it means that no lane is selected.
        updateTrial(currentRun(), [](SwimmingTrial &t) { t.raceFlags &= ~SWEnum::FLAG_RACE_ROW_SELECTED; });
        program->setSelectedLane(0);
    } else {
        return;
    }
    // Reached only after a digit for an enabled lane or Escape; other keys return earlier and
    // leave the selection alone.
    emit program->selectedLaneChanged();
}

void SwimmingThread::onStatusLineEvent(uint physicalChannel, bool isFalling)
{
    Q_UNUSED(isFalling)
    if (!program || !runningRace)
        return;
    const uint logical = runningRace->getPhysic2Logic(int(physicalChannel));
    if (logical == 0 || logical > 200)
        return;
    // Logical channels from 100 up belong to side 1, lower ones to side 0. Channel 135 gives side
    // 1 and kind 35, a touchpad; if the heat is inverted and the pool has two sides, the same
    // channel is reported on side 0.
    int side = logical >= 100 ? 1 : 0;
    if (trial(currentRun()).isPennetInverted && program->isTwoSides())
        side = 1 - side;
    const uint lane = uint(SwimmingConfigurations::laneOfChannel(logical));
    const uint kind = logical % 100;
    // Channels 100 and 200 leave kind 0 and count as manual, as do 11 to 20, 71 to 80 and 91 to
    // 99. Kinds outside the tested ranges, such as 25 or 85, emit nothing.
    if ((kind >= 11 && kind <= 20) || (kind >= 71 && kind <= 80) || kind > 90 || kind == 0)
        emit program->laneManualChanged(lane, side);
    else if (kind >= 31 && kind <= 40)
        emit program->laneTouchpadChanged(lane, side);
    else if (kind >= 51 && kind <= 60)
        emit program->laneBalanceChanged(lane, side);
}

void SwimmingThread::guarded(const char *function, const std::function<void()> &operation)
{
    // Taken before the operation runs, so the handler can tell a pause the operation made from one
    // that was already there. Only the former is lifted; an earlier pause stays in force.
    // Exceptions not derived from std::exception pass through.
    const bool wasPaused = isPaused();
    try {
        operation();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
        if (!wasPaused && isPaused())
            resumeAndRefresh();
    }
}

void SwimmingThread::onNewTrial()
{
    guarded("Wenlo::Vek3::UI::SwimmingThread::onNewTrial", [this] { setTrial(0, true, false); });
}

void SwimmingThread::onDeleteTrial(uint run)
{
    if (isValidRun(int(run)))
        guarded("Wenlo::Vek3::UI::SwimmingThread::onDeleteTrial", [&] { deleteTrial(int(run), true); });
}

void SwimmingThread::onChangeRun(uint newRun)
{
    if (isValidRun(int(newRun)))
        guarded("Wenlo::Vek3::UI::SwimmingThread::onChangeRun", [&] { setTrial(int(newRun), false, false); });
}

void SwimmingThread::onChangeMaxLapNumber(uint maxLapNumber)
{
    if (program)
        program->setTotalLaps(uint(currentRun()), maxLapNumber);
}

void SwimmingThread::onPrintRanking(int printoutType)
{
    // The range test relies on the printout constants lying in order between these two ends; a new
    // type numbered outside them would be silently ignored.
    if (printoutType < SWEnum::STAMPA_STANDARD || printoutType > SWEnum::STAMPA_CLASS_TUTTE)
        return;
    printRanking(uint(currentRun()), uint(printoutType));
}

void SwimmingThread::onEditStartTime()
{
    // The time is typed through the key control, which blocks the thread it
    // waits on: never the GUI thread, which must go on taking the keys.
    QThread *own = thread();
    // The call is queued only when the owning thread is another one and is running. If that thread
    // is not running, a queued call would not be delivered, so the edit runs directly below,
    // without the status signals.
    if (own != QThread::currentThread() && own->isRunning()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit uiStatusChanged(SWEnum::STATUS_EDIT_START_TIME);
                guarded("Wenlo::Vek3::UI::SwimmingThread::onEditStartTime", [this] { editStartTime(currentRun()); });
                // guarded swallows standard exceptions, so the status returns to default even when
                // the edit fails with one.
                emit uiStatusChanged(SWEnum::STATUS_DEFAULT);
            },
            Qt::QueuedConnection);
        return;
    }
    guarded("Wenlo::Vek3::UI::SwimmingThread::onEditStartTime", [this] { editStartTime(currentRun()); });
}

void SwimmingThread::onRightMenuModeChanged()
{
    if (resultsModel)
        resultsModel->refresh();
}

void SwimmingThread::onPrintHeader()
{
    guarded("Wenlo::Vek3::UI::SwimmingThread::onPrintHeader", [this] { printHeatHeader(4, currentRun()); });
}

// --- what the intake and the models read

boost::optional<SwimmingThread::LaneOfBib> SwimmingThread::findLane(int run, uint bib) const
{
    // Bib 0 marks a lane without a swimmer, so searching for it would match the first empty lane.
    if (bib == 0)
        return boost::none;
    boost::optional<LaneOfBib> found;
    readTrial(run, [&](const SwimmingTrial &t) {
        // Lane indexes start at 1, and the search stops at the first match. The flags handed back
        // are those of the first word only, whereas markLane writes to all of them.
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE && !found; ++lane) {
            const SwimmingLane &entry = t.lanes.at(std::size_t(lane));
            if (entry.bibNumber == bib)
                found = LaneOfBib{lane, entry.laneFlags[0]};
        }
    });
    return found;
}

void SwimmingThread::markLane(int run, uint bib, int mark, bool on)
{
    if (bib == 0)
        return;
    updateTrial(run, [&](SwimmingTrial &t) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            SwimmingLane &entry = t.lanes.at(std::size_t(lane));
            if (entry.bibNumber != bib)
                continue;
            // The mark is set or cleared in every flag word of the lane, leaving the other bits as
            // they were. Only the first lane with this bib is changed.
            for (int &word : entry.laneFlags)
                word = on ? (word | mark) : (word & ~mark);
            return;
        }
    });
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
