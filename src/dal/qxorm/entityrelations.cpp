// The relations of every entity / table class pair but the race's (see
// relationmap.h): the part of the conversions that is written per pair,
// compiled apart from the conversion itself (entityconversion.cpp).

#include "entityconversion.h"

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

// A pair without relations says so, so that a pair left out fails to link
// instead of silently losing its relations.

template <>
void describeRelations(RelationMap<Athlete, Athletes> &map)
{
    // Registration order is conversion order: the relay rows first, then the race, then the
    // starting lists. A relay row whose own parent is this same athlete meets it in
    // mid-conversion, so that inner athlete carries columns only.
    map.children(&Athlete::getStartingListRelays, &Athlete::setStartingListRelays,
                 &Athletes::m_list_of_StartingListRelays);
    // Columns are paired by name, but relations are paired by hand: the getter feeds the way to
    // the row, the setter takes the result of the way back, and the member pointer is the row's
    // side of both. All three must therefore name the same relation.
    map.parent(&Athlete::getidRace, &Athlete::setidRace, &Athletes::m_idRace);
    // A relay row that is reachable both through its starting list and through the athlete's own
    // relay list is converted once per path, which gives separate objects.
    map.children(&Athlete::getStartingLists, &Athlete::setStartingLists, &Athletes::m_list_of_StartingLists);
}

// With nothing registered, the conversions of this pair copy columns only, and toOrm,
// toOrmReference and toOrmInsertRow fill a row alike.
template <>
void describeRelations(RelationMap<ChangeLog, ChangeLogs> &)
{
}

template <>
void describeRelations(RelationMap<Configuration, Configurations> &map)
{
    // toOrmReference keeps the program and toOrmInsertRow cuts it down to its key; the races
    // registered next are left out by both.
    map.parent(&Configuration::getidProgram, &Configuration::setidProgram, &Configurations::m_idProgram);
    map.children(&Configuration::getRaces, &Configuration::setRaces, &Configurations::m_list_of_Races);
}

template <>
void describeRelations(RelationMap<Displayboard, Displayboards> &map)
{
    map.parent(&Displayboard::getidRace, &Displayboard::setidRace, &Displayboards::m_idRace);
}

template <>
void describeRelations(RelationMap<DualTimerItem, DualTimerItems> &map)
{
    map.parent(&DualTimerItem::getidRace, &DualTimerItem::setidRace, &DualTimerItems::m_idRace);
}

template <>
void describeRelations(RelationMap<Event, Events> &map)
{
    // EventsDal::add leaves its short path when this list is not empty, because toOrmInsertRow
    // would drop it. Each next-to row can lead back to the event through idEvent; the event is
    // then copied as columns without a second list, which ends the loop.
    map.children(&Event::getNextTos, &Event::setNextTos, &Events::m_list_of_NextTos);
    map.parent(&Event::getidRace, &Event::setidRace, &Events::m_idRace);
}

template <>
void describeRelations(RelationMap<Group, Groups> &map)
{
    map.children(&Group::getGroupBibs, &Group::setGroupBibs, &Groups::m_list_of_GroupBibs);
    map.parent(&Group::getidRace, &Group::setidRace, &Groups::m_idRace);
}

template <>
void describeRelations(RelationMap<GroupBib, GroupBibs> &map)
{
    // A bib converted by itself takes its group through the Group pair; inside the group's own
    // list the group comes back as columns only.
    map.parent(&GroupBib::getidGroup, &GroupBib::setidGroup, &GroupBibs::m_idGroup);
}

template <>
void describeRelations(RelationMap<HistoricalEvent, HistoricalEvents> &)
{
}

template <>
void describeRelations(RelationMap<HistoricalPoint, HistoricalPoints> &)
{
}

template <>
void describeRelations(RelationMap<Log, Logs> &)
{
}

template <>
void describeRelations(RelationMap<NextTo, NextTos> &map)
{
    // This race and the one held by the event below are converted separately, so they end up as
    // different objects even when both stand for the same race.
    map.parent(&NextTo::getidRace, &NextTo::setidRace, &NextTos::m_idRace);
    map.parent(&NextTo::getidEvent, &NextTo::setidEvent, &NextTos::m_idEvent);
}

template <>
void describeRelations(RelationMap<Point, Points> &map)
{
    // toOrmInsertRow reduces the race to its key, so its columns are not converted again for each
    // point.
    map.parent(&Point::getidRace, &Point::setidRace, &Points::m_idRace);
}

template <>
void describeRelations(RelationMap<Program, Programs> &map)
{
    // A program has no parent. Its configurations bring their races, so the conversion goes down
    // as far as the lists are filled.
    map.children(&Program::getConfigurations, &Program::setConfigurations, &Programs::m_list_of_Configurations);
}

template <>
void describeRelations(RelationMap<Ranking, Rankings> &)
{
}

template <>
void describeRelations(RelationMap<RunDefinition, RunDefinitions> &map)
{
    map.parent(&RunDefinition::getidRace, &RunDefinition::setidRace, &RunDefinitions::m_idRace);
}

template <>
void describeRelations(RelationMap<Setting, Settings> &map)
{
    map.parent(&Setting::getidRace, &Setting::setidRace, &Settings::m_idRace);
}

template <>
void describeRelations(RelationMap<Software, Softwares> &)
{
}

template <>
void describeRelations(RelationMap<StartingList, StartingLists> &map)
{
    map.children(&StartingList::getStartingListRelays, &StartingList::setStartingListRelays,
                 &StartingLists::m_list_of_StartingListRelays);
    map.parent(&StartingList::getidRace, &StartingList::setidRace, &StartingLists::m_idRace);
    // The athlete can lead on to starting lists of its own, this one among them. Met again there,
    // it is copied as columns, so the chain ends even when both sides are loaded.
    map.parent(&StartingList::getidAthlete, &StartingList::setidAthlete, &StartingLists::m_idAthlete);
}

template <>
void describeRelations(RelationMap<StartingListRelay, StartingListRelays> &map)
{
    // When a starting list converts its relay rows, this parent is the list still under way and
    // gives columns only, while the athlete below goes through the Athlete pair.
    map.parent(&StartingListRelay::getidStartingList, &StartingListRelay::setidStartingList,
               &StartingListRelays::m_idStartingList);
    map.parent(&StartingListRelay::getidAthlete, &StartingListRelay::setidAthlete, &StartingListRelays::m_idAthlete);
}

// With this one the file describes 21 pairs, and the race's makes up the 22 that are instantiated.
// A new pair needs its description, its declaration and its instantiation.
template <>
void describeRelations(RelationMap<Synchronizatione, Synchronizationes> &)
{
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
