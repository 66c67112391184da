/*
 * Gives a test its own race database by copying a template file, and seeds and queries it through
 * the ORM. The constructor points the process-wide registry at the copy and the destructor closes
 * it, so creating a second RaceFile closes the connections of the first. The seeding methods are
 * static and work on whatever race file is open, so one has to exist before they run. Each returns
 * the key of its new row for the next call: a race's key goes to addEvent, addGroup and
 * addSetting, a group's key to addGroupBib.
 */
#include "racefile.h"

#include "dal/qxorm/rowkey.h"
#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "orm/database.h"
#include "orm/sqlitelibrary.h"
#include "orm/write.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/groupbibs.h"
#include "ormtables/groups.h"
#include "ormtables/races.h"
#include "ormtables/settings.h"

#include <QCoreApplication>
#include <QFile>

using namespace Wenlo::Vek3;

namespace DravoTest {

namespace {

// Opens path through the race registry, as the application opens a race file.
void openThroughPool(const QString &path)
{
    // openPool takes no path, so the property has to be set before the call.
    qApp->setProperty("DATABASE_NAME", path);
    Dal_QxORM::openPool();
}

// A new race file, built once per process through the registry and closed:
// closed, it holds all its log held, so a copy opens as the new file would,
// without running the schema's script again for every test.
QString templateRaceFile()
{
    // Static, so the folder and its template last until the process ends and later calls find the
    // file already there.
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("new.hdb"));
    if (!QFile::exists(path)) {
        openThroughPool(path);
        Dal_QxORM::closeAllDatabases();
        // A companion file left behind could hold data that a copy of the main file alone would
        // lack.
        if (Dal_QxORM::anyCompanionExists(path))
            qFatal("RaceFile: the new race file %s did not close into a template", qPrintable(path));
    }
    return path;
}

} // namespace

// m_path is built from m_dir, so m_dir must stay declared before it in the class.
RaceFile::RaceFile(const QString &fileName)
    : m_path(m_dir.filePath(fileName))
{
    // As the application does before its first race file.
    Orm::tuneSqliteLibrary();
    Dal_QxORM::closeAllDatabases();
    if (!QFile::copy(templateRaceFile(), m_path))
        qFatal("RaceFile: no race file at %s", qPrintable(m_path));
    openThroughPool(m_path);
}

RaceFile::~RaceFile()
{
    // Runs before the members are destroyed, so the connections are closed by the time m_dir
    // deletes the folder.
    Dal_QxORM::closeAllDatabases();
}

QString RaceFile::newKey()
{
    return Dal_QxORM::RowKey::create();
}

QVariant RaceFile::addRace(const QString &name, const QDateTime &date)
{
    Dal_QxORM::Races race(newKey());
    race.setRaceName(name);
    if (date.isValid())
        race.setRaceDate(date);
    race.setidConfiguration(std::make_shared<Dal_QxORM::Configurations>(QStringLiteral("SI_AS")));
    Orm::insert(race);
    return race.getidRace();
}

QVariant RaceFile::addEvent(const QVariant &idRace, qint64 bibNumber)
{
    EventSeed seed;
    seed.bibNumber = bibNumber;
    return addEvent(idRace, seed);
}

QVariant RaceFile::addEvent(const QVariant &idRace, const EventSeed &seed)
{
    Dal_QxORM::Events event(newKey());
    // The related object carries only its key, which is all the reference needs; the race itself
    // is not loaded.
    event.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    event.setRowIndex(seed.rowIndex);
    event.setBibNumber(seed.bibNumber);
    event.setRun(seed.run);
    event.setPhysicalChannel(1);
    event.setLogicalChannel(seed.logicalChannel);
    event.setFlag(seed.flag);
    event.setTicks(seed.ticks);
    event.setAux(seed.aux);
    Orm::insert(event);
    return event.getidEvent();
}

QVariant RaceFile::addGroup(const QVariant &idRace, qint64 run, qint64 groupIndex, const QString &name)
{
    Dal_QxORM::Groups group(newKey());
    group.setRun(run);
    group.setGroupIndex(groupIndex);
    // Tests for null, not for empty: an empty but non-null name is still set.
    if (!name.isNull())
        group.setGroupName(name);
    group.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    Orm::insert(group);
    return group.getidGroup();
}

QVariant RaceFile::addGroupBib(const QVariant &idGroup, qint64 bibFrom, qint64 bibTo)
{
    Dal_QxORM::GroupBibs range(newKey());
    range.setBibFrom(bibFrom);
    range.setBibTo(bibTo);
    range.setidGroup(std::make_shared<Dal_QxORM::Groups>(idGroup));
    Orm::insert(range);
    return range.getidGroupBib();
}

QVariant RaceFile::addSetting(const QVariant &idRace, const QString &name, const QString &value)
{
    Dal_QxORM::Settings setting(newKey());
    setting.setParameterName(name);
    setting.setDataValue(value);
    setting.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    Orm::insert(setting);
    return setting.getidSetting();
}

Orm::Query RaceFile::exec(const QString &sql, const QVariantMap &binds)
{
    Orm::Query query(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bind(it.key(), it.value());
    query.exec(Orm::Database::instance().database());
    return query;
}

QVariant RaceFile::scalar(const QString &sql, const QVariantMap &binds)
{
    return exec(sql, binds).value(0, 0);
}

int RaceFile::rowCount(const QString &table)
{
    // A bind can stand for a value but not for a table name, so the name goes into the SQL text
    // itself.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace DravoTest
