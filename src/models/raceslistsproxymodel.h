#pragma once
// The race files on disk for the QML lists, filtered by program and sorted
// by race date, then by file path.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RacesListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idProgram READ idProgram WRITE setIdProgram NOTIFY idProgramChanged)

public:
    explicit RacesListsProxyModel(QObject *parent = nullptr);
    ~RacesListsProxyModel() override;

    QVariant idProgram() const { return m_idProgram; }
    void setIdProgram(const QVariant &idProgram);

signals:
    void idProgramChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QVariant m_idProgram;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
