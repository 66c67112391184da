/*
 * Maps the races of the database to roles that QML can read and edit. Reads take the row's race
 * and turn unset fields into invalid values; edits pass through storeEdit, whose function sets the
 * field and reports whether the role can be written. The map functions share the field conversions
 * of RaceFields and turn a std::exception into false.
 */
#include "biz/raceslistmodel.h"

#include "biz/racefields.h"
#include "entities/configuration.h"
#include "entities/race.h"

#include <QDateTime>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The single place where the template is generated for these arguments; the header's extern
// declaration keeps other units from doing it again.
template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesDal, RacesBiz>;

namespace {

const QStringList ADD_KEYS = {QStringLiteral("idRace"),    QStringLiteral("Category"), QStringLiteral("RaceName"),
                              QStringLiteral("Sex"),       QStringLiteral("RaceDate"), QStringLiteral("Place"),
                              QStringLiteral("SessionId"), QStringLiteral("Operator"), QStringLiteral("idConfiguration")};
// Cuts off the first entry, so "idRace" must remain at the front of ADD_KEYS. The id selects the
// race in updateQmlObject and is not rewritten there.
const QStringList UPDATE_KEYS = ADD_KEYS.mid(1);

// Null becomes an unset field, while an empty but non-null text stays set. writeFromMap differs:
// it stores a null from a map as empty text.
boost::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? boost::optional<QString>() : boost::optional<QString>(value.toString());
}

} // namespace

QVariant RacesListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<Race> race = rowAt(index.row());
    // An index outside the list has no race and reads as invalid.
    if (!race)
        return QVariant();
    switch (role) {
    case IdRaceRole:
        return race->getidRace();
    case CategoryRole:
        return RaceFields::optionalValue(race->getCategory());
    case RaceNameRole:
        return race->getRaceName();
    case SexRole:
        return RaceFields::optionalValue(race->getSex());
    case RaceDateRole:
        return RaceFields::optionalValue(race->getRaceDate());
    case PlaceRole:
        return RaceFields::optionalValue(race->getPlace());
    case SessionIdRole:
        return RaceFields::optionalValue(race->getSessionId());
    case OperatorRole:
        return RaceFields::optionalValue(race->getOperator());
    case IdConfigurationRole: {
        const auto configuration = race->getidConfiguration();
        // A configuration made by configurationWithId carries just an id, and its key is what this
        // role reads.
        return configuration ? QVariant(configuration->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> RacesListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    roles.insert(CategoryRole, QByteArrayLiteral("Category"));
    roles.insert(RaceNameRole, QByteArrayLiteral("RaceName"));
    roles.insert(SexRole, QByteArrayLiteral("Sex"));
    roles.insert(RaceDateRole, QByteArrayLiteral("RaceDate"));
    roles.insert(PlaceRole, QByteArrayLiteral("Place"));
    roles.insert(SessionIdRole, QByteArrayLiteral("SessionId"));
    roles.insert(OperatorRole, QByteArrayLiteral("Operator"));
    roles.insert(IdConfigurationRole, QByteArrayLiteral("idConfiguration"));
    return roles;
}

bool RacesListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The known roles return true without comparing, so setting a value the race already holds is
    // stored as well.
    return storeEdit(index, role, [&](Race &race) {
        switch (role) {
        case IdRaceRole:
            race.setidRace(RaceFields::unwrap(value));
            return true;
        case CategoryRole:
            race.setCategory(optionalText(value));
            return true;
        case RaceNameRole:
            race.setRaceName(value.toString());
            return true;
        case SexRole:
            race.setSex(optionalText(value));
            return true;
        case RaceDateRole:
            // The null check matters: toDateTime on a null value gives an invalid date, and the
            // field would then be set to that instead of unset.
            race.setRaceDate(value.isNull() ? boost::optional<QDateTime>()
                                            : boost::optional<QDateTime>(value.toDateTime()));
            return true;
        case PlaceRole:
            race.setPlace(optionalText(value));
            return true;
        case SessionIdRole:
            race.setSessionId(optionalText(value));
            return true;
        case OperatorRole:
            race.setOperator(optionalText(value));
            return true;
        case IdConfigurationRole:
            race.setidConfiguration(RaceFields::configurationWithId(value));
            return true;
        default:
            return false;
        }
    });
}

bool RacesListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        return !add(RaceFields::newRace(entityMap, ADD_KEYS)).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool RacesListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // The stored race is loaded first so that fields the map omits keep their values: a map
        // with "idRace" and "Place" changes the place and nothing else.
        const EntityPtr<Race> race = service().getSingle(RaceFields::unwrap(entityMap.value(QStringLiteral("idRace"))), false);
        if (!race)
            return false;
        // Nothing reaches the database yet; the changes are made on the loaded object, and update
        // stores it.
        RaceFields::writeFromMap(*race, entityMap, UPDATE_KEYS);
        return !update(race).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
