#include "models/resultslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

ResultsListsProxyModel::ResultsListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

ResultsListsProxyModel::~ResultsListsProxyModel() = default;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
