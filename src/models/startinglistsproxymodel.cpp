/*
 * Filters the starting list for display and exchanges the running order of two entries. The
 * setters store one filter value each and announce it when the stored value changed. The row test
 * then reads those values and accepts a source row only when it passes each one that is set. An
 * exchange goes to the source model rather than the proxy, so it ends by reloading the source and
 * filtering again.
 */
#include "models/startinglistsproxymodel.h"

#include "database/dbsession.h"
#include "entities/wenloexception.h"

#include <QMetaObject>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
const QByteArray ROLE_ID_RACE = QByteArrayLiteral("idRace");
const QByteArray ROLE_RUN = QByteArrayLiteral("Run");
const QByteArray ROLE_HEAT = QByteArrayLiteral("Heat");
const QByteArray ROLE_ROW_INDEX = QByteArrayLiteral("RowIndex");
const QVariant TRACK_ODD = QVariant(QStringLiteral("1"));
const QVariant EMPTY_TEXT = QVariant(QStringLiteral(""));
const char *const SWAP_FUNCTION = "Wenlo::Vek3::UI::StartingListsProxyModel::swapRowIndex";
} // namespace

StartingListsProxyModel::StartingListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

StartingListsProxyModel::~StartingListsProxyModel() = default;

void StartingListsProxyModel::setIdRace(const QVariant &idRace)
{
    if (writeFilterValue(m_idRace, idRace))
        emit idRaceChanged();
}

void StartingListsProxyModel::setRun(const QVariant &run)
{
    if (writeFilterValue(m_run, run))
        emit runChanged();
}

void StartingListsProxyModel::setHeat(const QVariant &heat)
{
    if (writeFilterValue(m_heat, heat))
        emit heatChanged();
}

void StartingListsProxyModel::setLimit(const QVariant &limit)
{
    if (writeFilterValue(m_limit, limit))
        emit limitChanged();
}

void StartingListsProxyModel::setTrack(const QVariant &track)
{
    if (writeFilterValue(m_track, track))
        emit trackChanged();
}

void StartingListsProxyModel::swapRowIndex(int index1, int index2)
{
    QAbstractItemModel *model = sourceModel();
    try {
        // Both RowIndex values are read before the first write: with 3 and 8, the first entry gets
        // 8 and the second still gets the 3 that was there before.
        const auto [first, second] = sourceRowsOf(index1, index2, QStringLiteral("entries"));
        const int role = roleKey(ROLE_ROW_INDEX);
        const int rowIndex1 = first.data(role).toInt();
        const int rowIndex2 = second.data(role).toInt();
        // Both writes share one transaction on this thread's connection, so a
        // refused second write also takes back the first.
        Dal_QxORM::DbSession session;
        // A refused first write skips the second one.
        if (!model->setData(first, rowIndex2, role) || !model->setData(second, rowIndex1, role)) {
            session.rollback();
            // Thrown to reach the handler below, which logs it and reloads the list. The session
            // has ended by then.
            throw Exceptions::WenloException(
                QStringLiteral("the running order was not written; both entries keep their places"));
        }
        session.commit();
        reload();
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), SWAP_FUNCTION, __FILE__, __LINE__);
        // The source may hold what was taken back: show what is stored.
        if (model)
            reload();
    }
}

bool StartingListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!passes(m_idRace, sourceRow, sourceParent, ROLE_ID_RACE))
        return false;
    // Run 0 stands for every run, so it must not be compared with the rows.
    if (m_run != QVariant(0) && !passes(m_run, sourceRow, sourceParent, ROLE_RUN))
        return false;
    if (!passes(m_heat, sourceRow, sourceParent, ROLE_HEAT))
        return false;
    // Counts rows of the source, not accepted ones: limit 10 with a heat set shows that heat's
    // rows among the first ten source rows. A limit of 0 hides every row.
    if (isSetHere(m_limit) && sourceRow >= m_limit.toInt())
        return false;
    if (isSetHere(m_track)) {
        // Compared with 0, not 1, since a negative odd number leaves -1. A row without RowIndex
        // reads as 0 and counts as even.
        const bool odd = sourceValue(sourceRow, sourceParent, ROLE_ROW_INDEX).toLongLong() % 2 != 0;
        return m_track == TRACK_ODD ? odd : !odd;
    }
    return true;
}

bool StartingListsProxyModel::isSetHere(const QVariant &filter)
{
    return !filter.isNull() && filter != EMPTY_TEXT;
}

bool StartingListsProxyModel::passes(const QVariant &filter, int sourceRow, const QModelIndex &sourceParent,
                                     const QByteArray &role) const
{
    return !isSetHere(filter) || filter == sourceValue(sourceRow, sourceParent, role);
}

void StartingListsProxyModel::reload()
{
    // Called by name because the source is known here only as a QAbstractItemModel. On the GUI
    // thread the call is direct, so the new rows are there before the proxy is invalidated.
    QMetaObject::invokeMethod(sourceModel(), "refresh");
    invalidate();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
