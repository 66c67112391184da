// What a start impulse becomes at the start line, over a real race file, the
// workers' threads, raw buffer 0 and the events model: the table over the
// edit status, skipping, line locking, impulse bibs, the wait after a start
// with its stepped start-edit timer, and a quit while the worker waits; and
// which lines an input wakes.

#include "testmain.h"
#include "trywait.h"

#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QUuid>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr int START_EDIT_TIMER = 27;
// The lines' message queues, in buffer order (start, finish, lap), and the
// code that tells a line of an input.
constexpr int QUEUE_OF_BUFFER[] = {0, 2, 1};
constexpr int INPUT_CODE = 11;
// Bits of an event's flag, tested with &, as other bits such as 1 may be set beside them.
constexpr qint64 SKIPPED = 32768;
constexpr qint64 ANNULLED = 32;

// The stepped start-edit timer runs out.
void expireStartEdit(StartLine &line)
{
    // A counter at zero counts as run out, so a timed wait ends without the test sitting through
    // its real length.
    line.open().app().softwareTimer(START_EDIT_TIMER).counter() = 0;
}

// True once the start worker has run two calls queued to its thread one
// after the other: the wait it is in has looked at the line again since.
bool startLineLookedAgain(StartLine &line)
{
    for (int pass = 0; pass < 2; ++pass) {
        // The flag is shared with the queued call, which may still run after a time-out has ended
        // this function; a captured reference to a local would dangle then.
        const auto ran = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            &line.start(), [ran] { *ran = true; }, Qt::QueuedConnection);
        if (!DravoTest::waitFor([&] { return ran->load(); }, 5000))
            return false;
    }
    return true;
}

} // namespace

class TestStartImpulse : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void impulseOverEditStatus_data();
    void impulseOverEditStatus();
    void inEditOrSkipAllStoresASkippedStart_data();
    void inEditOrSkipAllStoresASkippedStart();
    void refusedSkipStaysUnconfirmedInTheJournal();
    void breakLineLocksTheStartLine();
    void impulseBibs_data();
    void impulseBibs();
    void waitAfterAStart_data();
    void waitAfterAStart();
    void bibLessStartWaitsUntilEnabledSkippedOrAnnulled_data();
    void bibLessStartWaitsUntilEnabledSkippedOrAnnulled();
    void quitEndsWaitsPromptlyStoringNothing_data();
    void quitEndsWaitsPromptlyStoringNothing();
    void inputTellsOnlyItsLine_data();
    void inputTellsOnlyItsLine();
};

// QtTest runs this before each data row, so a filter set by an earlier test does not carry over.
void TestStartImpulse::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

// waitStep is the step the worker stops in: 2 for the number edit, 3 for the number entry, 15 for
// the wait. Active and enabled lead to the keyboard, disabled and suspended to the wait; the bib
// decides between 2 and 3.
void TestStartImpulse::impulseOverEditStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("withBib");
    QTest::addColumn<int>("waitStep");

    QTest::newRow("active, bib: number edit") << int(SIEnum::START_EDIT_ACTIVE) << true << 2;
    QTest::newRow("enabled, bib: number edit") << int(SIEnum::START_EDIT_ENABLED) << true << 2;
    QTest::newRow("disabled, bib: timed wait") << int(SIEnum::START_EDIT_DISABLED) << true << 15;
    QTest::newRow("suspended, bib: timed wait") << int(SIEnum::START_EDIT_SUSPENDED) << true << 15;
    QTest::newRow("active, no bib: number entry") << int(SIEnum::START_EDIT_ACTIVE) << false << 3;
    QTest::newRow("enabled, no bib: number entry") << int(SIEnum::START_EDIT_ENABLED) << false << 3;
    QTest::newRow("disabled, no bib: waits") << int(SIEnum::START_EDIT_DISABLED) << false << 15;
    QTest::newRow("suspended, no bib: waits") << int(SIEnum::START_EDIT_SUSPENDED) << false << 15;
}

// Sends one impulse at tick 1000 and checks what was stored while the worker is still held in
// waitStep. Each kind of step is then ended in its own way, and the last block checks what became
// of the start.
void TestStartImpulse::impulseOverEditStatus()
{
    QFETCH(int, status);
    QFETCH(bool, withBib);
    QFETCH(int, waitStep);
    StartLine line;
    QVERIFY(line.idle());
    QCOMPARE(int(line.start().startNumber), 1);
    // Number 0 means that no bib is expected, so the start is stored with bib 0.
    if (!withBib)
        line.start().startNumber = 0;
    line.start().setEditStatus(SIEnum::EditStatus(status));

    const EventPtr impulse = line.impulse(1000);
    DRAVO_TRY_COMPARE(line.start().step(), waitStep);
    const EventPtr stored = line.storedAt(1000);
    QVERIFY(stored);
    QCOMPARE(int(stored->getBibNumber()), withBib ? 1 : 0);
    QCOMPARE(stored->getTicks(), boost::optional<qint64>(1000));
    QCOMPARE(stored->getFlag() & 1, qint64(1));
    // Set only in the wait without a number. The entry of step 3 lacks a number too, but there the
    // operator is already being asked for it.
    QCOMPARE(bool(line.start().isAwaitingNumber), !withBib && waitStep == 15);
    // A start with a number is output and printed at once.
    QCOMPARE(line.reasonsOf(stored).contains(QLatin1Char('0')), withBib);
    QCOMPARE(line.formsOf(stored) == QStringLiteral("0"), withBib);
    if (status == SIEnum::START_EDIT_ENABLED)
        DRAVO_TRY_COMPARE(line.start().editStatus(), SIEnum::START_EDIT_ACTIVE);

    if (waitStep == 2) {
        QVERIFY(line.waitForEntry("txtStartNumber"));
        QCOMPARE(line.start().uiStatus(), SIEnum::STATUS_START_NUMBER_EDIT);
        QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_Return));
    } else if (waitStep == 15 && withBib) {
        // The timer ends only a wait with a bib. The bib-less one below has no time limit and so
        // needs skipEvent().
        expireStartEdit(line);
    } else if (waitStep == 15) {
        line.start().skipEvent();
    } else {
        // Step 3 takes two Returns: the first gives the start bib 4 and leads to the number edit,
        // the second confirms it there.
        QVERIFY(line.type("txtStartNumber", QStringLiteral("4"), Qt::Key_Return));
        // The number edit proposes 4; Enter takes it.
        DRAVO_TRY_COMPARE(line.start().uiStatus(), SIEnum::STATUS_START_NUMBER_EDIT);
        QVERIFY(line.type("txtStartNumber", QStringLiteral("4"), Qt::Key_Return));
    }
    QVERIFY2(line.idle(), qPrintable(QStringLiteral("step %1 waiting %2 number %3")
                                         .arg(line.start().step())
                                         .arg(line.start().isKeyEntryWaiting())
                                         .arg(int(line.start().startNumber))));
    if (withBib) {
        // The next bib of the start order is expected.
        QCOMPARE(int(line.start().startNumber), 2);
        QVERIFY(line.startOf(1, 1));
    } else if (waitStep == 15) {
        // No "0" comes before the "a" here, as a start without a number had not been output yet.
        QVERIFY(line.storedAt(1000)->getFlag() & SKIPPED);
        QVERIFY(line.reasonsOf(stored).startsWith(QStringLiteral("a")));
        QVERIFY(line.formsOf(stored).startsWith(QStringLiteral("1")));
    } else {
        QCOMPARE(line.startOf(4, 1)->getTicks(), boost::optional<qint64>(1000));
    }
}

void TestStartImpulse::inEditOrSkipAllStoresASkippedStart_data()
{
    QTest::addColumn<bool>("inEdit");
    QTest::newRow("in edit") << true;
    QTest::newRow("skip all") << false;
}

// Both rows must end alike: the impulse is stored with the skipped flag, the worker does not stop
// for the operator, and bib 1, left without a start, stays the expected number.
void TestStartImpulse::inEditOrSkipAllStoresASkippedStart()
{
    QFETCH(bool, inEdit);
    StartLine line;
    QVERIFY(line.idle());
    if (inEdit)
        line.program().setIsInEdit(true);
    else
        line.program().setAutoSkip(SIEnum::SKIP_ALL);
    line.impulse(1000);
    // The stored event is awaited before idle() is asked, since a line that has not yet taken the
    // impulse could pass as idle.
    DRAVO_TRY_VERIFY(line.storedAt(1000));
    QVERIFY(line.idle());
    const EventPtr skipped = line.storedAt(1000);
    QVERIFY2(skipped && (skipped->getFlag() & SKIPPED), qPrintable(QStringLiteral("%1 %2 rows %3")
                                                                       .arg(bool(skipped))
                                                                       .arg(skipped ? skipped->getFlag() : -1)
                                                                       .arg(line.storedStarts())));
    QVERIFY(!line.startOf(1, 1));
    QCOMPARE(int(line.start().startNumber), 1);
    QCOMPARE(line.start().step(), 0);
}

// A trigger makes the race file abort each insert into Events, so the first skip cannot be stored.
// The worker must still empty the buffer and come to rest, and only then is the trigger dropped
// for the second impulse.
void TestStartImpulse::refusedSkipStaysUnconfirmedInTheJournal()
{
    StartLine line;
    QVERIFY(line.idle());
    line.program().setAutoSkip(SIEnum::SKIP_ALL);
    QVERIFY(StartLine::execOnRaceFile(QStringLiteral("CREATE TRIGGER refuseEvents BEFORE INSERT ON Events "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Announced before the impulse, because the error may be logged as soon as the worker tries to
    // store.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    const EventPtr refused = line.impulse(1000, 0, true);
    DRAVO_TRY_VERIFY(RawEventsListModel::eventCount(RawEventsListModel::START_BUFFER) == 0 && line.idle());
    QVERIFY(StartLine::execOnRaceFile(QStringLiteral("DROP TRIGGER refuseEvents")));

    // The line goes on: the next skip is stored and its row confirmed, the
    // refused one's row stays for the next opening.
    const EventPtr next = line.impulse(2000, 0, true);
    DRAVO_TRY_VERIFY(line.storedAt(2000));
    // Polled on its own, as the confirmation may come later than the row in Events.
    DRAVO_TRY_VERIFY(StartLine::journalRow(next)->getFlag() & RawEventsListModel::CONFIRMED_FLAG);
    QVERIFY(!(StartLine::journalRow(refused)->getFlag() & RawEventsListModel::CONFIRMED_FLAG));
    QCOMPARE(line.storedStarts(), 1);
}

// The lock is checked while the worker is still in step 15, so it has to come with the start and
// not with the end of the wait.
void TestStartImpulse::breakLineLocksTheStartLine()
{
    StartLine line;
    QVERIFY(line.idle());
    line.program().setIsBreakLineAfterEvent(true);
    line.impulse(1000);
    DRAVO_TRY_COMPARE(line.start().step(), 15);
    QVERIFY(line.open().race().isLineLocked(0));
    expireStartEdit(line);
    QVERIFY(line.idle());
}

// currentRun 0 stands for free runs. When bib 3 has already started in run 1, a fixed run 1 cannot
// take the bib again and stores 0, while free runs move it on to run 2.
void TestStartImpulse::impulseBibs_data()
{
    QTest::addColumn<int>("currentRun");
    QTest::addColumn<int>("impulseBib");
    QTest::addColumn<bool>("startedBefore");
    QTest::addColumn<int>("storedBib");
    QTest::addColumn<int>("storedRun");

    QTest::newRow("fixed run: the impulse's bib") << 1 << 3 << false << 3 << 1;
    QTest::newRow("fixed run, started: no number") << 1 << 3 << true << 0 << 1;
    QTest::newRow("free runs: the bib's next run") << 0 << 3 << true << 3 << 2;
    QTest::newRow("free runs, first start: run 1") << 0 << 3 << false << 3 << 1;
}

void TestStartImpulse::impulseBibs()
{
    QFETCH(int, currentRun);
    QFETCH(int, impulseBib);
    QFETCH(bool, startedBefore);
    QFETCH(int, storedBib);
    QFETCH(int, storedRun);
    LineOptions options;
    options.currentRun = currentRun;
    StartLine line(options);
    QVERIFY(line.idle());
    if (startedBefore) {
        // The earlier start gets tick 500, so that storedAt(1000) finds the impulse's start and
        // not this one.
        line.events().storeBasic(QVariant(), impulseBib, 1, 0, 0, boost::optional<qint64>(500), 1);
        QVERIFY(line.startOf(impulseBib, 1));
    }
    // With the edit disabled, a bib and a missing one both lead to step 15, so one wait serves all
    // four rows.
    line.start().setEditStatus(SIEnum::START_EDIT_DISABLED);
    line.impulse(1000, impulseBib);
    DRAVO_TRY_COMPARE(line.start().step(), 15);
    const EventPtr stored = line.storedAt(1000);
    QVERIFY(stored);
    QCOMPARE(int(stored->getBibNumber()), storedBib);
    QCOMPARE(int(stored->getRun()), storedRun);
    if (storedBib == 0)
        line.start().skipEvent();
    else
        expireStartEdit(line);
    QVERIFY(line.idle());
}

void TestStartImpulse::waitAfterAStart_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");

    QTest::newRow("time-out: next bib") << "timeout" << 2;
    QTest::newRow("focus: number edit") << "focus" << 2;
    QTest::newRow("skip: reason a, form 1") << "skip" << 1;
}

// Leaves the wait after a start in three ways. A time-out or a confirmed edit keeps the start of
// bib 1 and moves on to 2; a skip takes the start back, so 1 is expected again.
void TestStartImpulse::waitAfterAStart()
{
    QFETCH(QString, action);
    QFETCH(int, expected);
    StartLine line;
    QVERIFY(line.idle());
    line.impulse(1000);
    DRAVO_TRY_COMPARE(line.start().step(), 15);
    const EventPtr stored = line.startOf(1, 1);
    QVERIFY(stored);
    if (action == QLatin1String("timeout")) {
        expireStartEdit(line);
    } else if (action == QLatin1String("focus")) {
        QMetaObject::invokeMethod(&line.start(), "onStartNumberCheckFocus", Qt::QueuedConnection);
        DRAVO_TRY_COMPARE(line.start().step(), 2);
        QVERIFY(line.type("txtStartNumber", QStringLiteral("1"), Qt::Key_Return));
    } else {
        line.start().skipEvent();
    }
    QVERIFY(line.idle());
    QCOMPARE(int(line.start().startNumber), expected);
    if (action == QLatin1String("skip")) {
        // The leading "0" is the output made when the start came in; the "a" with form 1 follows
        // when the start is taken back.
        QVERIFY(!line.startOf(1, 1));
        // The events model adds its own skip record.
        QVERIFY(line.reasonsOf(stored).startsWith(QStringLiteral("0,a")));
        QVERIFY(line.formsOf(stored).startsWith(QStringLiteral("0,1")));
    } else {
        QVERIFY(line.startOf(1, 1));
    }
}

void TestStartImpulse::bibLessStartWaitsUntilEnabledSkippedOrAnnulled_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("enabled") << "enable";
    QTest::newRow("annulled") << "annul";
}

void TestStartImpulse::bibLessStartWaitsUntilEnabledSkippedOrAnnulled()
{
    QFETCH(QString, action);
    // Without autoSearch no number is proposed, so the impulse is stored without a bib and the
    // worker waits for one.
    LineOptions options;
    options.autoSearch = false;
    StartLine line(options);
    QVERIFY(line.idle());
    QCOMPARE(int(line.start().startNumber), 0);
    line.impulse(1000);
    DRAVO_TRY_VERIFY(line.start().isAwaitingNumber);
    // The wait has no time limit.
    expireStartEdit(line);
    // Without this check, step 15 could just mean that the worker had not yet looked at the
    // expired timer.
    QVERIFY(startLineLookedAgain(line));
    QCOMPARE(line.start().step(), 15);
    EventPtr stored = line.storedAt(1000);
    QVERIFY(stored);
    if (action == QLatin1String("enable")) {
        line.start().setEditStatus(SIEnum::START_EDIT_ENABLED);
        DRAVO_TRY_COMPARE(line.start().step(), 3);
        QVERIFY(line.type("txtStartNumber", QStringLiteral("0"), Qt::Key_Escape));
        // Escape without a number keeps the start waiting for one.
        QVERIFY(startLineLookedAgain(line));
        QCOMPARE(line.start().step(), 3);
        // F1 ends the entry by annulling the start, which is why both rows can share the ANNULLED
        // check at the end.
        QVERIFY(line.type("txtStartNumber", QStringLiteral("0"), Qt::Key_F1));
    } else {
        // The start is annulled through the events model alone; the wait has to notice this and
        // end by itself.
        QVERIFY(line.events().annulEvent(stored, false));
    }
    QVERIFY(line.idle());
    QVERIFY(!line.start().isAwaitingNumber);
    QVERIFY(line.storedAt(1000)->getFlag() & ANNULLED);
}

void TestStartImpulse::quitEndsWaitsPromptlyStoringNothing_data()
{
    QTest::addColumn<bool>("withBib");
    QTest::addColumn<bool>("inEntry");
    QTest::newRow("bib-less wait") << false << false;
    QTest::newRow("number entry") << true << true;
}

void TestStartImpulse::quitEndsWaitsPromptlyStoringNothing()
{
    QFETCH(bool, withBib);
    QFETCH(bool, inEntry);
    LineOptions options;
    options.autoSearch = withBib;
    StartLine line(options);
    QVERIFY(line.idle());
    if (inEntry) {
        // Code 1 in queue 0 opens the number entry without any impulse.
        Utils::postMessage(0, 1);
        QVERIFY(line.waitForEntry("txtStartNumber"));
    } else {
        line.impulse(1000);
        DRAVO_TRY_VERIFY(line.start().isAwaitingNumber);
    }
    // Counted once the wait is reached, so the bib-less start already stored is included and a
    // further one stored by the quit would show.
    const int events = line.storedStarts();
    // The thread object may be gone after closeThreads(). QPointer then turns null, and the check
    // below accepts either that or a finished thread.
    QPointer<QThread> thread = line.start().thread();
    QElapsedTimer clock;
    clock.start();
    line.program().closeThreads();
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!thread || thread->isFinished());
    QCOMPARE(line.storedStarts(), events);
}

template struct DravoTest::Registration<TestStartImpulse>;

// An input wakes the line whose buffer it is in, and no other: the lines,
// held in their pause, keep what they were told in their queues.
void TestStartImpulse::inputTellsOnlyItsLine_data()
{
    QTest::addColumn<int>("buffer");
    QTest::newRow("start") << 0;
    QTest::newRow("finish") << 1;
    QTest::newRow("lap") << 2;
}

void TestStartImpulse::inputTellsOnlyItsLine()
{
    QFETCH(int, buffer);
    StartLine line;
    QVERIFY(line.settled());
    PrgSingleStart &program = line.program();
    const QList<SingleStartWorker *> lines{program.getStartThread(), program.getStopThread(),
                                           program.getLapThread()};
    // The three workers are held first, because a running one could take the message from its
    // queue before the test looks.
    for (SingleStartWorker *worker : lines)
        worker->suspend();
    // suspend() may return before a worker has reached its pause, so each one is awaited.
    DRAVO_TRY_VERIFY(std::all_of(lines.cbegin(), lines.cend(),
                                 [](const SingleStartWorker *worker) { return worker->isWaitingInPause(); }));

    auto input = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    input->setTicks(boost::optional<qint64>(1000));
    input->setLogicalChannel(buffer == 1 ? 1 : buffer == 2 ? 2 : 0);
    input->setPhysicalChannel(buffer + 1);
    EventPtr put = input;
    // The lines are told on this thread, before the put returns.
    RawEventsListModel::putEventSafe(buffer, put);
    for (int each = 0; each < 3; ++each) {
        QVariant value1;
        QVariant value2;
        // QUEUE_OF_BUFFER swaps the last two: an input in buffer 1 must show in queue 2 and in
        // neither 0 nor 1.
        QCOMPARE(Utils::findMessage(QUEUE_OF_BUFFER[each], INPUT_CODE, value1, value2, true), each == buffer);
    }

    EventPtr taken;
    // The input is taken out before the workers resume, so that its line does not go on to handle
    // it as a real one.
    QVERIFY(RawEventsListModel::getEventSafe(buffer, taken));
    for (SingleStartWorker *worker : lines)
        worker->resume();
    QVERIFY(line.settled());
}

#include "tst_startimpulse.moc"
