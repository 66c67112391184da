/*
 * Applies three optional conditions to the groups model and writes a changed order back to it.
 * Each setter passes its member to writeFilterValue and emits its signal only when that answers
 * true, and filterAcceptsRowEx reads the same three members for a source row. swapGroupIndex goes
 * the other way, from two proxy rows to their source rows and into GroupsListModelEx.
 */
#include "models/groupsproxymodel.h"

#include "entities/wenloexception.h"
#include "models/groupslistmodelex.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_ID_RACE = QByteArrayLiteral("idRace");
const QByteArray ROLE_RUN = QByteArrayLiteral("Run");
const QByteArray ROLE_INDEX = QByteArrayLiteral("Index");
const QByteArray ROLE_GROUP_INDEX = QByteArrayLiteral("GroupIndex");
const QByteArray ROLE_ID_GROUP = QByteArrayLiteral("idGroup");
} // namespace

GroupsProxyModel::GroupsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

GroupsProxyModel::~GroupsProxyModel() = default;

void GroupsProxyModel::setIdRace(const QVariant &idRace)
{
    if (writeFilterValue(m_idRace, idRace))
        emit idRaceChanged();
}

void GroupsProxyModel::setRun(const QVariant &run)
{
    if (writeFilterValue(m_run, run))
        emit runChanged();
}

void GroupsProxyModel::setGroup(const QVariant &group)
{
    if (writeFilterValue(m_group, group))
        emit groupChanged();
}

void GroupsProxyModel::swapGroupIndex(int index1, int index2)
{
    // QML calls this through the meta-object system, which exceptions must not cross, so a failure
    // ends here.
    try {
        auto *groups = qobject_cast<GroupsListModelEx *>(sourceModel());
        if (!groups)
            throw Exceptions::WenloException(QStringLiteral("the source is not the groups model"));
        const auto [first, second] = sourceRowsOf(index1, index2, QStringLiteral("groups"));
        const int groupIndexRole = roleKey(ROLE_GROUP_INDEX);
        const int idGroupRole = roleKey(ROLE_ID_GROUP);
        // The four values are read before the call starts, so a reload inside it cannot disturb
        // them. Rows with GroupIndex 1 and 3 pass 1 and 3, each with its own idGroup.
        groups->swapGroupIndex(first.data(groupIndexRole).toInt(), first.data(idGroupRole),
                               second.data(groupIndexRole).toInt(), second.data(idGroupRole));
        invalidate();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::GroupsProxyModel::swapGroupIndex", __FILE__,
                                           __LINE__);
    }
}

bool GroupsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    // A row must pass all three tests. m_group is compared with Index, not with GroupIndex.
    return passesFilter(m_idRace, sourceRow, sourceParent, ROLE_ID_RACE)
        && passesFilter(m_run, sourceRow, sourceParent, ROLE_RUN)
        && passesFilter(m_group, sourceRow, sourceParent, ROLE_INDEX);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
