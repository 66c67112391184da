/*
 * Translates between the fields of an event and the model roles that QML uses. Reading goes from
 * data, under the model's mutex, to roleValue; writing goes from setData through storeEdit to
 * setRoleValue. The two static methods work on a bare event and neither store nor notify. The role
 * enum, the name table and both switches describe the same fields, so a new property has to be
 * added to all of them, in the same position in the enum and the table.
 */
#include "biz/eventslistmodel.h"

#include "entities/race.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// Matches the extern template declaration in the header: the template's members are compiled here
// once, and other users of the header link against them. Without this line those references would
// stay unresolved.
template class BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>;

namespace {

// An unset optional becomes an invalid QVariant, so a view can tell it from a stored 0 or an empty
// text.
template <class T> QVariant optionalValue(const boost::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The order is that of EventRole, because roleNames pairs names and roles by position: "idEvent"
// at position 0 is role 257, "Run" at position 4 is 261 and "idRace" at position 25 is 282. A name
// inserted out of place shifts the names after it onto the wrong roles.
const char *const EVENT_ROLE_NAMES[] = {"idEvent", "LastModifiedDate", "RowIndex", "BibNumber", "Run", "Ticks",
                                        "TicksAux", "PhysicalChannel", "LogicalChannel", "Penalty", "RadioSpeed",
                                        "Aux", "Flag", "TimeCorrection", "Extra", "Aux2", "DeviceId", "X", "Y", "Z",
                                        "idSync", "SyncOrigin", "DeviceType", "DeviceSerialNumber",
                                        "DeviceVersionNumber", "idRace"};

// For the fields that cannot be unset: the text "12" gives 12, while "abc" or a null value gives
// 0.
qint64 wholeNumber(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : 0;
}

// Null is tested before the conversion, so it clears the field. A value that is present but not a
// number, such as "abc", is stored as 0 and does not unset it.
boost::optional<qint64> optionalWholeNumber(const QVariant &value)
{
    return value.isNull() ? boost::none : boost::optional<qint64>(wholeNumber(value));
}

boost::optional<double> optionalDouble(const QVariant &value)
{
    if (value.isNull())
        return boost::none;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

boost::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? boost::none : boost::optional<QString>(value.toString());
}

} // namespace

bool EventsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refuses "Index" (256) and the standard Qt roles before any row is touched. The default
    // Qt::EditRole is among them, so a caller has to name the role.
    if (role < IdEventRole || role > IdRaceRole)
        return false;
    return storeEdit(index, role, [&](Event &event) { return setRoleValue(event, role, value); });
}

bool EventsListModel::setRoleValue(Event &event, int role, const QVariant &value)
{
    switch (role) {
    case IdEventRole:
        // A key may arrive as a QVariant wrapped in another QVariant. One layer is removed, so
        // that the event holds the plain key.
        event.setidEvent(value.userType() == QMetaType::QVariant ? value.value<QVariant>() : value);
        return true;
    case LastModifiedDateRole:
        event.setLastModifiedDate(wholeNumber(value));
        return true;
    case RowIndexRole:
        event.setRowIndex(wholeNumber(value));
        return true;
    case BibNumberRole:
        event.setBibNumber(wholeNumber(value));
        return true;
    case RunRole:
        event.setRun(wholeNumber(value));
        return true;
    case TicksRole:
        event.setTicks(optionalWholeNumber(value));
        return true;
    case TicksAuxRole:
        event.setTicksAux(optionalWholeNumber(value));
        return true;
    case PhysicalChannelRole:
        event.setPhysicalChannel(wholeNumber(value));
        return true;
    case LogicalChannelRole:
        event.setLogicalChannel(wholeNumber(value));
        return true;
    case PenaltyRole:
        event.setPenalty(optionalDouble(value));
        return true;
    case RadioSpeedRole:
        event.setRadioSpeed(optionalWholeNumber(value));
        return true;
    case AuxRole:
        event.setAux(optionalWholeNumber(value));
        return true;
    case FlagRole:
        event.setFlag(wholeNumber(value));
        return true;
    case TimeCorrectionRole:
        event.setTimeCorrection(optionalWholeNumber(value));
        return true;
    case ExtraRole:
        event.setExtra(optionalText(value));
        return true;
    case Aux2Role:
        event.setAux2(optionalWholeNumber(value));
        return true;
    case DeviceIdRole:
        event.setDeviceId(optionalWholeNumber(value));
        return true;
    case XRole:
        event.setX(optionalDouble(value));
        return true;
    case YRole:
        event.setY(optionalDouble(value));
        return true;
    case ZRole:
        event.setZ(optionalDouble(value));
        return true;
    case IdSyncRole:
        event.setidSync(optionalWholeNumber(value));
        return true;
    case SyncOriginRole:
        event.setSyncOrigin(optionalWholeNumber(value));
        return true;
    case DeviceTypeRole:
        event.setDeviceType(optionalText(value));
        return true;
    case DeviceSerialNumberRole:
        event.setDeviceSerialNumber(optionalText(value));
        return true;
    case DeviceVersionNumberRole:
        event.setDeviceVersionNumber(optionalText(value));
        return true;
    case IdRaceRole:
        // An event refers to its race through an object, so the key is put into one; roleValue
        // takes it out again with get_Key.
        event.setidRace(EntityPtr<Entities::Race>::create(value));
        return true;
    default:
        return false;
    }
}

// The base answers "Index" before this method takes the lock. The event roles are read here.
QVariant EventsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    // Held from the row check until the value has been built. Otherwise a thread changing the list
    // under the same mutex could remove the row between isRow and at.
    QMutexLocker locker(&mutex());
    if (!index.isValid() || !isRow(index.row()))
        return QVariant();
    return roleValue(*rows().at(index.row()), role);
}

QHash<int, QByteArray> EventsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    int role = IdEventRole;
    // Counts up from 257 in step with the table, on top of the roles the base already names.
    for (const char *name : EVENT_ROLE_NAMES)
        roles.insert(role++, QByteArray(name));
    return roles;
}

QVariant EventsListModel::roleValue(const Event &event, int role)
{
    switch (role) {
    case IdEventRole:
        return event.getidEvent();
    case LastModifiedDateRole:
        // Required numbers are given out as qint64, so QML meets one integer type for them.
        return QVariant::fromValue<qint64>(event.getLastModifiedDate());
    case RowIndexRole:
        return QVariant::fromValue<qint64>(event.getRowIndex());
    case BibNumberRole:
        return QVariant::fromValue<qint64>(event.getBibNumber());
    case RunRole:
        return QVariant::fromValue<qint64>(event.getRun());
    case TicksRole:
        return optionalValue(event.getTicks());
    case TicksAuxRole:
        return optionalValue(event.getTicksAux());
    case PhysicalChannelRole:
        return QVariant::fromValue<qint64>(event.getPhysicalChannel());
    case LogicalChannelRole:
        return QVariant::fromValue<qint64>(event.getLogicalChannel());
    case PenaltyRole:
        return optionalValue(event.getPenalty());
    case RadioSpeedRole:
        return optionalValue(event.getRadioSpeed());
    case AuxRole:
        return optionalValue(event.getAux());
    case FlagRole:
        return QVariant::fromValue<qint64>(event.getFlag());
    case TimeCorrectionRole:
        return optionalValue(event.getTimeCorrection());
    case ExtraRole:
        return optionalValue(event.getExtra());
    case Aux2Role:
        return optionalValue(event.getAux2());
    case DeviceIdRole:
        return optionalValue(event.getDeviceId());
    case XRole:
        return optionalValue(event.getX());
    case YRole:
        return optionalValue(event.getY());
    case ZRole:
        return optionalValue(event.getZ());
    case IdSyncRole:
        return optionalValue(event.getidSync());
    case SyncOriginRole:
        return optionalValue(event.getSyncOrigin());
    case DeviceTypeRole:
        return optionalValue(event.getDeviceType());
    case DeviceSerialNumberRole:
        return optionalValue(event.getDeviceSerialNumber());
    case DeviceVersionNumberRole:
        return optionalValue(event.getDeviceVersionNumber());
    case IdRaceRole: {
        // The race may be null, for which the answer is an invalid value. The braces around this
        // case keep the variable out of the scope of the default label.
        const auto race = event.getidRace();
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        return QVariant();
    }
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
