// The synchronisation record: its stored JSON forms round-trip; a start after
// an orderly end (or a clock jump) begins afresh, a start after a killed run
// restores the stored record; every synchronisation is stored and reaches the
// open race; the output at a set time is scheduled for the next such time of
// day, fires once the clock passes it and repeats.

#include "testmain.h"
#include "trywait.h"

#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "app/synchronizationjson.h"
#include "biz/synchronizationesbiz.h"
#include "entities/synchronizatione.h"
#include "race/datetime.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QtTest>

#include <memory>

using Wenlo::Vek3::Entities::Synchronizatione;
using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::SynchronizationJson;
using Wenlo::Vek3::UI::DateTime;
using Wenlo::Vek3::UI::SteppedTickClock;
using Wenlo::Vek3::UI::Vek3Enum;

using OptionalTicks = boost::optional<qint64>;

namespace {

// Both the seeded starts and the comparisons go through this one settings key, so a test can plant
// a record here before the application exists and read back what it stored.
const QString KEY = QStringLiteral("LastSynchronization");

// The settings file as the application's store sees it after a sync.
QString storedSynchronization(Application &app)
{
    // The save has to come before the read: callers compare the text straight after a
    // synchronisation, and a record still held only by the application would not be found among
    // the stored values.
    app.saveSettings();
    return AppTest::storedValue(KEY).toString();
}


} // namespace

// Each test builds its own application through the fixture and shares nothing with the others
// except the stored settings and the data folder. What a start finds there decides what it does,
// which is why the order of seeding, building the fixture and calling init matters in these tests.
class TestSynchronizationState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void jsonFormsRoundTrip_data();
    void jsonFormsRoundTrip();
    void unreadableFormsAreRefused_data();
    void unreadableFormsAreRefused();
    void startUpRestoresOnlyAfterAKilledRun_data();
    void startUpRestoresOnlyAfterAKilledRun();
    void everySynchronizationIsStoredAndReachesTheRace();
    void aStoredRecordWithoutTimestampStartsAfresh();
    void synchroAtTimeTakesTheNextSuchTimeOfDay_data();
    void synchroAtTimeTakesTheNextSuchTimeOfDay();
    void synchroAtTimeFiresAndRepeats();
    void clearingSynchroAtTimeStopsIt();
};

void TestSynchronizationState::init()
{
    // Qt Test runs this before each test function and before each data row. A closing flag or
    // record left by an earlier row would otherwise decide whether the next start restores or
    // begins afresh.
    AppTest::clearSettings();
}

void TestSynchronizationState::cleanup()
{
    // This also runs after a row that failed, so race files cannot pile up from one test to the
    // next.
    AppTest::clearDataFolder();
}

// The expected texts are compared character by character, so they fix the form too: no spaces,
// keys in alphabetical order, and an unset optional left out altogether. An offset of 0 is a set
// value and is written, as the last row shows.
void TestSynchronizationState::jsonFormsRoundTrip_data()
{
    QTest::addColumn<qlonglong>("origin");
    QTest::addColumn<qlonglong>("timestamp");
    QTest::addColumn<OptionalTicks>("offset");
    QTest::addColumn<OptionalTicks>("sourceOrigin");
    QTest::addColumn<QString>("text");
    QTest::newRow("origin and timestamp only")
        << 0LL << 88473600000000LL << OptionalTicks() << OptionalTicks()
        << R"({"Origin":0,"Timestamp":88473600000000})";
    QTest::newRow("with a negative offset")
        << 4LL << 88473612345650LL << OptionalTicks(-2500) << OptionalTicks()
        << R"({"Offset":-2500,"Origin":4,"Timestamp":88473612345650})";
    QTest::newRow("all four") << 3LL << 1LL << OptionalTicks(0) << OptionalTicks(2)
                              << R"({"Offset":0,"Origin":3,"SourceOrigin":2,"Timestamp":1})";
}

void TestSynchronizationState::jsonFormsRoundTrip()
{
    QFETCH(qlonglong, origin);
    QFETCH(qlonglong, timestamp);
    QFETCH(OptionalTicks, offset);
    QFETCH(OptionalTicks, sourceOrigin);
    QFETCH(QString, text);
    Synchronizatione record;
    // The id is not part of the stored form. It is set to 17 here so that the 0 expected of the
    // restored record shows that no id travelled through the text.
    record.setidSynchronization(17);
    record.setOrigin(origin);
    record.setTimestamp(timestamp);
    record.setOffset(offset);
    record.setSourceOrigin(sourceOrigin);

    QCOMPARE(SynchronizationJson::toText(record), text);

    Synchronizatione restored;
    QVERIFY(SynchronizationJson::restore(text, restored));
    QCOMPARE(restored.getOrigin(), origin);
    QCOMPARE(restored.getTimestamp(), timestamp);
    QCOMPARE(restored.getOffset(), offset);
    QCOMPARE(restored.getSourceOrigin(), sourceOrigin);
    QCOMPARE(restored.getidSynchronization(), 0LL);

    // Through the application: stored as written, restored by a killed run's start.
    {
        // The inner scope ends the first application before the second one is built, so the two
        // never exist side by side on the same settings.
        AppTest::AppFixture fixture;
        fixture.app().applySynchronization(static_cast<int>(origin), timestamp, offset, sourceOrigin);
        QCOMPARE(storedSynchronization(fixture.app()), text);
    }
    // Written only after the first application has gone, so it overrides whatever that run left
    // under this key. With false in place the next start takes the previous run for a killed one.
    AppTest::storeValue(QStringLiteral("ApplicationCorrectlyClosed"), false);
    AppTest::AppFixture restarted(true);
    // Attached before init so that a signal sent during the start would be counted. The test
    // expects none: a restored record is not announced as a change of origin, whereas a fresh one
    // is.
    QSignalSpy originChanged(&restarted.app(), &Application::synchronizationOriginChanged);
    restarted.init();
    const auto record2 = restarted.app().currentSynchronization();
    QVERIFY(record2);
    QCOMPARE(record2->getOrigin(), origin);
    QCOMPARE(record2->getTimestamp(), timestamp);
    QCOMPARE(record2->getOffset(), offset);
    QCOMPARE(record2->getSourceOrigin(), sourceOrigin);
    QCOMPARE(originChanged.count(), 0);
    // Restoring must not alter the record either: storing it again gives the same text, including
    // which optional keys are absent.
    QCOMPARE(storedSynchronization(restarted.app()), text);
}

// Each row breaks one rule: both Origin and Timestamp must be present, numbers must be whole and
// within range, an optional key may be missing but not null, and the origin must be a known kind.
void TestSynchronizationState::unreadableFormsAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not JSON") << "Origin=4";
    QTest::newRow("an array") << "[4, 5]";
    QTest::newRow("no timestamp") << R"({"Origin":4})";
    QTest::newRow("no origin") << R"({"Timestamp":5})";
    QTest::newRow("timestamp far beyond 64 bits") << R"({"Origin":4,"Timestamp":1e300})";
    // This is 2^53 + 2, which a double still holds exactly. The refusal therefore comes from a
    // limit on the range and not from a fraction or a value that failed to parse.
    QTest::newRow("timestamp beyond 2^53") << R"({"Origin":4,"Timestamp":9007199254740994})";
    QTest::newRow("fractional timestamp") << R"({"Origin":4,"Timestamp":12.5})";
    QTest::newRow("timestamp as text") << R"({"Origin":4,"Timestamp":"123"})";
    QTest::newRow("offset far beyond 64 bits") << R"({"Offset":-1e300,"Origin":4,"Timestamp":1})";
    QTest::newRow("offset as null") << R"({"Offset":null,"Origin":4,"Timestamp":1})";
    // A signed 64-bit number ends near 9.22e18, so 1e19 does not fit although it is a perfectly
    // good JSON number.
    QTest::newRow("source origin beyond 64 bits") << R"({"Origin":4,"SourceOrigin":1e19,"Timestamp":1})";
    QTest::newRow("origin of no kind") << R"({"Origin":99,"Timestamp":1})";
    QTest::newRow("negative origin") << R"({"Origin":-1,"Timestamp":1})";
}

void TestSynchronizationState::unreadableFormsAreRefused()
{
    QFETCH(QString, text);
    Synchronizatione record;
    // The record starts with values that none of the texts contain. Refusal must leave it whole:
    // in the row with a null offset the Origin of 4 is readable, yet the record has to keep its 5,
    // so nothing may be written before the entire text has been accepted.
    record.setOrigin(5);
    record.setTimestamp(99);
    record.setOffset(OptionalTicks(3));
    QVERIFY(!SynchronizationJson::restore(text, record));
    QCOMPARE(record.getOrigin(), 5LL);
    QCOMPARE(record.getTimestamp(), 99LL);
    QCOMPARE(record.getOffset(), OptionalTicks(3));
}

// The stored record is the same in all rows. It is restored only if the last run did not close
// correctly and the clocks agree; 61 seconds of difference in either direction is enough to
// discard it.
void TestSynchronizationState::startUpRestoresOnlyAfterAKilledRun_data()
{
    QTest::addColumn<bool>("correctlyClosed");
    QTest::addColumn<int>("clockJumpSeconds");
    QTest::addColumn<int>("expectedOrigin");
    QTest::newRow("after an orderly end") << true << 0 << int(Vek3Enum::NO_SYNCH_ORIGIN);
    QTest::newRow("after a killed run") << false << 0 << int(Vek3Enum::SYNC_LINE_ORIGIN);
    QTest::newRow("after a killed run, clock jumped ahead") << false << 61 << int(Vek3Enum::NO_SYNCH_ORIGIN);
    QTest::newRow("after a killed run, clock jumped back") << false << -61 << int(Vek3Enum::NO_SYNCH_ORIGIN);
}

void TestSynchronizationState::startUpRestoresOnlyAfterAKilledRun()
{
    QFETCH(bool, correctlyClosed);
    QFETCH(int, clockJumpSeconds);
    QFETCH(int, expectedOrigin);
    AppTest::storeValue(QStringLiteral("ApplicationCorrectlyClosed"), correctlyClosed);
    AppTest::storeValue(KEY, QStringLiteral(R"({"Origin":4,"Timestamp":123})"));
    // Created only for the rows with a jump, and declared before the fixture so that it is in
    // place when the application starts and is destroyed after it.
    std::unique_ptr<SteppedTickClock> jumpedClock;
    if (clockJumpSeconds != 0)
        jumpedClock = std::make_unique<SteppedTickClock>(QDateTime::currentDateTime().addSecs(clockJumpSeconds));

    AppTest::AppFixture fixture(true);
    fixture.init();

    QCOMPARE(int(fixture.app().synchronizationOrigin()), expectedOrigin);
    const QString stored = storedSynchronization(fixture.app());
    if (expectedOrigin == Vek3Enum::NO_SYNCH_ORIGIN) {
        // Only the beginning can be compared, because the timestamp is the time of the start. It
        // still shows that no offset was stored, since the key Offset would sort before Origin.
        QVERIFY2(stored.startsWith(QLatin1String(R"({"Origin":0,"Timestamp":)")), qPrintable(stored));
        // The fresh timestamp is measured against the system clock. In the jump rows the stepped
        // clock is 61 seconds away, so a timestamp read from it would differ by about that much
        // instead of lying close to the present.
        QVERIFY(qAbs(fixture.app().currentSynchronization()->getTimestamp()
                     - DateTime::qDateTimeToTicks(QDateTime::currentDateTime()))
                < 60 * DateTime::QSEC1);
    } else {
        // Unlike a fresh start, a restore keeps the old timestamp of 123 rather than replacing it
        // with the present time.
        QCOMPARE(stored, QStringLiteral(R"({"Origin":4,"Timestamp":123})"));
    }
}

void TestSynchronizationState::everySynchronizationIsStoredAndReachesTheRace()
{
    AppTest::AppFixture fixture;
    // Emptied before init, so that the start finds no race files and the row counts below belong
    // to this test alone.
    AppTest::clearDataFolder();
    fixture.init();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    QSignalSpy originChanged(&app, &Application::synchronizationOriginChanged);

    // No race has been opened yet, so this record can reach only the settings and the property.
    // The race gets it later, when it is opened.
    app.applySynchronization(Vek3Enum::SYNC_GPS_ONE_TIME_ORIGIN, 1000, OptionalTicks(50), OptionalTicks());
    QCOMPARE(app.synchronizationOrigin(), Vek3Enum::SYNC_GPS_ONE_TIME_ORIGIN);
    QCOMPARE(storedSynchronization(app), QStringLiteral(R"({"Offset":50,"Origin":2,"Timestamp":1000})"));
    QCOMPARE(originChanged.count(), 1);

    // Opening a race hands it the current record.
    driver.call("newDatabase");
    QVERIFY(driver.call("addRace", {app.generateGUID(), QStringLiteral("Synchronised"),
                                    driver.call("firstConfiguration"), true})
                .toBool());
    // One row means that opening the race wrote the current record once, offset included.
    auto rows = Wenlo::Vek3::Biz::SynchronizationesBiz().list(false);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->getOrigin(), qlonglong(Vek3Enum::SYNC_GPS_ONE_TIME_ORIGIN));
    QCOMPARE(rows.at(0)->getOffset(), OptionalTicks(50));

    // A reset from QML: no offset any more, one more row in the race.
    QVERIFY(QMetaObject::invokeMethod(&app, "resetSynchronization"));
    QCOMPARE(app.synchronizationOrigin(), Vek3Enum::NO_SYNCH_ORIGIN);
    QVERIFY(!app.currentSynchronization()->getOffset());
    const QString stored = storedSynchronization(app);
    QVERIFY2(!stored.contains(QLatin1String("Offset")) && !stored.contains(QLatin1String("SourceOrigin")),
             qPrintable(stored));
    QCOMPARE(originChanged.count(), 2);
    rows = Wenlo::Vek3::Biz::SynchronizationesBiz().list(false);
    // With a race open the reset is written to it at once: the row from the opening stays and the
    // reset adds a second one.
    QCOMPARE(rows.size(), 2);
    // The comparison asks for a set optional that holds 0; an empty one would fail.
    QCOMPARE(app.getCurrentIdSync(), OptionalTicks(0));
}

void TestSynchronizationState::aStoredRecordWithoutTimestampStartsAfresh()
{
    AppTest::storeValue(KEY, QStringLiteral(R"({"Origin":4})"));
    AppTest::AppFixture fixture(true);
    QSignalSpy originChanged(&fixture.app(), &Application::synchronizationOriginChanged);

    // Called directly, without init, so that the argument is the only possible source of the
    // timestamp. The stored text lacks Timestamp and is refused, so the new record takes 777, is
    // stored with origin 0 and, unlike a restore, is announced once.
    fixture.app().loadLastSynchronization(777);

    QCOMPARE(fixture.app().synchronizationOrigin(), Vek3Enum::NO_SYNCH_ORIGIN);
    QCOMPARE(fixture.app().currentSynchronization()->getTimestamp(), 777LL);
    QCOMPARE(storedSynchronization(fixture.app()), QStringLiteral(R"({"Origin":0,"Timestamp":777})"));
    QCOMPARE(originChanged.count(), 1);
}

// The clock stands at noon on 1 March. Only a time strictly later than that falls on the same day,
// so 12:00:00 itself goes to 2 March, just as 11:59:00 does.
void TestSynchronizationState::synchroAtTimeTakesTheNextSuchTimeOfDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("daysAhead");
    QTest::newRow("a minute ahead: today") << "12:01:00" << 0;
    QTest::newRow("a minute ago: tomorrow") << "11:59:00" << 1;
    QTest::newRow("now: tomorrow") << "12:00:00" << 1;
    QTest::newRow("with decimals") << "12:30:00.5" << 0;
}

void TestSynchronizationState::synchroAtTimeTakesTheNextSuchTimeOfDay()
{
    QFETCH(QString, text);
    QFETCH(int, daysAhead);
    const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0));
    // Declared before the fixture, so that the application never sees another time and the clock
    // outlives it.
    SteppedTickClock clock(noon);
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QSignalSpy changed(&app, &Application::synchroAtTimeChanged);

    app.setProperty("synchroAtTime", text);

    QCOMPARE(changed.count(), 1);
    // The time is cut to its first eight characters because the format hh:mm:ss would not parse
    // "12:30:00.5" and would yield an invalid time.
    const QTime time = QTime::fromString(text.left(8), QStringLiteral("hh:mm:ss"));
    const QDateTime expected(noon.date().addDays(daysAhead), time);
    QVERIFY(app.scheduledSynchroAtTime());
    // Whole seconds come from the parsed time and the decimals are added back as ticks. The half
    // second is fixed here, so a new row with other decimals needs this calculation changed:
    // "12:30:00.5" becomes 12:30:00 plus half of QSEC1.
    qint64 expectedTicks = DateTime::qDateTimeToTicks(expected);
    if (text.contains(QLatin1Char('.')))
        expectedTicks += DateTime::QSEC1 / 2;
    QCOMPARE(*app.scheduledSynchroAtTime(), expectedTicks);
    // The property shows whole seconds only, while the schedule checked above keeps the half
    // second.
    QCOMPARE(app.property("synchroAtTime").toString(), text.left(8));
}

void TestSynchronizationState::synchroAtTimeFiresAndRepeats()
{
    SteppedTickClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    AppTest::AppFixture fixture;
    fixture.init();
    Application &app = fixture.app();
    app.setProperty("repetitionSynchroAtTime", QStringLiteral("00:10:00"));
    app.setProperty("synchroAtTime", QStringLiteral("12:00:05"));
    // Read before the clock moves, because firing replaces the scheduled time with the next one.
    const qint64 first = *app.scheduledSynchroAtTime();
    QSignalSpy sent(&app, &Application::synchSent);
    QSignalSpy menu(&app, &Application::reloadMenuModel);

    // Six seconds take the clock to 12:00:06, one second past the set time.
    clock.advance(6 * DateTime::QSEC1);

    // The spy's wait runs the event loop and is satisfied only by a signal that arrives during it,
    // so the output has to come from the application's own event handling. The 2000 ms are real
    // time, independent of the stepped clock.
    QVERIFY(sent.wait(2000));
    QCOMPARE(sent.count(), 1);
    // The menu signal may come a little after synchSent, so it is polled for instead of being
    // compared once.
    DRAVO_TRY_COMPARE(menu.count(), 1);
    QCOMPARE(menu.at(0).at(0).toString(), QStringLiteral("SynchroOutput"));
    QVERIFY(app.scheduledSynchroAtTime());
    // The repetition counts from the scheduled time and not from the moment it fired: 12:00:05
    // plus ten minutes is 12:10:05, although the clock already read 12:00:06. Late firing thus
    // does not add up over the repetitions.
    QCOMPARE(*app.scheduledSynchroAtTime(), first + 10 * DateTime::QMIN1);
    QCOMPARE(app.property("synchroAtTime").toString(), QStringLiteral("12:10:05"));
}

void TestSynchronizationState::clearingSynchroAtTimeStopsIt()
{
    SteppedTickClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    AppTest::AppFixture fixture;
    fixture.init();
    Application &app = fixture.app();
    app.setProperty("synchroAtTime", QStringLiteral("12:00:05"));
    // Attached after the time was set, so both signals counted below come from the clearing alone.
    QSignalSpy changed(&app, &Application::synchroAtTimeChanged);
    QSignalSpy sent(&app, &Application::synchSent);

    app.setProperty("synchroAtTime", QString());

    QCOMPARE(changed.count(), 2);
    QVERIFY(!app.scheduledSynchroAtTime());
    QCOMPARE(app.property("synchroAtTime").toString(), QString());
    // Moves past the cleared time of 12:00:05. The 300 ms that follow give an output that was
    // still pending the chance to show itself.
    clock.advance(6 * DateTime::QSEC1);
    QVERIFY(!sent.wait(300));
}

// An explicit instantiation makes the compiler generate the template's members for this class,
// static data included, although nothing else in this file uses them.
template struct DravoTest::Registration<TestSynchronizationState>;

#include "tst_synchronizationstate.moc"
