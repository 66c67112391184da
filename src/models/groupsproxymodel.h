#pragma once
// The start groups of the race for the QML lists, filtered by race, run and
// row number in the groups model, with the exchange of two groups' order.
//
// Thread rules: GUI thread only.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class GroupsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRace READ idRace WRITE setIdRace NOTIFY idRaceChanged)
    Q_PROPERTY(QVariant run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(QVariant group READ group WRITE setGroup NOTIFY groupChanged)

public:
    explicit GroupsProxyModel(QObject *parent = nullptr);
    ~GroupsProxyModel() override;

    QVariant idRace() const { return m_idRace; }
    void setIdRace(const QVariant &idRace);
    QVariant run() const { return m_run; }
    void setRun(const QVariant &run);
    // The 1-based row number ("Index") in the groups model.
    QVariant group() const { return m_group; }
    void setGroup(const QVariant &group);

    // Exchanges the GroupIndex of the groups at two rows of this proxy in
    // the race database and reloads the groups model (the source must be
    // GroupsListModelEx). A failure is logged and changes nothing.
    Q_INVOKABLE void swapGroupIndex(int index1, int index2);

signals:
    void idRaceChanged();
    void runChanged();
    void groupChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_idRace;
    QVariant m_run;
    QVariant m_group;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
