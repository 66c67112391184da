#pragma once

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Today the results proxy is the base proxy with nothing of its own.
class ResultsListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ResultsListsProxyModel(QObject *parent = nullptr);
    ~ResultsListsProxyModel() override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
