/*
 * Lists and deletes the DualTimerItems of one queue of a race, and finds the highest RowIndex of a
 * race. The listing and the delete share the same two conditions, while the maximum filters on the
 * race alone and so spans its queues.
 */
#include "dualtimeritemsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("DualTimerItems.idRace");
const QString COLUMN_QUEUE_INDEX = QStringLiteral("DualTimerItems.QueueIndex");
const QString PARAM_ID_RACE = QStringLiteral(":idRace");
const QString SQL_MAX_ROW_INDEX = QStringLiteral("SELECT MAX(RowIndex) FROM DualTimerItems WHERE idRace=:idRace");
} // namespace

DualTimerItemsDal::~DualTimerItemsDal() = default;

Entities::EntityList<Entities::DualTimerItem> DualTimerItemsDal::listFilter(const QVariant &idRace, int queueIndex)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_QUEUE_INDEX).isEqualTo(queueIndex);
    addDefaultOrder(query);
    return fetchList(query, true);
}

int DualTimerItemsDal::getMaxRowIndex(const QVariant &idRace)
{
    return translateSqlError([&] {
        Orm::Query query(SQL_MAX_ROW_INDEX);
        query.bind(PARAM_ID_RACE, idRace);
        Orm::callQuery(query);
        // MAX over no rows still returns one row, holding NULL, which toInt turns into 0; a race
        // without items gives the same 0 as one whose highest index is 0.
        return query.value(0, 0).toInt();
    });
}

void DualTimerItemsDal::deleteByQueue(const QVariant &idRace, int queueIndex)
{
    translateSqlError([&] {
        Orm::Query query;
        // Without the queue condition this would empty every queue of the race.
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_QUEUE_INDEX).isEqualTo(queueIndex);
        Orm::deleteByQuery<DualTimerItems>(query);
    });
}

template class BaseDal<Entities::DualTimerItem, Entities::EntityList<Entities::DualTimerItem>, QVariant,
                       DualTimerItems>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
