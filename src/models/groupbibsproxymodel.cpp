/*
 * Narrows the list of bib ranges to one start group: setIdGroup keeps the wanted key, and each
 * source row is tested against it through its idGroup role.
 */
#include "models/groupbibsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_ID_GROUP = QByteArrayLiteral("idGroup");
} // namespace

GroupBibsProxyModel::GroupBibsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

GroupBibsProxyModel::~GroupBibsProxyModel() = default;

void GroupBibsProxyModel::setIdGroup(const QVariant &idGroup)
{
    // The signal goes out only when writeFilterValue answers true.
    if (writeFilterValue(m_idGroup, idGroup))
        emit idGroupChanged();
}

bool GroupBibsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    return passesFilter(m_idGroup, sourceRow, sourceParent, ROLE_ID_GROUP);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
