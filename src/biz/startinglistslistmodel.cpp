/*
 * Translates between StartingList fields and model roles in both directions. Reading goes through
 * data, a single edit through setData, and whole rows through addQmlObject and updateQmlObject,
 * which share writeFromMap. The numeric fields are looked up in one table of getters and setters,
 * and the remaining fields are handled by a switch in each method. Keys and roles are tied only by
 * position, so the Roles enum and ADD_KEYS have to change together.
 */
#include "biz/startinglistslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "entities/athlete.h"
#include "entities/race.h"
#include "entities/startinglist.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// Pairs with the extern template in the header: the base template's code is generated here once,
// and other units that include the header link to it.
template class BaseListModel<Entities::StartingList, EntityList<Entities::StartingList>, QVariant,
                             Dal::StartingListsDal, StartingListsBiz>;

namespace {

using StartingList = Entities::StartingList;
using NumberGetter = boost::optional<qint64> (StartingList::*)() const;
using NumberSetter = void (StartingList::*)(const boost::optional<qint64> &);

// Getter and setter sit side by side as member pointers, so data, setData and writeFromMap all use
// the same entry for a role.
struct NumberField
{
    int role;
    NumberGetter get;
    NumberSetter set;
};

// The casts pick the setter that takes a const boost::optional<qint64> reference. A new numeric
// field needs an entry here as well as a role and a key at matching positions.
const NumberField NUMBER_FIELDS[] = {
    {StartingListsListModel::BibNumberRole, &StartingList::getBibNumber,
     static_cast<NumberSetter>(&StartingList::setBibNumber)},
    {StartingListsListModel::RunRole, &StartingList::getRun, static_cast<NumberSetter>(&StartingList::setRun)},
    {StartingListsListModel::HeatRole, &StartingList::getHeat, static_cast<NumberSetter>(&StartingList::setHeat)},
    {StartingListsListModel::LaneRole, &StartingList::getLane, static_cast<NumberSetter>(&StartingList::setLane)},
    {StartingListsListModel::RowIndexRole, &StartingList::getRowIndex,
     static_cast<NumberSetter>(&StartingList::setRowIndex)},
    {StartingListsListModel::AuxRole, &StartingList::getAux, static_cast<NumberSetter>(&StartingList::setAux)},
    {StartingListsListModel::ReferenceRole, &StartingList::getReference,
     static_cast<NumberSetter>(&StartingList::setReference)},
};

// A null result means that the role is no numeric field; the callers then fall through to their
// own switch.
const NumberField *numberField(int role)
{
    for (const NumberField &field : NUMBER_FIELDS) {
        if (field.role == role)
            return &field;
    }
    return nullptr;
}

const QString ID_STARTING_LIST = QStringLiteral("idStartingList");

// Position i belongs to role IdStartingListRole + i: "Notes" at position 6 gives 257 + 6 = 263,
// which is NotesRole. An entry out of order would give QML the wrong name for a role and make
// writeFromMap fill the wrong field.
const QStringList ADD_KEYS = {ID_STARTING_LIST,          QStringLiteral("BibNumber"), QStringLiteral("Run"),
                              QStringLiteral("Heat"),    QStringLiteral("Lane"),      QStringLiteral("RowIndex"),
                              QStringLiteral("Notes"),   QStringLiteral("StartTime"), QStringLiteral("Gap"),
                              QStringLiteral("Aux"),     QStringLiteral("Reference"), QStringLiteral("idRace"),
                              QStringLiteral("idAthlete")};
// Leaves out "idStartingList", so an update cannot change the key of the row it has just fetched.
// It must stay below ADD_KEYS, because these constants are initialised in the order they are
// written.
const QStringList UPDATE_KEYS = ADD_KEYS.mid(1);

template <class Related> QVariant relationKey(const EntityPtr<Related> &related)
{
    return related ? QVariant(related->get_Key()) : QVariant();
}

} // namespace

QVariant StartingListsListModel::data(const QModelIndex &index, int role) const
{
    // Answered by the base before any row is fetched, as the index is not a field of the entity.
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<StartingList> row = rowAt(index.row());
    if (!row)
        return QVariant();
    if (const NumberField *field = numberField(role))
        return RaceFields::optionalValue(((*row).*field->get)());
    switch (role) {
    case IdStartingListRole:
        return row->getidStartingList();
    case NotesRole:
        return RaceFields::optionalValue(row->getNotes());
    case StartTimeRole:
        return RaceFields::optionalValue(row->getStartTime());
    case GapRole:
        return RaceFields::optionalValue(row->getGap());
    case IdRaceRole:
        return relationKey(row->getidRace());
    case IdAthleteRole:
        return relationKey(row->getidAthlete());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> StartingListsListModel::roleNames() const
{
    // The base's names are kept, and the insert adds one name for each key.
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    for (int i = 0; i < ADD_KEYS.size(); ++i)
        roles.insert(IdStartingListRole + i, ADD_KEYS.at(i).toLatin1());
    return roles;
}

bool StartingListsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The lambda only changes the entity and says whether it knows the role; storing is left to
    // storeEdit. False from the default branch is how "Index" and unknown roles are refused.
    return storeEdit(index, role, [&](StartingList &row) {
        if (const NumberField *field = numberField(role)) {
            (row.*field->set)(EntityFields::optionalNumber(value));
            return true;
        }
        switch (role) {
        case IdStartingListRole:
            row.setidStartingList(RaceFields::unwrap(value));
            return true;
        case NotesRole:
            row.setNotes(EntityFields::optionalText(value));
            return true;
        case StartTimeRole:
            row.setStartTime(EntityFields::optionalDateTime(value));
            return true;
        case GapRole:
            row.setGap(EntityFields::optionalDateTime(value));
            return true;
        case IdRaceRole:
        case IdAthleteRole: {
            // Turns the role back into its key, so 268 - 257 = 11 gives "idRace", and lets
            // writeFromMap build the related object. A relation is thus replaced by a new object
            // and not unset as the optional fields are.
            const QString key = ADD_KEYS.at(role - IdStartingListRole);
            writeFromMap(row, {{key, value}}, {key});
            return true;
        }
        default:
            return false;
        }
    });
}

void StartingListsListModel::writeFromMap(StartingList &row, const QVariantMap &map, const QStringList &keys)
{
    for (const QString &key : keys) {
        // An absent key leaves the field as it was, which lets updateQmlObject take a partial map.
        if (!map.contains(key))
            continue;
        const QVariant value = map.value(key);
        // The keys must come from ADD_KEYS. For any other, indexOf gives -1 and the role becomes
        // 256, IndexRole, which matches no case and writes nothing.
        const int role = IdStartingListRole + ADD_KEYS.indexOf(key);
        if (const NumberField *field = numberField(role)) {
            (row.*field->set)(boost::optional<qint64>(EntityFields::number(value)));
            continue;
        }
        switch (role) {
        case IdStartingListRole:
            row.setidStartingList(RaceFields::unwrap(value));
            break;
        case NotesRole:
            row.setNotes(boost::optional<QString>(value.toString()));
            break;
        case StartTimeRole:
            row.setStartTime(boost::optional<QDateTime>(value.toDateTime()));
            break;
        case GapRole:
            row.setGap(boost::optional<QDateTime>(value.toDateTime()));
            break;
        case IdRaceRole:
            row.setidRace(EntityPtr<Entities::Race>::create(RaceFields::unwrap(value)));
            break;
        case IdAthleteRole:
            row.setidAthlete(EntityPtr<Entities::Athlete>::create(RaceFields::unwrap(value)));
            break;
        default:
            break;
        }
    }
}

bool StartingListsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        // The row is built apart from the model, so a conversion that throws leaves the model
        // untouched.
        auto row = EntityPtr<StartingList>::create();
        writeFromMap(*row, entityMap, ADD_KEYS);
        return !add(row).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool StartingListsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // Starts from the service's row and not from the map alone, so fields that the map does
        // not mention keep their stored values.
        const EntityPtr<StartingList> row =
            service().getSingle(RaceFields::unwrap(entityMap.value(ID_STARTING_LIST)), false);
        if (!row)
            return false;
        writeFromMap(*row, entityMap, UPDATE_KEYS);
        return !update(row).isNull();
    } catch (const std::exception &) {
        // QML sees a std::exception only as false, the same answer as for a missing row.
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
