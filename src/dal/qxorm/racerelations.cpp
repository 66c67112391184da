// The relations of the race (see relationmap.h): its configuration and the
// ten lists of the file's rows, as many relations as all other pairs have
// together, so they compile on their own.

#include "entityconversion.h"

#include "relationmap.h"

#include "entities/athlete.h"
#include "entities/configuration.h"
#include "entities/displayboard.h"
#include "entities/dualtimeritem.h"
#include "entities/event.h"
#include "entities/group.h"
#include "entities/nextto.h"
#include "entities/point.h"
#include "entities/race.h"
#include "entities/rundefinition.h"
#include "entities/setting.h"
#include "entities/startinglist.h"
#include "ormtables/athletes.h"
#include "ormtables/configurations.h"
#include "ormtables/displayboards.h"
#include "ormtables/dualtimeritems.h"
#include "ormtables/events.h"
#include "ormtables/groups.h"
#include "ormtables/nexttos.h"
#include "ormtables/points.h"
#include "ormtables/races.h"
#include "ormtables/rundefinitions.h"
#include "ormtables/settings.h"
#include "ormtables/startinglists.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace Entities;

// Specialised for the pair of Race and Races: each call ties a getter and setter of the entity to
// the member of the row class that holds the same relation. These are member pointers, so a
// renamed accessor or member fails to compile here instead of going unnoticed.
template <>
void describeRelations(RelationMap<Race, Races> &map)
{
    // The one relation registered as a parent: a race refers to a single configuration, while the
    // calls below register lists.
    map.parent(&Race::getidConfiguration, &Race::setidConfiguration, &Races::m_idConfiguration);
    // All three pointers of a call must name the same list, as getAthletes, setAthletes and
    // m_list_of_Athletes do. A further list of the race needs its own call here, with the headers
    // of its entity and its row class included above.
    map.children(&Race::getAthletes, &Race::setAthletes, &Races::m_list_of_Athletes);
    map.children(&Race::getPoints, &Race::setPoints, &Races::m_list_of_Points);
    map.children(&Race::getGroups, &Race::setGroups, &Races::m_list_of_Groups);
    map.children(&Race::getSettings, &Race::setSettings, &Races::m_list_of_Settings);
    map.children(&Race::getNextTos, &Race::setNextTos, &Races::m_list_of_NextTos);
    map.children(&Race::getRunDefinitions, &Race::setRunDefinitions, &Races::m_list_of_RunDefinitions);
    map.children(&Race::getDisplayboards, &Race::setDisplayboards, &Races::m_list_of_Displayboards);
    map.children(&Race::getDualTimerItems, &Race::setDualTimerItems, &Races::m_list_of_DualTimerItems);
    map.children(&Race::getStartingLists, &Race::setStartingLists, &Races::m_list_of_StartingLists);
    map.children(&Race::getEvents, &Race::setEvents, &Races::m_list_of_Events);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
