/*
 * Reduces the settings interface to a few operations a store must supply: paged and filtered
 * listing end in list(bool), and both forms of update end in add, so a derived store writes its
 * storage code once.
 */
#include "keyvaluesettingsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

KeyValueSettingsDal::SettingPtr KeyValueSettingsDal::getSingle(const QVariant &, bool)
{
    return {};
}

KeyValueSettingsDal::SettingList KeyValueSettingsDal::list(int, int, bool withRelations)
{
    return list(withRelations);
}

void KeyValueSettingsDal::update(SettingList &settings)
{
    // The pointer update returns is dropped, so the caller's list keeps its own entities.
    for (const SettingPtr &setting : settings)
        update(setting);
}

KeyValueSettingsDal::SettingPtr KeyValueSettingsDal::update(SettingPtr setting)
{
    return add(setting);
}

KeyValueSettingsDal::SettingList KeyValueSettingsDal::listFilter(const QVariant &)
{
    return list(true);
}

void KeyValueSettingsDal::copyFromRace(const QVariant &, const QVariant &)
{
}

KeyValueSettingsDal::SettingPtr KeyValueSettingsDal::newSetting(const QString &parameterName, const QString &dataValue)
{
    auto setting = SettingPtr::create();
    setting->setParameterName(parameterName);
    setting->setDataValue(dataValue);
    return setting;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
