/*
 * Shows next-to-start entries to QML as rows of named roles and takes edits back, either one cell
 * at a time or as a map. A cell edit goes from setData through storeEdit to writeRole; a map goes
 * through writeFromMap, which calls the same writeRole for the keys it finds, so each field is set
 * in one place. Map calls then store through add or update of the base model. Races and events are
 * shown as their keys alone and turned back into entities on writing.
 */
#include "biz/nexttoslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "entities/event.h"
#include "entities/nextto.h"
#include "entities/race.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The header declares this instantiation extern, so the template's members are generated here
// once; without this line the program would not link.
template class BaseListModel<Entities::NextTo, EntityList<Entities::NextTo>, QVariant, Dal::NextTosDal, NextTosBiz>;

namespace {

using NextTo = Entities::NextTo;

// The map keys equal the names in roleNames, so QML uses one spelling for reading and writing;
// change both together.
const QString ID_NEXT_TO = QStringLiteral("idNextTo");
const QString ROW_INDEX = QStringLiteral("RowIndex");
const QString BIB_NUMBER = QStringLiteral("BibNumber");
const QString RUN = QStringLiteral("Run");
const QString LOGICAL_CHANNEL = QStringLiteral("LogicalChannel");
const QString FLAG = QStringLiteral("Flag");
const QString TICKS = QStringLiteral("Ticks");
const QString ID_RACE = QStringLiteral("idRace");
const QString ID_EVENT = QStringLiteral("idEvent");

// A QVariant holding the entity pointer gives it; a key gives an entity
// carrying only that key; a null value gives none.
template <class E> EntityPtr<E> entityFrom(const QVariant &value)
{
    // canConvert alone also accepts types with a registered conversion, so the exact type is
    // required too; a stored null pointer comes back as null and clears the relation.
    if (value.canConvert<EntityPtr<E>>() && value.userType() == qMetaTypeId<EntityPtr<E>>())
        return value.value<EntityPtr<E>>();
    const QVariant key = RaceFields::unwrap(value);
    // An empty text counts as no key, while a numeric 0 turns into the text 0 and so still gives
    // an entity.
    if (key.isNull() || key.toString().isEmpty())
        return EntityPtr<E>();
    return EntityPtr<E>::create(key);
}

template <class E> QVariant keyOf(const EntityPtr<E> &entity)
{
    return entity ? QVariant(entity->get_Key()) : QVariant();
}

// Writes one field by its role; false for a role that is no field.
bool writeRole(NextTo &entry, int role, const QVariant &value)
{
    switch (role) {
    case NextTosListModel::IdNextToRole:
        entry.setidNextTo(RaceFields::unwrap(value));
        return true;
    case NextTosListModel::RowIndexRole:
        entry.setRowIndex(EntityFields::number(value));
        return true;
    case NextTosListModel::BibNumberRole:
        entry.setBibNumber(EntityFields::number(value));
        return true;
    case NextTosListModel::RunRole:
        entry.setRun(EntityFields::number(value));
        return true;
    case NextTosListModel::LogicalChannelRole:
        entry.setLogicalChannel(EntityFields::number(value));
        return true;
    case NextTosListModel::FlagRole:
        entry.setFlag(EntityFields::optionalNumber(value));
        return true;
    case NextTosListModel::TicksRole:
        entry.setTicks(EntityFields::optionalNumber(value));
        return true;
    case NextTosListModel::IdRaceRole:
        entry.setidRace(entityFrom<Entities::Race>(value));
        return true;
    case NextTosListModel::IdEventRole:
        entry.setidEvent(entityFrom<Entities::Event>(value));
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant NextTosListModel::data(const QModelIndex &index, int role) const
{
    // Index belongs to the base model and has no field in the entry, so it is answered before the
    // row is fetched.
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    const EntityPtr<NextTo> entry = rowAt(index.row());
    if (!entry)
        return QVariant();
    switch (role) {
    case IdNextToRole:
        return entry->getidNextTo();
    case RowIndexRole:
        return entry->getRowIndex();
    case BibNumberRole:
        return entry->getBibNumber();
    case RunRole:
        return entry->getRun();
    case LogicalChannelRole:
        return entry->getLogicalChannel();
    case FlagRole:
        return RaceFields::optionalValue(entry->getFlag());
    case TicksRole:
        return RaceFields::optionalValue(entry->getTicks());
    case IdRaceRole:
        // Only the key is given out, and entityFrom accepts that key on writing, so a value read
        // here can be written back.
        return keyOf(entry->getidRace());
    case IdEventRole:
        return keyOf(entry->getidEvent());
    default:
        return QVariant();
    }
}

bool NextTosListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Index is no case of writeRole, so for that role the function yields false and changes no
    // field.
    return storeEdit(index, role, [&](NextTo &entry) { return writeRole(entry, role, value); });
}

QHash<int, QByteArray> NextTosListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdNextToRole, QByteArrayLiteral("idNextTo"));
    roles.insert(RowIndexRole, QByteArrayLiteral("RowIndex"));
    roles.insert(BibNumberRole, QByteArrayLiteral("BibNumber"));
    roles.insert(RunRole, QByteArrayLiteral("Run"));
    roles.insert(LogicalChannelRole, QByteArrayLiteral("LogicalChannel"));
    roles.insert(FlagRole, QByteArrayLiteral("Flag"));
    roles.insert(TicksRole, QByteArrayLiteral("Ticks"));
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    roles.insert(IdEventRole, QByteArrayLiteral("idEvent"));
    return roles;
}

void NextTosListModel::writeFromMap(NextTo &entry, const QVariantMap &map, bool withKey)
{
    static const QList<QPair<QString, int>> fields = {
        {ROW_INDEX, RowIndexRole}, {BIB_NUMBER, BibNumberRole}, {RUN, RunRole},    {LOGICAL_CHANNEL, LogicalChannelRole},
        {FLAG, FlagRole},          {TICKS, TicksRole},          {ID_RACE, IdRaceRole}, {ID_EVENT, IdEventRole}};
    if (withKey && map.contains(ID_NEXT_TO))
        writeRole(entry, IdNextToRole, map.value(ID_NEXT_TO));
    for (const auto &field : fields) {
        if (!map.contains(field.first))
            continue;
        // A map's number is a number: a value that does not convert gives 0.
        const bool isNumber = field.second == FlagRole || field.second == TicksRole;
        // Flag and Ticks are converted before writeRole, so optionalNumber gets a number whatever
        // the map held: a Flag of abc is written as 0, where setData would pass the text on as it
        // is.
        writeRole(entry, field.second,
                  isNumber ? QVariant(EntityFields::number(map.value(field.first))) : map.value(field.first));
    }
}

bool NextTosListModel::addQmlObject(const QVariantMap &entityMap)
{
    // An exception must not leave a method called from QML, so it ends here as false.
    try {
        auto entry = EntityPtr<NextTo>::create();
        writeFromMap(*entry, entityMap, true);
        add(entry);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool NextTosListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        // The stored entry is the starting point, so fields whose keys the map lacks keep their
        // stored values.
        const EntityPtr<NextTo> entry = service().getSingle(RaceFields::unwrap(entityMap.value(ID_NEXT_TO)), false);
        if (!entry)
            return false;
        writeFromMap(*entry, entityMap, false);
        update(entry);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
