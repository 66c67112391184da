/*
 * Decides which result rows a view shows and in what order, and passes row edits on to the open
 * race. A row is kept when it equals the active match values, its flag word has the wanted timing
 * bits, and both flag words pass their masks; a single failed test drops it. Sorting handles three
 * group orders itself and leaves the others to the base class. The edit slots hold no state: they
 * look up the open race's events model at the moment of the call.
 */
#include "models/resultslistsproxymodel.h"

#include "app/application.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

#include <cmath>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QByteArray ROLE_RUN = QByteArrayLiteral("Run");
const QByteArray ROLE_LOGICAL_CHANNEL = QByteArrayLiteral("LogicalChannel");
const QByteArray ROLE_PHYSICAL_CHANNEL = QByteArrayLiteral("PhysicalChannel");
const QByteArray ROLE_BIB_NUMBER = QByteArrayLiteral("BibNumber");
const QByteArray ROLE_LANE = QByteArrayLiteral("Lane");
const QByteArray ROLE_FLAG = QByteArrayLiteral("Flag");
const QByteArray ROLE_EVENT_FLAG = QByteArrayLiteral("EventFlag");
const QByteArray ROLE_GROUP = QByteArrayLiteral("Group");
const QByteArray ROLE_RUN_TIME = QByteArrayLiteral("RunTime");
const QByteArray ROLE_TOTAL_PENALTY = QByteArrayLiteral("TotalPenalty");
const QByteArray ROLE_AVG_PENALTY = QByteArrayLiteral("AvgPenalty");

bool isActive(const QVariant &value)
{
    return value.isValid() && !value.isNull() && value != QVariant(QString());
}

// An inactive value becomes 0, which masksAccept takes as no test at all. Larger numbers lose
// their upper half: 4294967297 becomes 1.
quint32 maskOf(const QVariant &value)
{
    return isActive(value) ? quint32(value.toLongLong()) : 0u;
}

// The value 0x6 joins the lap bit 0x2 and the stop bit 0x4, so either one is enough. The default 0
// matches no flag, which is why the caller tests ALL_LOGICAL_TYPE first.
qint64 logicalTypeMask(int type)
{
    switch (type) {
    case ResultsListsProxyModel::START_LOGICAL_TYPE:
        return 0x1;
    case ResultsListsProxyModel::LAP_LOGICAL_TYPE:
        return 0x2;
    case ResultsListsProxyModel::STOP_LOGICAL_TYPE:
        return 0x4;
    case ResultsListsProxyModel::NOT_START_LOGICAL_TYPE:
        return 0x6;
    default:
        return 0;
    }
}

// The five mask tests of one flag word; an inactive mask passes.
bool masksAccept(quint32 flag, const QVariant &andMask, const QVariant &nandMask, const QVariant &orMask,
                 const QVariant &orMask2, const QVariant &norMask)
{
    // All bits of the mask are needed: mask 0x5 rejects flag 0x4, because 0x4 & 0x5 is 0x4 and not
    // 0x5.
    if (const quint32 m = maskOf(andMask); m && (flag & m) != m)
        return false;
    // One shared bit is enough to reject: mask 0x3 turns away flag 0x1.
    if (const quint32 m = maskOf(nandMask); m && (flag & m))
        return false;
    if (const quint32 m = maskOf(orMask); m && !(flag & m))
        return false;
    // Tested apart from orMask, so a row needs a bit from each: with 0x1 and 0x6, flag 0x3 passes
    // and flag 0x1 does not.
    if (const quint32 m = maskOf(orMask2); m && !(flag & m))
        return false;
    if (const quint32 m = maskOf(norMask); m && (flag & m))
        return false;
    return true;
}

// -1, 0 or 1; a row without the value follows every row with one, and
// penalties within the double epsilon are equal.
int compareValues(const QVariant &left, const QVariant &right)
{
    if (!left.isValid() || !right.isValid())
        return left.isValid() == right.isValid() ? 0 : (left.isValid() ? -1 : 1);
    // One double is enough to compare both sides as doubles; otherwise both are read as 64-bit
    // integers.
    if (left.type() == QVariant::Double || right.type() == QVariant::Double) {
        const double a = left.toDouble();
        const double b = right.toDouble();
        if (std::fabs(a - b) <= std::numeric_limits<double>::epsilon())
            return 0;
        return a < b ? -1 : 1;
    }
    const qint64 a = left.toLongLong();
    const qint64 b = right.toLongLong();
    return a == b ? 0 : (a < b ? -1 : 1);
}

// Null without an application, an open race or its model. Callers use the pointer at once and do
// not keep it, since another race may be open at the next call.
EventsListModelEx *openEventsModel()
{
    const QSharedPointer<Application> application = applicationPointer;
    const QSharedPointer<RunningRace> race = application ? application->getRunningRace() : nullptr;
    return race ? race->eventsModel : nullptr;
}

} // namespace

ResultsListsProxyModel::ResultsListsProxyModel(QObject *parent)
    : SortFilterProxyModel(parent)
{
}

ResultsListsProxyModel::~ResultsListsProxyModel() = default;

void ResultsListsProxyModel::setLogicalType(LogicalType value)
{
    if (m_logicalType == value)
        return;
    m_logicalType = value;
    emit logicalTypeChanged();
    // Until isComplete() holds, the value is only stored and announced; the filter is not run
    // again from here.
    if (isComplete())
        invalidateFilter();
}

bool ResultsListsProxyModel::filterAcceptsRowEx(int sourceRow, const QModelIndex &sourceParent) const
{
    const auto matches = [&](const QVariant &filter, const QByteArray &role) {
        return !isActive(filter) || filter == sourceValue(sourceRow, sourceParent, role);
    };
    if (!matches(m_run, ROLE_RUN) || !matches(m_logicalChannel, ROLE_LOGICAL_CHANNEL)
        || !matches(m_physicalChannel, ROLE_PHYSICAL_CHANNEL) || !matches(m_bibNumber, ROLE_BIB_NUMBER)
        || !matches(m_lane, ROLE_LANE))
        return false;
    // A flag that cannot be read as a number counts as 0: it fails any logical type and any active
    // and/or mask, but passes the nand and nor masks.
    const qint64 flag = sourceValue(sourceRow, sourceParent, ROLE_FLAG).toLongLong();
    if (m_logicalType != ALL_LOGICAL_TYPE && !(flag & logicalTypeMask(m_logicalType)))
        return false;
    if (!masksAccept(quint32(flag), m_andFlag, m_nandFlag, m_orFlag, m_orFlag2, m_norFlag))
        return false;
    const quint32 eventFlag = quint32(sourceValue(sourceRow, sourceParent, ROLE_EVENT_FLAG).toLongLong());
    return masksAccept(eventFlag, m_andEventFlag, m_nandEventFlag, m_orEventFlag, m_orEventFlag2, m_norEventFlag);
}

bool ResultsListsProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QByteArray order = sortRoleName();
    QByteArray second;
    if (order == "RunTimeByGroup")
        second = ROLE_RUN_TIME;
    else if (order == "TotalPenaltyByGroup")
        second = ROLE_TOTAL_PENALTY;
    else if (order == "AvgPenaltyByGroup")
        second = ROLE_AVG_PENALTY;
    else
        return SortFilterProxyModel::lessThan(left, right);
    const auto value = [this](const QModelIndex &index, const QByteArray &role) {
        return index.data(roleKey(role));
    };
    // The group decides first, whatever the times: group 1 with 90 comes before group 2 with 50. A
    // row without a group reads as 0.
    const qint64 leftGroup = value(left, ROLE_GROUP).toLongLong();
    const qint64 rightGroup = value(right, ROLE_GROUP).toLongLong();
    if (leftGroup != rightGroup)
        return leftGroup < rightGroup;
    // Equal values must give false both ways round, as a sort needs a strict order; hence the test
    // below 0.
    return compareValues(value(left, second), value(right, second)) < 0;
}

bool ResultsListsProxyModel::deleteFromListView(int eventIndex, bool ask)
{
    // The && gives false without a model and keeps the call from reaching a null pointer; the
    // other three edits work the same way.
    EventsListModelEx *events = openEventsModel();
    return events && events->annEventFromListView(eventIndex, ask);
}

bool ResultsListsProxyModel::changeNetTimeFromListView(int eventIndex, const QString &timeStr,
                                                       const QString &dateStr)
{
    EventsListModelEx *events = openEventsModel();
    return events && events->changeNetTimeFromListView(eventIndex, timeStr, dateStr);
}

bool ResultsListsProxyModel::changeTicksFromListView(int eventIndex, const QString &timeStr, const QString &dateStr)
{
    EventsListModelEx *events = openEventsModel();
    return events && events->changeTicksFromListView(eventIndex, timeStr, dateStr);
}

bool ResultsListsProxyModel::changeAux2FromListView(int eventIndex, const QString &value)
{
    EventsListModelEx *events = openEventsModel();
    return events && events->changeAux2FromListView(eventIndex, value);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
