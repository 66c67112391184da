#pragma once
// The timing events of the open race.
// The business list model over Event and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/eventsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>;

class EventsListModel
    : public BaseListModel<Entities::Event, EntityList<Entities::Event>, QVariant, Dal::EventsDal, EventsBiz>
{
    Q_OBJECT

public:
    using Event = Entities::Event;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Event, QVariant)

    // Roles 257 to 282: the event's properties in their order ("idEvent" to
    // "idRace"); an optional value that is not set answers an invalid QVariant.
    enum EventRole {
        IdEventRole = IndexRole + 1,
        LastModifiedDateRole,
        RowIndexRole,
        BibNumberRole,
        RunRole,
        TicksRole,
        TicksAuxRole,
        PhysicalChannelRole,
        LogicalChannelRole,
        PenaltyRole,
        RadioSpeedRole,
        AuxRole,
        FlagRole,
        TimeCorrectionRole,
        ExtraRole,
        Aux2Role,
        DeviceIdRole,
        XRole,
        YRole,
        ZRole,
        IdSyncRole,
        SyncOriginRole,
        DeviceTypeRole,
        DeviceSerialNumberRole,
        DeviceVersionNumberRole,
        IdRaceRole
    };

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Roles 257 to 282: the field of the row's event (see setRoleValue),
    // written with the service's update; the row keeps its object.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Sets the field of role from value: whole numbers as 64-bit integers
    // (0 when not convertible), optional numbers, Penalty, X, Y, Z and the
    // texts unset for a null value, "idRace" as the race of that key. False
    // for a role outside 257..282.
    static bool setRoleValue(Event &event, int role, const QVariant &value);

    // The value of role for one event, as data gives it.
    static QVariant roleValue(const Event &event, int role);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
