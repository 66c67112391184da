#include "racesfilesystemdal.h"

#include "connectionname.h"
#include "databaselogging.h"
#include "entities/configuration.h"
#include "entities/program.h"
#include "entities/wenloexception.h"
#include "racefilefolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QObject>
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

QString racePath(const Entities::EntityPtr<Entities::Race> &race)
{
    return race ? race->property("Path").toString() : QString();
}

} // namespace

RacesFileSystemDal::RacesFileSystemDal()
    : m_connectionName(uniqueConnectionName(QStringLiteral("RacesFileSystemConnection")))
    , m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName))
{
}

RacesFileSystemDal::~RacesFileSystemDal()
{
    m_db.close();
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
        if (RacePtr race = openRace(path))
            races.append(race);
    }
    return races;
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::add(RacePtr race)
{
    const QString path = racePath(race);
    if (path.isEmpty())
        return {};
    const QString error = openFile(path);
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
    const QString error = openFile(path);
    if (!error.isNull())
        throwOpenError(path, error);
    readHeader(path, *race);
    m_db.close();
    return race;
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::remove(RacePtr race)
{
    const QString path = racePath(race);
    if (!path.isEmpty())
        RaceFileFolder::remove(path);
    return {};
}

void RacesFileSystemDal::clear()
{
    for (const QString &path : RaceFileFolder::raceFiles()) {
        if (RaceFileFolder::isOpenRace(path)) {
            qCInfo(lcDatabase, "The open race %s is kept", qUtf8Printable(path));
            continue;
        }
        RaceFileFolder::remove(path);
    }
}

RacesFileSystemDal::RacePtr RacesFileSystemDal::openRace(const QString &path)
{
    const QString error = openFile(path);
    if (!error.isNull()) {
        logOpenError(path, error);
        return {};
    }
    auto race = RacePtr::create();
    const bool found = readHeader(path, *race);
    m_db.close();
    return found ? race : RacePtr();
}

QString RacesFileSystemDal::openFile(const QString &path)
{
    // SQLite creates a missing file on open: a race file that is not there is
    // an error, never a new empty file.
    if (!QFileInfo(path).isFile())
        return QObject::tr("no such file");
    m_db.setDatabaseName(path);
    if (m_db.open())
        return QString();
    const QString error = m_db.lastError().text();
    m_db.close();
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
    race.setRaceDate(boost::optional<QDateTime>(query.value(QStringLiteral("RaceDate")).toDateTime()));
    race.setPlace(boost::optional<QString>(text(query, "Place")));
    race.setProperty("Path", path);
    return true;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
