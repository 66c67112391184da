// The dual-timer run as a whole: the view rebuilt from stored events, the
// reset for a new run, the operator's confirm, clear and forerunner
// commands, taking a track out (deleted or not arrived), the couples' race
// result and the ready announcement, and the starts kept as skipped.

#include "testmain.h"
#include "crossthreadspy.h"
#include "trywait.h"

#include "answeringbox.h"
#include "waitfor.h"
#include "dualtimerrace.h"
#include "openrace.h"
#include "watchdog.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "entities/dtenum.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "boards/runningdisplayboard.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DualTimerTest;

namespace {

constexpr qint64 TICKS_PER_MS = 50;
constexpr qint64 SECOND = 1000 * TICKS_PER_MS;
// The track bits as the stored flags carry them: 0x24000001 contains RED and 0x44000001 contains
// BLUE. The winner, deleted and out words use the same bits, so BOTH as a winner means equal
// times.
constexpr qint64 RED = 0x20000000;
constexpr qint64 BLUE = 0x40000000;
constexpr qint64 BOTH = RED | BLUE;

// Rows "bib/run/channel/seconds/flag-hex", stored before the clock's now
// plus seconds.
void storeRows(DualTimerRace &race, const QStringList &rows)
{
    EventsListModelEx &events = *race.race().eventsModel;
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char('/'));
        const qint64 channel = f.at(2).toLongLong();
        // "12/1/65535/61.5/44000004" becomes bib 12, run 1, channel 65535, 61.5 * 50000 = 3075000
        // ticks after now, flag 0x44000004. The seconds are read as a double to allow such halves.
        // A row with fewer than five parts breaks the at() precondition.
        events.storeBasic(QVariant(), f.at(0).toInt(), f.at(1).toInt(), channel, channel == 0 ? 1 : 3,
                          race.now() + qint64(f.at(3).toDouble() * SECOND), f.at(4).toLongLong(nullptr, 16));
    }
}

void setBibs(DualTimerRace &race, const QVector<int> &bibs)
{
    for (int k = 0; k < DualTimerThread::TRACKS; ++k) {
        // value() yields 0 past the end of the list, so a short list leaves the remaining tracks
        // at NO_BIB, just like an explicit 0.
        const int bib = bibs.value(k);
        race.worker().trackBib[std::size_t(k)] = bib == 0 ? DualTimerThread::NO_BIB : bib;
    }
}

bool post(DualTimerRace &race, int code)
{
    // Queues the code as the worker's own messages are queued, then waits through settle(). The
    // result has to be checked, because false means the state may not be final.
    Utils::postMessage(DualTimerThread::QUEUE, code, QVariant(), QVariant());
    return race.settle();
}

// Emits a signal of the page (the view's command).
void command(DualTimerRace &race, const char *signal, int itemIndex = -1)
{
    // The signal is found by name at run time and the return value of invokeMethod() is dropped,
    // so a misspelt name shows up just as a command without effect.
    if (itemIndex < 0)
        QMetaObject::invokeMethod(race.page(), signal);
    else
        QMetaObject::invokeMethod(race.page(), signal, Q_ARG(int, itemIndex));
}

QString statuses(DualTimerRace &race, int tracks = 2)
{
    // A compact form for comparing several tracks at once: "1,2" is track 1 running and track 2
    // stopped, and 0 is the reset state.
    QStringList out;
    for (int k = 0; k < tracks; ++k)
        out << QString::number(race.worker().trackStatus[std::size_t(k)].load());
    return out.join(QLatin1Char(','));
}

// The flags of the stored STOPs of bib, row order, in hex.
QString stopFlags(DualTimerRace &race, int bib)
{
    QStringList out;
    for (const EventPtr &row : race.stored()) {
        // The mask 0x7C0003FF keeps bits 26 to 30 and the low ten bits, so other bits of the flag
        // can't disturb the comparison. A disqualified STOP on the red track reads "30000204":
        // 0x200 marks the disqualification, where a not-arrived one has 0x100.
        if (row->getBibNumber() == bib && row->getLogicalChannel() == Vek3Enum::QSTOP)
            out << QString::number(row->getFlag() & 0x7C0003FF, 16);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

// Each test builds its own race through race() on one shared application, so tracks, stored rows
// and the recorder start anew, while the answering box is a member that init() puts back to its
// default.
class TestDualTimerRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init()
    {
        m_box.questions.clear();
        // F2 is the confirming answer. Tests that need another one replace the function after
        // this.
        m_box.answer = [](const QString &) { return int(Qt::Key_F2); };
    }
    void cleanupTestCase() { m_shared.reset(); }
    void reloadTracks_data();
    void reloadTracks();
    void reloadLeavesCoupleBOffTheBoards();
    void iconsOfChangedTracks();
    void duplicateBibs_data();
    void duplicateBibs();
    void resetFromTheLoop();
    void reloadNeverWaitsForTheGuiThreadUnderTheLock();
    void reloadTakesNoBoardLockUnderTheTracksLock();
    void confirmRun();
    void clearRun();
    void forerunnerKeepsTheBibs();
    void takeOut_data();
    void takeOut();
    void raceResult_data();
    void raceResult();
    void chronometerReady();
    void acquiredStarts_data();
    void acquiredStarts();

private:
    // A race with the answering box preset.
    std::unique_ptr<DualTimerRace> race(const QString &configuration = QStringLiteral("DT_CY"))
    {
        // The tests call this first and then name their reference race as well, which hides this
        // method for the rest of the function. The returned pointer has to stay alive as long as
        // that reference.
        auto made = std::make_unique<DualTimerRace>(configuration);
        applicationPointer->messageBox().setMessageBox(&m_box);
        made->program().setIsRankingByChallenges(true);
        return made;
    }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // The application gets a pointer to this box, so it must outlive its use there;
    // cleanupTestCase() drops m_shared while the box still exists.
    RaceTest::AnsweringBox m_box;
};

void TestDualTimerRuns::reloadTracks_data()
{
    // Stored rows, the run and display mode, the bibs; then the statuses,
    // winnerA, isDeletedA, outFlagsA, the couple's display mode, which time
    // and gap texts are filled ("t1 g2"), a board command that must be sent
    // and whether track 1's icon is on the view.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("winner");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("outFlags");
    QTest::addColumn<int>("coupleMode");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("icon1");

    // The columns are plain ints, and QTest checks the type of the streamed values, hence the
    // casts.
    const int manche = int(Vek3Enum::SHOW_MANCHE);
    const int total = int(Vek3Enum::SHOW_TOTAL);
    // The 0x200 bit takes bib 11 out: track 1 is reset and RED is marked deleted, so BLUE wins
    // although its 61 s is slower than 60 s.
    QTest::newRow("a disqualified arrival")
        << QStringList{"11/1/0/0/24000001", "11/1/65535/60/24000204", "12/1/0/0/44000001", "12/1/65535/61/44000004"}
        << 1 << manche << "0,2" << int(BLUE) << int(RED) << 0 << manche << "t2" << QString() << false;
    // With 0x100 instead of 0x200 the track is out as well, but its icon stays. There is no winner
    // yet, because bib 12 is still running.
    QTest::newRow("a not-arrived arrival")
        << QStringList{"11/1/0/0/24000001", "11/1/65535/60/24000104", "12/1/0/0/44000001"} << 1 << manche << "0,1"
        << 0 << int(RED) << 0 << manche << "" << "512:12/1/0" << true;
    // 60 s against 60 s gives both bits as the winner and no gap text at all.
    QTest::newRow("both arrived with equal totals")
        << QStringList{"11/1/0/0/24000001", "11/1/65535/60/24000004", "12/1/0/0/44000001", "12/1/65535/60/44000004"}
        << 1 << manche << "2,2" << int(BOTH) << 0 << 0 << manche << "t1 t2" << QString() << true;
    // 61.5 - 60 = 1.5 s, shown on the side of the second arrival.
    QTest::newRow("second arrival 1.5 s behind")
        << QStringList{"11/1/0/0/24000001", "11/1/65535/60/24000004", "12/1/0/0/44000001",
                       "12/1/65535/61.5/44000004"}
        << 1 << manche << "2,2" << int(RED) << 0 << 0 << manche << "t1 t2 g2" << QString() << true;
    // The rebuild fills the time of the stopped track; the running one gets its board command
    // instead and has no text yet.
    QTest::newRow("a running track")
        << QStringList{"11/1/0/0/24000001", "12/1/0/0/44000001", "12/1/65535/61/44000004"} << 1 << manche << "1,2"
        << 0 << 0 << 0 << manche << "t2" << "512:11/1/0" << true;
    // Bib 11 did not arrive in run 1, so RED counts as out in run 2. The couple falls back from
    // totals to the single-run display, although both tracks are running.
    QTest::newRow("totals, not arrived in an earlier run")
        << QStringList{"11/1/0/0/24000001", "11/1/65535/50/24000104", "12/1/0/0/44000001", "12/1/65535/50/44000004",
                       "11/2/0/100/24000001", "12/2/0/100/44000001"}
        << 2 << total << "1,1" << 0 << 0 << int(RED) << manche << "" << "512:12/2/0" << true;
}

void TestDualTimerRuns::reloadTracks()
{
    QFETCH(QStringList, rows);
    QFETCH(int, run);
    QFETCH(int, displayMode);
    QFETCH(QString, status);
    QFETCH(int, winner);
    QFETCH(int, deleted);
    QFETCH(int, outFlags);
    QFETCH(int, coupleMode);
    QFETCH(QString, texts);
    QFETCH(QString, board);
    QFETCH(bool, icon1);

    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // The run, the display mode, the rows and the bibs have to be in place before RELOAD is
    // posted, because the rebuild derives the tracks from them.
    race.race().setCurrentRun(uint(run));
    race.race().setDisplayMode(Vek3Enum::DisplayMode(displayMode));
    storeRows(race, rows);
    setBibs(race, {11, 12});
    // Drops what was recorded during set-up, so a matching board command can come from the rebuild
    // alone.
    race.recorder().clear();
    QVERIFY(post(race, DualTimerThread::RELOAD));

    QCOMPARE(statuses(race), status);
    QCOMPARE(worker.winnerA.load(), winner);
    QCOMPARE(worker.isDeletedA.load(), deleted);
    QCOMPARE(worker.outFlagsA.load(), outFlags);
    QCOMPARE(worker.coupleDisplayMode.load(), coupleMode);
    // Collects which texts are filled, times before gaps, so that "t1 t2 g2" also proves that g1
    // is empty.
    QStringList filled;
    for (int k = 0; k < 2; ++k) {
        if (!worker.timeTextOf(k).isEmpty())
            filled << QStringLiteral("t%1").arg(k + 1);
    }
    for (int k = 0; k < 2; ++k) {
        if (!worker.gapTextOf(k).isEmpty())
            filled << QStringLiteral("g%1").arg(k + 1);
    }
    // Not arrived earlier: no carried times.
    if (outFlags != 0)
        QVERIFY(worker.trackBaseTimeOf(0) == 0 && worker.trackBaseTimeOf(1) == 0);
    else
        QCOMPARE(filled.join(QLatin1Char(' ')), texts);
    // An empty column leaves the board commands unchecked. Otherwise the check polls, since a
    // command may be recorded after the worker has settled.
    if (!board.isEmpty())
        DRAVO_TRY_VERIFY2(race.recorder().boardSequence().join(QLatin1Char(' ')).contains(board),
                          qPrintable(race.recorder().boardSequence().join(QLatin1Char(' '))));
    QCOMPARE(race.program().isItemOnTrack(0), icon1);
}

void TestDualTimerRuns::reloadLeavesCoupleBOffTheBoards()
{
    const auto made = race(QStringLiteral("DT_SQ"));
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    // Couple A's rows carry 0x04000000 and couple B's 0x08000000 next to the track bit: 0x28000001
    // is RED | 0x08000000 | 1.
    storeRows(race, {"11/1/0/0/24000001", "12/1/0/0/44000001", "13/1/0/0/28000001", "14/1/0/0/48000001"});
    setBibs(race, {11, 12, 13, 14});
    race.recorder().clear();
    QVERIFY(post(race, DualTimerThread::RELOAD));

    QCOMPARE(statuses(race, 4), QStringLiteral("1,1,1,1"));
    // The exact list is compared, so a command for bib 13 or 14 fails the test even though tracks
    // 3 and 4 are running too.
    DRAVO_TRY_COMPARE(race.recorder().boardSequence().filter(QStringLiteral("512:")),
                      (QStringList{"512:11/1/0", "512:12/1/0"}));
}

void TestDualTimerRuns::iconsOfChangedTracks()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    QVERIFY(race.startTracks({11, 12}, 3));
    race.press(STOP_INPUT, 20 * SECOND);
    // The optional is tested before it is dereferenced, because there is no passage until the
    // worker has taken in the impulse.
    DRAVO_TRY_VERIFY(worker.trackPassageOf(0) && worker.trackPassageOf(0)->lap == 1);
    QVERIFY(race.settle());
    // Track 2 waits before the down line; track 1's lap is annulled.
    race.placeIcons(QString(), QStringLiteral("1"), QString(), QStringLiteral("0"));
    EventPtr lap = worker.trackLastEventOf(0);
    EventsListModelEx::EventChange change;
    // Adds the annulled bit to the stored lap. Changing the event does not itself rebuild the
    // tracks here; the ANNULLED message posted next does that.
    change.setMask = Vek3Enum::QANN;
    QVERIFY(race.race().eventsModel->modifyEvent(lap, change));
    QVERIFY(post(race, DualTimerThread::ANNULLED));
    // Back a segment: in front of the list; track 2, unchanged, stays.
    QCOMPARE(race.items(DTEnum::BEFORE_DOWN), QStringLiteral("0,1"));
    QCOMPARE(race.items(DTEnum::AFTER_DOWN), QString());
    // The passage is still there but counts back from lap 1 to lap 0.
    QCOMPARE(worker.trackPassageOf(0)->lap, 0u);
}

void TestDualTimerRuns::duplicateBibs_data()
{
    QTest::addColumn<QVector<int>>("bibs");
    QTest::addColumn<bool>("afterClear");
    // 0: accepted; else the bib field that takes the focus.
    QTest::addColumn<int>("focus");
    // The focus goes to the first field of the clashing pair: 1 here, and 2 when tracks 2 and 3
    // share bib 12.
    QTest::newRow("tracks 1 and 2") << QVector<int>{11, 11} << false << 1;
    QTest::newRow("tracks 2 and 3") << QVector<int>{11, 12, 12} << false << 2;
    // setBibs() turns the zeros into NO_BIB, so these tracks hold equal values without being a
    // duplicate. The message path accepts that; the direct call with true refuses it and asks for
    // bib 1.
    QTest::newRow("two missing bibs, code 13") << QVector<int>{0, 0} << false << 0;
    QTest::newRow("two missing bibs after a clear") << QVector<int>{0, 0} << true << 1;
}

void TestDualTimerRuns::duplicateBibs()
{
    QFETCH(QVector<int>, bibs);
    QFETCH(bool, afterClear);
    QFETCH(int, focus);
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    QSignalSpy first(&race.program(), &PrgDualTimer::setFocusOnBibNumber1);
    QSignalSpy second(&race.program(), &PrgDualTimer::setFocusOnBibNumber2);
    QSignalSpy status1(&race.program(), &PrgDualTimer::status1Changed);
    setBibs(race, bibs);
    // This variant calls the rebuild on the test's own thread, so the worker is paused around it
    // and the two can't work on the tracks at once.
    if (afterClear) {
        QVERIFY(race.pause());
        worker.reloadTracks(true);
        race.resume();
    } else {
        QVERIFY(post(race, DualTimerThread::RELOAD));
    }
    // Lets signals queued from the worker's thread reach the program before the spies are counted,
    // which matters most for the counts expected to be 0.
    QCoreApplication::processEvents();
    QCOMPARE(first.count(), focus == 1 ? 1 : 0);
    QCOMPARE(second.count(), focus == 2 ? 1 : 0);
    // A refused rebuild changes no track.
    QCOMPARE(status1.count(), focus == 0 ? 1 : 0);
}

void TestDualTimerRuns::resetFromTheLoop()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    QVERIFY(race.startTracks({11, 12}));
    race.recorder().clear();
    QVERIFY(post(race, DualTimerThread::RESET_RUN));
    QCOMPARE(statuses(race), QStringLiteral("0,0"));
    // Two commands per board group are expected: first both 513, then both 64. The 513 ones are
    // compared by prefix, leaving their values open.
    DRAVO_TRY_COMPARE(race.recorder().boardSequence().size(), 4);
    const QStringList sent = race.recorder().boardSequence();
    QVERIFY2(sent.at(0).startsWith(QStringLiteral("513:")) && sent.at(1).startsWith(QStringLiteral("513:"))
                 && sent.at(2) == QStringLiteral("64:0/0/8") && sent.at(3) == QStringLiteral("64:0/0/8"),
             qPrintable(sent.join(QLatin1Char(' '))));
    QVERIFY(!race.program().isItemOnTrack(0) && !race.program().isItemOnTrack(1));
    // A status of 0 alone would not prove the reset; the start event and the passage have to be
    // gone too.
    QVERIFY(!race.worker().trackStartEventOf(0) && !race.worker().trackPassageOf(0));
}

void TestDualTimerRuns::reloadNeverWaitsForTheGuiThreadUnderTheLock()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // Tracks without events change at every rebuild: each asks for its icon.
    setBibs(race, {11, 12});
    // If the rebuild waited for this thread while holding the lock that the read of the tracks
    // needs, both would stand still for good. The watchdog turns that hang into a failure after 60
    // seconds.
    const DravoTest::Watchdog watchdog(std::chrono::seconds(60), "200 rebuilds beside the GUI thread's reads");
    // Whether the two threads meet at the critical moment depends on timing, so the rebuild is
    // repeated many times.
    for (int round = 0; round < 200; ++round) {
        Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
        QVariant first;
        QVariant second;
        // A round ends once the message has left the queue and track 1 is in the reset state.
        // Until then the events keep being processed, so that the worker's icon requests are
        // served.
        while (Utils::findMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, first, second, false)
               || worker.trackStatus[0] != DTEnum::RESET_STATE) {
            // The bib entry's read of the tracks.
            (void)worker.trackBaseTimeOf(0);
            QCoreApplication::processEvents();
        }
    }
    // The loop can end while the last rebuild is still under way, so the worker has to settle
    // before the icons are checked.
    QVERIFY(race.settle());
    QVERIFY(race.program().isItemOnTrack(0) && race.program().isItemOnTrack(1));
}

void TestDualTimerRuns::reloadTakesNoBoardLockUnderTheTracksLock()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // No running time to start: only the rebuild asks for locks.
    race.race().setDisplayMode(Vek3Enum::SHOW_GAP);
    storeRows(race, {QStringLiteral("11/1/0/0/24000001"), QStringLiteral("12/1/0/0/44000001")});
    setBibs(race, {11, 12});
    // Set on the worker's thread and read on this one, hence atomic.
    std::atomic<bool> inside{false};
    // The direct connection runs the lambda on the emitting thread, in the middle of the rebuild.
    // A queued one would arrive too late to tell that the rebuild is under way.
    const QMetaObject::Connection seen = connect(
        &worker, &DualTimerThread::status1Changed, &worker, [&inside] { inside = true; }, Qt::DirectConnection);
    // A board layout holds its group and reads the tracks.
    QMutex &group = race.race().displayboard.load()->commandGroup(0).mutex;
    // Taken before the message is posted, so that the rebuild is certain to find the group's mutex
    // held when it comes to the boards.
    group.lock();
    Utils::postMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, QVariant(), QVariant());
    const bool rebuilding = DravoTest::waitFor([&inside] { return inside.load(); });
    // If the rebuild waited for the group's mutex while holding the tracks' lock, this would time
    // out after 5 seconds. Success means it lets go of the tracks first.
    const bool free = worker.eventMutex.tryLock(5000);
    if (free)
        worker.eventMutex.unlock();
    // Unlocked before the checks: a failing QVERIFY returns at once and would leave the mutex
    // locked with the worker waiting for it.
    group.unlock();
    // The lambda refers to a local variable, so it must not run once this function has returned.
    disconnect(seen);
    QVERIFY(rebuilding);
    QVERIFY(free);
    QVERIFY(race.settle());
    QCOMPARE(statuses(race), QStringLiteral("1,1"));
}

void TestDualTimerRuns::confirmRun()
{
    const auto made = race(QStringLiteral("DT_SQ"));
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // Only couple B stopped: nothing is asked.
    setBibs(race, {11, 12, 13, 14});
    // The status is set directly, without a run, to show that an arrival of couple B alone doesn't
    // start the confirmation.
    worker.trackStatus[2] = DTEnum::STOPPED_STATE;
    command(race, "confirmRun");
    QVERIFY(race.settle());
    QVERIFY(m_box.questions.isEmpty());
    QCOMPARE(worker.trackBib[0].load(), 11);
    // Taken back so that couple A's run below begins with four reset tracks.
    worker.trackStatus[2] = DTEnum::RESET_STATE;

    // Couple A arrived: its race result, a new pair.
    QVERIFY(race.startTracks({11, 12}));
    // The stop input ends track 1 and the up input track 2. The test waits for the first arrival
    // before it sends the second, so that bib 11 is the winner.
    race.press(STOP_INPUT, 60 * SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    race.press(UP_INPUT, SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[1]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    // Remembered to see that a new pair was opened; the check asks for a different number, not for
    // a particular one.
    const int challenge = worker.challengeA;
    race.recorder().clear();
    // Created before the command, since a spy counts just what is emitted after its construction.
    QSignalSpy focus(&race.program(), &PrgDualTimer::setFocusOnBibNumber1);
    command(race, "confirmRun");
    QVERIFY(race.settle());
    QCOMPARE(m_box.questions.size(), 1);
    QVERIFY(m_box.questions.at(0).startsWith(QStringLiteral("Confirm result")));
    const QString text = race.recorder().printedText();
    const QString wins = QStringLiteral("WINS %1 N11").arg(race.program().getTrackColorString(0));
    QVERIFY2(text.contains(QStringLiteral("Couple A")) && text.contains(wins)
                 && text.contains(QStringLiteral("________________________")),
             qPrintable(text));
    QVERIFY(worker.challengeA != challenge);
    QCOMPARE(worker.challengeB.load(), worker.challengeA + 1);
    // The last bib is that of track 2, not that of the winner.
    QCOMPARE(worker.lastBibNumber.load(), 12);
    for (int k = 0; k < DualTimerThread::TRACKS; ++k)
        QCOMPARE(worker.trackBib[std::size_t(k)].load(), DualTimerThread::NO_BIB);
    RunningRace &open = race.race();
    // The emptied bib is also written to the race's stored values. The default of 0 differs from
    // the expected 64999, so a missing entry can't pass.
    QCOMPARE(open.loadUIntValue(open.getIdRace(), QStringLiteral("CurrentBibNumber1"), 0), 64999u);
    QCOMPARE(statuses(race, 4), QStringLiteral("0,0,0,0"));
    DRAVO_TRY_COMPARE(focus.count(), 1);
    // The new run's reset outside the loop ends with 66 on both groups.
    const QStringList sent = race.recorder().boardSequence();
    // The size is tested first, so that the positions counted from the end exist. The two 513
    // commands come just before the closing pair, and earlier commands of the confirmation may
    // precede them.
    QVERIFY2(sent.size() >= 4 && sent.mid(sent.size() - 4, 2).join(QLatin1Char(' ')).count(QStringLiteral("513:")) == 2
                 && sent.mid(sent.size() - 2) == (QStringList{"66:0/0/8", "66:0/0/8"}),
             qPrintable(sent.join(QLatin1Char(' '))));
}

void TestDualTimerRuns::clearRun()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // Nothing under way: nothing is asked.
    command(race, "clearRun");
    QVERIFY(race.settle());
    QVERIFY(m_box.questions.isEmpty());

    QVERIFY(race.startTracks({11, 12}));
    // Bib 11 arrives and bib 12 is left running, so the clearing has to deal with a stopped and a
    // running track together.
    race.press(STOP_INPUT, 60 * SECOND);
    DRAVO_TRY_COMPARE(int(worker.trackStatus[0]), int(DTEnum::STOPPED_STATE));
    QVERIFY(race.settle());
    race.recorder().clear();
    QSignalSpy cleared(&race.program(), &PrgDualTimer::runCleared);
    // Purged on the worker's thread.
    DravoTest::CrossThreadSpy purged(race.race().realTimeRankingModel, &RankingsListModelEx::rankPurged);
    // Only a calculated ranking has rows to purge: one still being calculated
    // is calculated again instead, without them.
    DRAVO_TRY_VERIFY(race.race().realTimeRankingModel->isRankingValid());
    // The default answer from init() confirms the question.
    command(race, "clearRun");
    QVERIFY(race.settle());
    QVERIFY(m_box.questions.value(0).startsWith(QStringLiteral("Annul run times")));
    int annulled = 0;
    for (const EventPtr &row : race.stored()) {
        if (row->getBibNumber() != 11 && row->getBibNumber() != 12)
            continue;
        QVERIFY(row->getFlag() & Vek3Enum::QANN);
        // Besides the flag, the recorder must have noted the change of this row with the reason
        // "a".
        QVERIFY2(race.recorder().reasonsOf(row).contains(QLatin1Char('a')), qPrintable(race.recorder().reasonsOf(row)));
        ++annulled;
    }
    // Two starts and the one STOP of bib 11. The count also guards against the loop passing
    // because it found no rows.
    QCOMPARE(annulled, 3);
    QVERIFY(race.recorder().printedText().contains(QStringLiteral("Race annulled!\r\n")));
    QCOMPARE(statuses(race), QStringLiteral("0,0"));
    QCOMPARE(worker.trackBib[0].load(), DualTimerThread::NO_BIB);
    // Unlike a confirmed run, a cleared one doesn't remember bib 12 as the last bib.
    QCOMPARE(worker.lastBibNumber.load(), DualTimerThread::NO_BIB);
    DRAVO_TRY_COMPARE(cleared.count(), 1);
    // The worker purges the bibs after its run is cleared.
    const auto purgedBibs = [&purged] {
        // The first argument of each recorded purge is taken as the bib. The check looks for both
        // bibs in any order and tolerates further purges.
        QStringList bibs;
        for (const QVariantList &purge : purged.calls())
            bibs << purge.at(0).toString();
        return bibs;
    };
    DRAVO_TRY_VERIFY2(purgedBibs().contains(QStringLiteral("11")) && purgedBibs().contains(QStringLiteral("12")),
                      qPrintable(purgedBibs().join(QLatin1Char(' '))));
}

void TestDualTimerRuns::forerunnerKeepsTheBibs()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    setBibs(race, {11, 12});
    // Differs from both bibs, so the restored value below can't be mistaken for one taken from a
    // track.
    worker.lastBibNumber = 10;
    command(race, "changeForerunnerMode");
    QVERIFY(race.settle());
    QVERIFY(race.race().isForerunnerEnabled());
    // Entering the mode empties the bibs and the last bib, while the former values are kept aside
    // for the way back.
    QCOMPARE(worker.trackBib[0].load(), DualTimerThread::NO_BIB);
    QCOMPARE(worker.lastBibNumber.load(), DualTimerThread::NO_BIB);
    // A bib entered during the forerunner mode is dropped: leaving it brings back 11 and not 1.
    worker.trackBib[0] = 1;
    command(race, "changeForerunnerMode");
    QVERIFY(race.settle());
    QVERIFY(!race.race().isForerunnerEnabled());
    QCOMPARE(worker.trackBib[0].load(), 11);
    QCOMPARE(worker.trackBib[1].load(), 12);
    QCOMPARE(worker.lastBibNumber.load(), 10);
}

void TestDualTimerRuns::takeOut_data()
{
    // The command, the configuration, the answers; then the STOP flags of
    // bibs 11 and 12, whether bib 11's start was disqualified, the printed
    // line and whether the run ended.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("stops11");
    QTest::addColumn<QString>("stops12");
    QTest::addColumn<bool>("startDisqualified");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ended");

    // The partner is taken out in turn with the same command, so both STOPs carry 0x204:
    // 0x30000204 for red, 0x40000204 for blue.
    QTest::newRow("deleted, then the partner") << QByteArray("deleteItem") << "DT_CY" << true << "30000204"
                                               << "40000204" << true << "N11 deleted\r\n" << true;
    // The STOPs carry 0x104 here, and the start of bib 11 stays valid, unlike after a deletion.
    QTest::newRow("not arrived, then the partner") << QByteArray("dnfItem") << "DT_CY" << true << "30000104"
                                                   << "40000104" << false << "N11 not arrived\r\n" << true;
    // Both tracks of couple A are out, but the run goes on and keeps its bibs because couple B
    // hasn't finished.
    QTest::newRow("quad: couple A done while track 3 runs")
        << QByteArray("deleteItem") << "DT_SQ" << true << "30000204" << "40000204" << true << "N11 deleted\r\n"
        << false;
    // The empty STOP flags and line stand for nothing stored; the test returns early and doesn't
    // reach the later columns.
    QTest::newRow("the question declined") << QByteArray("deleteItem") << "DT_CY" << false << "" << "" << false
                                           << "" << false;
}

void TestDualTimerRuns::takeOut()
{
    QFETCH(QByteArray, signal);
    QFETCH(QString, configuration);
    QFETCH(bool, yes);
    QFETCH(QString, stops11);
    QFETCH(QString, stops12);
    QFETCH(bool, startDisqualified);
    QFETCH(QString, line);
    QFETCH(bool, ended);

    const auto made = race(configuration);
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // Replaces the answer set in init(): F2 accepts and F3 declines. The flag is captured by value
    // because the function stays in the box after this test returns.
    m_box.answer = [yes](const QString &) { return int(yes ? Qt::Key_F2 : Qt::Key_F3); };
    const bool quad = configuration == QStringLiteral("DT_SQ");
    QVERIFY(race.startTracks(quad ? QVector<int>{11, 12, 13, 14} : QVector<int>{11, 12}));
    // A deletion is purged from a valid ranking only; beside a calculation
    // (the starts may have asked one) it asks another one instead.
    DRAVO_TRY_VERIFY(race.race().realTimeRankingModel->isRankingValid());
    // Saved because finishing couple A must open a new challenge number in the quad case too,
    // where the run doesn't end.
    const int challenge = worker.challengeA;
    race.recorder().clear();
    // Purged on the worker's thread.
    DravoTest::CrossThreadSpy purged(race.race().realTimeRankingModel, &RankingsListModelEx::rankPurged);

    // The index counts from 0, so this is track 1 with bib 11.
    command(race, signal.constData(), 0);
    QVERIFY(race.settle());
    QCOMPARE(m_box.questions.size(), 1);
    if (!yes) {
        QCOMPARE(statuses(race), QStringLiteral("1,1"));
        QCOMPARE(worker.isDeletedA.load(), 0);
        QCOMPARE(stopFlags(race, 11), QString());
        return;
    }
    // The track taken out is reset and the partner runs on. It is already the winner, since nobody
    // is left to beat it.
    QCOMPARE(statuses(race), QStringLiteral("0,1"));
    QCOMPARE(worker.isDeletedA.load(), int(RED));
    QCOMPARE(worker.winnerA.load(), int(BLUE));
    QCOMPARE(stopFlags(race, 11), stops11);
    QVERIFY(race.recorder().printedText().contains(line));
    // Left open after the run: only bib 12 in run 1 matters here, not the command's last number.
    QVERIFY2(race.recorder().boardSequence().join(QLatin1Char(' ')).contains(QStringLiteral("512:12/1")),
             qPrintable(race.recorder().boardSequence().join(QLatin1Char(' '))));
    // The disqualification of the start is read from the stored rows; any set QSQ bit converts to
    // true.
    bool startOut = false;
    for (const EventPtr &row : race.stored()) {
        if (row->getBibNumber() == 11 && row->getLogicalChannel() == Vek3Enum::QSTART)
            startOut = row->getFlag() & Vek3Enum::QSQ;
    }
    QCOMPARE(startOut, startDisqualified);
    // Not arrived leaves the rankings as they are.
    if (startDisqualified)
        DRAVO_TRY_VERIFY(!purged.isEmpty());
    else
        QVERIFY(purged.isEmpty());
    // Asked again for the same track: no question.
    command(race, signal.constData(), 0);
    QVERIFY(race.settle());
    // Still one question: a track already out is left alone, so repeating the command does no
    // harm.
    QCOMPARE(m_box.questions.size(), 1);

    QSignalSpy focus(&race.program(), &PrgDualTimer::setFocusOnBibNumber1);
    command(race, signal.constData(), 1);
    QVERIFY(race.settle());
    QCOMPARE(stopFlags(race, 12), stops12);
    // The mask limits the comparison to the two track bits. A finished run has cleared them, while
    // in the quad case BLUE stays as the result of couple A.
    QCOMPARE(worker.winnerA.load() & int(BOTH), ended ? 0 : int(BLUE));
    QVERIFY(worker.challengeA != challenge);
    if (ended) {
        QCOMPARE(worker.lastBibNumber.load(), 12);
        QCOMPARE(worker.trackBib[0].load(), DualTimerThread::NO_BIB);
        DRAVO_TRY_COMPARE(focus.count(), 1);
    } else {
        // Couple B must be untouched by the end of couple A, and the bibs wait for the whole run
        // to finish.
        QCOMPARE(int(worker.trackStatus[2]), int(DTEnum::RUNNING_STATE));
        QCOMPARE(worker.trackBib[0].load(), 11);
        QCOMPARE(focus.count(), 0);
    }
}

void TestDualTimerRuns::raceResult_data()
{
    // outFlagsA, winnerA, the tracks' carried offsets (equal or not); the
    // printed pieces, in order, and what is missing.
    QTest::addColumn<int>("outFlags");
    QTest::addColumn<int>("winner");
    QTest::addColumn<bool>("equalOffsets");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");
    const QString separator = QStringLiteral("________________________\r\n");
    // RED is out, so the other side wins by disqualification. The BLUE track prints as GREEN,
    // because the text uses the configured colour and not the name of the constant.
    QTest::newRow("red out earlier") << int(RED) << 0 << false
                                     << QStringList{"Race result", "Wins GREEN for disq.", separator}
                                     << QStringList{"Disqualified"};
    // With both out, the carried times decide; equal ones leave no winner to print.
    QTest::newRow("both out, equal offsets") << int(BOTH) << 0 << true
                                             << QStringList{"Race result", "Disqualified athletes", separator}
                                             << QStringList{"Wins"};
    // Red carries 10 s and blue 12 s, so red wins although both are disqualified.
    QTest::newRow("both out, red carried less") << int(BOTH) << 0 << false
                                                << QStringList{"Disqualified athletes", "Wins RED for disq."}
                                                << QStringList{};
    // Both winner bits together mean a dead heat, which prints no winner line.
    QTest::newRow("same time") << 0 << int(BOTH) << false << QStringList{"SAMETIME", separator}
                               << QStringList{"Race result", "WINS"};
    QTest::newRow("blue wins") << 0 << int(BLUE) << false << QStringList{"WINS GREEN N12", separator}
                               << QStringList{"Race result"};
}

void TestDualTimerRuns::raceResult()
{
    QFETCH(int, outFlags);
    QFETCH(int, winner);
    QFETCH(bool, equalOffsets);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // raceResultA() and raceResultB() are called from the test's thread below, so the worker must
    // not be working on the same state meanwhile.
    QVERIFY(race.pause());
    setBibs(race, {11, 12});
    worker.outFlagsA = outFlags;
    worker.winnerA = winner;
    worker.setTrackState(0, EventPtr(), EventPtr(), 10 * SECOND, boost::none);
    // 10 s against 10 s, or 10 s against 12 s. Track 1 is never the one carrying more.
    worker.setTrackState(1, EventPtr(), EventPtr(), (equalOffsets ? 10 : 12) * SECOND, boost::none);
    race.recorder().clear();
    worker.raceResultA();
    // Couple B outside the quad configuration prints nothing.
    worker.raceResultB();
    race.resume();
    const QString text = race.recorder().printedText();
    // The search resumes where the last piece was found, so the pieces must appear in the order
    // listed and not merely somewhere in the text.
    int at = 0;
    for (const QString &piece : printed) {
        at = text.indexOf(piece, at);
        QVERIFY2(at >= 0, qPrintable(piece + QStringLiteral(" in ") + text));
    }
    for (const QString &piece : absent)
        QVERIFY2(!text.contains(piece), qPrintable(piece + QStringLiteral(" in ") + text));
    // Exactly one separator: couple A ends its result with it, and a second one would mean that
    // couple B had printed too.
    QCOMPARE(text.count(QStringLiteral("________________________")), 1);
}

void TestDualTimerRuns::chronometerReady()
{
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // A later run with totals is what makes the carried times count and the previous result worth
    // announcing.
    race.race().setCurrentRun(2);
    race.race().setDisplayMode(Vek3Enum::SHOW_TOTAL);
    QVERIFY(race.pause());
    setBibs(race, {11, 12});
    // Track 1 carries 2 s more than track 2.
    worker.setTrackState(0, EventPtr(), EventPtr(), 12 * SECOND, boost::none);
    worker.setTrackState(1, EventPtr(), EventPtr(), 10 * SECOND, boost::none);
    race.recorder().clear();
    worker.chronometerReady();
    // Without an active link to another PC the view is not rebuilt.
    QVariant first;
    QVariant second;
    QVERIFY(!Utils::findMessage(DualTimerThread::QUEUE, DualTimerThread::RELOAD, first, second, false));
    race.resume();
    QCOMPARE(worker.challengeB.load(), worker.challengeA + 1);
    QCOMPARE(worker.coupleDisplayMode.load(), int(Vek3Enum::SHOW_TOTAL));
    DRAVO_TRY_COMPARE(race.recorder().boardSequence().size(), 4);
    // First the two groups' 66, then one 37 for each bib in run 2. The order is part of the check.
    QCOMPARE(race.recorder().boardSequence(),
             (QStringList{"66:0/0/8", "66:0/0/8", "37:11/2/1", "37:12/2/1"}));
    const QString text = race.recorder().printedText();
    // 12 s - 10 s = 2 s, printed as a gap on red's side, since red is the track that carries more.
    QVERIFY2(text.contains(QStringLiteral("Result previous run")) && text.contains(QStringLiteral("GAP RED   "))
                 && text.contains(QStringLiteral("2.000")),
             qPrintable(text));
    QVERIFY(race.recorder().messages().contains(QStringLiteral("Chronometer ready")));
}

void TestDualTimerRuns::acquiredStarts_data()
{
    // The answer key; then whether this run's skipped start is queued
    // again, and whether the waiting start impulse was kept as a skip.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("queuedAgain");
    // Delete empties the start buffer and stores the waiting impulse as one more row. Manage puts
    // the skipped start back next to the waiting one and stores nothing, which gives 2 in the
    // buffer.
    QTest::newRow("Delete") << int(Qt::Key_F4) << false;
    QTest::newRow("Manage") << int(Qt::Key_F5) << true;
}

void TestDualTimerRuns::acquiredStarts()
{
    QFETCH(int, key);
    QFETCH(bool, queuedAgain);
    const auto made = race();
    DualTimerRace &race = *made;
    QVERIFY(race.ready());
    DualTimerThread &worker = race.worker();
    // The stored starts belong to runs 1 and 2, so the current run decides which of them is
    // handled.
    race.race().setCurrentRun(2);
    m_box.answer = [key](const QString &) { return key; };
    QVERIFY(race.pause());
    // No skipped start: no question.
    worker.checkAcquiredEvents(BOTH);
    QVERIFY(m_box.questions.isEmpty());

    // A start skipped in run 1 and one in run 2; a start and a stop waiting.
    storeRows(race, {QStringLiteral("1/1/0/0/20008001"), QStringLiteral("2/2/0/1/20008001")});
    // Taken after the two skipped starts are stored, so that a later change in size comes from the
    // call under test.
    const int rows = race.stored().size();
    race.put(RawEventsListModel::START_BUFFER, race.now() + 2 * SECOND, Vek3Enum::QSTART);
    race.put(RawEventsListModel::STOP_BUFFER, race.now() + 3 * SECOND, Vek3Enum::QSTOP);
    worker.checkAcquiredEvents(BOTH);
    QCOMPARE(m_box.questions, QStringList{QStringLiteral("Some events acquired\nDelete events?")});
    const QVector<EventPtr> all = race.stored();
    // The skipped start of run 1 stays as it is with either answer, and the one of run 2 is
    // annulled with either answer.
    QVERIFY(!(all.at(0)->getFlag() & Vek3Enum::QANN));
    QVERIFY(all.at(1)->getFlag() & Vek3Enum::QANN);
    // The waiting stop is not part of the question and has to survive both answers.
    QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::STOP_BUFFER), 1);
    if (queuedAgain) {
        QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::START_BUFFER), 2);
        QCOMPARE(race.stored().size(), rows);
    } else {
        QCOMPARE(RawEventsListModel::eventCount(RawEventsListModel::START_BUFFER), 0);
        QCOMPARE(race.stored().size(), rows + 1);
    }
    // The buffers are reached through static calls and don't belong to this race, so what is left
    // in them would show up in the next row's counts. They are emptied before the worker resumes
    // and could take the impulses.
    RawEventsListModel::clearAllEvents();
    race.resume();
}

template struct DravoTest::Registration<TestDualTimerRuns>;
#include "tst_dualtimerruns.moc"
