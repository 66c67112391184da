// What a finish input becomes: stored for the athlete expected, its bib
// confirmed or changed by the operator, printed and sent, the next run
// started from it when the program asks, and the wait while the start line
// is being edited.

#include "programs/singlestart/stopthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventcopy.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/result.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/singlestartlogging.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stoplineconstants.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/tickclock.h"

#include <QTimer>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace StopLine;

namespace {

constexpr int RADIO_B_BANK = 0x110;
constexpr int RADIO_BANK_MASK = 0xFF0;
// Ticks in one millisecond. Times here are compared in ticks, while the timer takes milliseconds,
// so a rest of 100 ticks is a wait of 2 ms.
constexpr qint64 TICKS_PER_MS = 50;
// The cast comes before the shift because bit 33 lies outside a 32-bit int.
constexpr KeyMask MENU_KEY = KeyMask(1) << 33;
constexpr KeyMask FINISH_ENTRY_KEYS = KeyMask(0x13039F) | MENU_KEY | KeyMask(0x3E00000);
constexpr KeyMask RUN_ENTRY_KEYS = KeyMask(0x130387);

bool isRadioBInput(const Entities::Event &input)
{
    // The lowest four bits are masked off, so channels 0x110 to 0x11F all match: 0x11A gives
    // 0x110, while 0x12A gives 0x120 and does not.
    return (int(input.getPhysicalChannel()) & RADIO_BANK_MASK) == RADIO_B_BANK;
}

// An input of the second radio bank timed after the given time.
bool isRadioBInputAfter(const Entities::Event &input, qint64 after)
{
    // An input without a time does not count as young, so it is not held back. The comparison is
    // strict: an input timed exactly at the limit passes.
    return isRadioBInput(input) && input.getTicks() && *input.getTicks() > after;
}

} // namespace

// --- code 11: a finish input

void StopThread::takeFinishInput()
{
    EventsListModelEx *model = events();
    RunningRace *open = race();
    PrgSingleStart *prg = program();
    if (!model || !open || !prg)
        return;
    // In these modes, and while the program is in edit, the finish input is still taken from the
    // buffer but stored as skipped. It then reaches neither the expected number, the line lock nor
    // step 2.
    const bool skipping =
        prg->getAutoSkip() == SIEnum::SKIP_AUTO || prg->getAutoSkip() == SIEnum::SKIP_ALL || prg->getIsInEdit();
    // Read once, so that the age limit and the later offer of a held input are reckoned from the
    // same moment.
    const qint64 now = DateTime::getDateTime();
    EventPtr input;
    EventPtr held;
    // A young input of the second radio bank keeps its place at the front,
    // and the inputs behind it wait with it: a later finish never overtakes it.
    const boost::optional<qint64> youngAfter = skipping ? boost::none : radioBYoungAfter(now);
    const auto hold = [youngAfter](const EventPtr &front) {
        return youngAfter && isRadioBInputAfter(*front, *youngAfter);
    };
    // The hold test is handed to the take itself, so a young input at the front stays in the
    // buffer and comes back in held. With neither an input nor a held one there is nothing to do
    // for this message.
    if (!RawEventsListModel::getEventSafeUnless(STOP_BUFFER, input, hold, held) || !input) {
        if (held) {
            qCDebug(lcSingleStart).noquote() << QStringLiteral("StopThread holds radio input %1").arg(held->getidEvent().toString());
            offerAgainWhenDue(held, now);
        }
        return;
    }
    if (skipping) {
        model->addSkip(input, stopRun, STOP_BIT_FLAG);
        return;
    }
    if (isStartLightInput(*open, *model, input))
        return;
    // Only set on the version that delays the second radio bank. Clearing both flags makes the
    // running time count as neither started nor queued once such an input is taken.
    if (youngAfter && isRadioBInput(*input)) {
        open->runningTimeStarted = false;
        open->runningTimeQueued = false;
    }
    // An input that already carries the locked flag does not lock the line again. The result is
    // kept because a refused store has to know whether this input set the lock.
    const bool locksLine = prg->getIsBreakLineAfterEvent() && !(input->getFlag() & QWAS_LOCKED);
    if (locksLine)
        open->setLineLocked(true, Vek3Enum::QSTOP);
    // Kept from before the input's own bib replaces them, so that a refused store can put the
    // expected number and run back.
    const int expectedNumber = stopNumber;
    const int expectedRun = stopRun;
    // An input may bring its own bib, which then replaces the expected one. Bib 0 means it brought
    // none, and the expected number and run stay as they are.
    const int bib = int(input->getBibNumber());
    if (bib != 0) {
        if (bib != stopNumber && stopGroupNumber != 0) {
            stopGroupNumber = 0;
            emit stopGroupLabelVisibleChanged(false);
        }
        stopNumber = bib;
        // Without a fixed current run the run depends on the athlete: the first row of the bib in
        // the next-to list decides, and if there is none, or its run is 0, nextStopRun does.
        if (open->currentRun() == 0) {
            int run = 0;
            if (NextTosListModelEx *nextTos = open->nextToModel) {
                for (const auto &entry : nextTos->getNextTos()) {
                    if (entry && entry->getBibNumber() == bib) {
                        run = int(entry->getRun());
                        break;
                    }
                }
            }
            stopRun = run != 0 ? run : nextStopRun(bib);
        }
        emitStopRun();
    }
    // Tested after the input's own bib was taken over, so in this mode an input is skipped only if
    // neither the line nor the input supplies a number.
    if (prg->getAutoSkip() == SIEnum::SKIP_SEMIAUTO && stopNumber == 0) {
        model->addSkip(input, stopRun, STOP_BIT_FLAG);
        showBib(stopNumber, stopRun, false, false);
        return;
    }
    stopShownFinish();
    emit stopNumberChanged(QString::number(stopNumber));
    m_finish = model->storeEvent(stopNumber, input, stopRun, STOP_BIT_FLAG);
    if (!m_finish) {
        // The line waits for its next input as before this one.
        if (undoRefusedInput(locksLine, Vek3Enum::QSTOP, stopNumber, expectedNumber, stopRun, expectedRun))
            emitStopRun();
        setStep(5);
        return;
    }
    // Confirmed at the next pass, once its finish is stored.
    m_rawInput = input;
    // Forgets the finish shown last, so that the new one is not taken for one already on display.
    m_lastShown.reset();
    setStep(2);
}

// The time after which an input of the second radio bank is still too young, or none when nothing
// is to be delayed. With now at 1,000,000 and a delay of 25,000 ticks the limit is 975,000: an
// input at 980,000 is held, one at 975,000 is taken.
boost::optional<qint64> StopThread::radioBYoungAfter(qint64 now) const
{
    const QSharedPointer<Application> application = applicationPointer;
    const PrgSingleStart *prg = program();
    if (!application || !prg || application->versionType() != Vek3Enum::SORVIK_VERSION)
        return boost::none;
    return now - prg->getDelayRadioBEvent();
}

// Each hold used up the announcement of an input still waiting: once the held
// input's delay has passed, all of them are given back at once, so the inputs
// behind it follow it without a new arrival.
void StopThread::offerAgainWhenDue(const EventPtr &held, qint64 now)
{
    // Counted before the early return: while a timer is already armed, a further hold only adds to
    // the messages that this timer will post.
    ++m_owedOffers;
    const PrgSingleStart *prg = program();
    if (m_offerArmed || !prg || !held->getTicks())
        return;
    // The moment at which the input stops being young. It is on the scale of the input's ticks, so
    // only its distance from now is carried over to the monotonic clock.
    const qint64 due = *held->getTicks() + prg->getDelayRadioBEvent();
    m_offerArmed = true;
    // Never sooner than a slice after the hold.
    offerAt(TickClock::monotonic() + (due - now), MESSAGE_SLICE_MS);
}

// The delay is followed on the application's clock in slices, not waited
// out at once: a clock that tests step reaches it within a slice.
void StopThread::offerAt(qint64 due, int waitMs)
{
    // With this object as the timer's context, the call is dropped if the object is destroyed
    // first, so the captured pointer is not used afterwards.
    QTimer::singleShot(waitMs, this, [this, due] {
        const qint64 left = due - TickClock::monotonic();
        if (left > 0) {
            // Rounded up, so that a rest of 1 tick waits 1 ms instead of spinning at 0, and 120
            // ticks wait 3 ms. A long rest is cut to one slice, after which the clock is read
            // again.
            offerAt(due, int(qMin<qint64>(MESSAGE_SLICE_MS, (left + TICKS_PER_MS - 1) / TICKS_PER_MS)));
            return;
        }
        // Disarmed before the messages go out, so that an input held again because of them can arm
        // a new timer.
        m_offerArmed = false;
        // One message for each hold counted: three holds give three impulses, and the count is
        // back at 0 for the next round.
        for (; m_owedOffers > 0; --m_owedOffers)
            Utils::postMessage(STOP_QUEUE, IMPULSE);
    });
}

// --- step 2: the acceptance of a finish

void StopThread::acceptStep()
{
    Result result;
    if (!showFinish(m_finish, result, &m_lastShown)) {
        setStep(5);
        return;
    }
    preReadKeyBuffer();
    const PrgSingleStart *prg = program();
    boost::optional<uint> timeOut;
    // The time limit applies only when the previous step was not this one, and only to a finish
    // with a bib. Once the operator has caused another pass, or while the number is missing, the
    // entry waits without limit.
    if (previousStep() != 2 && m_finish->getBibNumber() != 0 && prg
        && (prg->isFastEditActive() || prg->getIsStopAutoStore()))
        timeOut = prg->getStopEditTime();
    // Null means that this finish needs no further work here, for instance because it was skipped
    // or annulled, or the worker is quitting. A finish returned with the step unchanged is asked
    // for again.
    const EventPtr accepted = acceptFinish(m_finish, result, timeOut);
    m_finish = accepted ? accepted : m_finish;
    if (!accepted)
        return;
    if (step() == 4)
        m_lastFinishedBib = int(accepted->getBibNumber());
    const RunningRace *open = race();
    if (open && open->currentRun() == 0 && accepted->getRun() != 0) {
        stopRun = int(accepted->getRun());
        emitStopRun();
    }
    // Taken from the finish and not from the earlier expectation, since the arrows or a typed
    // number may have changed the bib during the entry.
    stopNumber = int(accepted->getBibNumber());
}

// The key to act on comes from one of three places: a key left pending by an earlier pass, the
// operator's entry, or, for a passage that is not entered by hand, the result itself. The switch
// and the confirmation below treat all three alike.
StopThread::EventPtr StopThread::acceptFinish(EventPtr finish, Result &result, const boost::optional<uint> &timeOut)
{
    if (!finish || finish->getLogicalChannel() == Vek3Enum::QSTART)
        return EventPtr();
    const PrgSingleStart *prg = program();
    const bool fastEdit = prg && prg->isFastEditActive();
    Entry entry;
    // A pending key is replayed with the bib the finish now has, so the operator is not asked
    // twice. It needs a bib; without one the number is asked for first.
    if (finish->getBibNumber() != 0 && m_hasPendingKey) {
        entry.key = m_pendingKey;
        entry.value = int(finish->getBibNumber());
    } else if ((prg && prg->lapThread && prg->lapThread->isLapModeManual())
               || finish->getLogicalChannel() == Vek3Enum::QSTOP) {
        const QSharedPointer<Application> application = applicationPointer;
        if (application && application->serial())
            application->serial()->updateSerialOutDynamic(true, uint(finish->getBibNumber()),
                                                          int(finish->getLogicalChannel()), int(finish->getRun()),
                                                          REASON_FINISH, finish->getTicks());
        // The start line may be in an edit, which is waited out before the operator is asked;
        // false drops this pass without touching the finish.
        if (!waitForStartEdit(finish))
            return EventPtr();
        if (stopGroupNumber != 0) {
            stopGroupNumber = 0;
            emit stopGroupLabelVisibleChanged(false);
        }
        // Return on 0 asks again, unless it annuls a copy.
        entry = askForPassage(
            finish, fastEdit,
            [&] {
                return numberEntry("txtStopNumber", int(finish->getBibNumber()), MAX_BIB, FINISH_ENTRY_KEYS, timeOut,
                                   true);
            },
            false);
        // Checked before the switch, so that a quit during the entry changes nothing on the
        // finish.
        if (entry.quit)
            return EventPtr();
    } else {
        // Nobody is asked on this path: a passage with a net time is confirmed as if by Return,
        // one without is skipped as if by F2.
        entry.key = result.RunTime ? Qt::Key_Return : Qt::Key_F2;
        entry.value = int(finish->getBibNumber());
    }

    switch (entry.key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveToNeighbour(finish, entry.key == Qt::Key_Up);
        return finish;
    case Qt::Key_F1:
        annulPassage(finish);
        return EventPtr();
    case Qt::Key_F2:
    case Qt::Key_F15:
        skipFinish(finish, entry.alt);
        return EventPtr();
    case Qt::Key_F3:
        // With Alt the input goes back instead of being copied for the next athlete. A replayed
        // key has no Alt, so it goes on to the copy.
        if (entry.alt && !m_hasPendingKey && !(isConfirm(entry.key))) {
            clearPassageRank();
            giveInputBack(finish);
            return finish;
        }
        return sameTimeForNext(finish, result, entry.value);
    case Qt::Key_F4:
        editFinishTime(finish, entry.value);
        return finish;
    case Qt::Key_F5:
        editFinishRun(finish, entry.value);
        return finish;
    case Qt::Key_Escape:
    default:
        break;
    }
    if (!isConfirm(entry.key))
        return finish;
    // A new number is first written to the finish and in most cases asked again. With 12 shown and
    // 15 typed, the first Return changes the bib to 15 and the next one, now equal, accepts it.
    if (entry.value != int(finish->getBibNumber())) {
        if (!changeBib(finish, entry.value))
            return finish;
    }
    return acceptBib(finish, result);
}

// The finish takes bib; false when the entry is asked again with it.
bool StopThread::changeBib(EventPtr &finish, int bib)
{
    EventsListModelEx *model = events();
    const RunningRace *open = race();
    const PrgSingleStart *prg = program();
    const int run = int(finish->getRun());
    // False only for a finish that has a run but no bib yet, when the typed bib has no start in
    // that run. That case gets the bib at once and goes on to acceptance; the others are asked
    // again.
    const bool takes = run == 0 || finish->getBibNumber() != 0 || findStartOf(bib, run);
    if (!takes) {
        const EventPtr earlier = findFinish(bib, run, FINISH_MASK_WITH_SPEED);
        if (earlier && model->askAnnulPrevious(earlier))
            return false;
        EventsListModelEx::EventChange change;
        change.bibNumber = bib;
        model->modifyEvent(finish, change);
        // The result was calculated while the finish had no bib, so acceptBib has to calculate the
        // times again before it uses them.
        m_bibJustSet = true;
        return true;
    }
    // Read before the change, because modifyEvent alters the finish and the old bib still has to
    // be withdrawn from the serial output and the ranking.
    const int oldBib = int(finish->getBibNumber());
    const int oldChannel = int(finish->getLogicalChannel());
    EventsListModelEx::EventChange change;
    change.bibNumber = bib;
    if (!open || open->currentRun() == 0 || (prg && prg->getStopToIncreaseRun() != 0)) {
        stopRun = nextStopRun(bib);
        emitStopRun();
        // A run of 0 is shown on the line but not written, so the finish keeps the run it had.
        if (stopRun != 0)
            change.run = int(stopRun);
    }
    model->modifyEvent(finish, change);
    const QSharedPointer<Application> application = applicationPointer;
    if (application && application->serial()) {
        // Two messages in this order: the old bib and run are annulled first, then the same time
        // is sent for the new bib and the run it may just have been given.
        application->serial()->updateSerialOutDynamic(true, uint(oldBib), oldChannel, run, REASON_ANNULLED,
                                                      finish->getTicks());
        application->serial()->updateSerialOutDynamic(true, uint(bib), oldChannel, int(finish->getRun()),
                                                      REASON_FINISH, finish->getTicks());
    }
    if (oldBib != 0)
        purge(oldBib, run, oldChannel);
    emit noTotalVisibleChanged(false);
    showRankText(QString());
    return false;
}

StopThread::EventPtr StopThread::acceptBib(EventPtr finish, Result &result)
{
    EventsListModelEx *model = events();
    const PrgSingleStart *prg = program();
    // The finish may have been annulled by now. The previous one of the same bib, run and channel
    // then takes its place, and without one there is nothing to accept.
    if (finish->getFlag() & ANN_FLAG) {
        finish = model->findPrevious(QVariant(), int(finish->getBibNumber()), int(finish->getRun()),
                                     int(finish->getLogicalChannel()), EventPtr(), 0, FINISH_MASK_WITH_SPEED);
        if (!finish)
            return EventPtr();
    }
    // A forerunner's finish is printed and shown, but not sent from here, and it does not start a
    // next run.
    if (finish->getFlag() & FORERUNNER_FLAG) {
        print(finish, FINISH_FORM, false);
        printPassageTime(finish, result);
        if (!m_lastShown || m_lastShown->getTicks() != finish->getTicks())
            showFinish(finish, result, &m_lastShown);
        setStep(4);
        return finish;
    }
    // Must come before the test of the net time below, which otherwise would judge the finish by
    // the result it had without a bib.
    if (m_bibJustSet) {
        calcTimes(finish, result);
        m_bibJustSet = false;
    }
    const uint increaseAt = prg ? prg->getStopToIncreaseRun() : 0;
    // The other branch is left for a finish of run 1 without net time while runs are being
    // increased. It is annulled as a finish, and applyNextRunRule recognises it by that flag and
    // makes a start of it.
    if (result.RunTime || increaseAt == 0 || finish->getRun() != 1) {
        serialOut(finish, REASON_FINISH);
        print(finish, FINISH_FORM, false);
        printPassageTime(finish, result);
        if (!m_lastShown || m_lastShown->getTicks() != finish->getTicks()
            || m_lastShown->getBibNumber() != finish->getBibNumber())
            showFinish(finish, result, &m_lastShown);
    } else {
        EventsListModelEx::EventChange change;
        change.setMask = ANN_FLAG;
        model->modifyEvent(finish, change);
    }
    applyNextRunRule(finish, result);
    return finish;
}

// After an accepted finish: the next run starts from it while runs are left
// below stopToIncreaseRun; a finish of run 1 without net time becomes the
// start of run 1.
void StopThread::applyNextRunRule(const EventPtr &finish, Result &result)
{
    EventsListModelEx *model = events();
    const PrgSingleStart *prg = program();
    const int increaseAt = prg ? int(prg->getStopToIncreaseRun()) : 0;
    const int run = int(finish->getRun());
    const int bib = int(finish->getBibNumber());
    const bool annulledAsStart = (finish->getFlag() & ANN_FLAG) && run == 1 && !result.RunTime;
    // With a limit of 3, a finish of run 1 with a net time starts run 2 and one of run 2 starts
    // run 3, while one of run 3 ends here. A limit of 0 switches the rule off.
    if (!annulledAsStart && (increaseAt == 0 || run >= increaseAt)) {
        setStep(4);
        m_hasPendingKey = false;
        return;
    }
    // The annulled finish becomes the start of its own run 1; any other finish starts the run
    // after its own.
    const int startRun = annulledAsStart ? run : run + 1;
    auto start = EventPtr::create();
    start->setTicks(finish->getTicks());
    start->setPhysicalChannel(finish->getPhysicalChannel());
    start->setLogicalChannel(Vek3Enum::QSTART);
    stopRun = startRun;
    // A start already stored for this bib and run gets the finish's time, so that no second start
    // of the same run is added.
    EventPtr stored = findStartOf(bib, startRun);
    if (stored) {
        EventsListModelEx::EventChange change;
        change.ticks = finish->getTicks();
        model->modifyEvent(stored, change);
    } else {
        stopNumber = bib;
        stored = model->storeEvent(bib, start, startRun, START_BIT_FLAG);
    }
    showPassageRank(result);
    // A start the store refused is not shown, sent or printed.
    if (stored) {
        showBib(bib, startRun, true, false);
        serialOut(stored, REASON_FINISH);
        print(stored, FINISH_FORM, false);
    }
    setStep(5);
}

void StopThread::moveToNeighbour(EventPtr &finish, bool backward)
{
    const RunningRace *open = race();
    NextTosListModelEx *nextTos = open ? open->nextToModel : nullptr;
    const int bib = int(finish->getBibNumber());
    const int run = int(finish->getRun());
    // At the end of the order, or without a list, there is no neighbour and the finish stays as it
    // is.
    const auto entry = nextTos ? (backward ? nextTos->getPreviousStopEntry(bib, run) : nextTos->getNextStopEntry(bib, run))
                               : NextTosListModelEx::NextToPtr();
    if (!entry)
        return;
    EventsListModelEx::EventChange change;
    change.bibNumber = entry->getBibNumber();
    // The run moves along with the bib, since the neighbouring row may belong to another run.
    change.run = entry->getRun();
    events()->modifyEvent(finish, change);
    const QSharedPointer<Application> application = applicationPointer;
    if (application && application->serial()) {
        application->serial()->updateSerialOutDynamic(true, uint(bib), int(finish->getLogicalChannel()), run,
                                                      REASON_ANNULLED, finish->getTicks());
        application->serial()->updateSerialOutDynamic(true, uint(finish->getBibNumber()),
                                                      int(finish->getLogicalChannel()), int(finish->getRun()),
                                                      REASON_FINISH, finish->getTicks());
    }
    // The ranking is cleared for the bib and run read before the change, not for those the finish
    // has now.
    purge(bib, run, int(finish->getLogicalChannel()));
    showLastPassageRank(bib, run);
    clearPassageRank();
}

void StopThread::skipFinish(EventPtr &finish, bool alt)
{
    events()->setSkipped(finish);
    // With Alt the inputs still waiting in the finish buffer are skipped too, under the run of
    // this finish.
    if (alt)
        events()->skipRawEvents(STOP_BUFFER, int(finish->getRun()), STOP_BIT_FLAG);
    forgetPassage(finish);
    setStep(5);
}

// F3: the finish's time goes to the next athlete as well; Enter on 0 right
// after annuls that copy.
StopThread::EventPtr StopThread::sameTimeForNext(EventPtr finish, Result &result, int value)
{
    // Tested first, because a 0 typed right after a copy means annul it; further down it would be
    // taken for a changed bib.
    if (m_copiedForNext && value == 0) {
        annulCopy(finish);
        return EventPtr();
    }
    // Another bib has to be on the finish before its time is copied, so F3 is handed on with the
    // new number for a later pass.
    if (value != int(finish->getBibNumber())) {
        askAgainWithBib(finish, value, Qt::Key_F3);
        return finish;
    }
    return countAndCopyForNext(finish, result, finish->getLogicalChannel());
}

void StopThread::editFinishTime(EventPtr &finish, int value)
{
    if (value != int(finish->getBibNumber())) {
        changeBib(finish, value);
        // F4 stays pending while the new bib is written. With 12 shown and 15 typed, the next pass
        // replays F4 with 15, finds the bib equal and opens the time edit.
        m_pendingKey = Qt::Key_F4;
        m_hasPendingKey = true;
        return;
    }
    // Cleared before the edit, or the next pass would replay F4 and open it again instead of
    // asking the operator.
    m_hasPendingKey = false;
    if (refusesDeclaration(finish)) {
        setStep(5);
        return;
    }
    editPassageTime(finish, "txtStopTime", RUN_ENTRY_KEYS);
}

void StopThread::editFinishRun(EventPtr &finish, int value)
{
    EventsListModelEx *model = events();
    EventsListModelEx::EventChange bib;
    bib.bibNumber = value;
    // The typed bib is stored before the wait and the run entry, so it stays on the finish even if
    // either of them ends early.
    model->modifyEvent(finish, bib);
    if (!waitForStartEdit(finish))
        return;
    const Entry run = runEntry("txtStopRun", int(finish->getRun()), SIEnum::STATUS_STOP_RUN_NO_TIME_EDIT);
    if (run.quit)
        return;
    EventsListModelEx::EventChange change;
    change.run = run.value;
    model->modifyEvent(finish, change);
    // The key that ended the run entry is put back, so that it can still act on the entry that
    // follows.
    pushBackKey(run.key);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
