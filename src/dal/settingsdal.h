#pragma once

#include "dal/basedal.h"
#include "entities/setting.h"

#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// Race parameters: name and text value pairs of a race. Besides the race
// database, settings files (XML) and JSON objects hold them too.
class SettingsDal : public virtual BaseDal<Entities::Setting, Entities::EntityList<Entities::Setting>, QVariant>
{
public:
    ~SettingsDal() override = default;

    virtual Entities::EntityList<Entities::Setting> listFilter(const QVariant &idRace) = 0;
    virtual void copyFromRace(const QVariant &fromRace, const QVariant &toRace) = 0;
    // The stored value, or an invalid QVariant when the race has no such parameter.
    virtual QVariant get(const QVariant &idRace, const QString &parameterName) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
