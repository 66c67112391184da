/*
 * Turns loosely typed QML values into the typed fields of a race. newRace makes an empty race and
 * has writeFromMap fill it; writeFromMap in turn uses unwrap for the race id and
 * configurationWithId for the configuration. Nothing is kept between calls, so the outcome depends
 * on the arguments alone.
 */
#include "biz/racefields.h"

#include "entities/configuration.h"
#include "entities/race.h"

#include <QDateTime>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

const char *const RaceFields::PATH_PROPERTY = "Path";

QVariant RaceFields::unwrap(const QVariant &value)
{
    // Only one layer comes off: a value wrapped twice is still wrapped once afterwards.
    if (value.userType() == qMetaTypeId<QVariant>())
        return value.value<QVariant>();
    return value;
}

Entities::EntityPtr<Entities::Configuration> RaceFields::configurationWithId(const QVariant &idConfiguration)
{
    return Entities::EntityPtr<Entities::Configuration>::create(idConfiguration.toString());
}

void RaceFields::writeFromMap(Entities::Race &race, const QVariantMap &map, const QStringList &keys)
{
    for (const QString &key : keys) {
        const auto found = map.constFind(key);
        // A key the map lacks leaves its field as it was; a key present with a null value does
        // overwrite, a text field then with empty text.
        if (found == map.constEnd())
            continue;
        const QVariant &value = found.value();
        // A key that matches no branch is passed over silently, so a new field needs a branch here
        // and an entry in the callers' key lists.
        if (key == QLatin1String("idRace"))
            race.setidRace(unwrap(value));
        else if (key == QLatin1String("Category"))
            race.setCategory(value.toString());
        else if (key == QLatin1String("RaceName"))
            race.setRaceName(value.toString());
        else if (key == QLatin1String("Sex"))
            race.setSex(value.toString());
        else if (key == QLatin1String("RaceDate"))
            race.setRaceDate(value.toDateTime());
        else if (key == QLatin1String("Place"))
            race.setPlace(value.toString());
        else if (key == QLatin1String("SessionId"))
            race.setSessionId(value.toString());
        else if (key == QLatin1String("Operator"))
            race.setOperator(value.toString());
        else if (key == QLatin1String("idConfiguration"))
            race.setidConfiguration(configurationWithId(value));
        else if (key == QLatin1String(PATH_PROPERTY))
            race.setProperty(PATH_PROPERTY, value.toString());
    }
}

Entities::EntityPtr<Entities::Race> RaceFields::newRace(const QVariantMap &map, const QStringList &keys)
{
    auto race = Entities::EntityPtr<Entities::Race>::create();
    writeFromMap(*race, map, keys);
    return race;
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
