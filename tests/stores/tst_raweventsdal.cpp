/*
 * Checks the store that keeps raw events in one SQLite file, RawEventsDB.db, in the data
 * directory. Tests build events with newEvent, pass them through a RawEventsDal and read them
 * back, either through the store or through a plain connection that looks at the file directly.
 * They cover numbering, order and paging, unset values, and errors that carry the event concerned.
 * The last ones replace a damaged file and kill a separate writing process to see that
 * acknowledged events survive.
 */
#include "testmain.h"

#include "database/raweventsdal.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "storetestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

using namespace Wenlo::Vek3;
using Dal_QxORM::RawEventsDal;
using Entities::EntityPtr;
using Entities::Event;
using Entities::Race;
using EventException = Exceptions::WenloDataException<Event>;

namespace {

// Sets the race and ticks because the store rejects an event without them, as the failure tests
// show. The random key keeps events apart, so tests can tell rows apart by bib or row index.
EntityPtr<Event> newEvent(const QString &race, qint64 bib, qint64 ticks)
{
    auto event = EntityPtr<Event>::create();
    event->setidEvent(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The race is a bare entity with only its key; no race has to be stored first.
    event->setidRace(EntityPtr<Race>::create(QVariant(race)));
    event->setBibNumber(bib);
    event->setTicks(boost::optional<qint64>(ticks));
    return event;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the numbers.
QList<qlonglong> rowIndices(const Entities::EntityList<Event> &events)
{
    QList<qlonglong> indices;
    for (const auto &event : events)
        indices.append(event->getRowIndex());
    return indices;
}

} // namespace

class TestRawEventsDal : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        StoreTest::useDataDirectory(m_dir->path());
        // The store is not handed this path. It works out the same one from the data directory, so
        // the file name here must match the one it uses.
        m_path = m_dir->filePath(QStringLiteral("RawEventsDB.db"));
    }

    void bootstrapsANewFileOnce()
    {
        StoreTest::LogCapture log;
        { RawEventsDal store; }
        { RawEventsDal store; }
        // Each store is closed at the end of its own block. The second finds the file of the first
        // and must not set it up again.
        QCOMPARE(log.count(QtInfoMsg, QStringLiteral("Bootstrap DB ") + m_path), 1);

        StoreTest::PlainConnection connection(m_path);
        QCOMPARE(connection.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'trigger') ORDER BY name")),
                 (QVariantList{QStringLiteral("RawEvents"), QStringLiteral("RawEventsRowIndex")}));
        // Write-ahead mode is recorded in the database file itself, so a connection that did not
        // set it still reports it.
        QCOMPARE(connection.column(QStringLiteral("PRAGMA journal_mode")).value(0).toString(), QStringLiteral("wal"));
    }

    void rowIndicesFollowInsertionAndRestartAfterClear()
    {
        RawEventsDal store;
        for (int bib = 1; bib <= 3; ++bib) {
            auto event = newEvent(QStringLiteral("r"), bib, 100 * bib);
            // A value set by the caller must not reach the table: the rows get 1, 2 and 3, not 77.
            event->setRowIndex(77);
            store.add(event);
            // The number given to the row is not written back to the entity; a caller has to read
            // the event again to learn it.
            QCOMPARE(event->getRowIndex(), 77);
        }
        QCOMPARE(rowIndices(store.list(false)), (QList<qlonglong>{1, 2, 3}));

        store.clear();
        QVERIFY(store.list(false).isEmpty());
        store.add(newEvent(QStringLiteral("r"), 4, 400));
        // Numbering starts over once the table is empty, so the fourth event gets 1 and not 4.
        QCOMPARE(rowIndices(store.list(false)), (QList<qlonglong>{1}));
        store.clear();
        // Clearing an already empty table must not fail.
        store.clear();
    }

    void listsByRaceThenInsertion()
    {
        RawEventsDal store;
        store.add(newEvent(QStringLiteral("b"), 1, 10));
        store.add(newEvent(QStringLiteral("a"), 2, 20));
        store.add(newEvent(QStringLiteral("b"), 3, 30));
        store.add(newEvent(QStringLiteral("a"), 4, 40));
        QList<qlonglong> bibs;
        for (const auto &event : store.list(true))
            bibs.append(event->getBibNumber());
        // Bibs 2 and 4 belong to race a, 1 and 3 to race b. Race comes first in the order, and
        // insertion decides within a race.
        QCOMPARE(bibs, (QList<qlonglong>{2, 4, 1, 3}));
    }

    void pages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<qlonglong>>("expected");
        QTest::newRow("first") << 1 << 10 << QList<qlonglong>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // Pages count from 1. Page 3 of size 10 skips 20 rows, so of 25 events it holds the last
        // five.
        QTest::newRow("third, partial") << 3 << 10 << QList<qlonglong>{21, 22, 23, 24, 25};
        // Page 4 would skip 30 of 25 rows; the answer is an empty list, not an error.
        QTest::newRow("past the end") << 4 << 10 << QList<qlonglong>{};
    }

    void pages()
    {
        QFETCH(int, page);
        QFETCH(int, size);
        QFETCH(QList<qlonglong>, expected);
        RawEventsDal store;
        for (int bib = 1; bib <= 25; ++bib)
            store.add(newEvent(QStringLiteral("r"), bib, bib));
        QCOMPARE(rowIndices(store.list(page, size, false)), expected);
    }

    void readsBackWhatItStores()
    {
        RawEventsDal store;
        // The tick count does not fit in 32 bits, so a narrowing anywhere between entity and
        // column would show.
        auto full = newEvent(QStringLiteral("r"), 7, 123456789012LL);
        full->setTicksAux(boost::optional<qint64>(-5));
        full->setPhysicalChannel(3);
        full->setLogicalChannel(65535);
        full->setPenalty(boost::optional<double>(2.5));
        full->setRadioSpeed(boost::optional<qint64>(40));
        full->setAux(boost::optional<qint64>(9));
        full->setFlag(2097152);
        full->setDeviceId(boost::optional<qint64>(99));
        // Leaves every optional value unset, as the counterpart to the full event.
        auto bare = newEvent(QStringLiteral("r"), 8, 1);
        store.add(full);
        store.add(bare);

        const auto readFull = store.getSingle(full->getidEvent(), false);
        QCOMPARE(readFull->getidEvent(), full->getidEvent());
        QCOMPARE(readFull->getidRace()->getidRace(), QVariant(QStringLiteral("r")));
        QCOMPARE(readFull->getTicks(), full->getTicks());
        QCOMPARE(readFull->getTicksAux(), full->getTicksAux());
        QCOMPARE(readFull->getPhysicalChannel(), 3);
        QCOMPARE(readFull->getLogicalChannel(), 65535);
        QCOMPARE(readFull->getPenalty(), full->getPenalty());
        QCOMPARE(readFull->getRadioSpeed(), full->getRadioSpeed());
        QCOMPARE(readFull->getAux(), full->getAux());
        QCOMPARE(readFull->getFlag(), 2097152);
        // Recovery and the raw-events box show where an input came from.
        QCOMPARE(readFull->getDeviceId(), full->getDeviceId());

        const auto readBare = store.getSingle(bare->getidEvent(), false);
        // Unset values must come back unset. A zero would look like a real measurement or penalty.
        QVERIFY(!readBare->getTicksAux());
        QVERIFY(!readBare->getPenalty());
        QVERIFY(!readBare->getRadioSpeed());
        QVERIFY(!readBare->getAux());
        QVERIFY(!readBare->getDeviceId());
        // Asks the file directly, so a store that wrote some substitute and translated it back on
        // reading would be caught. Only the bare event matches, hence 1.
        StoreTest::PlainConnection connection(m_path);
        QCOMPARE(connection.column(QStringLiteral("SELECT count(*) FROM RawEvents WHERE DeviceId IS NULL AND TicksAux IS NULL"))
                     .value(0).toInt(),
                 1);
    }

    void updatesAndRemovesOneRow()
    {
        RawEventsDal store;
        auto event = newEvent(QStringLiteral("r"), 1, 1);
        store.add(event);
        event->setFlag(2097152);
        // Both update and remove return the entity they were given.
        QCOMPARE(store.update(event), event);
        QCOMPARE(store.getSingle(event->getidEvent(), false)->getFlag(), 2097152);
        QCOMPARE(store.remove(event), event);
        QVERIFY(store.list(false).isEmpty());
    }

    void confirmsSeveralRowsInOneCall()
    {
        RawEventsDal store;
        const auto first = newEvent(QStringLiteral("r"), 1, 1);
        const auto second = newEvent(QStringLiteral("r"), 2, 2);
        const auto third = newEvent(QStringLiteral("r"), 3, 3);
        for (const auto &event : {first, second, third})
            store.add(event);
        const QVariant unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Three keys are passed but one matches no row, so the count is 2. The result is the
        // number of rows found, and an unknown key is not an error.
        QCOMPARE(store.confirmAll({first->getidEvent(), unknown, third->getidEvent()}), 2);
        // An empty list of keys is allowed and confirms nothing.
        QCOMPARE(store.confirmAll({}), 0);
        store.removeConfirmed();
        const auto left = store.list(false);
        // Only the event that was not confirmed may remain after removeConfirmed.
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first()->getidEvent(), second->getidEvent());
    }

    // A key that is not stored raises an exception instead of giving a null event.
    void missingKeyThrowsNamingTheKey()
    {
        RawEventsDal store;
        store.add(newEvent(QStringLiteral("r"), 1, 1));
        try {
            store.getSingle(QStringLiteral("no-such-key"), false);
            QFAIL("no exception");
        } catch (const EventException &e) {
            QVERIFY2(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("no-such-key")), e.what());
            // No row was read, so there is no event to attach and the key in the message is all
            // the caller gets.
            QVERIFY(e.entity().isNull());
        }
    }

    void failedWriteCarriesTheEventAndTheError()
    {
        RawEventsDal store;
        auto noRace = newEvent(QStringLiteral("r"), 1, 1);
        noRace->setidRace({});
        try {
            store.add(noRace);
            QFAIL("no exception");
        } catch (const EventException &e) {
            // The exception holds the same object that was passed in, so a caller can tell which
            // event was not stored.
            QCOMPARE(e.entity(), noRace);
            QVERIFY2(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("idRace")), e.what());
        }
        QVERIFY(store.list(false).isEmpty());
    }

    void failedListUpdateRollsBackAndNamesTheElement()
    {
        RawEventsDal store;
        auto first = newEvent(QStringLiteral("r"), 1, 1);
        auto second = newEvent(QStringLiteral("r"), 2, 2);
        store.add(first);
        store.add(second);

        // The first change is valid and the second is not. The order matters: the failure must
        // come after a row has already been updated.
        first->setFlag(5);
        second->setTicks(boost::optional<qint64>());
        Entities::EntityList<Event> events{first, second};
        try {
            store.update(events);
            QFAIL("no exception");
        } catch (const EventException &e) {
            QCOMPARE(e.entity(), second);
            QCOMPARE(e.entityClassName(), QStringLiteral("Wenlo::Vek3::Entities::Event"));
            QVERIFY2(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("Ticks")), e.what());
            QVERIFY2(QString::fromLocal8Bit(e.what()).contains(second->getidEvent().toString()), e.what());
        }
        // The flag is still 0, not 5, so the update of the first event was undone with the failed
        // one.
        QCOMPARE(store.getSingle(first->getidEvent(), false)->getFlag(), 0);

        // With the ticks restored the same list goes through, which shows that the failure left no
        // transaction open.
        second->setTicks(boost::optional<qint64>(2));
        store.update(events);
        QCOMPARE(store.getSingle(first->getidEvent(), false)->getFlag(), 5);
    }

    // Three ways for the file to be unusable: it is not SQLite at all, it is sound SQLite without
    // the expected table, or it has the right table but overwritten content.
    void damagedFileIsMovedAsideAndANewStoreStarts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "text";
        QTest::newRow("database without RawEvents") << "foreign";
        QTest::newRow("damaged pages") << "pages";
    }

    void damagedFileIsMovedAsideAndANewStoreStarts()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("text")) {
            StoreTest::writeFile(m_path, QByteArray("not a database, but it may hold what a person needs").repeated(100));
        } else if (kind == QLatin1String("foreign")) {
            StoreTest::PlainConnection(m_path).exec(QStringLiteral("CREATE TABLE Other (a text)"));
        } else {
            {
                // The block closes the store before the bytes are read. SQLite moves the
                // write-ahead log into the main file when its last connection closes.
                RawEventsDal store;
                for (int bib = 0; bib < 200; ++bib)
                    store.add(newEvent(QStringLiteral("r"), bib, bib));
            }
            QByteArray bytes = StoreTest::readAll(m_path);
            // Makes sure the range overwritten next lies wholly inside the file, so that the
            // damage does not change its size.
            QVERIFY(bytes.size() > 3 * 4096);
            // Overwrites bytes 4096 to 12287. The first 4096 bytes, with the SQLite header, stay
            // intact, so the file still looks like a database at first sight.
            bytes.replace(4096, 2 * 4096, QByteArray(2 * 4096, '\x5a'));
            StoreTest::writeFile(m_path, bytes);
        }
        const QByteArray original = StoreTest::readAll(m_path);

        StoreTest::LogCapture log;
        DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("is damaged"));
        RawEventsDal store;
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("is damaged")), 1);
        // The replacement has to be usable at once, by the same store that found the damage.
        store.add(newEvent(QStringLiteral("r"), 1, 1));
        QCOMPARE(store.list(false).size(), 1);

        const QStringList aside = QDir(m_dir->path()).entryList({QStringLiteral("RawEventsDB.db.damaged-*")}, QDir::Files);
        QVERIFY2(!aside.isEmpty(), qPrintable(QDir(m_dir->path()).entryList().join(QLatin1Char(' '))));
        // The pattern above may match several names. This picks the one ending in six digits, with
        // or without a further number: -093000 and -093000-2 pass, -093000-wal does not.
        const QString moved = m_dir->filePath(aside.filter(QRegularExpression(QStringLiteral("-\\d{6}(-\\d+)?$"))).value(0));
        // The old file must be kept byte for byte, since its content may still be recoverable by
        // hand.
        QCOMPARE(StoreTest::readAll(moved), original);
    }

    void storesHaveConnectionsOfTheirOwn()
    {
        auto first = std::make_unique<RawEventsDal>();
        RawEventsDal second;
        // Both names begin with the file path but differ, because Qt would replace a connection
        // added under a name already in use.
        QVERIFY(first->connectionName() != second.connectionName());
        QVERIFY(first->connectionName().startsWith(m_path));
        QVERIFY(second.connectionName().startsWith(m_path));
        first.reset();
        second.add(newEvent(QStringLiteral("r"), 1, 1));
        QCOMPARE(second.list(false).size(), 1);
    }

    // The process writing inputs dies at an arbitrary point: every input it
    // had acknowledged is there when the store is opened again.
    void acknowledgedInputsSurviveAKill()
    {
        // The writer is a separate program that must lie in the same folder as this test's
        // executable.
        const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/stores_raweventswriter");
        QVERIFY2(QFileInfo(writer).isExecutable(), qPrintable(writer));

        QProcess process;
        process.start(writer, {m_path, QStringLiteral("1000000")});
        QVERIFY(process.waitForStarted());
        QByteArray output;
        // Stops after 500 complete lines, or earlier if the writer ends by itself, which the
        // checks below then report.
        while (output.count('\n') < 500 && process.state() == QProcess::Running) {
            process.waitForReadyRead(10000);
            output += process.readAllStandardOutput();
        }
        process.kill();
        QVERIFY(process.waitForFinished());
        // A crash exit proves that the writer was cut off while running and had not simply
        // finished its work.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        // Picks up lines printed between the last read and the kill; they count as acknowledged
        // too.
        output += process.readAllStandardOutput();

        QList<QByteArray> lines = output.split('\n');
        lines.removeLast(); // the line being written when the process died, or empty
        // Without this minimum, a writer that failed at the start would leave nothing to compare
        // and the test would pass.
        QVERIFY(lines.size() >= 500);

        RawEventsDal store;
        QSet<QString> stored;
        for (const auto &event : store.list(false))
            stored.insert(event->getidEvent().toString());
        // Checks one direction only. The store may hold more events than were printed, since the
        // writer can die after storing an event and before reporting it.
        for (const QByteArray &key : lines)
            QVERIFY2(stored.contains(QString::fromLatin1(key)), key.constData());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

template struct DravoTest::Registration<TestRawEventsDal>;

#include "tst_raweventsdal.moc"
