/*
 * Reads, edits and deletes race files, each a SQLite database, through one connection that is
 * pointed at a file per call. Entities carry their file in the property "Path": readHeader sets
 * it, and add, update and remove find the file by it. openFile returns a null text for success, so
 * its callers test isNull() and not isEmpty(). An update reads the stored header, writes only the
 * columns that differ and reads the header again. Listing skips an unreadable file, while add and
 * update throw.
 */
#include "racesfilesystemdal.h"

#include "connectionname.h"
#include "databaselogging.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/wenloexception.h"
#include "orm/database.h"
#include "orm/finalclose.h"
#include "orm/datetimetext.h"
#include "racefilefolder.h"
#include "readonlyfile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::Configuration;
using Entities::EntityPtr;
using Entities::Program;
using Exceptions::WenloException;

namespace {

// Inner joins: a race whose configuration or program row is absent gives no row, and readHeader
// then reports that no race was found.
const QString headerSql = QStringLiteral(
    "SELECT idRace, idConfiguration, ConfigurationName, idProgram, ProgramName, Category, RaceName, Sex, RaceDate, Place "
    "FROM Races JOIN Configurations USING(idConfiguration) JOIN Programs USING(idProgram)");

// NULL reads as empty text, never as an absent value.
QString text(const QSqlQuery &query, const char *column)
{
    const QVariant value = query.value(QLatin1String(column));
    return value.isNull() ? QStringLiteral("") : value.toString();
}

void logOpenError(const QString &path, const QString &error)
{
    qCCritical(lcDatabase, "%s", qUtf8Printable(QStringLiteral("Error to open database ") + path + QStringLiteral(": ") + error));
}

[[noreturn]] void throwOpenError(const QString &path, const QString &error)
{
    throw WenloException(QStringLiteral("Error to open database ") + path + QStringLiteral(": ") + error);
}

// A null race and a race without the property both give an empty text, so the callers need a
// single isEmpty() test.
QString racePath(const Entities::EntityPtr<Entities::Race> &race)
{
    return race ? race->property("Path").toString() : QString();
}

// Closes the store's connection when a call leaves, by return or by throw.
class FileCloser
{
public:
    // Keeps a reference, so the connection must outlive the closer; it is made once the file is
    // open.
    explicit FileCloser(QSqlDatabase &db)
        : m_db(db)
    {
    }
    ~FileCloser() { m_db.close(); }
    FileCloser(const FileCloser &) = delete;
    FileCloser &operator=(const FileCloser &) = delete;

private:
    QSqlDatabase &m_db;
};

// The assignments of an UPDATE of the header, one per changed column; the
// column names come from the callers' fixed texts only.
class HeaderChanges
{
public:
    // An unset value means no change. A stored NULL was read as empty text, so empty text over it
    // counts as equal and the NULL stays; "Junior" over it adds an assignment.
    void text(const QString &column, const boost::optional<QString> &now, const boost::optional<QString> &stored)
    {
        if (now && *now != stored.value_or(QString()))
            set(column, *now);
    }
    // "Sex" gives the assignment "Sex = :Sex" and a value under ":Sex". Call it once per column,
    // since a second call would repeat the assignment.
    void set(const QString &column, const QVariant &value)
    {
        m_assignments.append(column + QStringLiteral(" = :") + column);
        m_values.insert(QStringLiteral(":") + column, value);
    }
    bool isEmpty() const { return m_assignments.isEmpty(); }
    QString assignments() const { return m_assignments.join(QStringLiteral(", ")); }
    const QVariantMap &values() const { return m_values; }

private:
    QStringList m_assignments;
    // Sorted by placeholder and not in the order of the assignments, which does not matter because
    // the values are bound by name.
    QVariantMap m_values;
};

[[noreturn]] void throwWriteError(const QString &path, const QString &error)
{
    throw WenloException(QObject::tr("Cannot write the race header of %1: %2").arg(path, error));
}

} // namespace

// addDatabase only registers the connection; no file is opened here. The name is initialized first
// because m_db is made from it, and it must be unique because Qt replaces a connection of the same
// name.
RacesFileSystemDal::RacesFileSystemDal()
    : m_connectionName(uniqueConnectionName(QStringLiteral("RacesFileSystemConnection")))
    , m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName))
{
}

RacesFileSystemDal::~RacesFileSystemDal()
{
    m_db.close();
    // The handle is dropped before removeDatabase, because Qt warns that a connection is still in
    // use when a copy refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::getSingle(const QVariant &, bool)
{
    return {};
}

RacesFileSystemDal::RaceList RacesFileSystemDal::list(int, int, bool withRelations)
{
    return list(withRelations);
}

RacesFileSystemDal::RaceList RacesFileSystemDal::list(bool)
{
    RaceList races;
    for (const QString &path : RaceFileFolder::raceFiles()) {
        // Null for a file that failed to open or gave no header row; the loop goes on with the
        // next file.
        if (RacePtr race = openRace(path))
            races.append(race);
    }
    return races;
}

// Writes no race data: the file is opened for writing as a test and closed, and the same pointer
// is returned.
RacesFileSystemDal::RacePtr RacesFileSystemDal::add(RacePtr race)
{
    const QString path = racePath(race);
    if (path.isEmpty())
        return {};
    const QString error = openFile(path, true);
    if (!error.isNull())
        throwOpenError(path, error);
    m_db.close();
    return race;
}

void RacesFileSystemDal::update(RaceList &)
{
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::update(RacePtr race)
{
    const QString path = racePath(race);
    if (path.isEmpty())
        return {};
    // Asked before this connection opens the file, so a refused file is not opened for writing
    // here.
    const QString refusal = refusalForWriting(path);
    if (!refusal.isEmpty())
        throwWriteError(path, refusal);
    const QString error = openFile(path, true);
    if (!error.isNull())
        throwOpenError(path, error);
    const FileCloser closer(m_db);
    Race stored;
    if (!readHeader(path, stored))
        throwWriteError(path, QObject::tr("the file holds no race"));
    // Compared as text because readHeader keeps the id as text, whatever type the caller's variant
    // has. This stops a header from landing in a file that holds another race.
    if (race->getidRace().toString() != stored.getidRace().toString())
        throwWriteError(path, QObject::tr("the file holds race %1, not %2").arg(stored.getidRace().toString(), race->getidRace().toString()));
    writeChangedHeader(path, stored, *race);
    // Fields the caller left empty or unset get their stored values here: a race with an empty
    // RaceName comes back with the name in the file. The configuration becomes a new object.
    readHeader(path, *race);
    return race;
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::remove(RacePtr race)
{
    const QString path = racePath(race);
    // Without a path there is nothing to delete, and no error is raised.
    if (!path.isEmpty() && !RaceFileFolder::remove(path))
        throw WenloException(QObject::tr("Cannot delete race file %1").arg(path));
    return {};
}

void RacesFileSystemDal::clear()
{
    for (const QString &path : RaceFileFolder::raceFiles()) {
        if (RaceFileFolder::isOpenRace(path)) {
            qCInfo(lcDatabase, "The open race %s is kept", qUtf8Printable(path));
            continue;
        }
        // The result is not looked at, so a file that cannot be deleted does not stop the others.
        RaceFileFolder::remove(path);
    }
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::openRace(const QString &path)
{
    const QString error = openFile(path, false);
    if (!error.isNull()) {
        logOpenError(path, error);
        return {};
    }
    auto race = RacePtr::create();
    const bool found = readHeader(path, *race);
    // readHeader's query is local and already destroyed, so it no longer uses the connection when
    // this closes it.
    m_db.close();
    return found ? race : RacePtr();
}

QString RacesFileSystemDal::openFile(const QString &path, bool forWriting)
{
    // SQLite creates a missing file on open: a race file that is not there is
    // an error, never a new empty file.
    if (!QFileInfo(path).isFile())
        return QObject::tr("no such file");
    if (!forWriting) {
        // An empty text means success here; it is turned into the null text that the callers test
        // for.
        const QString error = openReadOnly(m_db, path, readingView(path));
        return error.isEmpty() ? QString() : error;
    }
    Orm::waitForFinalClose(path);
    // A header write may meet the open race's connections on the same file.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Orm::Database::instance().busyTimeout()));
    // open() uses the options and the file name, so both are set before it.
    m_db.setDatabaseName(path);
    if (m_db.open()) {
        // Whatever file sits in the folder, its schema runs no function with side effects.
        QSqlQuery query(m_db);
        if (query.exec(QStringLiteral("PRAGMA trusted_schema = OFF")))
            return QString();
        // The text is copied before close(), and closing keeps a failed call from leaving the file
        // open.
        const QString error = query.lastError().text();
        m_db.close();
        return error;
    }
    const QString error = m_db.lastError().text();
    m_db.close();
    // A driver error without text becomes empty but not null, since a null text would be taken for
    // success.
    return error.isNull() ? QStringLiteral("") : error;
}

bool RacesFileSystemDal::readHeader(const QString &path, Race &race)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(headerSql)) {
        qCCritical(lcDatabase, "racefilesystem: %s", qUtf8Printable(path));
        qCCritical(lcDatabase, "SQL error: %s", qUtf8Printable(query.lastError().text()));
        return false;
    }
    // The query has no WHERE clause and only its first row is used, which relies on a file holding
    // a single race.
    if (!query.next())
        return false;

    auto program = EntityPtr<Program>::create(text(query, "idProgram"));
    program->setProgramName(text(query, "ProgramName"));
    auto configuration = EntityPtr<Configuration>::create(text(query, "idConfiguration"));
    configuration->setConfigurationName(text(query, "ConfigurationName"));
    configuration->setidProgram(program);

    race.setidRace(QVariant(text(query, "idRace")));
    race.setidConfiguration(configuration);
    race.setCategory(boost::optional<QString>(text(query, "Category")));
    race.setRaceName(text(query, "RaceName"));
    race.setSex(boost::optional<QString>(text(query, "Sex")));
    // A NULL date becomes a set optional that holds an invalid QDateTime, so readers must test
    // isValid() as writeChangedHeader does.
    race.setRaceDate(boost::optional<QDateTime>(query.value(QStringLiteral("RaceDate")).toDateTime()));
    race.setPlace(boost::optional<QString>(text(query, "Place")));
    race.setProperty("Path", path);
    return true;
}

void RacesFileSystemDal::writeChangedHeader(const QString &path, const Race &stored, const Race &race)
{
    HeaderChanges changes;
    // An empty name is what a race built from a few keys carries: not a rename.
    if (!race.getRaceName().isEmpty() && race.getRaceName() != stored.getRaceName())
        changes.set(QStringLiteral("RaceName"), race.getRaceName());
    // For these three, empty text replaces a stored "Oslo", while an unset optional leaves it.
    // RaceName above differs: empty means unchanged.
    changes.text(QStringLiteral("Category"), race.getCategory(), stored.getCategory());
    changes.text(QStringLiteral("Sex"), race.getSex(), stored.getSex());
    changes.text(QStringLiteral("Place"), race.getPlace(), stored.getPlace());
    const boost::optional<QDateTime> date = race.getRaceDate();
    if (date && date->isValid() && *date != stored.getRaceDate().value_or(QDateTime()))
        changes.set(QStringLiteral("RaceDate"), Orm::DateTimeText::toText(*date));
    // Only the key is written; the configuration's own row, with its name, is not touched. The
    // stored side is dereferenced without a test, which relies on readHeader having filled it.
    const EntityPtr<Configuration> configuration = race.getidConfiguration();
    if (configuration && !configuration->getidConfiguration().isEmpty()
        && configuration->getidConfiguration() != stored.getidConfiguration()->getidConfiguration())
        changes.set(QStringLiteral("idConfiguration"), configuration->getidConfiguration());
    // An UPDATE without assignments would not be valid SQL, and returning here leaves the file
    // unwritten.
    if (changes.isEmpty())
        return;

    QSqlQuery query(m_db);
    // A new name and place give "UPDATE Races SET RaceName = :RaceName, Place = :Place WHERE
    // idRace = :idRace".
    query.prepare(QStringLiteral("UPDATE Races SET ") + changes.assignments() + QStringLiteral(" WHERE idRace = :idRace"));
    query.bindValue(QStringLiteral(":idRace"), stored.getidRace());
    for (auto it = changes.values().cbegin(); it != changes.values().cend(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        throwWriteError(path, query.lastError().text());
    // SQLite counts matched rows even when a value stays the same, so zero means that the id
    // matched nothing.
    if (query.numRowsAffected() != 1)
        throwWriteError(path, QObject::tr("no race row was changed"));
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
