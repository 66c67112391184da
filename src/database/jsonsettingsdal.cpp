/*
 * Translates between setting entities and the members of a JSON object: add and remove take the
 * key from the entity, list builds fresh entities, and get hands out the bare value. The base
 * class's update ends in add, so updating an absent parameter creates it.
 */
#include "jsonsettingsdal.h"

#include <QJsonObject>
#include <QJsonValue>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

JsonSettingsDal::JsonSettingsDal(QJsonObject *object)
    : m_object(object)
{
}

JsonSettingsDal::SettingList JsonSettingsDal::list(bool)
{
    SettingList settings;
    // A member holding the number 5 is listed with empty text, while get returns the number.
    for (auto it = m_object->constBegin(); it != m_object->constEnd(); ++it)
        settings.append(newSetting(it.key(), it.value().isString() ? it.value().toString() : QString()));
    return settings;
}

JsonSettingsDal::SettingPtr JsonSettingsDal::add(SettingPtr setting)
{
    if (setting)
        m_object->insert(setting->getParameterName(), QJsonValue(setting->getDataValue()));
    return setting;
}

JsonSettingsDal::SettingPtr JsonSettingsDal::remove(SettingPtr setting)
{
    if (setting)
        m_object->remove(setting->getParameterName());
    return {};
}

void JsonSettingsDal::clear()
{
    *m_object = QJsonObject();
}

QVariant JsonSettingsDal::get(const QVariant &, const QString &parameterName)
{
    const auto it = m_object->constFind(parameterName);
    return it == m_object->constEnd() ? QVariant() : it.value().toVariant();
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
