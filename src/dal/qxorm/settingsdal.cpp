/*
 * Stores and reads the named parameters of a race in table Settings. Both ways of writing, add and
 * update, take one path that looks up the stored text first and writes only when it differs. The
 * lookup and get share one SELECT, so they agree on which row belongs to a race and name. Listing
 * and copying go through the generic BaseDal.
 */
#include "settingsdal.h"

#include "entities/race.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::Setting;

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("Settings.idRace");
const QString COLUMN_PARAMETER_NAME = QStringLiteral("Settings.ParameterName");
const QString PARAM_ID_SETTING = QStringLiteral(":idSetting");
const QString PARAM_ID_RACE = QStringLiteral(":idRace");
const QString PARAM_PARAMETER_NAME = QStringLiteral(":ParameterName");
const QString PARAM_DATA_VALUE = QStringLiteral(":DataValue");
const QString SQL_INSERT_OR_REPLACE = QStringLiteral(
    "INSERT OR REPLACE INTO Settings(idSetting, idRace, ParameterName, DataValue) "
    "VALUES (:idSetting, :idRace, :ParameterName, :DataValue)");
const QString SQL_GET = QStringLiteral("SELECT DataValue FROM Settings WHERE idRace=:idRace AND ParameterName=:ParameterName");
} // namespace

SettingsDal::~SettingsDal() = default;

SettingsDal::SettingPtr SettingsDal::add(SettingPtr setting)
{
    if (!setting)
        return setting;
    const Entities::EntityPtr<Entities::Race> race = setting->getidRace();
    // The race is tested before its key is read, and both before any SQL, because the key is
    // needed by the lookup and by the row. The exception is thrown outside translateSqlError and
    // reaches the caller as it is.
    if (!race || race->getidRace().isNull()) {
        throw Exceptions::WenloDataException<Setting>(
            QStringLiteral("Setting %1 has no race").arg(setting->getParameterName()), std::exception_ptr(),
            SettingPtr());
    }
    translateSqlError([&] {
        // A row that holds the text already stays as it is: a race's close
        // saves every parameter, and most have not changed since they were
        // read. Looked up apart: an INSERT whose SELECT reads Settings itself
        // (WHERE NOT EXISTS) made SQLite fill a temporary table on every key.
        const QString text = setting->getDataValue();
        // A null text skips the lookup and is written every time: a null QString compares equal to
        // an empty one, so a stored empty text would otherwise pass for it and stay.
        if (!text.isNull()) {
            Orm::Query stored(SQL_GET);
            stored.bind(PARAM_ID_RACE, race->getidRace());
            stored.bind(PARAM_PARAMETER_NAME, setting->getParameterName());
            Orm::callQuery(stored);
            if (stored.rowCount() > 0) {
                const QVariant value = stored.value(0, 0);
                // The type counts as well as the text: a stored number 5 also reads as "5", but it
                // is no QString, so the row is written again. The return leaves only the lambda;
                // add still returns the setting.
                if (value.userType() == QMetaType::QString && value.toString() == text)
                    return;
            }
        }
        Orm::Query query(SQL_INSERT_OR_REPLACE);
        query.bind(PARAM_ID_SETTING, setting->getidSetting());
        query.bind(PARAM_ID_RACE, race->getidRace());
        query.bind(PARAM_PARAMETER_NAME, setting->getParameterName());
        query.bind(PARAM_DATA_VALUE, setting->getDataValue());
        Orm::callQuery(query);
    });
    return setting;
}

SettingsDal::SettingPtr SettingsDal::update(SettingPtr setting)
{
    return add(setting);
}

SettingsDal::SettingList SettingsDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void SettingsDal::copyFromRace(const QVariant &fromRace, const QVariant &toRace)
{
    copyRaceRows(COLUMN_ID_RACE, fromRace, toRace);
}

QVariant SettingsDal::get(const QVariant &idRace, const QString &parameterName)
{
    return translateSqlError([&] {
        Orm::Query query(SQL_GET);
        query.bind(PARAM_ID_RACE, idRace);
        query.bind(PARAM_PARAMETER_NAME, parameterName);
        Orm::callQuery(query);
        // The row count is checked first because without a row there is no cell to read.
        return query.rowCount() == 0 ? QVariant() : query.value(0, 0);
    });
}

void SettingsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_PARAMETER_NAME);
}

template class BaseDal<Entities::Setting, Entities::EntityList<Entities::Setting>, QVariant, Settings>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
