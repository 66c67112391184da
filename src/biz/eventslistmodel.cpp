#include "biz/eventslistmodel.h"

#include "entities/race.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>;

namespace {

template <class T> QVariant optionalValue(const boost::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

const char *const EVENT_ROLE_NAMES[] = {"idEvent", "LastModifiedDate", "RowIndex", "BibNumber", "Run", "Ticks",
                                        "TicksAux", "PhysicalChannel", "LogicalChannel", "Penalty", "RadioSpeed",
                                        "Aux", "Flag", "TimeCorrection", "Extra", "Aux2", "DeviceId", "X", "Y", "Z",
                                        "idSync", "SyncOrigin", "DeviceType", "DeviceSerialNumber",
                                        "DeviceVersionNumber", "idRace"};

} // namespace

QVariant EventsListModel::data(const QModelIndex &index, int role) const
{
    if (role == IndexRole)
        return BaseListModel::data(index, role);
    QMutexLocker locker(&mutex());
    if (!index.isValid() || !isRow(index.row()))
        return QVariant();
    return roleValue(*rows().at(index.row()), role);
}

QHash<int, QByteArray> EventsListModel::roleNames() const
{
    QHash<int, QByteArray> roles = BaseListModel::roleNames();
    int role = IdEventRole;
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
