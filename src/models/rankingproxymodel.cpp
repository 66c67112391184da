/*
 * Shows a source row only while it passes the ranking set, run and logical channel filters
 * together. Each setter stores its value through writeFilterValue and emits its change signal only
 * when that returns true, so setting a value it reports as unchanged stays silent.
 */
#include "models/rankingproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_ID_RANKING_SET = QByteArrayLiteral("idRankingSet");
const QByteArray ROLE_RUN = QByteArrayLiteral("Run");
const QByteArray ROLE_LOGICAL_CHANNEL = QByteArrayLiteral("LogicalChannel");
} // namespace

RankingProxyModel::RankingProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

RankingProxyModel::~RankingProxyModel() = default;

void RankingProxyModel::setRankingSet(const QVariant &rankingSet)
{
    if (writeFilterValue(m_rankingSet, rankingSet))
        emit rankingSetChanged();
}

void RankingProxyModel::setLogicalChannel(const QVariant &logicalChannel)
{
    if (writeFilterValue(m_logicalChannel, logicalChannel))
        emit logicalChannelChanged();
}

void RankingProxyModel::setRun(const QVariant &run)
{
    if (writeFilterValue(m_run, run))
        emit runChanged();
}

bool RankingProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    // The tests stop at the first that fails, so a row of another ranking set is refused without
    // its run or channel being looked at.
    return passesFilter(m_rankingSet, sourceRow, sourceParent, ROLE_ID_RANKING_SET)
        && passesFilter(m_run, sourceRow, sourceParent, ROLE_RUN)
        && passesFilter(m_logicalChannel, sourceRow, sourceParent, ROLE_LOGICAL_CHANNEL);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
