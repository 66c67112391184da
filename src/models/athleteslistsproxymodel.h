#pragma once
// The athletes of the race for the QML lists, filtered by bib number.
// idRace is kept for the forms that bind it; it filters nothing.

#include "models/sortfilterproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AthletesListsProxyModel : public SortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRace READ idRace WRITE setIdRace NOTIFY idRaceChanged)
    Q_PROPERTY(QVariant bibNumber READ bibNumber WRITE setBibNumber NOTIFY bibNumberChanged)

public:
    explicit AthletesListsProxyModel(QObject *parent = nullptr);
    ~AthletesListsProxyModel() override;

    QVariant idRace() const { return m_idRace; }
    void setIdRace(const QVariant &idRace);
    QVariant bibNumber() const { return m_bibNumber; }
    void setBibNumber(const QVariant &bibNumber);

signals:
    void idRaceChanged();
    void bibNumberChanged();

protected:
    bool filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QVariant m_idRace;
    QVariant m_bibNumber;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
