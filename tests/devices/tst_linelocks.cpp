// The four timing lines' locks and hold-offs: every write is announced, a
// lock is stored on every write and never read back, and writes from timing
// workers and the GUI thread at once leave the store whole.

#include "testmain.h"

#include "appfixture.h"

#include "devices/systemhw.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

using namespace Wenlo::Vek3::UI;

namespace {

// The settings keys of the lock for all lines and of the four single locks. The hold-offs have
// none, as they are not stored.
const QStringList LOCK_KEYS{"AllLineStatusLocked", "LineStatusStartLocked", "LineStatusLapLocked",
                            "LineStatusStopLocked", "LineStatusAuxLocked"};

} // namespace

// Checks the lock flags of SystemHw against two witnesses: the signals caught by spies and the
// values in the settings store. Each test function gets a fresh fixture and directory from init(),
// so no lock stored by one reaches the next. Hardware made twice within one function shares both,
// which plays a restart.
class TestLineLocks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void equalLockWritesAnnounceAndStoreTwice();
    void severalLinesAtOnceSetAnnounceAndStoreEachChosenLine();
    void severalLinesAreAllSetBeforeTheFirstIsAnnounced_data();
    void severalLinesAreAllSetBeforeTheFirstIsAnnounced();
    void holdoffsAnnounceEveryWriteAndAreNeverStored();
    void everyLockIsOffAfterARestart();
    void lineBreaksAnnounceOnlyChanges();
    void workersAndTheGuiLockLinesAtOnce();

private:
    std::unique_ptr<SystemHw> startedHardware();

    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLineLocks::init()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestLineLocks::cleanup()
{
    m_fixture.reset();
    m_dir.reset();
}

// Gives the caller a hardware object that is already started. The password path is set before
// start() and points into the test's own directory, so the file name is the same for each call
// within one test function.
std::unique_ptr<SystemHw> TestLineLocks::startedHardware()
{
    auto hardware = std::make_unique<SystemHw>();
    hardware->setWifiPasswordPath(m_dir->filePath(QStringLiteral("wifi.json")));
    hardware->start();
    return hardware;
}

void TestLineLocks::equalLockWritesAnnounceAndStoreTwice()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    QSignalSpy changed(hardware.get(), &SystemHw::lineStatusStartLockedChanged);

    hardware->setLineStatusStartLocked(true);
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusStartLocked")).toBool(), true);
    // Taken out of the store behind its back: the second equal write puts it
    // back.
    AppTest::storeValue(QStringLiteral("LineStatusStartLocked"), QVariant());
    // Equal to the flag's present value, so only a setter that does not compare first can announce
    // it and fill the store again.
    hardware->setLineStatusStartLocked(true);
    QCOMPARE(changed, (QList<QVariantList>{{true}, {true}}));
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusStartLocked")).toBool(), true);

    // All lines' lock stands apart from the four.
    QSignalSpy all(hardware.get(), &SystemHw::allLineStatusLockedChanged);
    hardware->setAllLineStatusLocked(true);
    QCOMPARE(all, (QList<QVariantList>{{true}}));
    // The lock for all lines has its own flag, signal and key; setting it does not lock the single
    // lines.
    QVERIFY(!hardware->getLineStatusLapLocked());
    QCOMPARE(AppTest::storedValue(QStringLiteral("AllLineStatusLocked")).toBool(), true);
}

void TestLineLocks::severalLinesAtOnceSetAnnounceAndStoreEachChosenLine()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    // All four locked before the spies exist, so these signals are not counted. From here Start
    // and Stop get an equal write, Lap a real change and Aux none.
    hardware->setLinesLocked(SystemHw::StartLine | SystemHw::LapLine | SystemHw::StopLine | SystemHw::AuxLine, true);
    QSignalSpy start(hardware.get(), &SystemHw::lineStatusStartLockedChanged);
    QSignalSpy lap(hardware.get(), &SystemHw::lineStatusLapLockedChanged);
    QSignalSpy stop(hardware.get(), &SystemHw::lineStatusStopLockedChanged);
    QSignalSpy aux(hardware.get(), &SystemHw::lineStatusAuxLockedChanged);
    // An equal write is announced and stored again, as by the line's own setter.
    AppTest::storeValue(QStringLiteral("LineStatusStartLocked"), QVariant());

    hardware->setLinesLocked(SystemHw::StartLine | SystemHw::StopLine, true);
    hardware->setLinesLocked(SystemHw::LapLine, false);

    QCOMPARE(start, (QList<QVariantList>{{true}}));
    QCOMPARE(stop, (QList<QVariantList>{{true}}));
    QCOMPARE(lap, (QList<QVariantList>{{false}}));
    // A line outside the mask is left alone: no signal, and its flag and stored value stay as the
    // first call set them.
    QCOMPARE(aux.count(), 0);
    QVERIFY(hardware->getLineStatusStartLocked() && hardware->getLineStatusStopLocked());
    QVERIFY(!hardware->getLineStatusLapLocked());
    QVERIFY(hardware->getLineStatusAuxLocked());
    // True again although it was taken out of the store above: the equal write through the mask
    // stored it.
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusStartLocked")).toBool(), true);
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusStopLocked")).toBool(), true);
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusLapLocked")).toBool(), false);
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusAuxLocked")).toBool(), true);
}

void TestLineLocks::severalLinesAreAllSetBeforeTheFirstIsAnnounced_data()
{
    // Both directions, since the order of setting and announcing matters for locking and for
    // unlocking alike.
    QTest::addColumn<bool>("value");
    QTest::newRow("locked") << true;
    QTest::newRow("unlocked") << false;
}

// A page that sees one line of a lock offers the unlock at once: the lock's
// other lines must be in place by then, or the unlock misses them.
void TestLineLocks::severalLinesAreAllSetBeforeTheFirstIsAnnounced()
{
    QFETCH(bool, value);
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    // Every line starts at the opposite value, so each flag read in the handler tells whether it
    // was already written.
    hardware->setLinesLocked(SystemHw::StartLine | SystemHw::LapLine | SystemHw::StopLine | SystemHw::AuxLine, !value);
    QList<bool> seen;
    // The direct connection runs the handler inside the emit, while setLinesLocked() is still at
    // work. A queued one would run after the call, when all lines are set in any case, and would
    // prove nothing.
    connect(
        hardware.get(), &SystemHw::lineStatusStartLockedChanged, this,
        [&] {
            seen << hardware->getLineStatusStopLocked() << hardware->getLineStatusAuxLocked()
                 << hardware->getLineStatusLapLocked();
        },
        Qt::DirectConnection);
    QSignalSpy stop(hardware.get(), &SystemHw::lineStatusStopLockedChanged);

    hardware->setLinesLocked(SystemHw::StartLine | SystemHw::StopLine | SystemHw::AuxLine, value);

    // For "locked" this is true, true, false: Stop and Aux are already set when Start is
    // announced, and Lap, outside the mask, keeps its old value. Were each line announced before
    // the next is set, Stop could still read false here.
    QCOMPARE(seen, (QList<bool>{value, value, !value}));
    QCOMPARE(stop, (QList<QVariantList>{{value}}));
}

void TestLineLocks::holdoffsAnnounceEveryWriteAndAreNeverStored()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    // Taken after start(), so that keys written while starting do not count as the hold-offs'
    // work. A new QSettings object on the same file reads the names here and again at the end.
    const QStringList keysBefore = QSettings(AppTest::settingsFilePath(), QSettings::IniFormat).allKeys();
    QSignalSpy start(hardware.get(), &SystemHw::lineStatusStartHoldoffChanged);
    QSignalSpy lap(hardware.get(), &SystemHw::lineStatusLapHoldoffChanged);
    QSignalSpy stop(hardware.get(), &SystemHw::lineStatusStopHoldoffChanged);
    QSignalSpy aux(hardware.get(), &SystemHw::lineStatusAuxHoldoffChanged);

    // The second round repeats the values of the first and changes nothing, yet has to be
    // announced again: two signals for each line.
    for (int n = 0; n < 2; ++n) {
        hardware->setLineStatusStartHoldoff(true);
        hardware->setLineStatusLapHoldoff(false);
        hardware->setLineStatusStopHoldoff(true);
        hardware->setLineStatusAuxHoldoff(false);
    }
    QCOMPARE(start, (QList<QVariantList>{{true}, {true}}));
    QCOMPARE(lap, (QList<QVariantList>{{false}, {false}}));
    QCOMPARE(stop, (QList<QVariantList>{{true}, {true}}));
    QCOMPARE(aux, (QList<QVariantList>{{false}, {false}}));
    QVERIFY(hardware->getLineStatusStartHoldoff());
    QVERIFY(hardware->getLineStatusStopHoldoff());
    QCOMPARE(QSettings(AppTest::settingsFilePath(), QSettings::IniFormat).allKeys(), keysBefore);
}

void TestLineLocks::everyLockIsOffAfterARestart()
{
    {
        const std::unique_ptr<SystemHw> hardware = startedHardware();
        hardware->setAllLineStatusLocked(true);
        hardware->setLineStatusStartLocked(true);
        hardware->setLineStatusLapLocked(true);
        hardware->setLineStatusStopLocked(true);
        hardware->setLineStatusAuxLocked(true);
        hardware->setLineStatusStopHoldoff(true);
    }
    // Makes sure the store does hold the locks as on. Without this the checks below would also
    // pass if nothing had been stored at all.
    for (const QString &key : LOCK_KEYS)
        QCOMPARE(AppTest::storedValue(key).toBool(), true);

    // The first hardware is gone with its block, so this one can know of the locks only through
    // the store, and it must not take them over.
    const std::unique_ptr<SystemHw> restarted = startedHardware();
    QVERIFY(!restarted->getAllLineStatusLocked());
    QVERIFY(!restarted->getLineStatusStartLocked());
    QVERIFY(!restarted->getLineStatusLapLocked());
    QVERIFY(!restarted->getLineStatusStopLocked());
    QVERIFY(!restarted->getLineStatusAuxLocked());
    QVERIFY(!restarted->getLineStatusStopHoldoff());
}

void TestLineLocks::lineBreaksAnnounceOnlyChanges()
{
    SystemHw hardware;
    QSignalSpy stop(&hardware, &SystemHw::stopLineBreakChanged);
    // Three writes, one signal: false is the starting value, the first true is a change, the
    // second is not. This is the opposite of the locks, which announce equal writes too.
    hardware.setStopLineBreak(false);
    hardware.setStopLineBreak(true);
    hardware.setStopLineBreak(true);
    QCOMPARE(stop.count(), 1);
    QVERIFY(hardware.stopLineBreak());
}

// Two timing workers lock and unlock their lines while the GUI thread does
// the same with a third and reads all of them: each line ends as its last
// write left it, in the flag and in the store. (Run under the thread
// sanitizer build too.)
void TestLineLocks::workersAndTheGuiLockLinesAtOnce()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    constexpr int WRITES = 60;
    // The threads get a plain pointer; the unique_ptr stays the owner and outlives them, as both
    // are joined before the function ends.
    SystemHw *lines = hardware.get();
    std::thread startWorker([lines] {
        for (int n = 0; n < WRITES; ++n) {
            // True for even n, while the other worker locks its line for odd n, so the two lines
            // end in different states and a mix-up of their flags would show.
            lines->setLineStatusStartLocked(n % 2 == 0);
            lines->setLineStatusStartHoldoff(n % 2 == 0);
        }
    });
    std::thread stopWorker([lines] {
        for (int n = 0; n < WRITES; ++n) {
            lines->setLineStatusStopLocked(n % 2 == 1);
            // Reads the line that the GUI thread is writing, so that reads and writes of one flag
            // meet across threads.
            Q_UNUSED(lines->getLineStatusLapLocked())
        }
    });
    int seenLocked = 0;
    for (int n = 0; n < WRITES; ++n) {
        lines->setLineStatusLapLocked(n % 3 == 0);
        // What is read here depends on the timing, so the sum is not checked; it only gives the
        // reads a use.
        seenLocked += lines->getLineStatusStartLocked() + lines->getLineStatusStopLocked();
    }
    // Both joins come before the first check. A failed check returns from the function, and
    // destroying a thread that is still joinable ends the program.
    startWorker.join();
    stopWorker.join();
    Q_UNUSED(seenLocked)

    // The last writes: start n = 59 (odd) false, stop n = 59 true, lap
    // n = 59 false.
    QVERIFY(!lines->getLineStatusStartLocked());
    QVERIFY(lines->getLineStatusStopLocked());
    QVERIFY(!lines->getLineStatusLapLocked());
    // The store is compared apart from the flags: with the writes interleaved, an older value
    // could be stored last while the flag is right.
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusStartLocked")).toBool(), false);
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusStopLocked")).toBool(), true);
    QCOMPARE(AppTest::storedValue(QStringLiteral("LineStatusLapLocked")).toBool(), false);
}

template struct DravoTest::Registration<TestLineLocks>;

#include "tst_linelocks.moc"
