/*
 * Converts entities to table rows and back for each entity and table pair instantiated at the end.
 * EntityColumns moves the key and the data columns, then RelationMap handles the relations; both
 * are built once per pair and shared. A ConversionGuard around the relation step ends the
 * recursion when a graph loops back on itself. toOrm and toOrmReference differ just in the child
 * list flag, and toOrmInsertRow uses keysToOrm in place of the guarded relation step.
 */
#include "entityconversion.h"

#include "conversionguard.h"
#include "entitycolumns.h"
#include "relationmap.h"

#include "entities/athlete.h"
#include "entities/changelog.h"
#include "entities/configuration.h"
#include "entities/displayboard.h"
#include "entities/dualtimeritem.h"
#include "entities/event.h"
#include "entities/group.h"
#include "entities/groupbib.h"
#include "entities/historicalevent.h"
#include "entities/historicalpoint.h"
#include "entities/log.h"
#include "entities/nextto.h"
#include "entities/point.h"
#include "entities/program.h"
#include "entities/race.h"
#include "entities/ranking.h"
#include "entities/rundefinition.h"
#include "entities/setting.h"
#include "entities/software.h"
#include "entities/startinglist.h"
#include "entities/startinglistrelay.h"
#include "entities/synchronizatione.h"
#include "ormtables/athletes.h"
#include "ormtables/changelogs.h"
#include "ormtables/configurations.h"
#include "ormtables/displayboards.h"
#include "ormtables/dualtimeritems.h"
#include "ormtables/events.h"
#include "ormtables/groupbibs.h"
#include "ormtables/groups.h"
#include "ormtables/historicalevents.h"
#include "ormtables/historicalpoints.h"
#include "ormtables/logs.h"
#include "ormtables/nexttos.h"
#include "ormtables/points.h"
#include "ormtables/programs.h"
#include "ormtables/races.h"
#include "ormtables/rankings.h"
#include "ormtables/rundefinitions.h"
#include "ormtables/settings.h"
#include "ormtables/softwares.h"
#include "ormtables/startinglistrelays.h"
#include "ormtables/startinglists.h"
#include "ormtables/synchronizationes.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace Entities;

// --- The conversion itself.

template <class E, class O>
const EntityColumns &EntityConversion<E, O>::columns()
{
    // Built on the first call for each pair. C++ makes the initialisation of a function-local
    // static thread-safe, and later calls read the same immutable object.
    static const EntityColumns pairing(Orm::Table<O>::instance(), E::staticMetaObject);
    return pairing;
}

template <class E, class O>
const RelationMap<E, O> &EntityConversion<E, O>::relations()
{
    // The lambda lets the map be filled before it becomes const, so no caller sees it half
    // described.
    static const RelationMap<E, O> map = [] {
        RelationMap<E, O> described;
        describeRelations(described);
        return described;
    }();
    return map;
}

namespace {

template <class E, class O>
std::shared_ptr<O> columnsToOrm(const E &entity)
{
    const Orm::Table<O> &table = Orm::Table<O>::instance();
    const EntityColumns &pairing = EntityConversion<E, O>::columns();
    auto row = std::make_shared<O>();
    table.setKey(*row, pairing.cell(entity, 0));
    const auto &access = table.columnAccess();
    // Index 0 of the pairing is the key, so data column i sits at i + 1: access[0] takes cell 1,
    // access[1] takes cell 2. A column the entity lacks arrives as a null cell.
    for (std::size_t i = 0; i < access.size(); ++i)
        access[i].set(*row, pairing.cell(entity, static_cast<int>(i) + 1));
    return row;
}

template <class E, class O>
std::shared_ptr<O> convertToOrm(const EntityPtr<E> &entity, bool withChildLists)
{
    if (!entity)
        return nullptr;
    std::shared_ptr<O> row = columnsToOrm<E, O>(*entity);
    // Taken after the columns are copied, so a nested entity still gets a row with its own values.
    // It has to be a named local: the mark must last through the toOrm call below, and a temporary
    // would drop it at once. If entity A leads to B and B back to A, the second call for A returns
    // a separate row with columns but no relations.
    const ConversionGuard guard(entity.data());
    if (!guard.isNested())
        EntityConversion<E, O>::relations().toOrm(*entity, *row, withChildLists);
    return row;
}

} // namespace

template <class E, class O>
std::shared_ptr<O> EntityConversion<E, O>::toOrm(const EntityPtr<E> &entity)
{
    return convertToOrm<E, O>(entity, true);
}

template <class E, class O>
std::shared_ptr<O> EntityConversion<E, O>::toOrmReference(const EntityPtr<E> &entity)
{
    return convertToOrm<E, O>(entity, false);
}

template <class E, class O>
std::shared_ptr<O> EntityConversion<E, O>::toOrmInsertRow(const EntityPtr<E> &entity)
{
    if (!entity)
        return nullptr;
    std::shared_ptr<O> row = columnsToOrm<E, O>(*entity);
    // No guard is held here, so a step added to this path that converts related entities in full
    // would have nothing to stop a loop.
    relations().keysToOrm(*entity, *row);
    return row;
}

template <class E, class O>
EntityPtr<E> EntityConversion<E, O>::toEntity(const std::shared_ptr<O> &row)
{
    if (!row)
        return nullptr;
    const Orm::Table<O> &table = Orm::Table<O>::instance();
    const EntityColumns &pairing = columns();
    auto entity = EntityPtr<E>::create();
    pairing.setCell(*entity, 0, table.keyOf(*row));
    const auto &access = table.columnAccess();
    for (std::size_t i = 0; i < access.size(); ++i)
        pairing.setCell(*entity, static_cast<int>(i) + 1, access[i].get(*row));

    // The row's address is the mark in this direction, because the entity is created anew on each
    // call and would never be found as nested.
    const ConversionGuard guard(row.get());
    if (!guard.isNested())
        relations().toEntity(*row, *entity);
    return entity;
}

// The member templates are defined in this file, so a pair missing from this list compiles where
// it is used but fails to link. A new table needs its own line here.
template class EntityConversion<Athlete, Athletes>;
template class EntityConversion<ChangeLog, ChangeLogs>;
template class EntityConversion<Configuration, Configurations>;
template class EntityConversion<Displayboard, Displayboards>;
template class EntityConversion<DualTimerItem, DualTimerItems>;
template class EntityConversion<Event, Events>;
template class EntityConversion<Group, Groups>;
template class EntityConversion<GroupBib, GroupBibs>;
template class EntityConversion<HistoricalEvent, HistoricalEvents>;
template class EntityConversion<HistoricalPoint, HistoricalPoints>;
template class EntityConversion<Log, Logs>;
template class EntityConversion<NextTo, NextTos>;
template class EntityConversion<Point, Points>;
template class EntityConversion<Program, Programs>;
template class EntityConversion<Race, Races>;
template class EntityConversion<Ranking, Rankings>;
template class EntityConversion<RunDefinition, RunDefinitions>;
template class EntityConversion<Setting, Settings>;
template class EntityConversion<Software, Softwares>;
template class EntityConversion<StartingList, StartingLists>;
template class EntityConversion<StartingListRelay, StartingListRelays>;
template class EntityConversion<Synchronizatione, Synchronizationes>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
