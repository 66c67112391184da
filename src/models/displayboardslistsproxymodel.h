#pragma once
// The displayboards of one race for the QML lists.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DisplayboardsListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRace READ idRace WRITE setIdRace NOTIFY idRaceChanged)

public:
    explicit DisplayboardsListsProxyModel(QObject *parent = nullptr);
    ~DisplayboardsListsProxyModel() override;

    QVariant idRace() const { return m_idRace; }
    void setIdRace(const QVariant &idRace);

signals:
    void idRaceChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_idRace;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
