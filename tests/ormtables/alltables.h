/*
 * Runs one generic callable over a fixed list of table classes, chosen at compile time. Each class
 * travels as an empty Tag, and the callable gets the class back from its argument's type. A class
 * takes part only if visitTables lists it.
 */
#pragma once
// Calls a function template once per table class, for tests that hold for
// every class: visit(f) calls f(Tag<Athletes>()), f(Tag<ChangeLogs>()), ...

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

namespace OrmTest {

// Carries a class as a type only: making a Tag<Races> constructs no Races.
template <class T>
struct Tag
{
    using Type = T;
};

// f gets a different argument type on each call, so it needs a templated or overloaded call
// operator, such as a generic lambda's. The same f is called throughout, so state it holds carries
// over from class to class.
template <class F>
void visitTables(F &&f)
{
    using namespace Wenlo::Vek3::Dal_QxORM;
    f(Tag<Athletes>());
    f(Tag<ChangeLogs>());
    f(Tag<Configurations>());
    f(Tag<Displayboards>());
    f(Tag<DualTimerItems>());
    f(Tag<Events>());
    f(Tag<GroupBibs>());
    f(Tag<Groups>());
    f(Tag<HistoricalEvents>());
    f(Tag<HistoricalPoints>());
    f(Tag<Logs>());
    f(Tag<NextTos>());
    f(Tag<Points>());
    f(Tag<Programs>());
    f(Tag<Races>());
    f(Tag<Rankings>());
    f(Tag<RunDefinitions>());
    f(Tag<Settings>());
    f(Tag<Softwares>());
    f(Tag<StartingListRelays>());
    f(Tag<StartingLists>());
    f(Tag<Synchronizationes>());
}

} // namespace OrmTest
