// Date-times in the race database: written as local wall-clock text, read
// back tolerantly, so that a CURRENT_TIMESTAMP written by a trigger (UTC)
// reads as the same instant. Runs in a zone away from UTC, where mixing the
// two would show.

#include "testmain.h"

#include "orm/datetimetext.h"
#include "orm/fetch.h"
#include "orm/write.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/historicalevents.h"
#include "ormtables/races.h"
#include "ormtables/startinglists.h"
#include "racefixture.h"

#include <QtTest>

#include <ctime>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;
using OrmTest::RaceFixture;

// The time zone is process-wide state: initTestCase changes it for all the tests here, and
// cleanupTestCase puts the earlier setting back.
class TestOrmDateTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsEveryStoredForm_data();
    void readsEveryStoredForm();
    void storedFormReadsAsQtParsesIt_data();
    void storedFormReadsAsQtParsesIt();
    void writesLocalWallClockText();
    void triggerTimestampReadsAsTheSameInstant();
    void gapIsTakenAsSecondsBySqlite();

private:
    QByteArray m_zone;
    bool m_hadZone = false;
    std::unique_ptr<RaceFixture> m_fixture;
};

void TestOrmDateTime::initTestCase()
{
    // Whether TZ was set is kept apart from its value, because qgetenv returns an empty array both
    // for an unset variable and for an empty one.
    m_hadZone = qEnvironmentVariableIsSet("TZ");
    m_zone = qgetenv("TZ");
    // Central Europe, with its summer time, and no tz database needed.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // Makes the C library take up the changed TZ; the cleanup calls it again for the same reason.
    tzset();
    // July falls in summer time, two hours ahead of UTC, or 7200 seconds. If this fails, the zone
    // did not take effect and the tests below would prove little.
    QCOMPARE(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200);
    // Created after the zone is in force, so the rows it writes are already written under it.
    m_fixture.reset(new RaceFixture);
}

void TestOrmDateTime::cleanupTestCase()
{
    m_fixture.reset();
    if (m_hadZone)
        qputenv("TZ", m_zone);
    else
        qunsetenv("TZ");
    tzset();
}

void TestOrmDateTime::readsEveryStoredForm_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("instant");
    const QDateTime utcNoon(QDate(2024, 3, 1), QTime(12, 30, 15), Qt::UTC);
    QTest::newRow("ours: local") << QVariant(QStringLiteral("2024-03-01T12:30:15.123"))
                                 << QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 123), Qt::LocalTime);
    QTest::newRow("ours without milliseconds") << QVariant(QStringLiteral("2024-03-01T12:30:15"))
                                               << QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15), Qt::LocalTime);
    // A space in place of the T means UTC. The digits are those of the row above, but in March the
    // zone is one hour ahead of UTC, so this instant is one hour later.
    QTest::newRow("SQLite: UTC") << QVariant(QStringLiteral("2024-03-01 12:30:15")) << utcNoon;
    QTest::newRow("SQLite with fraction") << QVariant(QStringLiteral("2024-03-01 12:30:15.500")) << utcNoon.addMSecs(500);
    QTest::newRow("designator Z") << QVariant(QStringLiteral("2024-03-01T12:30:15Z")) << utcNoon;
    // 14:30:15 less the offset of two hours is 12:30:15 UTC.
    QTest::newRow("offset") << QVariant(QStringLiteral("2024-03-01T14:30:15+02:00")) << utcNoon;
    QTest::newRow("date only") << QVariant(QStringLiteral("2024-03-01")) << QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime);
    // A plain integer counts seconds since 1970, not milliseconds.
    QTest::newRow("unix seconds") << QVariant(qlonglong(utcNoon.toSecsSinceEpoch())) << utcNoon;
    QTest::newRow("a QDateTime") << QVariant(utcNoon) << utcNoon;
    QTest::newRow("NULL") << QVariant() << QDateTime();
    // Text that cannot be read gives an invalid date-time, the same result as NULL.
    QTest::newRow("not a date") << QVariant(QStringLiteral("yesterday")) << QDateTime();
    QTest::newRow("bad time") << QVariant(QStringLiteral("2024-03-01T25:00:00")) << QDateTime();
}

void TestOrmDateTime::readsEveryStoredForm()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, instant);
    const QDateTime read = Orm::DateTimeText::fromValue(stored);
    QCOMPARE(read.isValid(), instant.isValid());
    if (!instant.isValid())
        return;
    QCOMPARE(read.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    // The result is in local time even when the stored form was UTC or had an offset.
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
}

// The stored format is read by hand: whatever the text, the date-time is
// the one QDateTime's own parser gives, in and around the summer-time changes
// and at the values it treats specially.
void TestOrmDateTime::storedFormReadsAsQtParsesIt_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("winter") << "2024-01-15T08:00:30.250";
    QTest::newRow("summer") << "2024-07-01T23:59:59.999";
    // On this day clocks jump from 02:00 to 03:00, so 02:30 does not exist.
    QTest::newRow("in the spring gap") << "2024-03-31T02:30:00.000";
    QTest::newRow("after the spring gap") << "2024-03-31T03:00:00.000";
    // Clocks go back from 03:00 to 02:00, so 02:30 happens twice and the reader has to pick the
    // same one as Qt.
    QTest::newRow("in the autumn hour twice") << "2024-10-27T02:30:00.000";
    QTest::newRow("hour 24") << "2024-03-01T24:00:00.000";
    QTest::newRow("leap day") << "2024-02-29T12:00:00.000";
    QTest::newRow("no such day") << "2023-02-29T12:00:00.000";
    QTest::newRow("minute 60") << "2024-03-01T12:60:00.000";
    QTest::newRow("year 0") << "0000-03-01T12:00:00.000";
    QTest::newRow("letter in a field") << "2024-03-01T1a:00:00.000";
    // A number parser that accepts a sign would read +1 as 1, so a reader working field by field
    // must check the characters too.
    QTest::newRow("sign in a field") << "2024-03-01T12:00:+1.000";
    QTest::newRow("comma before the milliseconds") << "2024-03-01T12:00:01,500";
    QTest::newRow("lower-case t") << "2024-03-01t12:00:01.500";
}

void TestOrmDateTime::storedFormReadsAsQtParsesIt()
{
    QFETCH(QString, stored);
    // Puts a capital T at position 10 whatever stands there, so the lower-case t is expected to
    // read like the normal form.
    const QDateTime expected = QDateTime::fromString(stored.left(10) + QLatin1Char('T') + stored.mid(11),
                                                     Qt::ISODateWithMs)
                                   .toLocalTime();
    const QDateTime read = Orm::DateTimeText::fromValue(stored);
    QCOMPARE(read.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    // Equality of QDateTime compares instants, so date, time, time spec and offset are checked
    // separately below.
    QCOMPARE(read, expected);
    QCOMPARE(read.date(), expected.date());
    QCOMPARE(read.time(), expected.time());
    QCOMPARE(read.timeSpec(), expected.timeSpec());
    QCOMPARE(read.offsetFromUtc(), expected.offsetFromUtc());
}

void TestOrmDateTime::writesLocalWallClockText()
{
    const QDateTime local(QDate(2024, 7, 1), QTime(9, 5, 3, 7), Qt::LocalTime);
    QCOMPARE(Orm::DateTimeText::toText(local), QStringLiteral("2024-07-01T09:05:03.007"));
    // The same instant is 07:05:03.007 in UTC and must be turned back into local time before it is
    // written.
    QCOMPARE(Orm::DateTimeText::toText(local.toUTC()), QStringLiteral("2024-07-01T09:05:03.007"));
    QVERIFY(Orm::DateTimeText::toText(QDateTime()).isNull());

    Races race(RaceFixture::newKey());
    race.setRaceName(QStringLiteral("dated"));
    race.setRaceDate(local.toUTC());
    race.setidConfiguration(std::make_shared<Configurations>(QStringLiteral("SI_AS")));
    Orm::insert(race);
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT RaceDate FROM Races WHERE idRace = :id"), {{QStringLiteral(":id"), race.getidRace()}})
                 .toString(),
             QStringLiteral("2024-07-01T09:05:03.007"));
    // A new object with only the key, so the date compared below has to come from the stored row.
    Races read(race.getidRace());
    Orm::fetchById(read);
    QCOMPARE(read.getRaceDate(), local);
}

void TestOrmDateTime::triggerTimestampReadsAsTheSameInstant()
{
    // CURRENT_TIMESTAMP has whole seconds, so the lower bound is cut to the second too: an insert
    // at 10.7 is stamped 10 and would otherwise seem too early. The upper bound gets a second of
    // room. Mistaking UTC for local time would be an hour or more off.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    Events event(RaceFixture::newKey());
    event.setidRace(std::make_shared<Races>(m_fixture->parentKey(QStringLiteral("Races"))));
    Orm::insert(event);
    const QDateTime after = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 1);

    Orm::Collection<QVariant, std::shared_ptr<HistoricalEvents>> history;
    Orm::Query query;
    query.where(QStringLiteral("HistoricalEvents.idEvent")).isEqualTo(event.getidEvent());
    Orm::fetchByQuery(query, history);
    // The test writes no history row itself; inserting the event has to produce exactly one.
    QCOMPARE(history.size(), 1);
    const QDateTime stamp = history.first()->getTimestamp();
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(QStringLiteral("%1 not within %2 and %3")
                                                                .arg(stamp.toString(Qt::ISODate), before.toString(Qt::ISODate),
                                                                     after.toString(Qt::ISODate))));
}

// The gap is a length of time held as a date-time, 30 seconds after local midnight on 1970-01-01.
// Written as local text it is 00:00:30, which strftime reads without a zone, giving 30. Written as
// UTC it would be 23:00:30 the day before, giving -3570.
void TestOrmDateTime::gapIsTakenAsSecondsBySqlite()
{
    StartingLists entry(RaceFixture::newKey());
    entry.setidRace(std::make_shared<Races>(m_fixture->parentKey(QStringLiteral("Races"))));
    entry.setGap(QDateTime(QDate(1970, 1, 1), QTime(0, 0, 30), Qt::LocalTime));
    Orm::insert(entry);
    QCOMPARE(RaceFixture::scalar(QStringLiteral("SELECT strftime('%s', Gap) - strftime('%s', '1970-01-01 00:00:00') "
                                                "FROM StartingLists WHERE idStartingList = :id"),
                                 {{QStringLiteral(":id"), entry.getidStartingList()}})
                 .toInt(),
             30);
}

template struct DravoTest::Registration<TestOrmDateTime>;

#include "tst_ormdatetime.moc"
