// The races' data access: races listed by date (undated first), a race
// stored and read back as written, and clearing from a worker thread's own
// connection, whose connection hook turns the cascading deletes on.

#include "testmain.h"

#include "racefile.h"

#include "dal/qxorm/racesdal.h"
#include "database/databasepool.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "orm/database.h"

#include <QThread>
#include <QtTest>

#include <exception>
#include <memory>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Entities::EntityPtr;
using Entities::Race;

// Each test starts with a RaceFile of its own and seeds through its static helpers, so only the
// calls on RacesDal are under test.
class TestRacesDal : public QObject
{
    Q_OBJECT

private slots:
    void listsByDateUndatedFirst();
    void storedRaceReadsBackAsWritten_data();
    void storedRaceReadsBackAsWritten();
    void clearFromAnotherThreadCascades();
};

void TestRacesDal::listsByDateUndatedFirst()
{
    RaceFile file;
    Dal_QxORM::RacesDal dal;
    // Both list overloads must give an empty list, not an exception, while there is no race.
    QVERIFY(dal.list(false).isEmpty());
    QVERIFY(dal.list(1, 5, true).isEmpty());

    // The seeding order is chosen so that insertion order, its reverse and the order of the names
    // would each fail the comparison below.
    RaceFile::addRace(QStringLiteral("later"), QDateTime(QDate(2024, 7, 2), QTime(8, 0)));
    RaceFile::addRace(QStringLiteral("undated"));
    RaceFile::addRace(QStringLiteral("earlier"), QDateTime(QDate(2024, 7, 1), QTime(18, 0)));

    QStringList names;
    for (const auto &race : dal.list(false))
        names.append(race->getRaceName());
    QCOMPARE(names, (QStringList{"undated", "earlier", "later"}));
}

void TestRacesDal::storedRaceReadsBackAsWritten_data()
{
    QTest::addColumn<bool>("filled");
    QTest::newRow("optionals absent, empty name") << false;
    QTest::newRow("every column set") << true;
}

void TestRacesDal::storedRaceReadsBackAsWritten()
{
    QFETCH(bool, filled);
    RaceFile file;
    auto race = EntityPtr<Race>::create(RaceFile::newKey());
    // The unfilled row passes a null name, and the read is then compared with empty text, as the
    // name column has no absent state here.
    race->setRaceName(filled ? QStringLiteral("Downhill") : QString());
    race->setidConfiguration(EntityPtr<Entities::Configuration>::create(QStringLiteral("SI_AS")));
    if (filled) {
        race->setCategory(QStringLiteral("Masters"));
        // Empty text is set here, while the unfilled row leaves the sex unset, so both cases go
        // through the store.
        race->setSex(QStringLiteral(""));
        // The last minute of a leap day with 250 ms: a store that dropped the milliseconds would
        // give back 23:59:58.000 and fail.
        race->setRaceDate(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 250)));
        race->setPlace(QStringLiteral("Col"));
        race->setSessionId(QStringLiteral("S-1"));
        race->setOperator(QStringLiteral("Op"));
    }

    Dal_QxORM::RacesDal dal;
    dal.add(race);
    const auto read = dal.getSingle(race->getidRace(), false);
    QCOMPARE(read->getRaceName(), race->getRaceName().isNull() ? QStringLiteral("") : race->getRaceName());
    QCOMPARE(read->getCategory(), race->getCategory());
    QCOMPARE(read->getSex(), race->getSex());
    QCOMPARE(read->getRaceDate(), race->getRaceDate());
    QCOMPARE(read->getPlace(), race->getPlace());
    QCOMPARE(read->getSessionId(), race->getSessionId());
    QCOMPARE(read->getOperator(), race->getOperator());
    QCOMPARE(read->getidConfiguration()->getidConfiguration(), QStringLiteral("SI_AS"));
}

void TestRacesDal::clearFromAnotherThreadCascades()
{
    RaceFile file;
    // Two races with two events and one setting each, so 2 races, 4 events and 2 settings have to
    // go.
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")}) {
        const QVariant id = RaceFile::addRace(name);
        RaceFile::addEvent(id, 1);
        RaceFile::addEvent(id, 2);
        RaceFile::addSetting(id, QStringLiteral("P"), QStringLiteral("V"));
    }
    // Taken before the worker starts, so that the same count at the end shows that the worker's
    // connection is gone.
    QCOMPARE(Orm::Database::instance().connectionCount(), 1);

    // Written by the worker and read only after wait() has returned, so it needs no lock.
    QString failure;
    std::unique_ptr<QThread> worker(QThread::create([&failure] {
        try {
            Dal_QxORM::RacesDal().clear();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        // Runs on the worker, whose connection it is, and after the catch, so a failed clear gives
        // the connection up too.
        Dal_QxORM::removeDatabaseByThread();
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    // Comparing the text, rather than testing for emptiness, prints the worker's exception when
    // the clear failed.
    QCOMPARE(failure, QString());

    QCOMPARE(RaceFile::rowCount(QStringLiteral("Races")), 0);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Events")), 0);
    QCOMPARE(RaceFile::rowCount(QStringLiteral("Settings")), 0);
    QCOMPARE(Orm::Database::instance().connectionCount(), 1);
}

template struct DravoTest::Registration<TestRacesDal>;

#include "tst_racesdal.moc"
