// The operator's boxes of the PC-online start page, answered through the
// real forms on the main window: the start light's repetition and start
// time, F1 starting or pausing the light, the "Skip all events" question,
// and the race closing while that question is open.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "pconlinefixture.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QFile>
#include <QQuickItem>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

// Ticks per second, so one tick is 20 microseconds. Times in these tests are tick counts: the 150
// s of a typed 000230 is 150 * 50000 = 7500000.
constexpr qint64 SECOND = 50000;
// Stands for a light time that has no value. Zero would not do, because 0 ticks is the valid time
// 00:00:00.
const qint64 NONE = -1;

// True while the thread tid sleeps on the futex at address: the word a
// contended mutex's waiters sleep on is its first.
bool sleepsOn(long tid, const void *address)
{
    // The kernel shows here the system call a thread is blocked in: its number in decimal, then
    // the arguments in hexadecimal. If the file cannot be opened the answer is false, and a
    // polling caller simply asks again.
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = call.readAll().split(' ');
    // A thread that is not blocked gives the single word "running", hence the size check before
    // field 1 is read. The first futex argument is the address slept on; base 0 lets the
    // conversion accept its 0x prefix.
    return fields.size() > 1 && fields.at(0).toLong() == SYS_futex
        && fields.at(1).toULongLong(nullptr, 0) == quintptr(address);
}

} // namespace

// Drives one PC_SA line that the tests share, pressing keys on its page and answering the real
// forms through one box driver. GUI-side calls reach the worker thread, so a test waits for the
// line to settle, or polls, before it compares the light, the edit timer or the stored events.
// QtTest runs the slots in declaration order, and tests that open a confirm window close it again
// so that the next starts without a pending passage. The closing test ends the worker the others
// rely on, so new tests go above it.
class TestPcOnlineBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // The box driver was built on the line's fixture, so it goes first, while that fixture still
    // exists.
    void cleanupTestCase()
    {
        m_boxes.reset();
        m_line.reset();
    }
    // Runs before each data row as well as before each plain test. When the check fails QtTest
    // does not run the row, so a row does not start on a line that is still busy.
    void init() { QVERIFY(m_line->settled()); }

    void repetitionTime_data();
    void repetitionTime();
    void startTime_data();
    void startTime();
    void f1StartsOrPausesTheLightUnderItsLock_data();
    void f1StartsOrPausesTheLightUnderItsLock();
    void skipAllAnsweredNoRestartsTheWindow();
    void f1OnASkippedPassageActsOnTheLight();
    void didNotFinishAnsweredInTheBox_data();
    void didNotFinishAnsweredInTheBox();
    // Ends the worker: the last.
    void closingWhileSkipAllIsOpenEndsTheWorker();

private:
    PrgPcOnline &program() { return m_line->program(); }
    RunningRace &race() { return *m_line->open().race(); }
    Sema &light() { return *race().sema.load(); }
    TimerSoftware &editTimer() { return m_line->open().app().softwareTimer(PrgPcOnline::EDIT_TIMER); }
    // The page's method is found by name and by its two int arguments at run time. If its
    // signature changes, this still compiles and the key has no effect, which shows up as a
    // timeout in the calling test.
    void press(int key) { QMetaObject::invokeMethod(m_line->page(), "keyPressed", Q_ARG(int, key), Q_ARG(int, 0)); }
    // Maps an invalid variant to NONE, so that "no time set" can be compared as a plain number.
    static qint64 ticksOf(const QVariant &value) { return value.isValid() ? value.toLongLong() : NONE; }
    qint64 repetition() { return ticksOf(light().getRepetitionTime()); }
    qint64 lightStart() { return ticksOf(light().getStartTime()); }
    // An automatic sequence from an hour ago every 2 min, on or off.
    void setLight(int mode, bool on, bool running = false);
    // A start input whose confirm window runs.
    EventPtr pendingPassage();
    // Opens the box of key, checks its title and answers it with typed
    // text (none: the old text) and answer. A notice the answer brings (none:
    // none is expected) is checked by its title and closed with Escape.
    void answerBox(int key, const QString &title, const QString &typed, int answer,
                   const QString &notice = QString());

    std::unique_ptr<PcOnlineTest::Line> m_line;
    // Declared after the line it drives, so it is also destroyed before it if cleanup did not run.
    std::unique_ptr<AppTest::BoxDriver> m_boxes;
    // Starts at 30000 s, which is 08:20:00. Passages add a second before use, so the first is at
    // 08:20:01 and later ones do not repeat a time.
    qint64 m_ticks = 30000 * SECOND;
};

void TestPcOnlineBoxes::initTestCase()
{
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_SA"));
    // The start light's keys and boxes tested here belong to this mode. A failure in initTestCase
    // makes QtTest skip the tests, so they do not run in another configuration.
    QCOMPARE(program().configuration(), POEnum::START_MODE);
    m_boxes = std::make_unique<AppTest::BoxDriver>(m_line->open().fixture());
}

void TestPcOnlineBoxes::setLight(int mode, bool on, bool running)
{
    // The light is off while its times and mode change and gets its wanted state last, when the
    // sequence is complete.
    light().setIsOff(true);
    const qint64 now = DateTime::getDateTime();
    // Integer division drops the time of day and leaves the ticks of midnight.
    const qint64 day = now / DateTime::QH24 * DateTime::QH24;
    light().setSequenceMode(SemaEnum::SemaSequenceMode(mode));
    // One hour ago as a time of day. Adding a day before the modulo keeps it from going negative:
    // at 00:30 it is 1800 - 3600 + 86400 = 84600 s, which is 23:30; at 10:00 the added day falls
    // away again and leaves 09:00.
    light().setStartTime(qlonglong((now - day - 3600 * SECOND + DateTime::QH24) % DateTime::QH24));
    light().setStartDate(qlonglong(day));
    light().setRepetitionTime(qlonglong(120 * SECOND));
    light().setSequenceStatus(running);
    light().setIsOff(!on);
    QCOMPARE(light().isOff(), !on);
}

// Returns a null pointer when the window does not start in time, because the QVERIFY macros need a
// void function. Callers must check the result before using it.
EventPtr TestPcOnlineBoxes::pendingPassage()
{
    program().setTimeToConfirm(6);
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, m_ticks += SECOND);
    // Both conditions are needed: the worker holding a passage does not yet show that the window's
    // timer runs, and the tests act on both.
    if (!DravoTest::waitFor([&] { return m_line->worker().isPassagePending() && editTimer().isRunning(); }))
        return EventPtr();
    return input;
}

void TestPcOnlineBoxes::answerBox(int key, const QString &title, const QString &typed, int answer,
                                  const QString &notice)
{
    press(key);
    // A QPointer turns null when the form is destroyed, so it does not dangle once the answer has
    // closed the box.
    QPointer<QQuickItem> box = m_boxes->waitForOpenBox();
    QVERIFY(box);
    QVERIFY2(box->property("headerText").toString().startsWith(title),
             qPrintable(box->property("headerText").toString()));
    if (!typed.isEmpty())
        m_boxes->type(typed);
    // A notice runs its own event loop on this thread for seconds, from the
    // answer's key click on: it is read and closed from within that loop.
    auto shown = std::make_shared<QString>();
    // The handler must be in place before the answer's key, since that press does not return until
    // the notice has closed. It holds the title through a shared pointer, so the string lives as
    // long as the handler, even if this function has already left on a failed check.
    if (!notice.isEmpty()) {
        m_boxes->answerWhenOpen(
            [this, shown](QQuickItem *noticeBox) {
                *shown = noticeBox->property("headerText").toString();
                m_boxes->press(Qt::Key_Escape);
            },
            box);
    }
    m_boxes->press(answer);
    if (!notice.isEmpty()) {
        DRAVO_TRY_VERIFY(!shown->isEmpty());
        QVERIFY2(shown->startsWith(notice), qPrintable(*shown));
    }
    // Waits for the box to go and then for the line, so the caller compares the light after the
    // answer has taken effect.
    DRAVO_TRY_VERIFY(!m_boxes->openBox());
    QVERIFY(m_line->settled());
}

void TestPcOnlineBoxes::repetitionTime_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("told");

    // Typed times are hhmmss: 000230 is 2 min 30 s, or 150 s, and 000315 below is 195 s. Rows that
    // keep the old value expect the 120 s that setLight wrote.
    QTest::newRow("light on: taken, the light stays on")
        << true << QStringLiteral("000230") << int(Qt::Key_Return) << 150 * SECOND << false;
    QTest::newRow("light off: taken, the light stays off")
        << false << QStringLiteral("000315") << int(Qt::Key_Return) << 195 * SECOND << false;
    QTest::newRow("cancelled: kept")
        << true << QStringLiteral("000230") << int(Qt::Key_Escape) << 120 * SECOND << false;
    // 007700 asks for 77 minutes, which is no valid time although the digits fill the field.
    QTest::newRow("a time that does not parse, light on: kept, the operator told")
        << true << QStringLiteral("007700") << int(Qt::Key_Return) << 120 * SECOND << true;
    QTest::newRow("a time that does not parse, light off: kept, the operator told")
        << false << QStringLiteral("007700") << int(Qt::Key_Return) << 120 * SECOND << true;
}

void TestPcOnlineBoxes::repetitionTime()
{
    QFETCH(bool, on);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(qint64, expected);
    QFETCH(bool, told);

    setLight(SemaEnum::SEQUENCE_MODE_AUTO, on);
    // Attached before the box is answered, so a message sent during the answer is recorded.
    QSignalSpy notices(&m_line->open().app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    answerBox(Qt::Key_F3, QStringLiteral("Repetition time"), typed, answer);
    QCOMPARE(repetition(), expected);
    QCOMPARE(light().isOff(), !on);
    bool invalid = false;
    // Other info messages may arrive in the meantime, so the whole list is searched for this text.
    // The comparison below also fails when the message appears in a row that should not bring it.
    for (const QList<QVariant> &notice : qAsConst(notices))
        invalid = invalid || notice.value(0).toString() == QStringLiteral("Invalid time: nothing changed");
    QCOMPARE(invalid, told);
    light().setIsOff(true);
}

void TestPcOnlineBoxes::startTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("applied");

    QTest::newRow("a time: applied") << QStringLiteral("093000") << int(Qt::Key_Return) << true;
    QTest::newRow("00:00:00: not applied") << QStringLiteral("000000") << int(Qt::Key_Return) << false;
    QTest::newRow("cancelled: not applied") << QStringLiteral("093000") << int(Qt::Key_Escape) << false;
}

void TestPcOnlineBoxes::startTime()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, applied);

    setLight(SemaEnum::SEQUENCE_MODE_AUTO, false);
    const qint64 before = lightStart();
    // Shorter than the sequence itself: a recalculation removes it.
    const qint64 minimum = light().getMinRepetitionTime();
    // Makes sure that the one second set next really is below the light's minimum; otherwise the
    // recalculation would have nothing to remove.
    QVERIFY(minimum > SECOND);
    light().setRepetitionTime(qlonglong(SECOND));
    QCOMPARE(repetition(), SECOND);

    // The notice is expected in the cancelled row and the 00:00:00 row too, because the too short
    // repetition is found whether or not the typed time is taken.
    answerBox(Qt::Key_F2, QStringLiteral("Start time"), typed, answer,
              QStringLiteral("Repetition time is not valid"));
    // 09:30:00 is 9 * 3600 + 30 * 60 = 34200 s. In the other rows the hour-old start time from
    // setLight must still stand.
    QCOMPARE(lightStart(), applied ? 34200 * SECOND : before);
    if (applied)
        QCOMPARE(light().getStartDate().toLongLong(), qint64(DateTime::getDate()));
    // Recalculated in every case.
    QCOMPARE(repetition(), NONE);
}

void TestPcOnlineBoxes::f1StartsOrPausesTheLightUnderItsLock_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("on");
    // Afterwards.
    QTest::addColumn<bool>("onAfter");
    QTest::addColumn<bool>("runningAfter");

    const int automatic = SemaEnum::SEQUENCE_MODE_AUTO;
    const int manual = SemaEnum::SEQUENCE_MODE_MANUAL;
    QTest::newRow("automatic, on: paused") << automatic << false << true << false << false;
    QTest::newRow("automatic, off: on again") << automatic << false << false << true << false;
    // Pausing a manual sequence turns the light off but leaves its status running, unlike a stop.
    // For the automatic rows the last column is not compared.
    QTest::newRow("manual, running and on: paused") << manual << true << true << false << true;
    QTest::newRow("manual, not running: started") << manual << false << false << true << true;
}

void TestPcOnlineBoxes::f1StartsOrPausesTheLightUnderItsLock()
{
    QFETCH(int, mode);
    QFETCH(bool, running);
    QFETCH(bool, on);
    QFETCH(bool, onAfter);
    QFETCH(bool, runningAfter);

    setLight(mode, on, running);
    // Shared ownership keeps the number alive for the queued call, even if the test returns early
    // on a failed check.
    auto workerId = std::make_shared<std::atomic<long>>(0);
    // gettid names the thread that calls it, so it has to run on the worker. The kernel's id is
    // needed because /proc lists threads by it.
    QMetaObject::invokeMethod(
        &m_line->worker(), [workerId] { *workerId = long(::syscall(SYS_gettid)); }, Qt::QueuedConnection);
    QVERIFY(DravoTest::waitFor([&] { return workerId->load() != 0; }));
    {
        // The light is busy: the key waits for it, its worker asleep on the
        // light's lock.
        std::lock_guard<std::recursive_mutex> lock(light().sequenceMutex);
        press(Qt::Key_F1);
        auto passed = std::make_shared<std::atomic<bool>>(false);
        // Queued behind the work of F1, so it runs after that work. While it is still false, the
        // worker has not got past the key.
        QMetaObject::invokeMethod(&m_line->worker(), [passed] { *passed = true; }, Qt::QueuedConnection);
        // Polls for the worker actually sleeping on this mutex instead of pausing for a guessed
        // time, so the checks below do not pass merely because the worker was slow to start.
        QVERIFY(DravoTest::waitFor([&] { return sleepsOn(*workerId, light().sequenceMutex.native_handle()); }));
        QVERIFY(!passed->load());
        QCOMPARE(light().isOff(), !on);
    }
    // The lock is released by the end of the block above. Settling before that point would wait
    // for a worker that cannot go on.
    QVERIFY(m_line->settled());
    QCOMPARE(light().isOff(), !onAfter);
    if (mode == SemaEnum::SEQUENCE_MODE_MANUAL)
        QCOMPARE(light().sequenceStatus(), runningAfter);
    light().setSequenceStatus(false);
    light().setIsOff(true);
}

void TestPcOnlineBoxes::skipAllAnsweredNoRestartsTheWindow()
{
    const EventPtr input = pendingPassage();
    QVERIFY(input);
    // Longer than the window that runs: a restart shows above 600.
    program().setTimeToConfirm(9);
    press(Qt::Key_F3);
    QPointer<QQuickItem> box = m_boxes->waitForOpenBox();
    QVERIFY(box);
    QVERIFY(box->property("headerText").toString().startsWith(QStringLiteral("Skip all events")));
    // The window stands still while the question is open, so it cannot run out under the operator.
    QVERIFY(!editTimer().isRunning());
    // F3 answers no here, as it does in the did-not-finish question; F2 is yes.
    m_boxes->press(Qt::Key_F3);
    DRAVO_TRY_VERIFY(editTimer().isRunning());
    // The counter is in hundredths of a second. The first window of 6 s could show at most 600, so
    // a value above 600 and up to 900 proves a new start with 9 s.
    QVERIFY(editTimer().counter() > 600u && editTimer().counter() <= 900u);
    QVERIFY(m_line->worker().isPassagePending());
    QVERIFY(!(m_line->storedOf(input)->getFlag() & Vek3Enum::QSKIPPED));
    // Closes the window by hand, so that the next test does not begin with this passage pending.
    press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
}

void TestPcOnlineBoxes::f1OnASkippedPassageActsOnTheLight()
{
    setLight(SemaEnum::SEQUENCE_MODE_AUTO, false);
    const EventPtr input = pendingPassage();
    QVERIFY(input);
    const EventPtr passage = m_line->storedOf(input);
    // Marks the stored passage as skipped without going through F1, keeping its other flags. The
    // F1 below then finds nothing left to skip and switches the light on instead.
    passage->setFlag(passage->getFlag() | Vek3Enum::QSKIPPED);
    press(Qt::Key_F1);
    DRAVO_TRY_VERIFY(!light().isOff());
    QVERIFY(m_line->worker().isPassagePending());
    press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(m_line->settled());
    light().setIsOff(true);
}

void TestPcOnlineBoxes::didNotFinishAnsweredInTheBox_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("declared");

    // The rows use different bibs, so what one row declares cannot affect the question of the
    // other.
    QTest::newRow("no") << 61 << int(Qt::Key_F3) << false;
    QTest::newRow("yes") << 62 << int(Qt::Key_F2) << true;
}

void TestPcOnlineBoxes::didNotFinishAnsweredInTheBox()
{
    QFETCH(int, bib);
    QFETCH(int, answer);
    QFETCH(bool, declared);

    const int before = m_line->stored().size();
    QMetaObject::invokeMethod(m_line->page(), "declareDNF", Q_ARG(int, bib), Q_ARG(int, 1));
    QPointer<QQuickItem> box = m_boxes->waitForOpenBox();
    QVERIFY(box);
    QVERIFY(box->property("headerText").toString().startsWith(QStringLiteral("Declare %1 DNF").arg(bib)));
    m_boxes->press(answer);
    DRAVO_TRY_VERIFY(!m_boxes->openBox());
    QVERIFY(m_line->settled());
    // Yes must add exactly one event and no must add none, so a declaration stored twice fails as
    // well.
    QCOMPARE(m_line->stored().size(), before + (declared ? 1 : 0));
    if (declared) {
        QCOMPARE(m_line->stored().last()->getBibNumber(), bib);
        // Only the low 16 bits are compared, so flags in higher bits do not matter.
        QCOMPARE(m_line->stored().last()->getFlag() & 0xffff, 260);
    }
}

void TestPcOnlineBoxes::closingWhileSkipAllIsOpenEndsTheWorker()
{
    QVERIFY(pendingPassage());
    press(Qt::Key_F3);
    QPointer<QQuickItem> box = m_boxes->waitForOpenBox();
    QVERIFY(box);
    // Taken before quit, while the worker is certain to exist; the wait below uses the thread and
    // no longer asks the line for its worker.
    QThread *thread = m_line->worker().thread();
    // What closing the race does first.
    emit m_line->worker().quit();
    // The box's form goes back to the GUI thread, so events are handled
    // meanwhile; stopping a worker would wait 10 s for it.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 5000);
    DRAVO_TRY_VERIFY(!m_boxes->openBox());
    // Called once the thread has finished, so there is nothing left to wait for. It must leave the
    // program without a worker.
    program().closeThreads();
    QVERIFY(!program().worker);
}

template struct DravoTest::Registration<TestPcOnlineBoxes>;

#include "tst_pconlineboxes.moc"
