/*
 * Finds, lists, copies, re-keys and deletes the run definitions of a race on top of the generic
 * table access of BaseDal. Reads build an Orm::Query on table-qualified columns, put it in the
 * default order and go through fetchList; the two single-row lookups share first. The UPDATE and
 * the delete run their statements inside translateSqlError, while copyFromRace hands the whole job
 * to copyRaceRows.
 */
#include "rundefinitionsdal.h"


namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::EntityPtr;
using Entities::RunDefinition;

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("RunDefinitions.idRace");
const QString COLUMN_RUN = QStringLiteral("RunDefinitions.Run");
const QString COLUMN_HEAT = QStringLiteral("RunDefinitions.Heat");
const QString COLUMN_ID_RUN_DEFINITION = QStringLiteral("RunDefinitions.idRunDefinition");
const QString SQL_CHANGE_KEY
    = QStringLiteral("UPDATE RunDefinitions SET idRunDefinition = :newKey WHERE idRunDefinition = :oldKey");
} // namespace

RunDefinitionsDal::~RunDefinitionsDal() = default;

// A run with several heats has several rows, and the default order decides between them: with rows
// for heats 1 and 2 the row of heat 1 is returned.
EntityPtr<RunDefinition> RunDefinitionsDal::getSingleByRun(const QVariant &idRace, int run, bool withRelations)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_RUN).isEqualTo(run);
    return first(query, withRelations);
}

EntityPtr<RunDefinition> RunDefinitionsDal::findRunDefinition(const QVariant &idRunDefinition, bool withRelations)
{
    Orm::Query query;
    query.where(COLUMN_ID_RUN_DEFINITION).isEqualTo(idRunDefinition);
    return first(query, withRelations);
}

EntityPtr<RunDefinition> RunDefinitionsDal::first(Orm::Query &query, bool withRelations)
{
    // The order must be set for the limit of one row to pick a defined row. Both are added to the
    // caller's query, so each call needs a fresh one.
    addDefaultOrder(query);
    query.limit(1, 0);
    const Entities::EntityList<RunDefinition> rows = fetchList(query, withRelations);
    return rows.isEmpty() ? EntityPtr<RunDefinition>() : rows.first();
}

Entities::EntityList<RunDefinition> RunDefinitionsDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void RunDefinitionsDal::copyFromRace(const QVariant &fromRace, const QVariant &toRace)
{
    copyRaceRows(COLUMN_ID_RACE, fromRace, toRace);
}

// Rewrites the key in place with a single UPDATE that names no other column. An oldKey that no row
// has changes nothing and raises no error.
void RunDefinitionsDal::changeKey(const QVariant &oldKey, const QVariant &newKey)
{
    translateSqlError([&] {
        Orm::Query query(SQL_CHANGE_KEY);
        query.bind(QStringLiteral(":newKey"), newKey);
        query.bind(QStringLiteral(":oldKey"), oldKey);
        Orm::callQuery(query);
    });
}

void RunDefinitionsDal::deleteByRace(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<RunDefinitions>(query);
    });
}

void RunDefinitionsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc({COLUMN_RUN, COLUMN_HEAT});
}

template class BaseDal<Entities::RunDefinition, Entities::EntityList<Entities::RunDefinition>, QVariant,
                       RunDefinitions>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
