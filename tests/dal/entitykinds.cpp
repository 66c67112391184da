/*
 * Maps an entity's class name to a set of conversions between its typed pointers and lists and
 * plain QObject pointers, so a caller that knows a type only as text can still make and read
 * QVariants of it. kind() builds the set for one class from lambdas in which the class is fixed at
 * compile time. entityKind() strips a pointer or list wrapper from the name and looks the rest up
 * in a hash filled on its first call.
 */
#include "entitykinds.h"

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

#include <QHash>
#include <QRegularExpression>

using namespace Wenlo::Vek3::Entities;

namespace DalTest {

namespace {

// EntityKind holds plain function pointers, so the lambdas must capture nothing; E reaches them as
// a template argument.
template <class E>
EntityKind kind()
{
    EntityKind k;
    k.create = [] { return ObjectPtr(EntityPtr<E>::create()); };
    // The variant holds the typed pointer, not an ObjectPtr, and an object of another class
    // becomes a null pointer of type E.
    k.pointer = [](const ObjectPtr &entity) { return QVariant::fromValue(entity.objectCast<E>()); };
    k.list = [](const ObjectList &entities) {
        EntityList<E> list;
        for (const ObjectPtr &entity : entities)
            list.append(entity.objectCast<E>());
        return QVariant::fromValue(list);
    };
    // A variant of an unrelated type gives a null pointer here, and an empty list in readList.
    k.readPointer = [](const QVariant &value) { return ObjectPtr(value.value<EntityPtr<E>>()); };
    k.readList = [](const QVariant &value) {
        ObjectList list;
        for (const EntityPtr<E> &entity : value.value<EntityList<E>>())
            list.append(entity);
        return list;
    };
    return k;
}

} // namespace

// The returned reference stays valid until the program's statics are destroyed, as the hash is
// const.
const EntityKind &entityKind(const QString &typeName)
{
    static const QHash<QString, EntityKind> kinds = {
        {"Athlete", kind<Athlete>()},
        {"ChangeLog", kind<ChangeLog>()},
        {"Configuration", kind<Configuration>()},
        {"Displayboard", kind<Displayboard>()},
        {"DualTimerItem", kind<DualTimerItem>()},
        {"Event", kind<Event>()},
        {"Group", kind<Group>()},
        {"GroupBib", kind<GroupBib>()},
        {"HistoricalEvent", kind<HistoricalEvent>()},
        {"HistoricalPoint", kind<HistoricalPoint>()},
        {"Log", kind<Log>()},
        {"NextTo", kind<NextTo>()},
        {"Point", kind<Point>()},
        {"Program", kind<Program>()},
        {"Race", kind<Race>()},
        {"Ranking", kind<Ranking>()},
        {"RunDefinition", kind<RunDefinition>()},
        {"Setting", kind<Setting>()},
        {"Software", kind<Software>()},
        {"StartingList", kind<StartingList>()},
        {"StartingListRelay", kind<StartingListRelay>()},
        {"Synchronizatione", kind<Synchronizatione>()},
    };
    // "EntityList<Race>" gives "Race", while a bare "Race" does not match and is looked up as it
    // stands.
    static const QRegularExpression wrapped(QStringLiteral("^Entity(?:Ptr|List)<(\\w+)>$"));
    const QRegularExpressionMatch match = wrapped.match(typeName);
    const QString name = match.hasMatch() ? match.captured(1) : typeName;
    const auto found = kinds.constFind(name);
    // qFatal ends the process, so the end iterator is not dereferenced below.
    if (found == kinds.constEnd())
        qFatal("no entity kind %s", qPrintable(typeName));
    return *found;
}

} // namespace DalTest
