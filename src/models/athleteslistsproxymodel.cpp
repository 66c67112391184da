/*
 * Narrows the athletes' list to the rows that pass the bib number filter and signals QML when a
 * filter value changes.
 */
#include "models/athleteslistsproxymodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// The filter finds its value by this role name, so it has to match the name the source model gives
// that role.
const QByteArray ROLE_BIB_NUMBER = QByteArrayLiteral("BibNumber");
} // namespace

AthletesListsProxyModel::AthletesListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

AthletesListsProxyModel::~AthletesListsProxyModel() = default;

void AthletesListsProxyModel::setIdRace(const QVariant &idRace)
{
    if (writeFilterValue(m_idRace, idRace))
        emit idRaceChanged();
}

void AthletesListsProxyModel::setBibNumber(const QVariant &bibNumber)
{
    if (writeFilterValue(m_bibNumber, bibNumber))
        emit bibNumberChanged();
}

bool AthletesListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    return passesFilter(m_bibNumber, sourceRow, sourceParent, ROLE_BIB_NUMBER);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
