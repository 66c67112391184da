/*
 * Gives a test its own database file in a temporary folder and fills it with rows through the ORM.
 * The constructor points the application at the new file and opens the pool; the static helpers
 * then insert or query through whatever database is open, so they need a living RaceFile although
 * they take none. Each add function returns the new row's key, which links later rows to it.
 */
#include "racefile.h"

#include "database/databasepool.h"
#include "orm/database.h"
#include "orm/query.h"
#include "orm/write.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/races.h"
#include "ormtables/settings.h"

#include <QCoreApplication>
#include <QUuid>

#include <memory>

using namespace Wenlo::Vek3;

namespace DalTest {

RaceFile::RaceFile()
{
    // Closing comes first so that no connection to an earlier file outlives the change of name;
    // the name is in place before the pool opens.
    Dal_QxORM::closeAllDatabases();
    qApp->setProperty("DATABASE_NAME", m_dir.filePath(QStringLiteral("HalvoDB_dal.hdb")));
    Dal_QxORM::openPool();
}

RaceFile::~RaceFile()
{
    // This body runs before m_dir is destroyed, so the file is closed by the time its folder is
    // removed.
    Dal_QxORM::closeAllDatabases();
}

QString RaceFile::newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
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
    Dal_QxORM::Events event(newKey());
    event.setBibNumber(bibNumber);
    // The race is referred to by an object made from its key alone.
    event.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    Orm::insert(event);
    return event.getidEvent();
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

QVariant RaceFile::scalar(const QString &sql, const QVariantMap &binds)
{
    Orm::Query query(sql);
    // Binding goes by name, so the map's sorted order does not matter.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bind(it.key(), it.value());
    query.exec(Orm::Database::instance().database());
    return query.value(0, 0);
}

int RaceFile::rowCount(const QString &table)
{
    // table comes from the tests' own fixed names.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace DalTest
