#pragma once

#include "dal/qxorm/basedal.h"
#include "dal/settingsdal.h"
#include "entities/setting.h"
#include "ormtables/settings.h"

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in settingsdal.cpp.
extern template class BaseDal<Entities::Setting, Entities::EntityList<Entities::Setting>, QVariant, Settings>;

// Table Settings: the parameters of a race, at most one row per race and
// parameter name (unique index). Listed by parameter name.
class SettingsDal : public BaseDal<Entities::Setting, Entities::EntityList<Entities::Setting>, QVariant, Settings>,
                    public Dal::SettingsDal
{
public:
    using SettingPtr = Entities::EntityPtr<Entities::Setting>;
    using SettingList = Entities::EntityList<Entities::Setting>;
    using Dal_QxORM::BaseDal<Entities::Setting, Entities::EntityList<Entities::Setting>, QVariant, Settings>::update;

    SettingsDal() = default;
    ~SettingsDal() override;

    // Insert or replace: a row with the same key, or with the same race and
    // parameter name, is replaced; one of the same race and name that holds
    // the same text already is left as it is, key and all, and nothing is
    // written. Returns the pointer it was given; a null
    // one runs nothing. A setting without a race (or whose race has no key)
    // is refused with WenloDataException<Setting> before anything runs.
    SettingPtr add(SettingPtr setting) override;
    // Exactly add.
    SettingPtr update(SettingPtr setting) override;

    // The race's settings with their relations, by parameter name.
    SettingList listFilter(const QVariant &idRace) override;
    // Every setting of fromRace again in toRace under new keys, one transaction.
    void copyFromRace(const QVariant &fromRace, const QVariant &toRace) override;
    // The stored text, or an invalid QVariant when the race has no such parameter.
    QVariant get(const QVariant &idRace, const QString &parameterName) override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
