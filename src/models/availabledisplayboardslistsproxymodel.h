#pragma once
// The layouts of the chooser for the QML lists, filtered by board family
// ("Info") and board number.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AvailableDisplayboardsListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant info READ info WRITE setInfo NOTIFY infoChanged)
    Q_PROPERTY(QVariant number READ number WRITE setNumber NOTIFY numberChanged)

public:
    explicit AvailableDisplayboardsListsProxyModel(QObject *parent = nullptr);
    ~AvailableDisplayboardsListsProxyModel() override;

    QVariant info() const { return m_info; }
    void setInfo(const QVariant &info);
    QVariant number() const { return m_number; }
    void setNumber(const QVariant &number);

signals:
    void infoChanged();
    void numberChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_info;
    QVariant m_number;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
