#pragma once
// The results of the simple stopwatch for the QML lists: the results proxy,
// sorted by event time, then by event index.

#include "models/resultslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SimpleStopwatchResultsListsProxyModel : public ResultsListsProxyModel
{
    Q_OBJECT

public:
    explicit SimpleStopwatchResultsListsProxyModel(QObject *parent = nullptr);
    ~SimpleStopwatchResultsListsProxyModel() override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
