/*
 * Compares two rows by the values behind two named roles, which roleKey turns into role numbers on
 * each comparison.
 */
#include "models/simplestopwatchresultslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_EVENT_TIME = QByteArrayLiteral("EventTime");
const QByteArray ROLE_EVENT_INDEX = QByteArrayLiteral("EventIndex");
} // namespace

SimpleStopwatchResultsListsProxyModel::SimpleStopwatchResultsListsProxyModel(QObject *parent)
    : ResultsListsProxyModel(parent)
{
}

SimpleStopwatchResultsListsProxyModel::~SimpleStopwatchResultsListsProxyModel() = default;

bool SimpleStopwatchResultsListsProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Both values are compared as 64-bit numbers, not as text, so 900 sorts before 1000.
    const int timeRole = roleKey(ROLE_EVENT_TIME);
    const qint64 leftTime = left.data(timeRole).toLongLong();
    const qint64 rightTime = right.data(timeRole).toLongLong();
    if (leftTime != rightTime)
        return leftTime < rightTime;
    // Rows with equal times fall back to the index, which keeps their order independent of the
    // source order.
    const int indexRole = roleKey(ROLE_EVENT_INDEX);
    return left.data(indexRole).toLongLong() < right.data(indexRole).toLongLong();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
