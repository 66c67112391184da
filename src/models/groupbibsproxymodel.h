#pragma once
// The bib ranges of the start groups for the QML lists, filtered by group.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GroupBibsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idGroup READ idGroup WRITE setIdGroup NOTIFY idGroupChanged)

public:
    explicit GroupBibsProxyModel(QObject *parent = nullptr);
    ~GroupBibsProxyModel() override;

    QVariant idGroup() const { return m_idGroup; }
    void setIdGroup(const QVariant &idGroup);

signals:
    void idGroupChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_idGroup;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
