/*
 * Registers the shared-pointer and list types of the entities, plus the optional column types,
 * with Qt's meta-type system, so that property access and queued or blocking calls can find them
 * by name at run time. A static object calls registerEntityMetaTypes() while the library loads;
 * that function passes each entity class and its two alias spellings to registerAliases(). A new
 * entity needs its header here and a line in that function, since a queued call with an argument
 * type that Qt cannot look up is dropped with a warning.
 */
#include "entities/entitymetatypes.h"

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
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QMetaType>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

namespace {

// The pointer and list types are known to QMetaType by their own template names;
// the alias names become typedefs of those.
template <class E>
void registerAliases(const char *pointerName, const char *listName)
{
    // Qt looks these names up as text, and EntityPtr is only an alias of QSharedPointer, so the
    // spelling used in signal and property declarations has to be registered separately.
    qRegisterMetaType<EntityPtr<E>>(pointerName);
    qRegisterMetaType<EntityList<E>>(listName);
}

} // namespace

void registerEntityMetaTypes()
{
    // Nothing checks the strings against the template argument, so all three spellings of a class
    // have to agree.
    registerAliases<Athlete>("EntityPtr<Athlete>", "EntityList<Athlete>");
    registerAliases<ChangeLog>("EntityPtr<ChangeLog>", "EntityList<ChangeLog>");
    registerAliases<Configuration>("EntityPtr<Configuration>", "EntityList<Configuration>");
    registerAliases<Displayboard>("EntityPtr<Displayboard>", "EntityList<Displayboard>");
    registerAliases<DualTimerItem>("EntityPtr<DualTimerItem>", "EntityList<DualTimerItem>");
    registerAliases<Event>("EntityPtr<Event>", "EntityList<Event>");
    registerAliases<Group>("EntityPtr<Group>", "EntityList<Group>");
    registerAliases<GroupBib>("EntityPtr<GroupBib>", "EntityList<GroupBib>");
    registerAliases<HistoricalEvent>("EntityPtr<HistoricalEvent>", "EntityList<HistoricalEvent>");
    registerAliases<HistoricalPoint>("EntityPtr<HistoricalPoint>", "EntityList<HistoricalPoint>");
    registerAliases<Log>("EntityPtr<Log>", "EntityList<Log>");
    registerAliases<NextTo>("EntityPtr<NextTo>", "EntityList<NextTo>");
    registerAliases<Point>("EntityPtr<Point>", "EntityList<Point>");
    registerAliases<Program>("EntityPtr<Program>", "EntityList<Program>");
    registerAliases<Race>("EntityPtr<Race>", "EntityList<Race>");
    registerAliases<Ranking>("EntityPtr<Ranking>", "EntityList<Ranking>");
    registerAliases<RunDefinition>("EntityPtr<RunDefinition>", "EntityList<RunDefinition>");
    registerAliases<Setting>("EntityPtr<Setting>", "EntityList<Setting>");
    registerAliases<Software>("EntityPtr<Software>", "EntityList<Software>");
    registerAliases<StartingList>("EntityPtr<StartingList>", "EntityList<StartingList>");
    registerAliases<StartingListRelay>("EntityPtr<StartingListRelay>", "EntityList<StartingListRelay>");
    registerAliases<Synchronizatione>("EntityPtr<Synchronizatione>", "EntityList<Synchronizatione>");

    // No alias is passed for these; the qint64 entry also covers qlonglong, which is the same
    // type.
    qRegisterMetaType<boost::optional<QString>>();
    qRegisterMetaType<boost::optional<qint64>>();
    qRegisterMetaType<boost::optional<double>>();
    qRegisterMetaType<boost::optional<QDateTime>>();
    qRegisterMetaType<boost::optional<bool>>();
}

namespace {

// Done when the library loads, so no caller has to remember it before a queued call.
const struct LoadTimeRegistration {
    // Order among static initialisers of different source files is not fixed, so another one that
    // depends on these names has to call registerEntityMetaTypes() itself.
    LoadTimeRegistration() { registerEntityMetaTypes(); }
} loadTimeRegistration;

} // namespace

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
