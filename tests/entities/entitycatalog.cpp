/*
 * Builds a table of entity classes that lets tests handle each class by its name, without knowing
 * the C++ type at the point of use. A table entry pairs a class name and its column descriptions
 * with three functions made from templates: one creates an object, one wraps it in a QVariant as a
 * typed pointer, and one wraps several as a typed list. Objects travel between these functions as
 * shared QObject pointers, and the typed pointer is recovered by a cast at run time. The table is
 * built on first use and then only read, both by the lookup by name and by the function that turns
 * it into test data rows.
 */
#include "entitycatalog.h"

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

#include <QTest>

#include <type_traits>

using namespace Wenlo::Vek3::Entities;

namespace {

// Gives every entity class a factory with the same signature, so that its address can be kept in
// the table. The typed pointer converts to a QObject pointer on return but still shares ownership,
// so the object lives until the last copy of the pointer is gone.
template <class E>
QSharedPointer<QObject> create()
{
    return EntityPtr<E>::create();
}

// The variant must hold the typed pointer, because QVariant records the exact type it was given:
// one filled with a QObject pointer would carry a different type from one filled with a pointer to
// E.
template <class E>
QVariant pointerTo(const QSharedPointer<QObject> &entity)
{
    // objectCast checks the class at run time. An object of another class, or a null pointer,
    // gives a null typed pointer, and the variant is then still valid and still of the pointer
    // type, with null inside.
    return QVariant::fromValue(entity.objectCast<E>());
}

// List counterpart of pointerTo. The elements are cast one at a time because a vector of QObject
// pointers does not convert to a list of E pointers, even though each element can be cast.
template <class E>
QVariant listOf(const QVector<QSharedPointer<QObject>> &entities)
{
    // Starting from a typed list means that an empty input still yields a variant of the right
    // list type, not an invalid one.
    EntityList<E> list;
    // Order and length are kept. An object of the wrong class is not dropped but becomes a null
    // element: three inputs with a mismatch in the middle give a list of three whose second
    // element is null.
    for (const auto &entity : entities)
        list.append(entity.objectCast<E>());
    return QVariant::fromValue(list);
}

// Makes one table entry. E appears in neither parameter, so callers have to name it explicitly,
// and that explicit argument is also what separates this template from the lookup function of the
// same name. Nothing ties the name text to E, so the two have to be kept in step by hand.
template <class E>
EntityClass entityClass(const char *name, const QStringList &columns)
{
    // Both checks run at compile time for each class put in the table. They need the full
    // definition of E, so a new entry also needs its entity header included above.
    static_assert(std::is_base_of<BaseEntity, E>::value, "every entity carries the marker base");
    // The three functions below depend on this: create converts to a QObject pointer, and
    // objectCast works only on QObject classes.
    static_assert(std::is_base_of<QObject, E>::value, "every entity is a QObject");
    // Taking the addresses instantiates the three templates for E, so a class that cannot be
    // default-constructed or stored in a QVariant fails to build here.
    return {name, columns, &create<E>, &pointerTo<E>, &listOf<E>};
}

} // namespace

// Each column reads "name:type", and the first colon is the separator, since the type may contain
// colons itself: "Category:boost::optional<QString>" is the column Category of type
// boost::optional<QString>. EntityPtr marks a link to one entity and EntityList a link to many.
// These are plain strings, so the compiler does not notice when one no longer matches its class.
const QVector<EntityClass> &entityClasses()
{
    // A function-local static is built once, on the first call, so callers do not depend on the
    // initialisation order of other files. Being const, it never reallocates, and references to
    // its entries stay valid after the call.
    static const QVector<EntityClass> classes = {
        entityClass<Race>("Race", {
            "idRace:QVariant", "Category:boost::optional<QString>", "RaceName:QString",
            "Sex:boost::optional<QString>", "RaceDate:boost::optional<QDateTime>",
            "Place:boost::optional<QString>", "SessionId:boost::optional<QString>",
            "Operator:boost::optional<QString>", "idConfiguration:EntityPtr<Configuration>",
            "Athletes:EntityList<Athlete>", "Points:EntityList<Point>", "Groups:EntityList<Group>",
            "Settings:EntityList<Setting>", "NextTos:EntityList<NextTo>",
            "RunDefinitions:EntityList<RunDefinition>", "Displayboards:EntityList<Displayboard>",
            "DualTimerItems:EntityList<DualTimerItem>", "StartingLists:EntityList<StartingList>",
            "Events:EntityList<Event>"
        }),
        entityClass<Program>("Program", {
            "idProgram:QString", "RowIndex:boost::optional<qint64>", "ProgramName:QString",
            "Configurations:EntityList<Configuration>"
        }),
        entityClass<Configuration>("Configuration", {
            "idConfiguration:QString", "RowIndex:qlonglong", "ConfigurationName:QString",
            "VersionType:qlonglong", "idProgram:EntityPtr<Program>", "Races:EntityList<Race>"
        }),
        entityClass<Setting>("Setting", {
            "idSetting:QVariant", "ParameterName:QString", "DataValue:QString", "idRace:EntityPtr<Race>"
        }),
        entityClass<Software>("Software", {
            "idSoftware:QVariant", "SoftwareName:QString", "MajorVersion:qlonglong",
            "MinorVersion:qlonglong", "RevisionVersion:qlonglong", "BuildVersion:qlonglong"
        }),
        entityClass<Synchronizatione>("Synchronizatione", {
            "idSynchronization:qlonglong", "Origin:qlonglong", "Timestamp:qlonglong",
            "Offset:boost::optional<qint64>", "SourceOrigin:boost::optional<qint64>"
        }),
        entityClass<Athlete>("Athlete", {
            "idAthlete:QVariant", "BibNumber:boost::optional<qint64>", "Surname:boost::optional<QString>",
            "Name:boost::optional<QString>", "AuxiliaryName:boost::optional<QString>",
            "Nation:boost::optional<QString>", "Sex:boost::optional<QString>",
            "BirthDate:boost::optional<QString>", "Category:boost::optional<QString>",
            "GroupName:boost::optional<QString>", "Club:boost::optional<QString>",
            "Code:boost::optional<QString>", "Notes:boost::optional<QString>",
            "StartingListRelays:EntityList<StartingListRelay>", "idRace:EntityPtr<Race>",
            "StartingLists:EntityList<StartingList>"
        }),
        entityClass<StartingList>("StartingList", {
            "idStartingList:QVariant", "BibNumber:boost::optional<qint64>", "Run:boost::optional<qint64>",
            "Heat:boost::optional<qint64>", "Lane:boost::optional<qint64>",
            "RowIndex:boost::optional<qint64>", "Notes:boost::optional<QString>",
            "StartTime:boost::optional<QDateTime>", "Gap:boost::optional<QDateTime>",
            "Aux:boost::optional<qint64>", "Reference:boost::optional<qint64>",
            "StartingListRelays:EntityList<StartingListRelay>", "idRace:EntityPtr<Race>",
            "idAthlete:EntityPtr<Athlete>"
        }),
        entityClass<StartingListRelay>("StartingListRelay", {
            "idStartingListRelay:QVariant", "idStartingList:EntityPtr<StartingList>",
            "idAthlete:EntityPtr<Athlete>"
        }),
        entityClass<Group>("Group", {
            "idGroup:QVariant", "Run:qlonglong", "GroupIndex:qlonglong",
            "GroupName:boost::optional<QString>", "StartTime:boost::optional<QDateTime>",
            "IsStartGroup:boost::optional<bool>", "TotalLaps:boost::optional<qint64>",
            "Header:boost::optional<qint64>", "GroupBibs:EntityList<GroupBib>", "idRace:EntityPtr<Race>"
        }),
        entityClass<GroupBib>("GroupBib", {
            "idGroupBib:QVariant", "BibFrom:qlonglong", "BibTo:qlonglong", "idGroup:EntityPtr<Group>"
        }),
        entityClass<RunDefinition>("RunDefinition", {
            "idRunDefinition:QVariant", "Run:qlonglong", "Heat:boost::optional<qint64>",
            "RaceLength:boost::optional<qint64>", "EventName:boost::optional<QString>",
            "Sex:boost::optional<QString>", "Style:boost::optional<QString>",
            "Category:boost::optional<QString>", "IsRelay:boost::optional<bool>",
            "Lane1:boost::optional<qint64>", "Lane2:boost::optional<qint64>",
            "Lane3:boost::optional<qint64>", "Lane4:boost::optional<qint64>",
            "Lane5:boost::optional<qint64>", "Lane6:boost::optional<qint64>",
            "Lane7:boost::optional<qint64>", "Lane8:boost::optional<qint64>",
            "Lane9:boost::optional<qint64>", "Lane10:boost::optional<qint64>",
            "StartTime:boost::optional<QString>", "Note:boost::optional<QString>",
            "Extra:boost::optional<QString>", "idRace:EntityPtr<Race>"
        }),
        entityClass<Event>("Event", {
            "idEvent:QVariant", "LastModifiedDate:qlonglong", "RowIndex:qlonglong", "BibNumber:qlonglong",
            "Run:qlonglong", "Ticks:boost::optional<qint64>", "TicksAux:boost::optional<qint64>",
            "PhysicalChannel:qlonglong", "LogicalChannel:qlonglong", "Penalty:boost::optional<double>",
            "RadioSpeed:boost::optional<qint64>", "Aux:boost::optional<qint64>", "Flag:qlonglong",
            "TimeCorrection:boost::optional<qint64>", "Extra:boost::optional<QString>",
            "Aux2:boost::optional<qint64>", "DeviceId:boost::optional<qint64>", "X:boost::optional<double>",
            "Y:boost::optional<double>", "Z:boost::optional<double>", "idSync:boost::optional<qint64>",
            "SyncOrigin:boost::optional<qint64>", "DeviceType:boost::optional<QString>",
            "DeviceSerialNumber:boost::optional<QString>", "DeviceVersionNumber:boost::optional<QString>",
            "NextTos:EntityList<NextTo>", "idRace:EntityPtr<Race>"
        }),
        entityClass<HistoricalEvent>("HistoricalEvent", {
            "id:qlonglong", "Timestamp:QDateTime", "idEvent:QVariant", "idRace:QVariant",
            "LastModifiedDate:qlonglong", "RowIndex:qlonglong", "BibNumber:qlonglong", "Run:qlonglong",
            "Ticks:boost::optional<qint64>", "TicksAux:boost::optional<qint64>", "PhysicalChannel:qlonglong",
            "LogicalChannel:qlonglong", "Penalty:boost::optional<double>",
            "RadioSpeed:boost::optional<qint64>", "Aux:boost::optional<qint64>", "Flag:qlonglong",
            "TimeCorrection:boost::optional<qint64>", "Extra:boost::optional<QString>",
            "Aux2:boost::optional<qint64>", "DeviceId:boost::optional<qint64>", "X:boost::optional<double>",
            "Y:boost::optional<double>", "Z:boost::optional<double>", "idSync:boost::optional<qint64>",
            "SyncOrigin:boost::optional<qint64>", "DeviceType:boost::optional<QString>",
            "DeviceSerialNumber:boost::optional<QString>", "DeviceVersionNumber:boost::optional<QString>"
        }),
        entityClass<NextTo>("NextTo", {
            "idNextTo:QVariant", "RowIndex:qlonglong", "BibNumber:qlonglong", "Run:qlonglong",
            "LogicalChannel:qlonglong", "Flag:boost::optional<qint64>", "Ticks:boost::optional<qint64>",
            "idRace:EntityPtr<Race>", "idEvent:EntityPtr<Event>"
        }),
        entityClass<DualTimerItem>("DualTimerItem", {
            "idDualTimerItem:QVariant", "QueueIndex:qlonglong", "RowIndex:qlonglong", "ItemIndex:qlonglong",
            "StartTimerValue:qlonglong", "TimerValue:qlonglong", "IsArrived:bool", "idRace:EntityPtr<Race>"
        }),
        entityClass<Displayboard>("Displayboard", {
            "idDisplayboard:QVariant", "RowIndex:qlonglong", "DisplayboardIndex:qlonglong",
            "IPAddress:boost::optional<QString>", "Data:boost::optional<qint64>", "idRace:EntityPtr<Race>"
        }),
        entityClass<Ranking>("Ranking", {
            "idRanking:QVariant", "idRankingSet:QVariant", "BibNumber:qlonglong", "Run:qlonglong",
            "LogicalChannel:qlonglong", "Heat:boost::optional<qint64>", "Sex:boost::optional<QString>",
            "Category:boost::optional<QString>", "Challenge:boost::optional<qint64>",
            "RankingGroup:boost::optional<qint64>", "Lap:qlonglong", "Penalty:double", "NetTime:qlonglong",
            "EventTime:qlonglong", "EventIndex:boost::optional<qint64>", "RankingFlag:qlonglong",
            "Flag:qlonglong", "RankingPenalty:double", "RankingNetTime:qlonglong"
        }),
        entityClass<Point>("Point", {
            "idPoint:QVariant", "RowIndex:qlonglong", "BibNumber:boost::optional<qint64>",
            "Run:boost::optional<qint64>", "LogicCh:boost::optional<qint64>",
            "Judge:boost::optional<qint64>", "Flag:boost::optional<qint64>", "Value:boost::optional<double>",
            "Extra:boost::optional<QString>", "idRace:EntityPtr<Race>"
        }),
        entityClass<HistoricalPoint>("HistoricalPoint", {
            "id:qlonglong", "Timestamp:QDateTime", "idPoint:QVariant", "idRace:QVariant",
            "RowIndex:qlonglong", "BibNumber:boost::optional<qint64>", "Run:boost::optional<qint64>",
            "LogicCh:boost::optional<qint64>", "Judge:boost::optional<qint64>",
            "Flag:boost::optional<qint64>", "Value:boost::optional<double>",
            "Extra:boost::optional<QString>"
        }),
        entityClass<ChangeLog>("ChangeLog", {
            "id:qlonglong", "Timestamp:QDateTime", "idEntity:QVariant", "TableName:QString",
            "ColumnName:QString", "OldValue:boost::optional<QString>", "NewValue:boost::optional<QString>"
        }),
        entityClass<Log>("Log", {
            "idLog:QVariant", "Severity:boost::optional<qint64>", "Username:QString", "Operation:QString",
            "LogDate:QDateTime", "EntityType:boost::optional<QString>", "Message:boost::optional<QString>"
        }),
    };
    return classes;
}

// Linear search by the exact, case-sensitive name: "Event" does not find HistoricalEvent, and
// "event" finds nothing. The result refers to the entry inside the static table, so callers may
// keep it.
const EntityClass &entityClass(const QString &name)
{
    for (const auto &entity : entityClasses()) {
        if (name == QLatin1String(entity.name))
            return entity;
    }
    // An unknown name ends the whole test program instead of failing one test. qFatal does not
    // return, which is why no value is returned after it.
    qFatal("no entity class %s in the catalogue", qPrintable(name));
}

// Meant to be called from a test's _data function, where Qt Test accepts columns and rows. The
// test then runs once per entity class and can pass the fetched className to the lookup above.
void addEntityClassRows()
{
    // The column has to exist before the first row is added. Rows fill this column alone, so a
    // caller that adds another one gets no values for it from here.
    QTest::addColumn<QString>("className");
    // The class name serves as row tag and as value, so a failure report names the class, and a
    // single class can be selected by its tag on the command line.
    for (const EntityClass &entity : entityClasses())
        QTest::newRow(entity.name) << QString::fromLatin1(entity.name);
}
