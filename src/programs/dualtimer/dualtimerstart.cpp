// DualTimerThread: one start impulse for both sides of the track view. The
// first icon waiting on the red side (before-up) and on the blue side
// (before-down) starts its track when the track is ready; a side that cannot
// start keeps the impulse as a skipped start. Couple B starts only while
// couple A runs.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/blockingcall.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QQuickItem>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace DualTracks;

// Turns one start impulse into at most one started track on each side. startImpulse handles red
// first, then blue; each looks at the first icon of its waiting list, checks that the track is
// ready and either starts it or keeps the impulse as skipped. startTrack stores the event before
// it changes icons, status, flags, boards, serial line and printer. Track state is shared with the
// rebuild and the running-time pass, so event pointers are written under eventMutex.
constexpr qint64 START_KIND_BIT = 1;
constexpr int START_BOARD_COMMAND = 512;
constexpr qint64 CONFIRMED_BIT = 0x200000;

} // namespace

void DualTimerThread::startImpulse()
{
    if (startRedSide())
        lockLineAfterStart();
    startBlueSide();
}

// Returns true when the red side dealt with the impulse, by starting or by keeping it, and the
// line may then be locked. False means only blue has an icon waiting, or the first icon here does
// not belong to a red track.
bool DualTimerThread::startRedSide()
{
    DualTimerItemsListModelEx *beforeUp = itemList(DTEnum::BEFORE_UP);
    DualTimerItemsListModelEx *beforeDown = itemList(DTEnum::BEFORE_DOWN);
    const ItemPtr red = beforeUp ? beforeUp->get(0) : ItemPtr();
    if (!red) {
        // No icon waits on either side: the impulse is still kept.
        if (beforeDown && beforeDown->get(0))
            return false;
        skipImpulse(RED_BIT | START_KIND_BIT);
        return true;
    }
    const int index = int(red->getItemIndex());
    if (index != 0 && index != 2)
        return false;
    // While the partner's bib is still being entered the pair is incomplete, so red does not start
    // alone.
    if (!isPartnerBeingTyped(index) && isReady(index))
        startTrack(index, red);
    else
        skipImpulse(RED_BIT | START_KIND_BIT);
    return true;
}

void DualTimerThread::startBlueSide()
{
    DualTimerItemsListModelEx *beforeDown = itemList(DTEnum::BEFORE_DOWN);
    const ItemPtr blue = beforeDown ? beforeDown->get(0) : ItemPtr();
    // -1 stands for an empty list and is turned away by the same test as a red index.
    const int index = blue ? int(blue->getItemIndex()) : -1;
    if (index != 1 && index != 3)
        return;
    // The red side kept the impulse already.
    if (isPartnerBeingTyped(index - 1))
        return;
    if (isReady(index))
        startTrack(index, blue);
    else
        skipImpulse(BLUE_BIT | START_KIND_BIT);
}

// The track must be reset, have a bib and not be marked as deleted. Tracks 2 and 3 also need
// couple A under way: with tracks 0 and 1 both stopped, track 2 is not ready.
bool DualTimerThread::isReady(int index) const
{
    const int deleted = index < 2 ? isDeletedA.load() : isDeletedB.load();
    if (trackStatus[std::size_t(index)] != DTEnum::RESET_STATE || trackBib[std::size_t(index)] == NO_BIB
        || deleted == int(trackBit(index)))
        return false;
    return index < 2 || trackStatus[0] == DTEnum::RUNNING_STATE || trackStatus[1] == DTEnum::RUNNING_STATE;
}

// True when red has its bib, blue has none, both are reset and the cursor is in blue's field.
// Either index of a couple may be passed, as 3 - 3 % 2 gives 2, the red track.
bool DualTimerThread::isPartnerBeingTyped(int index) const
{
    const int red = index - index % 2;
    const int blue = red + 1;
    const int deleted = red < 2 ? isDeletedA.load() : isDeletedB.load();
    if (deleted == int(RED_BIT) || deleted == int(BLUE_BIT))
        return false;
    if (trackStatus[std::size_t(red)] != DTEnum::RESET_STATE || trackBib[std::size_t(red)] == NO_BIB
        || trackStatus[std::size_t(blue)] != DTEnum::RESET_STATE || trackBib[std::size_t(blue)] != NO_BIB)
        return false;
    QQuickItem *field = m_bibFields[std::size_t(blue)];
    if (!field)
        return false;
    // The field's focus belongs to the GUI thread.
    bool focused = false;
    // The local is captured by reference, so this relies on the call returning only after the
    // lambda has run.
    runOnThreadOf(field, [field, &focused] { focused = field->hasActiveFocus(); });
    return focused;
}

// Needs m_currentEvent to be set. If the impulse cannot be stored, it returns with the track's
// status, icon and flags unchanged.
void DualTimerThread::startTrack(int index, const ItemPtr &item)
{
    const std::size_t t = std::size_t(index);
    const bool coupleA = index < 2;
    // Must be set before storing, because reloadTracks reads the challenge number back from the
    // start event.
    m_currentEvent->setAux(qint64(coupleA ? challengeA.load() : challengeB.load()));
    const qint64 flag = trackBit(index) | (coupleA ? COUPLE_A_BIT : COUPLE_B_BIT) | START_KIND_BIT;
    const EventPtr stored = storeImpulse(trackBib[t], flag);
    if (!stored)
        return;
    {
        // Held just for the assignment and released before moveIcon, since the GUI thread may be
        // waiting for the same mutex.
        QMutexLocker lock(&eventMutex);
        m_trackLastEvent[t] = stored;
    }
    if (!m_isRequeued && m_program) {
        const bool red = isRed(index);
        // Red goes to after-up and blue to after-down; with isChangeTrackAfterStart set the two
        // are swapped. An event that was requeued moves no icon.
        const bool toUp = red != bool(m_program->isChangeTrackAfterStart);
        moveIcon(int(item->getItemIndex()), red ? DTEnum::BEFORE_UP : DTEnum::BEFORE_DOWN,
                 toUp ? DTEnum::AFTER_UP : DTEnum::AFTER_DOWN, false, 10 * m_program->getTimeLapBlocked());
    }
    {
        QMutexLocker lock(&eventMutex);
        m_trackStartEvent[t] = stored;
    }
    if (m_race) {
        m_race->trackFlags[2 * t] = true;
        m_race->trackFlags[2 * t + 1] = true;
    }
    // Set before the board command, which passes the couple's current statuses along.
    trackStatus[t] = DTEnum::RUNNING_STATE;
    emitStatus(index);
    trackStarted[t] = true;
    if (coupleA)
        sendStartToBoard(index);
    if (m_serial)
        m_serial->serialOutEvent(true, true, stored, '0', false);
    if (m_printer)
        m_printer->printEvent(stored, 1u, 0);
}

// For couple A the track index is also the board group. The cyclic running time is enabled only if
// the partner is not running, since otherwise the partner's start has already done it.
void DualTimerThread::sendStartToBoard(int index)
{
    sendCoupleCommand(index, START_BOARD_COMMAND, uint(trackBib[std::size_t(index)].load()), currentRun(), 0,
                      coupleDisplayMode);
    const int partner = index == 0 ? 1 : 0;
    if (trackStatus[std::size_t(partner)] != DTEnum::RUNNING_STATE && m_cyclicHandler && m_race)
        m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
}

// Adds the statuses and bibs of the chosen couple to the command: couple 1 reads tracks 2 and 3.
// Without a board or a race nothing is sent.
void DualTimerThread::sendCoupleCommand(int group, int code, const boost::optional<uint> &bib, int run,
                                        int logicalChannel, int displayMode, const boost::optional<uint> &stopPause,
                                        const boost::optional<uint> &lapPause, int couple)
{
    if (!m_displayboard || !m_race)
        return;
    const auto bibOf = [this](int track) { return boost::optional<uint>(uint(trackBib[std::size_t(track)].load())); };
    const int red = 2 * couple;
    m_displayboard->enqueueCommand(group, code, bib, run, logicalChannel, displayMode, stopPause, lapPause,
                                   int(trackStatus[std::size_t(red)]), int(trackStatus[std::size_t(red + 1)]),
                                   bibOf(red), bibOf(red + 1), boost::none, true);
}

// Locks only if the program asks for it and the current event carries CONFIRMED_BIT. The line
// depends on the left side: QLAP1 when blue is on the left, otherwise QSTART.
void DualTimerThread::lockLineAfterStart()
{
    if (!m_program || !m_race || !m_program->getIsBreakLineAfterEvent() || !m_currentEvent
        || !(m_currentEvent->getFlag() & CONFIRMED_BIT))
        return;
    const int line = m_program->getLeftTrackSide() == int(BLUE_BIT) ? Vek3Enum::QLAP1 : Vek3Enum::QSTART;
    m_race->setLineLocked(true, line);
}

// Each track has its own signal, so the index selects it; an index outside 0 to 3 emits nothing.
// Store the new status first, as the value is read from trackStatus.
void DualTimerThread::emitStatus(int index)
{
    const auto status = DTEnum::Status(trackStatus[std::size_t(index)].load());
    switch (index) {
    case 0:
        emit status1Changed(status);
        break;
    case 1:
        emit status2Changed(status);
        break;
    case 2:
        emit status3Changed(status);
        break;
    case 3:
        emit status4Changed(status);
        break;
    default:
        break;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
