/*
 * Seeds one race file per process and gives each test its own copy, so the rows one test changes
 * never reach another. The table of named events drives the seeding: each row goes in through
 * RaceFile and its new key is kept under the row's name, by which tests later ask for it. The
 * first TimingFixture sets off the seeding; then each one copies the closed file, points the
 * application at the copy and opens the pool. The pool and the DATABASE_NAME property are shared
 * by the whole process, so two fixtures must not be alive together.
 */
#include "timingfixture.h"

#include "timingseed.h"

#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "orm/sqlitelibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

namespace DravoTest {

namespace {

// The seed's values stand in the order RowIndex, bib, run, channel, flag, ticks, Aux. The name
// must be unique, since it is the key in Seeded::events.
struct NamedEvent
{
    const char *name;
    EventSeed seed;
};

constexpr qint64 AUX = 65534;
constexpr qint64 STOP = 65535;

// RowIndex is the position in this table.
const QVector<NamedEvent> &raceAEvents()
{
    static const QVector<NamedEvent> events{
        {"start 1", {0, 1, 1, 0, 0, 1000, boost::none}},
        {"aux 1", {1, 1, 1, AUX, 0, 1500, qint64(4)}},
        {"lap 1", {2, 1, 1, 1, 0, 2000, boost::none}},
        {"start 2", {3, 2, 1, 0, 0, 1100, boost::none}},
        {"annulled stop 2", {4, 2, 1, STOP, 32, 5000, boost::none}},
        {"start 3", {5, 3, 1, 0, 0, 1200, boost::none}},
        {"stop 3", {6, 3, 1, STOP, 0, 6000, boost::none}},
        {"dns start 4", {7, 4, 1, 0, 128, 1300, boost::none}},
        {"forerunner start 5", {8, 5, 1, 0, 524288, 900, boost::none}},
        {"start 6 run 2", {9, 6, 2, 0, 0, 3000, qint64(7)}},
        {"skipped start 7", {10, 7, 1, 0, 32768, 1400, boost::none}},
        {"stop without bib", {11, 0, 1, STOP, 0, 7000, boost::none}},
        {"group start 10", {12, 10, 1, 0, 0, 800, boost::none}},
        {"stop member 22", {13, 22, 1, STOP, 0, 6500, boost::none}},
    };
    return events;
}

TimingFixture::Seeded seed(const QString &path)
{
    TimingFixture::Seeded seeded;
    RaceFile file;
    seeded.raceA = RaceFile::addRace(QStringLiteral("A"));
    seeded.raceB = RaceFile::addRace(QStringLiteral("B"));
    const QVariant &raceA = seeded.raceA;
    const QVariant &raceB = seeded.raceB;

    for (const NamedEvent &event : raceAEvents())
        seeded.events.insert(QString::fromLatin1(event.name), RaceFile::addEvent(raceA, event.seed));
    RaceFile::addGroupBib(RaceFile::addGroup(raceA, 1, 9), 21, 23);

    TimingSeed::addNextTo(raceA, {0, 1, 1, 0, qint64(0), qint64(100)});
    TimingSeed::addNextTo(raceA, {1, 3, 1, 0, qint64(0), qint64(500)});
    TimingSeed::addNextTo(raceA, {2, 9, 2, 0, qint64(0), qint64(500)});
    TimingSeed::addNextTo(raceA, {3, 4, 1, 0, qint64(0), qint64(900)});
    TimingSeed::addNextTo(raceA, {0, 5, 1, 1, boost::none, qint64(50)});
    TimingSeed::addNextTo(raceA, {1, 6, 1, 1, qint64(1048576), qint64(60)});
    TimingSeed::addNextTo(raceA, {0, 8, 1, STOP, qint64(0), qint64(10)});

    RaceFile::addEvent(raceB, {0, 1, 1, 0, 0, 100, boost::none});
    RaceFile::addEvent(raceB, {1, 2, 1, 0, 0, 200, boost::none});
    TimingSeed::addNextTo(raceB, {0, 1, 1, 0, qint64(0), qint64(100)});
    TimingSeed::addNextTo(raceB, {1, 2, 1, 0, qint64(0), qint64(200)});

    // Closed, the file holds all that its log held.
    Wenlo::Vek3::Dal_QxORM::closeAllDatabases();
    // Only the main database file is copied, so rows still sitting in a companion file would be
    // lost from every fixture. qFatal ends the process at once.
    if (Wenlo::Vek3::Dal_QxORM::anyCompanionExists(file.path()) || !QFile::copy(file.path(), path))
        qFatal("TimingFixture: the seeded race file did not close into %s", qPrintable(path));
    seeded.path = path;
    return seeded;
}

const TimingFixture::Seeded &seededFile()
{
    // The folder comes first because the seeding copies into it. Both are static, so the file
    // lasts until the process ends.
    static const QTemporaryDir folder;
    static const TimingFixture::Seeded seeded = seed(folder.filePath(QStringLiteral("seeded.hdb")));
    return seeded;
}

} // namespace

TimingFixture::TimingFixture()
{
    const Seeded &seeded = seededFile();
    m_raceA = seeded.raceA;
    m_raceB = seeded.raceB;
    m_events = seeded.events;
    // Opened as RaceFile opens a new file.
    const QString path = m_dir.filePath(QStringLiteral("HalvoDB_test.hdb"));
    if (!QFile::copy(seeded.path, path))
        qFatal("TimingFixture: no copy of the seeded race file at %s", qPrintable(path));
    Wenlo::Vek3::Orm::tuneSqliteLibrary();
    Wenlo::Vek3::Dal_QxORM::closeAllDatabases();
    // openPool takes no path, so the name is set before it, and after the pool on the previous
    // file is closed.
    qApp->setProperty("DATABASE_NAME", path);
    Wenlo::Vek3::Dal_QxORM::openPool();
}

TimingFixture::~TimingFixture()
{
    // This runs before m_dir is destroyed, so the database is closed when the temporary folder is
    // removed.
    Wenlo::Vek3::Dal_QxORM::closeAllDatabases();
}

int TimingFixture::raceAEventCount()
{
    return raceAEvents().size();
}

// Reads whichever file is open, so a fixture must be alive. Race A on channel 0 gives 1@0, 3@1,
// 9@2, 4@3.
QStringList TimingFixture::queue(const QVariant &idRace, int logicalChannel)
{
    const auto rows = RaceFile::exec(QStringLiteral("SELECT BibNumber, RowIndex FROM NextTos WHERE idRace = :idRace "
                                                    "AND LogicalChannel = :channel ORDER BY RowIndex, BibNumber"),
                                     {{QStringLiteral(":idRace"), idRace}, {QStringLiteral(":channel"), logicalChannel}});
    QStringList entries;
    for (int row = 0; row < rows.rowCount(); ++row)
        entries.append(QStringLiteral("%1@%2").arg(rows.value(row, 0).toLongLong()).arg(rows.value(row, 1).toLongLong()));
    return entries;
}

} // namespace DravoTest
