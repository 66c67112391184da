#pragma once
// The rows of the real-time ranking for the QML lists, filtered by ranking
// set, run and logical channel.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RankingProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant rankingSet READ rankingSet WRITE setRankingSet NOTIFY rankingSetChanged)
    Q_PROPERTY(QVariant logicalChannel READ logicalChannel WRITE setLogicalChannel NOTIFY logicalChannelChanged)
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)

public:
    explicit RankingProxyModel(QObject *parent = nullptr);
    ~RankingProxyModel() override;

    QVariant rankingSet() const { return m_rankingSet; }
    void setRankingSet(const QVariant &rankingSet);
    QVariant logicalChannel() const { return m_logicalChannel; }
    void setLogicalChannel(const QVariant &logicalChannel);
    QVariant run() const { return m_run; }
    void setRun(const QVariant &run);

signals:
    void rankingSetChanged();
    void runChanged();
    void logicalChannelChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_rankingSet;
    QVariant m_logicalChannel;
    QVariant m_run;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
