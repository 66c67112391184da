#include "models/eventslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QByteArray FLAG_ROLE_NAME = QByteArrayLiteral("Flag");

// The Flag bit an event of that kind carries; 0 tests nothing.
qlonglong requiredFlag(EventsListsProxyModel::LogicalType type)
{
    switch (type) {
    case EventsListsProxyModel::START_LOGICAL_TYPE:
        return 1;
    case EventsListsProxyModel::LAP_LOGICAL_TYPE:
        return 2;
    case EventsListsProxyModel::STOP_LOGICAL_TYPE:
        return 4;
    default:
        return 0;
    }
}

} // namespace

EventsListsProxyModel::EventsListsProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, &EventsListsProxyModel::findFlagRole);
}

void EventsListsProxyModel::findFlagRole()
{
    m_flagRole = sourceModel() ? sourceModel()->roleNames().key(FLAG_ROLE_NAME, -1) : -1;
    invalidateFilter();
}

void EventsListsProxyModel::setLogicalType(LogicalType value)
{
    if (m_logicalType == value)
        return;
    m_logicalType = value;
    emit logicalTypeChanged();
    invalidateFilter();
}

bool EventsListsProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const qlonglong flag = requiredFlag(m_logicalType);
    if (flag == 0)
        return true;
    if (m_flagRole < 0)
        return false;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return (sourceModel()->data(index, m_flagRole).toLongLong() & flag) != 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
