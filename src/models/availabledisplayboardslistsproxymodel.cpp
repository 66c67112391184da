/*
 * Accepts a layout row only when both stored filter values pass it, the family against the
 * source's "Info" role and the board number against its "Number" role.
 */
#include "models/availabledisplayboardslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

AvailableDisplayboardsListsProxyModel::AvailableDisplayboardsListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

AvailableDisplayboardsListsProxyModel::~AvailableDisplayboardsListsProxyModel() = default;

void AvailableDisplayboardsListsProxyModel::setInfo(const QVariant &info)
{
    // writeFilterValue decides whether the value counts as changed; without its yes QML hears no
    // signal.
    if (writeFilterValue(m_info, info))
        emit infoChanged();
}

void AvailableDisplayboardsListsProxyModel::setNumber(const QVariant &number)
{
    if (writeFilterValue(m_number, number))
        emit numberChanged();
}

bool AvailableDisplayboardsListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    // The number is tested only for rows whose family has passed.
    return passesFilter(m_info, sourceRow, sourceParent, QByteArrayLiteral("Info"))
        && passesFilter(m_number, sourceRow, sourceParent, QByteArrayLiteral("Number"));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
