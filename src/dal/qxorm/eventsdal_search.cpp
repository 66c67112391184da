// EventsDal: the filter searches.

#include "eventsdal.h"

#include "eventsqueryconstants.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace EventsQuery;

namespace {
const QString BITWISE_AND = QStringLiteral("&");
const QString NONE_OF_MASK = QStringLiteral("== 0");
// The parameter name in this text must match PARAM_ANDBIT_MASK, which binds its value;
// NOT_ALL_OF_MASK and PARAM_NORBIT_MASK depend on each other in the same way.
const QString ALL_OF_MASK = QStringLiteral("== :andbitMask");
const QString ANY_OF_MASK = QStringLiteral("<> 0");
const QString NOT_ALL_OF_MASK = QStringLiteral("<> :norbitMask");
const QString PARAM_ANDBIT_MASK = QStringLiteral(":andbitMask");
const QString PARAM_NORBIT_MASK = QStringLiteral(":norbitMask");
} // namespace

// Narrows the filter's conditions by a channel test, then orders, limits and fetches. The
// parentheses keep the OR inside that test: AND binds tighter in SQL, so without them a stop event
// of any race would match. Aux and Aux2 of the filter have no effect here.
EventsDal::EventList EventsDal::findEvents(const Dal::EventFilter &filter, const QStringList &orderColumns,
                                           bool ascending, boost::optional<int> maxRows)
{
    Orm::Query query = filterQuery(filter, false);
    // Start, laps and stop; never aux or the special channels.
    query.and_OpenParenthesis(COLUMN_LOGICAL_CHANNEL)
        .isLessThanOrEqualTo(MAX_LAP_CHANNEL)
        .or_(COLUMN_LOGICAL_CHANNEL)
        .isEqualTo(STOP_CHANNEL)
        .closeParenthesis();
    applyOrder(query, orderColumns, ascending);
    if (maxRows)
        query.limit(*maxRows, 0);
    return fetchList(query, false);
}

// Unlike findEvents, applies no channel test of its own and honours Aux and Aux2. The order
// decides which row comes first; no match yields a null pointer.
EventsDal::EventPtr EventsDal::findFirstEvent(const Dal::EventFilter &filter, const QStringList &orderColumns,
                                              bool ascending)
{
    Orm::Query query = filterQuery(filter, true);
    applyOrder(query, orderColumns, ascending);
    query.limit(1, 0);
    const EventList events = fetchList(query, false);
    return events.isEmpty() ? EventPtr() : events.first();
}

// Each filter field that is set adds one AND condition. An unset BibNumber still narrows the
// result, to rows whose number is not 0.
Orm::Query EventsDal::filterQuery(const Dal::EventFilter &filter, bool withAux)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(filter.idRace);
    if (filter.BibNumber)
        query.and_(COLUMN_BIB_NUMBER).isEqualTo(*filter.BibNumber);
    else
        query.and_(COLUMN_BIB_NUMBER).isNotEqualTo(0);
    if (filter.LogicalChannel)
        query.and_(COLUMN_LOGICAL_CHANNEL).isEqualTo(*filter.LogicalChannel);
    if (filter.PhysicalChannel)
        query.and_(COLUMN_PHYSICAL_CHANNEL).isEqualTo(*filter.PhysicalChannel);
    if (filter.Run)
        query.and_(COLUMN_RUN).isEqualTo(*filter.Run);
    if (withAux) {
        if (filter.Aux)
            query.and_(COLUMN_AUX).isEqualTo(qint64(*filter.Aux));
        if (filter.Aux2)
            query.and_(COLUMN_AUX2).isEqualTo(qint64(*filter.Aux2));
    }
    // SQLite applies "&" before the comparison: (Flag & mask) compared.
    if (filter.nandbit)
        query.and_(COLUMN_FLAG).customOperator(BITWISE_AND, qint64(*filter.nandbit)).freeText(NONE_OF_MASK);
    // Every bit of the mask must be set: with mask 160, Flag 32 gives 32 and fails, while Flag 164
    // gives 160 and passes. The mask is needed on both sides of the comparison, hence the extra
    // bind.
    if (filter.andbit) {
        query.and_(COLUMN_FLAG).customOperator(BITWISE_AND, qint64(*filter.andbit)).freeText(ALL_OF_MASK);
        query.bind(PARAM_ANDBIT_MASK, qint64(*filter.andbit));
    }
    if (filter.orbit)
        query.and_(COLUMN_FLAG).customOperator(BITWISE_AND, qint64(*filter.orbit)).freeText(ANY_OF_MASK);
    // At least one bit of the mask must be clear: with mask 160, Flag 32 passes and Flag 160
    // fails. A mask of 0 matches no row.
    if (filter.norbit) {
        query.and_(COLUMN_FLAG).customOperator(BITWISE_AND, qint64(*filter.norbit)).freeText(NOT_ALL_OF_MASK);
        query.bind(PARAM_NORBIT_MASK, qint64(*filter.norbit));
    }
    return query;
}

void EventsDal::applyOrder(Orm::Query &query, const QStringList &orderColumns, bool ascending)
{
    // The engine resolves every name against the Events columns and refuses
    // any other before the statement runs, so a caller's text never reaches
    // ORDER BY as it stands.
    const QStringList columns = orderColumns.isEmpty() ? QStringList{COLUMN_ROW_INDEX} : orderColumns;
    if (ascending)
        query.orderAsc(columns);
    else
        query.orderDesc(columns);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
