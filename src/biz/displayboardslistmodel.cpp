/*
 * Presents displayboards to QML as rows read and edited by role, and builds or changes whole
 * boards from QML maps. Values from QML pass through the EntityFields and RaceFields helpers on
 * their way into an entity, and raceOf turns either a race object or a bare key into the board's
 * race. Reads hold the model's mutex; edits go through storeEdit, and the map methods end in the
 * template's add or update.
 */
#include "biz/displayboardslistmodel.h"

#include "biz/entityfields.h"
#include "biz/racefields.h"
#include "entities/displayboard.h"
#include "entities/race.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// Matches the extern declaration in the header; the members of the template are generated here
// once for the files that include it.
template class BaseListModel<Entities::Displayboard, EntityList<Entities::Displayboard>, QVariant,
                             Dal::DisplayboardsDal, DisplayboardsBiz>;

namespace {

using Displayboard = Entities::Displayboard;

const QString ID_DISPLAYBOARD = QStringLiteral("idDisplayboard");
const QString ROW_INDEX = QStringLiteral("RowIndex");
const QString DISPLAYBOARD_INDEX = QStringLiteral("DisplayboardIndex");
const QString IP_ADDRESS = QStringLiteral("IPAddress");
const QString DATA = QStringLiteral("Data");
const QString ID_RACE = QStringLiteral("idRace");

// A race object passes as it is; any other value is taken as a race key.
EntityPtr<Entities::Race> raceOf(const QVariant &value)
{
    // The userType comparison is the strict half: it accepts only a variant that holds exactly
    // this pointer type, so a value merely convertible to it is still treated as a key.
    if (value.canConvert<EntityPtr<Entities::Race>>() && value.userType() == qMetaTypeId<EntityPtr<Entities::Race>>())
        return value.value<EntityPtr<Entities::Race>>();
    // A null key gives a null pointer, which leaves the board without a race. Any other key gives
    // a new Race built from that key, with no lookup here.
    const QVariant key = RaceFields::unwrap(value);
    return key.isNull() ? EntityPtr<Entities::Race>() : EntityPtr<Entities::Race>::create(key);
}

} // namespace

QVariant DisplayboardsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    // Held until the return, so the row lookup and the field reads see the same state as other
    // code that takes this mutex. IndexRole is passed on before the lock is taken.
    QMutexLocker locker(&mutex());
    const EntityPtr<Displayboard> board = rowAt(index.row());
    if (!board)
        return QVariant();
    switch (role) {
    case IdDisplayboardRole:
        return board->getidDisplayboard();
    case RowIndexRole:
        return board->getRowIndex();
    case DisplayboardIndexRole:
        return board->getDisplayboardIndex();
    case IPAddressRole:
        return RaceFields::optionalValue(board->getIPAddress());
    case DataRole:
        return RaceFields::optionalValue(board->getData());
    case IdRaceRole: {
        const auto race = board->getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool DisplayboardsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Storing is left to storeEdit; the lambda only changes the board it is given and answers
    // false for a role that has no field.
    return storeEdit(index, role, [&](Displayboard &board) {
        switch (role) {
        case IdDisplayboardRole:
            board.setidDisplayboard(RaceFields::unwrap(value));
            return true;
        case RowIndexRole:
            // Text that is not a number becomes 0 and still counts as written: "7" stores 7, "abc"
            // stores 0.
            board.setRowIndex(EntityFields::number(value));
            return true;
        case DisplayboardIndexRole:
            board.setDisplayboardIndex(EntityFields::number(value));
            return true;
        case IPAddressRole:
            // A null value unsets the address, and likewise Data below, whereas an empty but
            // non-null text is kept as a set value.
            board.setIPAddress(EntityFields::optionalText(value));
            return true;
        case DataRole:
            board.setData(EntityFields::optionalNumber(value));
            return true;
        case IdRaceRole:
            board.setidRace(raceOf(value));
            return true;
        default:
            return false;
        }
    });
}

QHash<int, QByteArray> DisplayboardsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    roles.insert(IdDisplayboardRole, QByteArrayLiteral("idDisplayboard"));
    roles.insert(RowIndexRole, QByteArrayLiteral("RowIndex"));
    roles.insert(DisplayboardIndexRole, QByteArrayLiteral("DisplayboardIndex"));
    roles.insert(IPAddressRole, QByteArrayLiteral("IPAddress"));
    roles.insert(DataRole, QByteArrayLiteral("Data"));
    roles.insert(IdRaceRole, QByteArrayLiteral("idRace"));
    return roles;
}

void DisplayboardsListModel::writeFromMap(Displayboard &board, const QVariantMap &map)
{
    // Absent keys are skipped, which lets the same code fill a new board and change part of a
    // stored one.
    if (map.contains(ROW_INDEX))
        board.setRowIndex(EntityFields::number(map.value(ROW_INDEX)));
    if (map.contains(DISPLAYBOARD_INDEX))
        board.setDisplayboardIndex(EntityFields::number(map.value(DISPLAYBOARD_INDEX)));
    // A present key sets the optional field even for a null value, as empty text here and as 0 for
    // Data; setData unsets the field instead.
    if (map.contains(IP_ADDRESS))
        board.setIPAddress(boost::optional<QString>(map.value(IP_ADDRESS).toString()));
    if (map.contains(DATA))
        board.setData(boost::optional<qint64>(EntityFields::number(map.value(DATA))));
    if (map.contains(ID_RACE))
        board.setidRace(raceOf(map.value(ID_RACE)));
}

bool DisplayboardsListModel::addQmlObject(const QVariantMap &entityMap)
{
    try {
        auto board = EntityPtr<Displayboard>::create();
        // Kept apart from writeFromMap because on an update the id serves to find the board and is
        // not rewritten.
        if (entityMap.contains(ID_DISPLAYBOARD))
            board->setidDisplayboard(RaceFields::unwrap(entityMap.value(ID_DISPLAYBOARD)));
        writeFromMap(*board, entityMap);
        return !add(board).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

bool DisplayboardsListModel::updateQmlObject(const QVariantMap &entityMap)
{
    try {
        const EntityPtr<Displayboard> board =
            service().getSingle(RaceFields::unwrap(entityMap.value(ID_DISPLAYBOARD)), false);
        if (!board)
            return false;
        // The fetched board keeps its values for keys the map lacks: a map with the id and Data 5
        // changes Data alone.
        writeFromMap(*board, entityMap);
        return !update(board).isNull();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
