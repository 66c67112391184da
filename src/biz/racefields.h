#pragma once
// The field conversions that the races list and the race-file list share:
// what a role reads from a race, and how a QML map's value is written into a
// race (addQmlObject, updateQmlObject).

#include "entities/entityptr.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Configuration;
class Race;
} // namespace Entities
namespace Biz {

class RaceFields
{
public:
    // The dynamic property of a race read from a race file.
    static const char *const PATH_PROPERTY;

    // A QVariant that holds a QVariant gives the inner one.
    static QVariant unwrap(const QVariant &value);
    // A new configuration that carries only the value (as text) as its id.
    static Entities::EntityPtr<Entities::Configuration> configurationWithId(const QVariant &idConfiguration);

    template <class T>
    static QVariant optionalValue(const boost::optional<T> &value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }

    // Writes the map's value of each key in keys (in that order) that the map
    // holds: "idRace" unwrapped, the optional texts as text also when null,
    // "RaceName" as text, "RaceDate" as a date-time, "idConfiguration" as a
    // configuration carrying that id, "Path" as the dynamic property.
    static void writeFromMap(Entities::Race &race, const QVariantMap &map, const QStringList &keys);
    // A new race holding the map's values of keys (writeFromMap).
    static Entities::EntityPtr<Entities::Race> newRace(const QVariantMap &map, const QStringList &keys);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
