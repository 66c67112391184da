// DualTimerThread: the operator takes the athlete of a track out of the run,
// disqualified ("Delete") or not arrived. A STOP of its own closes the
// track's run; the couple's second track taken out closes the couple, and
// the run ends once no couple is left. Also the question about the starts
// the loop kept as skipped because no athlete was ready.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/msgbox.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

constexpr qint64 STOP_KIND_BIT = 4;
// The first track of its couple taken out.
constexpr qint64 FIRST_OUT_BIT = 0x10000000;
// Events that are no longer the athlete's valid ones.
constexpr qint64 NOT_VALID = Vek3Enum::QSKIPPED | Vek3Enum::QSQ | Vek3Enum::QNA | Vek3Enum::QNP | Vek3Enum::QANN;
// Unlike NOT_VALID this leaves out QSKIPPED, because the search for kept starts requires that
// flag. QANN is in it, so a start already answered for is not offered again.
constexpr qint64 START_OUT = Vek3Enum::QANN | Vek3Enum::QNP | Vek3Enum::QNA | Vek3Enum::QSQ;
constexpr int KEPT_MODE = Vek3Enum::NO_DISPLAY_MODE;
constexpr int BOARD_ALONE = 42;
constexpr int BOARD_READY = 66;
constexpr int BOARD_START = 512;

} // namespace

void DualTimerThread::onDeleteItem(int itemIndex)
{
    deleteTrackItem(itemIndex);
}

void DualTimerThread::onDnfItem(int itemIndex)
{
    setTrackItemNotArrived(itemIndex);
}

// Builds a stop with a new id, the current time and the couple's challenge number, and stores it
// under the bib the track still holds. It therefore has to run before the bibs are cleared and
// before takeOutTrack renews the challenge number. The result is null without an events model,
// which the callers test.
DualTimerThread::EventPtr DualTimerThread::storeTakenOutStop(int index, qint64 flags)
{
    if (!m_eventsModel)
        return EventPtr();
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(qint64(DateTime::getDateTime()));
    event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setPhysicalChannel(0);
    event->setAux(qint64(coupleOf(index) == 0 ? challengeA.load() : challengeB.load()));
    return m_eventsModel->storeEvent(trackBib[std::size_t(index)], event, currentRun(), flags);
}

// Puts the taken-out track on the ranking display with its run time up to the stop just stored.
// Nothing is shown without a stop or a run time, in a run without gaps, or when the ranking goes
// by the best time of the runs.
void DualTimerThread::rankTakenOutStop(int index, const EventPtr &stop)
{
    if (!stop || !m_program || !m_race || !m_rankingsModel || !m_program->isShowGap(currentRun())
        || m_race->bestTimeOfRuns() != 0)
        return;
    Result result;
    m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stop, true, result, nullptr, boost::none, 0, false, true);
    if (!result.RunTime)
        return;
    {
        QMutexLocker lock(&eventMutex);
        // The total is the run time plus what the track brought from earlier runs: 42000 and an
        // offset of 40000 give 82000. The offset is shared, hence the lock.
        result.TotalTime = *result.RunTime + m_trackRankOffset[std::size_t(index)];
    }
    m_rankingsModel->rankDisplay(result, int(m_race->displayMode()));
}

// Works in two stages kept in the couple's deleted and winner members. The first track out records
// its own bit in deleted and makes the partner the winner, and the run goes on. The second one
// finds the partner's bit there, closes the couple and, if the other couple is finished too, the
// run.
void DualTimerThread::takeOutTrack(int track, bool notArrived)
{
    if (track < 0 || track >= TRACKS || !m_race || !m_eventsModel)
        return;
    const int t = track;
    const std::size_t tt = std::size_t(t);
    const int p = partnerOf(t);
    const int couple = coupleOf(t);
    // References to the members of the track's couple, so that the assignments below change the
    // shared state and not a copy.
    std::atomic<int> &deleted = couple == 0 ? isDeletedA : isDeletedB;
    std::atomic<int> &winner = couple == 0 ? winnerA : winnerB;
    const int own = int(trackBit(t));
    const int partner = int(trackBit(p));
    // A track that is not in the run, or was already the first of its couple to go, cannot be
    // taken out again.
    if (trackStatus[tt] == DTEnum::RESET_STATE || deleted == own)
        return;
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    const QString colour = m_program ? m_program->getTrackColorString(t) : QString();
    const QString question = notArrived ? tr("Set not arrived %1").arg(colour) : tr("Delete %1").arg(colour);
    // Nothing has been changed up to here, so a refusal leaves the run as it was.
    if (!application->messageBox().sure(question))
        return;

    // Each track owns two neighbouring flags, 2 * track and 2 * track + 1, so track 1 has entries
    // 2 and 3. With the first one false the running-time pass skips the track.
    m_race->trackFlags[2 * tt] = false;
    {
        QMutexLocker lock(&eventMutex);
        m_trackLastEvent[tt].reset();
    }
    trackStatus[tt] = DTEnum::RESET_STATE;
    emitStatus(t);
    trackStarted[tt] = false;
    m_race->trackFlags[2 * tt + 1] = false;
    const int bib = trackBib[tt];
    const int run = currentRun();
    // Only a disqualification marks the athlete's events of this run and reports the start on the
    // serial line. An athlete who did not arrive keeps the events as they are.
    if (!notArrived) {
        EventInfo info;
        m_eventsModel->initSearch(info, false);
        info.bibNumber = quint32(bib);
        info.run = quint32(run);
        info.excludedFlags = NOT_VALID;
        m_eventsModel->modifyFoundEvents(info, Vek3Enum::QSQ, 0, false);
        const EventPtr start = trackStartEventOf(t);
        if (m_serial && start)
            m_serial->serialOutEvent(true, true, start, 'Q', false);
    }
    // The lists are changed on the program's own thread. The pointer and the index are captured by
    // value, so the call does not depend on this function's locals.
    if (PrgDualTimer *program = m_program)
        runOnThreadOf(program, [program, t] { program->removeItemFromLists(t); });
    // With a ranking by single run, removing this bib's stop is enough. With best times, losing a
    // run can bring another one forward, so the ranking is worked out again.
    if (!notArrived && m_rankingsModel) {
        if (m_race->bestTimeOfRuns() == 0)
            m_rankingsModel->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
        else
            m_rankingsModel->redoRanking(false);
    }

    // The stop carries its track, its couple, the reason and the stop kind in one set of flags;
    // only the first track out adds FIRST_OUT_BIT.
    const qint64 stopBits = trackBit(t) | (couple == 1 ? COUPLE_B_BIT : 0)
                            | (notArrived ? Vek3Enum::QNA : Vek3Enum::QSQ) | STOP_KIND_BIT;
    const char reason = notArrived ? 'A' : 'Q';
    const QByteArray line =
        (notArrived ? textFormat("N%u not arrived") : textFormat("N%u deleted")) + QByteArrayLiteral("\r\n");
    if (deleted == 0) {
        winner = partner;
        deleted = own;
        const EventPtr stop = storeTakenOutStop(t, stopBits | FIRST_OUT_BIT);
        const bool partnerRuns = trackStatus[std::size_t(p)] == DTEnum::RUNNING_STATE;
        if (couple == 0 && m_displayboard) {
            // Group and track index are the same for couple A. The bib and run of the current
            // command are copied first, as they are sent again with the new code.
            const int group = t;
            const DisplayboardCommand kept = m_displayboard->currentCommand(group);
            sendCoupleCommand(group, BOARD_ALONE, kept.bibNumber, kept.run, Vek3Enum::QNO_LOGICAL_CHANNEL, KEPT_MODE);
            sendCoupleCommand(group, BOARD_READY, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL, KEPT_MODE);
        }
        // A partner still running gets its second flag set again and, in couple A, a new start
        // command on its board.
        if (partnerRuns) {
            m_race->trackFlags[2 * std::size_t(p) + 1] = true;
            if (couple == 0)
                sendCoupleCommand(p, BOARD_START, uint(trackBib[std::size_t(p)].load()), run,
                                  Vek3Enum::QNO_LOGICAL_CHANNEL, coupleDisplayMode);
        }
        if (m_serial && stop)
            m_serial->serialOutEvent(true, true, stop, reason, false);
        if (m_printer)
            m_printer->printFormattedText(0, 0, line.constData(), uint(bib));
        rankTakenOutStop(t, stop);
        showTime(t + 1, boost::none);
        showLap(t + 1, boost::none);
        showGap(t + 1, boost::none);
        // The partner's gap goes too, since there is no longer a time to compare it with. The
        // display methods count tracks from 1, hence the + 1.
        showGap(p + 1, boost::none);
        if (couple == 0)
            emit isDeletedAChanged();
        else
            emit isDeletedBChanged();
        return;
    }
    if (deleted != partner)
        return;
    const EventPtr stop = storeTakenOutStop(t, stopBits);
    if (m_serial && stop)
        m_serial->serialOutEvent(true, true, stop, reason, false);
    // Set before raceResult, which reads it. If red went first and blue follows, blue stays the
    // winner as the one that was in the run longer.
    winner = own;
    if (m_printer)
        m_printer->printFormattedText(0, 0, line.constData(), uint(bib));
    raceResult(couple);
    rankTakenOutStop(t, stop);
    const bool quad = m_program && m_program->isQuadConfiguration();
    const auto running = [this](int k) { return trackStatus[std::size_t(k)] == DTEnum::RUNNING_STATE; };
    if (couple == 0) {
        challengeA = m_eventsModel->getChallengeNumber(run, 0, 0);
        showBibNumber(1, boost::none);
        showBibNumber(2, boost::none);
        if (quad) {
            // Couple B is still open while it has no winner or one of its tracks runs. The run
            // then continues and the bibs stay; couple B's own end closes it through the matching
            // test below.
            if (winnerB == 0 || running(2) || running(3))
                return;
            challengeB = challengeA + 1;
        }
    } else {
        challengeB = challengeA + 1;
        showBibNumber(3, boost::none);
        showBibNumber(4, boost::none);
        if (winnerA == 0 || running(0) || running(1))
            return;
    }
    // Reached only when no couple is left in the run. The stored stop, the race result and the
    // printed lines above needed the bibs, so they are cleared only now.
    keepLastBib();
    clearBibs();
    saveBibNumbers();
    resetRun(false, true);
    emit setFocusOnBibNumber1();
}

// Goes through the skipped starts of the current run that belong to the given track bits. The
// operator is asked once, at the first match, and the answer holds for the whole batch: the starts
// are either dropped or put back to be handled as new ones.
void DualTimerThread::checkAcquiredEvents(qint64 trackBits)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!m_eventsModel || !application)
        return;
    EventInfo info;
    m_eventsModel->initSearch(info, false);
    info.logicalChannel = Vek3Enum::QSTART;
    info.requiredFlags = Vek3Enum::QSKIPPED;
    info.excludedFlags = START_OUT;
    // Only this run's starts: an earlier run's skips are history.
    info.run = quint32(currentRun());
    bool matched = false;
    bool deletion = false;
    for (EventPtr match = m_eventsModel->findNext(info, false); match;) {
        if (match->getFlag() & trackBits) {
            if (!matched) {
                matched = true;
                QString title;
                if (trackBits == BOTH_BITS)
                    title = tr("Some events acquired\nDelete events?");
                else
                    title = tr("Some events %1 track acquired\nDelete events?")
                                .arg(m_program ? m_program->getTrackColorString(trackBits == RED_BIT ? 0 : 1)
                                               : QString());
                // The key that shows "Delete" deletes.
                const Qt::Key key = application->messageBox().show(title, QString(), QString(), QString(),
                                                                    tr("Delete"), tr("Manage"));
                deletion = key == Qt::Key_F4;
            }
            EventsListModelEx::EventChange change;
            change.setMask = Vek3Enum::QANN;
            // A pointer of its own for the change, because match is still needed for the copy
            // below and for moving on.
            EventPtr annulled = match;
            m_eventsModel->modifyEvent(annulled, change);
            if (!deletion) {
                // The start is put back as a new event with its original ticks and channel, so the
                // time of the impulse is kept although the old event is annulled.
                auto again = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
                again->setPhysicalChannel(match->getPhysicalChannel());
                again->setTicks(match->getTicks());
                again->setLogicalChannel(Vek3Enum::QSTART);
                RawEventsListModel::pushEventSafe(RawEventsListModel::START_BUFFER, again);
            }
        }
        // The search goes on behind this event. A start of the other track is left unchanged and
        // still fits the criteria, so without this step the loop could meet it again and again.
        info.current = m_eventsModel->move(match, 1);
        if (!info.current)
            break;
        match = m_eventsModel->findNext(info, false);
    }
    // After the answer to manage the starts neither branch runs: the buffer then holds the starts
    // just put back, and skipping them would undo the answer.
    if (!matched)
        RawEventsListModel::isBufferedEvent(true, true);
    else if (deletion)
        // The waiting starts are kept as skips; stops and laps of running
        // tracks stay for the loop.
        m_eventsModel->skipRawEvents(RawEventsListModel::START_BUFFER, currentRun());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
