/*
 * Narrows the race files to one program and orders them by date, with the path as tie-break so
 * that files of one date keep a steady order. A new program id announces itself only when
 * writeFilterValue reports a change.
 */
#include "models/raceslistsproxymodel.h"

#include <QDateTime>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_ID_PROGRAM = QByteArrayLiteral("idProgram");
const QByteArray ROLE_RACE_DATE = QByteArrayLiteral("RaceDate");
const QByteArray ROLE_PATH = QByteArrayLiteral("Path");
} // namespace

RacesListsProxyModel::RacesListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

RacesListsProxyModel::~RacesListsProxyModel() = default;

void RacesListsProxyModel::setIdProgram(const QVariant &idProgram)
{
    if (writeFilterValue(m_idProgram, idProgram))
        emit idProgramChanged();
}

bool RacesListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    return passesFilter(m_idProgram, sourceRow, sourceParent, ROLE_ID_PROGRAM);
}

bool RacesListsProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int dateRole = roleKey(ROLE_RACE_DATE);
    const QDateTime leftDate = left.data(dateRole).toDateTime();
    const QDateTime rightDate = right.data(dateRole).toDateTime();
    if (leftDate != rightDate)
        return leftDate < rightDate;
    const int pathRole = roleKey(ROLE_PATH);
    // QString compares by character code, so upper case sorts before lower case: "B.x" comes
    // before "a.x".
    return left.data(pathRole).toString() < right.data(pathRole).toString();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
