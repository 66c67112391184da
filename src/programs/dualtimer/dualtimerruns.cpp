// DualTimerThread: the run as a whole. The view is rebuilt from the stored
// events of the run (on reopening, after a drag, an annulment or a bib
// change) or emptied for a new run; the operator confirms or clears the run
// and switches forerunner mode.

#include "programs/dualtimer/dualtimerthread.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtracks.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace DualTracks;

namespace {

// Puts the four tracks into the state that matches the stored events, or into the empty state of a
// new run. reloadTracks recomputes status, times, gaps, winner and challenge numbers from the
// events model, while resetRun blanks the same fields. The operator's confirm and annul actions
// deal with results or events first, then drop the bibs, then call resetRun. Passages, start and
// last events and base times are shared with the running-time pass and change only under
// eventMutex. Board commands and icon moves found necessary under that lock are collected and
// carried out after it is released.
constexpr qint64 OUT_FLAGS = Vek3Enum::QNP | Vek3Enum::QNA | Vek3Enum::QSQ | Vek3Enum::QEL;
constexpr int KEPT_MODE = Vek3Enum::NO_DISPLAY_MODE;
constexpr int BOARD_KEPT = 513;
constexpr int BOARD_NEW_RACE = 64;
constexpr int BOARD_NEW_RUN = 66;
constexpr int BOARD_START = 512;

// A null event is not out. One bit of OUT_FLAGS is enough, so an event carrying only QSQ counts
// the same as one carrying several of them.
bool isOut(const Entities::EntityPtr<Entities::Event> &event)
{
    return event && (event->getFlag() & OUT_FLAGS);
}

// Two reads of a track's last event are the same row.
bool sameRow(const Entities::EntityPtr<Entities::Event> &a, const Entities::EntityPtr<Entities::Event> &b)
{
    // A null on either side gives false, even when both are null, so two empty reads do not count
    // as the same row.
    return a && b && a->getRowIndex() == b->getRowIndex();
}

// What the rebuild does to the icon lists once the lock is released.
struct ListAction
{
    int index;
    // false: off the track view; true: back to its start list.
    bool toStart;
};

// A running track's board command, sent once the lock is released.
struct StartCommand
{
    int index;
    int couple;
    // Copied while the couple is being rebuilt, because coupleDisplayMode is one member for both
    // couples and is overwritten when the second couple follows.
    int displayMode;
};

} // namespace

void DualTimerThread::waitForRunningTimePass()
{
    // The running-time pass holds eventMutex for a whole pass: once it is
    // free, a pass started before the stop has ended.
    QMutexLocker lock(&eventMutex);
}

// Hands the icon move to the program's own thread. Call it without eventMutex held, since that
// thread may itself be waiting for the mutex.
void DualTimerThread::requestIconsOnTrack(int index, bool inFront)
{
    if (PrgDualTimer *program = m_program)
        runOnThreadOf(program, [program, index, inFront] { program->setIconsOnTrack(index, inFront); });
}

// Stops the running time first, then empties statuses, boards, icon lists, texts and finally the
// per-track data. The bibs are left alone, so callers that want them gone must call clearBibs
// beforehand. fromLoop only selects the board code, 64 instead of 66, and resetTexts decides
// whether times and gaps are wiped too.
void DualTimerThread::resetRun(bool fromLoop, bool resetTexts)
{
    if (!m_race)
        return;
    m_race->isJustOpened = false;
    if (m_cyclicHandler)
        m_cyclicHandler->stopRunningTime();
    waitForRunningTimePass();
    // Only the even entries, one for each track, are dropped here; the loop near the end of the
    // method clears the odd ones as well.
    for (int k = 0; k < TRACKS; ++k)
        m_race->trackFlags[std::size_t(2 * k)] = false;
    // Must come before the board commands, because sendCoupleCommand reads trackStatus and passes
    // the couple's two values along.
    for (std::atomic<int> &status : trackStatus)
        status = DTEnum::RESET_STATE;
    emit statusChanged(DTEnum::RESET_STATE);
    if (m_displayboard) {
        for (int group = 0; group < 2; ++group) {
            // Repeats the bib and run the group is showing now, so this first command carries the
            // new reset statuses without changing what is displayed. The command that follows
            // replaces them with bib 0 and run 0.
            const DisplayboardCommand kept = m_displayboard->currentCommand(group);
            sendCoupleCommand(group, BOARD_KEPT, kept.bibNumber, kept.run, Vek3Enum::QNO_LOGICAL_CHANNEL, KEPT_MODE);
        }
        for (int group = 0; group < 2; ++group)
            sendCoupleCommand(group, fromLoop ? BOARD_NEW_RACE : BOARD_NEW_RUN, 0u, 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                              KEPT_MODE);
    }
    if (PrgDualTimer *program = m_program) {
        runOnThreadOf(program, [program] {
            for (DualTimerItemsListModelEx *list :
                 {program->listBeforeUp, program->listAfterUp, program->listBeforeDown, program->listAfterDown}) {
                if (list)
                    list->clear();
            }
        });
    }
    outFlagsA = 0;
    outFlagsB = 0;
    isDeletedA = 0;
    isDeletedB = 0;
    winnerA = 0;
    winnerB = 0;
    if (resetTexts) {
        for (int k = 0; k < TRACKS; ++k) {
            // A track that has a bib shows zero and one without shows nothing. After clearBibs all
            // four are therefore blank, which is the case when a run is confirmed or annulled.
            showTime(k + 1, trackBib[std::size_t(k)] != NO_BIB ? boost::optional<qint64>(0) : boost::none);
            emitGap(k + 1, QString());
        }
        // The lock lives only until the end of this block. The mutex is taken again further down,
        // so the two scopes must not overlap.
        QMutexLocker lock(&eventMutex);
        for (QString &gap : m_gapTexts)
            gap.clear();
    }
    showRun(currentRun());
    for (int track = 1; track <= TRACKS; ++track)
        showLap(track, boost::none);
    for (std::atomic<bool> &started : trackStarted)
        started = false;
    for (std::atomic<bool> &flag : m_race->trackFlags)
        flag = false;
    {
        // These fields are used together by the running-time pass, so they are emptied in one
        // locked step and no pass can see a start event from the old run beside a cleared passage.
        QMutexLocker lock(&eventMutex);
        for (boost::optional<TrackPassage> &passage : m_trackPassage)
            passage = boost::none;
        m_maxGapTrack = {};
        for (int k = 0; k < TRACKS; ++k) {
            const std::size_t t = std::size_t(k);
            m_trackStartEvent[t].reset();
            m_trackLastEvent[t].reset();
            m_trackBaseTime[t] = 0;
            m_trackRankOffset[t] = 0;
        }
    }
    emit isDeletedAChanged();
    emit isDeletedBChanged();
}

// Works in stages: stop the running time, refuse duplicate bibs, rebuild each couple under
// eventMutex, then send board commands and move icons with the lock released. With no race or no
// events model nothing happens. afterClear changes three things: the display board is cleared,
// missing bibs count as duplicates, and the icons are checked as a whole instead of track by
// track.
void DualTimerThread::reloadTracks(bool afterClear)
{
    if (!m_race || !m_eventsModel)
        return;
    m_race->clearIsExitProgramUnless([this] { return isPaused(); });
    if (m_cyclicHandler)
        m_cyclicHandler->stopRunningTime();
    waitForRunningTimePass();
    for (int k = 0; k < TRACKS; ++k)
        m_race->trackFlags[std::size_t(2 * k)] = false;
    isDeletedA = 0;
    isDeletedB = 0;
    winnerA = 0;
    winnerB = 0;
    if (afterClear && m_displayboard) {
        m_displayboard->writeCleared(true);
        m_displayboard->reenable(false, true);
    }
    const int run = currentRun();
    showRun(run);

    const bool quad = m_program && m_program->isQuadConfiguration();
    // A snapshot, so the duplicate check, the event searches and the board commands all use the
    // same numbers even if a trackBib entry changes meanwhile.
    std::array<int, TRACKS> bib{};
    for (int k = 0; k < TRACKS; ++k)
        bib[std::size_t(k)] = trackBib[std::size_t(k)];
    // A missing bib is no duplicate, except in the rebuild after a clear.
    const auto same = [afterClear](int a, int b) { return a == b && (afterClear || a != NO_BIB); };
    // Holds the 1-based number of the first track in the matching pair, which is the field that
    // gets the focus. With bibs 12, 15, 12, 20 tracks 1 and 3 match and the result is 1; with 12,
    // 15, 20, 15 it is 2. The pair of tracks 3 and 4 counts only in the quad configuration.
    int duplicate = 0;
    if (same(bib[0], bib[1]) || same(bib[0], bib[2]) || same(bib[0], bib[3]))
        duplicate = 1;
    else if (same(bib[1], bib[2]) || same(bib[1], bib[3]))
        duplicate = 2;
    else if (quad && same(bib[2], bib[3]))
        duplicate = 3;
    // Ends before any status, passage or icon is touched. onClearRun takes this way out: its bibs
    // are all NO_BIB, tracks 1 and 2 compare equal, and the call finishes by focusing the first
    // bib field.
    if (duplicate != 0) {
        // Zero means no challenge number is known yet; a number already in use is kept.
        if (challengeA == 0)
            challengeA = m_eventsModel->getChallengeNumber(run, 0, 0);
        if (duplicate == 1)
            emit setFocusOnBibNumber1();
        else if (duplicate == 2)
            emit setFocusOnBibNumber2();
        else
            emit setFocusOnBibNumber3();
        return;
    }

    std::vector<ListAction> listActions;
    std::vector<StartCommand> startCommands;
    // changed marks tracks whose last event is another row than before; movedBack marks those
    // where the new last event lies on an earlier channel, or where no event is left.
    std::array<bool, TRACKS> changed{};
    std::array<bool, TRACKS> movedBack{};
    bool runningTimeOn = false;
    {
        QMutexLocker lock(&eventMutex);
        // Carried time counts only when totals are shown and the best-of-runs setting is 0.
        // Otherwise each base stays 0 and the times below are those of this run alone.
        const bool totals = m_race->displayMode() == Vek3Enum::SHOW_TOTAL && m_race->bestTimeOfRuns() == 0;
        const int couples = quad ? 2 : 1;
        for (int couple = 0; couple < couples; ++couple) {
            std::atomic<int> &deleted = couple == 0 ? isDeletedA : isDeletedB;
            std::atomic<int> &outFlags = couple == 0 ? outFlagsA : outFlagsB;
            std::atomic<int> &winner = couple == 0 ? winnerA : winnerB;
            outFlags = 0;
            const int red = 2 * couple;
            // The first pass fills status, passage and base of both sides. Gap, winner and display
            // mode compare the two sides, so they have to wait for the second pass.
            for (int k = red; k < red + 2; ++k) {
                const std::size_t t = std::size_t(k);
                // An empty track is blanked and marked as deleted with its own bit, which also
                // keeps isReady from starting it.
                if (bib[t] == NO_BIB) {
                    m_trackStartEvent[t].reset();
                    m_trackLastEvent[t].reset();
                    showBibNumber(k + 1, boost::none);
                    showTime(k + 1, boost::none);
                    showGap(k + 1, boost::none);
                    deleted = int(trackBit(k));
                    m_trackBaseTime[t] = 0;
                    m_trackRankOffset[t] = 0;
                    m_trackPassage[t] = boost::none;
                    trackStatus[t] = DTEnum::RESET_STATE;
                    emitStatus(k);
                    continue;
                }
                const EventPtr start = m_eventsModel->findStartAndBaseTime(bib[t], run, EventPtr(), nullptr, false,
                                                                           false, nullptr, boost::none);
                m_trackStartEvent[t] = start;
                const EventPtr last = m_eventsModel->findInGroup(QVariant(), uint(bib[t]), uint(run), 0, 0,
                                                                 boost::none);
                const EventPtr before = m_trackLastEvent[t];
                // If the stop was the last event and is gone, the last event found now may be a
                // lap on a lower channel: the track is changed and moved back. On reopening there
                // is no earlier event, so it is changed but not moved back.
                if (!sameRow(before, last)) {
                    movedBack[t] =
                        before && (!last || last->getLogicalChannel() < before->getLogicalChannel());
                    m_trackLastEvent[t] = last;
                    changed[t] = true;
                }
                qint64 base = 0;
                if (totals) {
                    boost::optional<qint64> carried;
                    const qint64 status = m_eventsModel->calcBaseTime(bib[t], uint(run), EventPtr(), 0, carried);
                    // A status of 0 leaves the base at 0, whatever carried holds.
                    if (status != 0)
                        base = carried.value_or(0);
                    // Builds the couple's mask in track order. Red sets RED_BIT; blue then turns
                    // RED_BIT into BOTH_BITS, or sets BLUE_BIT when red was not out.
                    if (status & OUT_FLAGS) {
                        if (k == red)
                            outFlags = int(RED_BIT);
                        else
                            outFlags = outFlags == int(RED_BIT) ? int(BOTH_BITS) : int(BLUE_BIT);
                    }
                }
                m_trackBaseTime[t] = base;
                // Kept apart from the base time because the base may be set back to 0 below, while
                // this copy retains the carried value.
                m_trackRankOffset[t] = base;
                showBibNumber(k + 1, bib[t]);
                // Both events need a time. Start ticks 5000 and last ticks 47000 give 42000 before
                // rounding. Right after a start the last event is the start itself, which gives 0.
                if (start && last && start->getTicks() && last->getTicks()) {
                    qint64 time = *last->getTicks() - *start->getTicks();
                    DateTime::roundTimeToPrecision(time);
                    m_trackPassage[t] = TrackPassage{false, quint32(last->getLogicalChannel()), time};
                } else {
                    m_trackPassage[t] = boost::none;
                }
                // A stop event ends the run, but one with an out flag puts the track in the reset
                // state instead of the stopped state. Without a stop, the presence of a start
                // event decides between running and reset.
                if (last && last->getLogicalChannel() == Vek3Enum::QSTOP)
                    trackStatus[t] = isOut(last) ? DTEnum::RESET_STATE : DTEnum::STOPPED_STATE;
                else
                    trackStatus[t] = start ? DTEnum::RUNNING_STATE : DTEnum::RESET_STATE;
                emitStatus(k);
            }
            // When either side was out in the carried result, totals cannot be compared. Both
            // bases go to 0 and the couple is shown by run time.
            if (outFlags != 0) {
                m_trackBaseTime[std::size_t(red)] = 0;
                m_trackBaseTime[std::size_t(red + 1)] = 0;
                coupleDisplayMode = int(Vek3Enum::SHOW_MANCHE);
            } else {
                coupleDisplayMode = int(m_race->displayMode());
            }
            // A missing passage counts as 0. A passage of 42000 on a base of 41000 gives 83000.
            const auto timeOf = [this](int k) {
                const std::size_t t = std::size_t(k);
                return (m_trackPassage[t] ? m_trackPassage[t]->time : 0) + m_trackBaseTime[t];
            };
            for (int k = red; k < red + 2; ++k) {
                const std::size_t t = std::size_t(k);
                if (bib[t] == NO_BIB)
                    continue;
                const int p = partnerOf(k);
                switch (trackStatus[t].load()) {
                // Restores what startTrack sets for a fresh start, so the running-time pass picks
                // up a track that was already under way.
                case DTEnum::RUNNING_STATE:
                    m_race->trackFlags[2 * t] = true;
                    m_race->trackFlags[2 * t + 1] = true;
                    trackStarted[t] = true;
                    runningTimeOn = true;
                    // Only couple A drives the boards.
                    if (couple == 0)
                        startCommands.push_back({k, couple, coupleDisplayMode});
                    break;
                case DTEnum::STOPPED_STATE:
                    // The gap goes to the slower side and the winner is the faster one. With 42500
                    // on red and 42000 on blue, red's turn has d = 500 and shows the gap on track
                    // 1; blue's turn has d = -500 and writes the same gap and winner again. Equal
                    // times clear both gaps and set BOTH_BITS.
                    if (trackStatus[std::size_t(p)] == DTEnum::STOPPED_STATE) {
                        const qint64 d = timeOf(k) - timeOf(p);
                        if (d > 0) {
                            showGap(k + 1, d);
                            winner = int(trackBit(p));
                        } else if (d < 0) {
                            showGap(p + 1, -d);
                            winner = int(trackBit(k));
                        } else {
                            showGap(k + 1, boost::none);
                            showGap(p + 1, boost::none);
                            winner = int(BOTH_BITS);
                        }
                    } else if (trackStatus[std::size_t(p)] == DTEnum::RESET_STATE) {
                        // The partner has no running or finished time, so the stopped side wins.
                        // If the partner is still running, the winner stays 0 for now.
                        winner = int(trackBit(k));
                    }
                    showTime(k + 1, timeOf(k));
                    trackStarted[t] = false;
                    break;
                // A reset track is either out, then blank and taken off the track view, or waiting
                // for its start, then showing its base time and sent back to the start list.
                default:
                    if (isOut(m_trackLastEvent[t])) {
                        showTime(k + 1, boost::none);
                        showGap(k + 1, boost::none);
                        deleted = int(trackBit(k));
                        listActions.push_back({k, false});
                    } else {
                        showTime(k + 1, m_trackBaseTime[t]);
                        listActions.push_back({k, true});
                    }
                    break;
                }
            }
            if (trackStatus[std::size_t(red)] == DTEnum::RESET_STATE
                && trackStatus[std::size_t(red + 1)] == DTEnum::RESET_STATE) {
                // Before the start the gap comes from the carried times alone and stands on the
                // side that is behind. Bases of 41000 for red and 41300 for blue give d = -300, so
                // track 2 shows 300 and track 1 nothing.
                const qint64 d = m_trackBaseTime[std::size_t(red)] - m_trackBaseTime[std::size_t(red + 1)];
                if (bib[std::size_t(red)] == NO_BIB || bib[std::size_t(red + 1)] == NO_BIB || d == 0) {
                    showGap(red + 1, boost::none);
                    showGap(red + 2, boost::none);
                } else if (d < 0) {
                    showGap(red + 1, boost::none);
                    showGap(red + 2, -d);
                } else {
                    showGap(red + 1, d);
                    showGap(red + 2, boost::none);
                }
            }
        }
        for (int k = 0; k < TRACKS; ++k)
            showLapOfEvent(k + 1, m_trackLastEvent[std::size_t(k)]);
        const auto auxOf = [this](int k) { return m_trackStartEvent[std::size_t(k)]
                                                      ? m_trackStartEvent[std::size_t(k)]->getAux()
                                                      : boost::none; };
        // startTrack writes the challenge number into the start event's aux value, so a started
        // couple gets its own number back. Red is asked first, then blue, and the model supplies
        // the number if neither has one.
        if (const boost::optional<qint64> aux = auxOf(0) ? auxOf(0) : auxOf(1))
            challengeA = int(*aux);
        else
            challengeA = m_eventsModel->getChallengeNumber(run, 0, 0);
        // The fallback is one above challengeA, which must therefore be settled first.
        if (const boost::optional<qint64> aux = auxOf(2) ? auxOf(2) : auxOf(3))
            challengeB = int(*aux);
        else
            challengeB = challengeA + 1;
    }
    // The running-time pass waits for eventMutex, the board layouts read
    // the tracks under their group's lock, and the icon lists belong to the
    // GUI thread, which may wait for eventMutex: none is asked for under it.
    if (runningTimeOn && m_cyclicHandler)
        m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
    // The remainder picks the board group: red goes to group 0 and blue to group 1.
    for (const StartCommand &command : startCommands)
        sendCoupleCommand(command.index % 2, BOARD_START, uint(bib[std::size_t(command.index)]), run, 0,
                          command.displayMode, boost::none, boost::none, command.couple);
    PrgDualTimer *program = m_program;
    if (program && !listActions.empty()) {
        runOnThreadOf(program, [program, listActions] {
            for (const ListAction &action : listActions) {
                DualTimerItemsListModelEx *start = isRed(action.index) ? program->listBeforeUp
                                                                        : program->listBeforeDown;
                // An icon already waiting in its start list keeps its place in the order. In the
                // other cases it is removed from the lists before being added, so it does not end
                // up in two of them.
                if (action.toStart && start && start->indexOfItemIndex(action.index) >= 0)
                    continue;
                program->removeItemFromLists(action.index);
                if (action.toStart && start)
                    start->addItem(action.index, false);
            }
        });
    }
    // A track that moved back asks for its icon at the front of the list; refreshLists runs after
    // those requests.
    if (!afterClear) {
        for (int k = 0; k < TRACKS; ++k) {
            if (changed[std::size_t(k)])
                requestIconsOnTrack(k, movedBack[std::size_t(k)]);
        }
        if (program)
            runOnThreadOf(program, [program] { program->refreshLists(); });
    } else if (program) {
        runOnThreadOf(program, [program] { program->checkIconsOnTrack(); });
    }
    emit isDeletedAChanged();
    emit isDeletedBChanged();
}

// Changes the numbers only. Callers blank the bib displays themselves and must first do whatever
// still needs the old bibs, such as keepLastBib.
void DualTimerThread::clearBibs()
{
    for (std::atomic<int> &bib : trackBib)
        bib = NO_BIB;
}

// Searches from the highest track in use downwards: quad bibs 7, 8, 9 and none give 9. If no track
// has a bib, lastBibNumber stays as it was. Call it before clearBibs.
void DualTimerThread::keepLastBib()
{
    const bool quad = m_program && m_program->isQuadConfiguration();
    for (int k = quad ? 3 : 1; k >= 0; --k) {
        const int bib = trackBib[std::size_t(k)];
        if (bib != NO_BIB) {
            lastBibNumber = bib;
            return;
        }
    }
}

// Switching on stores the four bibs and the last bib in the race settings and empties them;
// switching off loads them back, so the race continues with the numbers it was interrupted at.
void DualTimerThread::onChangeForerunnerMode()
{
    if (!m_race)
        return;
    const bool on = !m_race->isForerunnerEnabled();
    m_race->setIsForerunnerEnabled(on);
    m_race->saveValue(QStringLiteral("BibNumberBeforeForerunner"), QString::number(uint(trackBib[0].load())));
    if (on) {
        // Written before clearBibs, since these stored values are what switching off restores. An
        // empty track is stored as NO_BIB cast to unsigned and cast back on loading.
        for (int k = 0; k < TRACKS; ++k)
            m_race->saveValue(QStringLiteral("BibNumber%1BeforeForerunner").arg(k + 1),
                              QString::number(uint(trackBib[std::size_t(k)].load())));
        m_race->saveValue(QStringLiteral("LastBibNumberBeforeForerunner"), QString::number(uint(lastBibNumber.load())));
        clearBibs();
        lastBibNumber = NO_BIB;
    } else {
        const QVariant id = m_race->getIdRace();
        for (int k = 0; k < TRACKS; ++k)
            trackBib[std::size_t(k)] =
                int(m_race->loadUIntValue(id, QStringLiteral("BibNumber%1BeforeForerunner").arg(k + 1), NO_BIB));
        lastBibNumber = int(m_race->loadUIntValue(id, QStringLiteral("LastBibNumberBeforeForerunner"), NO_BIB));
    }
    saveBibNumbers();
    emit resetFocusOnBibNumber1();
    for (int track = 1; track <= TRACKS; ++track)
        showBibNumber(track, boost::none);
    Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    emit setFocusOnBibNumber1();
}

// Annuls the stored events first, then corrects the ranking, and only then drops the bibs, because
// both earlier steps look up their entries by trackBib. The view is emptied last.
void DualTimerThread::onClearRun()
{
    bool anyUnderWay = false;
    for (const std::atomic<int> &status : trackStatus)
        anyUnderWay = anyUnderWay || status != DTEnum::RESET_STATE;
    const QSharedPointer<Application> application = applicationPointer;
    // The question comes last in the condition, so the operator is asked only when a track has
    // left the reset state and everything needed is there.
    if (!anyUnderWay || !application || !m_race || !m_eventsModel
        || !application->messageBox().sure(tr("Annul run times")))
        return;
    const bool quad = m_program && m_program->isQuadConfiguration();
    const int tracks = quad ? TRACKS : 2;
    const int run = currentRun();
    for (int k = 0; k < tracks; ++k) {
        const int bib = trackBib[std::size_t(k)];
        if (bib == 0 || bib == NO_BIB)
            continue;
        EventInfo info;
        m_eventsModel->initSearch(info, false);
        info.bibNumber = quint32(bib);
        info.run = quint32(run);
        // Leaves out events that already carry QANN, so an earlier annulment is not applied a
        // second time.
        info.excludedFlags = Vek3Enum::QANN;
        m_eventsModel->modifyFoundEvents(info, Vek3Enum::QANN, 0, true, 'a');
    }
    if (m_printer)
        m_printer->printText(0, 0, tr("Race annulled!") + QStringLiteral("\r\n"));
    if (m_rankingsModel) {
        // With a best-of-runs setting the ranking is redone as a whole; otherwise only the entries
        // of these bibs in this run are purged.
        if (m_race->bestTimeOfRuns() != 0) {
            m_rankingsModel->redoRanking(false, false);
        } else {
            for (int k = 0; k < tracks; ++k)
                m_rankingsModel->rankPurge(trackBib[std::size_t(k)], run, Vek3Enum::QSTOP, k != 0, false);
        }
    }
    clearBibs();
    lastBibNumber = NO_BIB;
    for (int track = 1; track <= TRACKS; ++track) {
        showBibNumber(track, boost::none);
        emitGap(track, QString());
    }
    emit runCleared();
    resetRun(false, true);
    reloadTracks(true);
    checkAcquiredEvents(BOTH_BITS);
}

// Needs at least one stopped side in couple A and none still running: stopped with reset is
// accepted, stopped with running or reset with reset is not. The results are handled before
// resetRun, which wipes the winner, passages and base times.
void DualTimerThread::onConfirmRun()
{
    const int first = trackStatus[0];
    const int second = trackStatus[1];
    if ((first != DTEnum::STOPPED_STATE && second != DTEnum::STOPPED_STATE) || first == DTEnum::RUNNING_STATE
        || second == DTEnum::RUNNING_STATE)
        return;
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || !m_eventsModel || !application->messageBox().sure(tr("Confirm result")))
        return;
    raceResultA();
    if (m_program && m_program->isQuadConfiguration())
        raceResultB();
    // The next pair of numbers is fetched after the results are dealt with, and couple B again
    // takes the one after couple A.
    challengeA = m_eventsModel->getChallengeNumber(currentRun(), 0, 0);
    challengeB = challengeA + 1;
    keepLastBib();
    clearBibs();
    saveBibNumbers();
    for (int track = 1; track <= TRACKS; ++track)
        showBibNumber(track, boost::none);
    resetRun(false, true);
    emit setFocusOnBibNumber1();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
