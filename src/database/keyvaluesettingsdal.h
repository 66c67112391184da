#pragma once
// What the settings stores outside the race database share: they hold plain
// name and value pairs, with no key and no race. Settings they hand out are
// new entities carrying only ParameterName and DataValue. Operations they
// cannot support answer with an empty pointer or no effect; the race passed
// to listFilter and get is ignored.

#include "dal/settingsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class KeyValueSettingsDal : public Dal::SettingsDal
{
public:
    using Setting = Entities::Setting;
    using SettingPtr = Entities::EntityPtr<Setting>;
    using SettingList = Entities::EntityList<Setting>;
    using Dal::SettingsDal::list;
    using Dal::SettingsDal::update;

    // Not supported: an empty pointer.
    SettingPtr getSingle(const QVariant &key, bool withRelations) override;
    // Page and size are ignored: every setting.
    SettingList list(int page, int pageSize, bool withRelations) override;
    // update of one setting for each element, in order.
    void update(SettingList &settings) override;
    // The same as add.
    SettingPtr update(SettingPtr setting) override;

    // Every setting, whatever the race.
    SettingList listFilter(const QVariant &idRace) override;
    // Not supported: does nothing.
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;

protected:
    static SettingPtr newSetting(const QString &parameterName, const QString &dataValue);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
