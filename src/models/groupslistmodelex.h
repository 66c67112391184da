#pragma once

#include "biz/groupslistmodel.h"

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Today the start groups model adds only the exchange of two groups' order.
class GroupsListModelEx : public Biz::GroupsListModel
{
    Q_OBJECT

public:
    using Biz::GroupsListModel::GroupsListModel;

    // Under the model mutex, has the service exchange the GroupIndex of the
    // two groups in the race database, then reloads the model. The service's
    // exceptions reach the caller.
    void swapGroupIndex(int groupIndex1, const QVariant &idGroup1, int groupIndex2, const QVariant &idGroup2);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
