/*
 * Hands each source row to the base's filter test with the key "idRace" and the value last set
 * from QML.
 */
#include "models/displayboardslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

DisplayboardsListsProxyModel::DisplayboardsListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

DisplayboardsListsProxyModel::~DisplayboardsListsProxyModel() = default;

void DisplayboardsListsProxyModel::setIdRace(const QVariant &idRace)
{
    // The signal depends on writeFilterValue's answer, so a call it answers with false tells QML
    // nothing.
    if (writeFilterValue(m_idRace, idRace))
        emit idRaceChanged();
}

bool DisplayboardsListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    return passesFilter(m_idRace, sourceRow, sourceParent, QByteArrayLiteral("idRace"));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
