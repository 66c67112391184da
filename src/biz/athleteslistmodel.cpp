/*
 * Gives QML the athletes' fields in two ways: one role at a time through data and setData, or
 * several columns at once from a map. A single table of eleven texts, indexed by role minus
 * SurnameRole, serves both ways and the role names; number, race and key are handled apart. Single
 * edits go through the base's storeEdit, while the map methods fill an entity and pass it to the
 * base's add or update.
 */
#include "biz/athleteslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "entities/athlete.h"
#include "entities/race.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The one instantiation that the extern template declaration in the header refers to.
template class BaseListModel<Entities::Athlete, EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal, AthletesBiz>;

namespace {

using Athlete = Entities::Athlete;
using Setter = void (Athlete::*)(const boost::optional<QString> &);

const QString ID_ATHLETE = QStringLiteral("idAthlete");
const QString BIB_NUMBER = QStringLiteral("BibNumber");
const QString ID_RACE = QStringLiteral("idRace");

// Builds a new race from the key alone; nothing is loaded from the store.
EntityPtr<Entities::Race> raceWithKey(const QVariant &key)
{
    return EntityPtr<Entities::Race>::create(RaceFields::unwrap(key));
}

} // namespace

const std::array<AthletesListModel::TextField, 11> &AthletesListModel::textFields()
{
    // The order must match the Roles enum, because the position is role - SurnameRole: ClubRole is
    // 267, 267 - 259 = 8, and entry 8 is "Club". The cast names the setter overload that takes an
    // optional text.
    static const std::array<TextField, 11> fields = {{
        {"Surname", &Athlete::getSurname, static_cast<Setter>(&Athlete::setSurname)},
        {"Name", &Athlete::getName, static_cast<Setter>(&Athlete::setName)},
        {"AuxiliaryName", &Athlete::getAuxiliaryName, static_cast<Setter>(&Athlete::setAuxiliaryName)},
        {"Nation", &Athlete::getNation, static_cast<Setter>(&Athlete::setNation)},
        {"Sex", &Athlete::getSex, static_cast<Setter>(&Athlete::setSex)},
        {"BirthDate", &Athlete::getBirthDate, static_cast<Setter>(&Athlete::setBirthDate)},
        {"Category", &Athlete::getCategory, static_cast<Setter>(&Athlete::setCategory)},
        {"GroupName", &Athlete::getGroupName, static_cast<Setter>(&Athlete::setGroupName)},
        {"Club", &Athlete::getClub, static_cast<Setter>(&Athlete::setClub)},
        {"Code", &Athlete::getCode, static_cast<Setter>(&Athlete::setCode)},
        {"Notes", &Athlete::getNotes, static_cast<Setter>(&Athlete::setNotes)},
    }};
    return fields;
}

QVariant AthletesListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    // The shared pointer keeps the entity alive after rowAt has released the mutex, even if the
    // row is removed meanwhile. It is null for a row outside the list.
    const EntityPtr<Athlete> athlete = rowAt(index.row());
    if (!athlete)
        return QVariant();
    switch (role) {
    case IdAthleteRole:
        return athlete->getidAthlete();
    case BibNumberRole:
        return RaceFields::optionalValue(athlete->getBibNumber());
    case IdRaceRole: {
        const auto race = athlete->getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        // The range check keeps the array index within 0 to 10; other roles, such as Qt's display
        // role, get an invalid QVariant.
        if (role >= SurnameRole && role <= NotesRole)
            return RaceFields::optionalValue(((*athlete).*textFields()[role - SurnameRole].get)());
        return QVariant();
    }
}

QHash<int, QByteArray> AthletesListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdAthleteRole, QByteArrayLiteral("idAthlete"));
    roles.insert(BibNumberRole, QByteArrayLiteral("BibNumber"));
    // Names come from the same table as the map keys, so a text's role and its map key are spelled
    // alike.
    for (int role = SurnameRole; role <= NotesRole; ++role)
        roles.insert(role, QByteArray(textFields()[role - SurnameRole].name));
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    return roles;
}

bool AthletesListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The lambda may capture by reference because storeEdit runs it before returning. Its result
    // decides whether the entity is stored.
    return storeEdit(index, role, [&](Athlete &athlete) {
        switch (role) {
        case IdAthleteRole:
            athlete.setidAthlete(RaceFields::unwrap(value));
            return true;
        case BibNumberRole:
            athlete.setBibNumber(EntityFields::optionalNumber(value));
            return true;
        case IdRaceRole:
            athlete.setidRace(raceWithKey(value));
            return true;
        default:
            if (role < SurnameRole || role > NotesRole)
                return false;
            (athlete.*textFields()[role - SurnameRole].set)(EntityFields::optionalText(value));
            return true;
        }
    });
}

void AthletesListModel::writeFromMap(Athlete &athlete, const QVariantMap &map)
{
    if (map.contains(BIB_NUMBER))
        athlete.setBibNumber(boost::optional<qint64>(EntityFields::number(map.value(BIB_NUMBER))));
    // A column missing from the map keeps its present value. A present one always sets the
    // optional, so unlike setData this path cannot unset a text.
    for (const TextField &field : textFields()) {
        const QString key = QLatin1String(field.name);
        if (map.contains(key))
            (athlete.*field.set)(boost::optional<QString>(map.value(key).toString()));
    }
    if (map.contains(ID_RACE))
        athlete.setidRace(raceWithKey(map.value(ID_RACE)));
}

bool AthletesListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        auto athlete = EntityPtr<Athlete>::create();
        if (entityMap.contains(ID_ATHLETE))
            athlete->setidAthlete(RaceFields::unwrap(entityMap.value(ID_ATHLETE)));
        writeFromMap(*athlete, entityMap);
        // The base's add catches a store failure itself and answers null, which becomes false
        // here; the catch below serves the steps before it.
        return !add(athlete).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool AthletesListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        const EntityPtr<Athlete> athlete = service().getSingle(RaceFields::unwrap(entityMap.value(ID_ATHLETE)), false);
        if (!athlete)
            return false;
        // Only after the stored athlete is loaded are the map's columns laid over it, so columns
        // the map leaves out keep their stored values through the update.
        writeFromMap(*athlete, entityMap);
        return !update(athlete).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
