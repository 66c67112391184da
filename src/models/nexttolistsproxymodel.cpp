/*
 * Filters a source model's rows by three settable values and by the passed bit of the row's flag,
 * and forwards a swap of two visible rows to that model. The setters hand their value to
 * writeFilterValue, and filterAcceptsRowEx tests source rows against the stored members.
 */
#include "models/nexttolistsproxymodel.h"

#include "entities/wenloexception.h"
#include "models/nexttoslistmodelex.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_RUN = QByteArrayLiteral("Run");
const QByteArray ROLE_LOGICAL_CHANNEL = QByteArrayLiteral("LogicalChannel");
const QByteArray ROLE_BIB_NUMBER = QByteArrayLiteral("BibNumber");
const QByteArray ROLE_FLAG = QByteArrayLiteral("Flag");
} // namespace

NextToListsProxyModel::NextToListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

NextToListsProxyModel::~NextToListsProxyModel() = default;

void NextToListsProxyModel::setRun(const QVariant &run)
{
    // The signal depends on what writeFilterValue returns, so a call it answers with false
    // notifies no QML binding.
    if (writeFilterValue(m_run, run))
        emit runChanged();
}

void NextToListsProxyModel::setLogicalChannel(const QVariant &logicalChannel)
{
    if (writeFilterValue(m_logicalChannel, logicalChannel))
        emit logicalChannelChanged();
}

void NextToListsProxyModel::setBibNumber(const QVariant &bibNumber)
{
    if (writeFilterValue(m_bibNumber, bibNumber))
        emit bibNumberChanged();
}

void NextToListsProxyModel::swapRowIndex(int index1, int index2)
{
    try {
        // Any other source model, or none, casts to null and the call ends without effect.
        auto *nextTos = qobject_cast<NextTosListModelEx *>(sourceModel());
        if (!nextTos)
            return;
        // An index outside the proxy maps to an invalid one, which swap refuses.
        nextTos->swap(mapToSource(index(index1, 0)), mapToSource(index(index2, 0)));
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NextToListsProxyModel::swapRowIndex", __FILE__,
                                           __LINE__);
    }
}

bool NextToListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!passesFilter(m_run, sourceRow, sourceParent, ROLE_RUN)
        || !passesFilter(m_logicalChannel, sourceRow, sourceParent, ROLE_LOGICAL_CHANNEL)
        || !passesFilter(m_bibNumber, sourceRow, sourceParent, ROLE_BIB_NUMBER))
        return false;
    // A row without a flag counts as not passed. Flag 524288 has bit 1048576 clear and stays
    // visible; 1572864 contains that bit, so the row is hidden.
    const QVariant flag = sourceValue(sourceRow, sourceParent, ROLE_FLAG);
    return flag.isNull() || (flag.toLongLong() & NextTosListModelEx::PASSED_BIT) == 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
