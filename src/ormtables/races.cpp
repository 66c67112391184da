/*
 * Implements the Races row, which sits at the centre of the relations: it points to one
 * configuration and holds ten collections of rows that refer back to a race. The collections share
 * one accessor pattern, in which the by-value fetch calls the by-reference fetch and that one
 * calls Orm::lazyFetch with the member and its relation name. registerTable describes the same
 * members under the same names, so a name function, its member and its registration have to change
 * together. Factory entry and streaming work through the Orm helpers.
 */
#include "races.h"

#include "athletes.h"
#include "configurations.h"
#include "displayboards.h"
#include "dualtimeritems.h"
#include "events.h"
#include "groups.h"
#include "nexttos.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "points.h"
#include "rundefinitions.h"
#include "settings.h"
#include "startinglists.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Evaluated once, while static objects are initialized. The unnamed namespace gives the constant
// internal linkage, so the same name in the other table sources does not clash.
const bool enteredInFactory = Orm::Factory::instance().add<Races>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Races"));
} // namespace

// Leaves the key an invalid QVariant, the optional columns unset and the configuration pointer
// null.
Races::Races() = default;

// Sets the key and nothing else; no row is read here, so the other members keep their default
// state.
Races::Races(const QVariant &id)
    : m_idRace(id)
{
}

// Memberwise: the copy points to the same Configurations object, and a change made through one
// race's pointer is visible through the other's.
Races::Races(const Races &other) = default;
Races &Races::operator=(const Races &other) = default;
// Releases this race's share in its configuration and in the rows of its collections; a row that
// is also held elsewhere lives on.
Races::~Races() = default;

// Returns an invalid QVariant while no key has been assigned, which isValid can test.
QVariant Races::getidRace() const
{
    return m_idRace;
}

void Races::setidRace(const QVariant &value)
{
    m_idRace = value;
}

// Falls back to a null QString when the category is unset. Code that must tell a missing category
// from an empty one needs getCategory_.
QString Races::getCategory() const
{
    return m_Category.value_or(QString());
}

boost::optional<QString> Races::getCategory_() const
{
    return m_Category;
}

// Takes the optional, so a caller can clear the category with boost::none as well as set it from a
// QString.
void Races::setCategory(const boost::optional<QString> &value)
{
    m_Category = value;
}

// The name is a plain QString without an unset state, so it has no underscore getter.
QString Races::getRaceName() const
{
    return m_RaceName;
}

void Races::setRaceName(const QString &value)
{
    m_RaceName = value;
}

QString Races::getSex() const
{
    return m_Sex.value_or(QString());
}

boost::optional<QString> Races::getSex_() const
{
    return m_Sex;
}

// Passing an empty QString stores a set but empty value; only boost::none makes the column unset.
void Races::setSex(const boost::optional<QString> &value)
{
    m_Sex = value;
}

// An unset date comes back as a default QDateTime, for which isValid is false. Check that before
// formatting or comparing, or use getRaceDate_.
QDateTime Races::getRaceDate() const
{
    return m_RaceDate.value_or(QDateTime());
}

boost::optional<QDateTime> Races::getRaceDate_() const
{
    return m_RaceDate;
}

// An invalid QDateTime converts to a set optional, so setRaceDate(getRaceDate()) on a race without
// a date leaves the optional set and holding an invalid date. Pass getRaceDate_() to keep it
// unset.
void Races::setRaceDate(const boost::optional<QDateTime> &value)
{
    m_RaceDate = value;
}

QString Races::getPlace() const
{
    return m_Place.value_or(QString());
}

// Use this getter to carry a place from one race to another, since it preserves the unset state.
boost::optional<QString> Races::getPlace_() const
{
    return m_Place;
}

void Races::setPlace(const boost::optional<QString> &value)
{
    m_Place = value;
}

// Unset and empty both satisfy isEmpty on the result, which is enough for a test whether there is
// a session id to show.
QString Races::getSessionId() const
{
    return m_SessionId.value_or(QString());
}

boost::optional<QString> Races::getSessionId_() const
{
    return m_SessionId;
}

void Races::setSessionId(const boost::optional<QString> &value)
{
    m_SessionId = value;
}

QString Races::getOperator() const
{
    return m_Operator.value_or(QString());
}

boost::optional<QString> Races::getOperator_() const
{
    return m_Operator;
}

// Overwrites whatever was there, including with an unset optional.
void Races::setOperator(const boost::optional<QString> &value)
{
    m_Operator = value;
}

// Returns the pointer as it stands, without a fetch, so it may be null; test it before
// dereferencing.
std::shared_ptr<Configurations> Races::getidConfiguration() const
{
    return m_idConfiguration;
}

// The flag, the relations to append, the database and the error pointer all go to lazyFetch
// unchanged, so their meaning is decided there and not in this class.
std::shared_ptr<Configurations> Races::getidConfiguration(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_idConfiguration, relation_idConfiguration(), loadFromDatabase, appendRelations, database, error);
}

// Replaces the pointer only. The Configurations object is not told of the race, and passing null
// drops the link.
void Races::setidConfiguration(const std::shared_ptr<Configurations> &value)
{
    m_idConfiguration = value;
}

// The reference is to the member itself, so athletes added or removed through it change this race.
// It stays valid as long as the race does, and a later setlist_of_Athletes shows through it.
Orm::Collection<QVariant, std::shared_ptr<Athletes>> &Races::list_of_Athletes()
{
    return m_list_of_Athletes;
}

// Const covers the collection, not the rows: the element type is a pointer to a non-const
// Athletes, so an athlete can still be changed through it.
const Orm::Collection<QVariant, std::shared_ptr<Athletes>> &Races::list_of_Athletes() const
{
    return m_list_of_Athletes;
}

// Needs a non-const race, since lazyFetch is given the object and a pointer to its member.
Orm::Collection<QVariant, std::shared_ptr<Athletes>> &Races::list_of_Athletes(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_Athletes, relation_list_of_Athletes(), loadFromDatabase, appendRelations, database, error);
}

// Returned by value, so the caller may keep the result after the race is gone. Prefer
// list_of_Athletes where reading in place is enough.
Orm::Collection<QVariant, std::shared_ptr<Athletes>> Races::getlist_of_Athletes() const
{
    return m_list_of_Athletes;
}

// Resolves to the four-argument reference overload, then returns its result by value; the fetch
// logic therefore exists in one place.
Orm::Collection<QVariant, std::shared_ptr<Athletes>> Races::getlist_of_Athletes(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Athletes(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_Athletes(const Orm::Collection<QVariant, std::shared_ptr<Athletes>> &value)
{
    // Guards against a caller passing back the reference from list_of_Athletes: both addresses are
    // equal and nothing is assigned. A result of getlist_of_Athletes is a separate object, so it
    // is assigned even if its contents are the same.
    if (&value != &m_list_of_Athletes)
        m_list_of_Athletes = value;
}

// Holds Points rows, each of which has its own m_idRace pointer. Adding a row here does not set
// that pointer; call Points::setidRace for it.
Orm::Collection<QVariant, std::shared_ptr<Points>> &Races::list_of_Points()
{
    return m_list_of_Points;
}

const Orm::Collection<QVariant, std::shared_ptr<Points>> &Races::list_of_Points() const
{
    return m_list_of_Points;
}

// Fetches under the name list_of_Points, the string under which registerTable enters the member;
// the two must agree.
Orm::Collection<QVariant, std::shared_ptr<Points>> &Races::list_of_Points(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_Points, relation_list_of_Points(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<Points>> Races::getlist_of_Points() const
{
    return m_list_of_Points;
}

Orm::Collection<QVariant, std::shared_ptr<Points>> Races::getlist_of_Points(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Points(loadFromDatabase, appendRelations, database, error);
}

// Replaces the collection without touching the m_idRace pointer of the old or the new rows.
void Races::setlist_of_Points(const Orm::Collection<QVariant, std::shared_ptr<Points>> &value)
{
    if (&value != &m_list_of_Points)
        m_list_of_Points = value;
}

// Groups are keyed by QVariant, as in the other collections of a race, whereas Programs keys its
// configurations by QString.
Orm::Collection<QVariant, std::shared_ptr<Groups>> &Races::list_of_Groups()
{
    return m_list_of_Groups;
}

const Orm::Collection<QVariant, std::shared_ptr<Groups>> &Races::list_of_Groups() const
{
    return m_list_of_Groups;
}

Orm::Collection<QVariant, std::shared_ptr<Groups>> &Races::list_of_Groups(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_Groups, relation_list_of_Groups(), loadFromDatabase, appendRelations, database, error);
}

// Reports what is in memory at the time of the call; it passes nothing to lazyFetch, so an empty
// result does not show that the table has no groups for this race.
Orm::Collection<QVariant, std::shared_ptr<Groups>> Races::getlist_of_Groups() const
{
    return m_list_of_Groups;
}

Orm::Collection<QVariant, std::shared_ptr<Groups>> Races::getlist_of_Groups(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Groups(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_Groups(const Orm::Collection<QVariant, std::shared_ptr<Groups>> &value)
{
    if (&value != &m_list_of_Groups)
        m_list_of_Groups = value;
}

// Use the non-const form only where the settings are to be changed; through a const Races the
// compiler picks the read-only overload.
Orm::Collection<QVariant, std::shared_ptr<Settings>> &Races::list_of_Settings()
{
    return m_list_of_Settings;
}

const Orm::Collection<QVariant, std::shared_ptr<Settings>> &Races::list_of_Settings() const
{
    return m_list_of_Settings;
}

Orm::Collection<QVariant, std::shared_ptr<Settings>> &Races::list_of_Settings(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_Settings, relation_list_of_Settings(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<Settings>> Races::getlist_of_Settings() const
{
    return m_list_of_Settings;
}

// The by-value result is detached from the member, but its elements are shared pointers, so
// editing a Settings object through it also changes the object this race points to.
Orm::Collection<QVariant, std::shared_ptr<Settings>> Races::getlist_of_Settings(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Settings(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_Settings(const Orm::Collection<QVariant, std::shared_ptr<Settings>> &value)
{
    if (&value != &m_list_of_Settings)
        m_list_of_Settings = value;
}

// The other side of NextTos::m_idRace. The two are separate members, and setting one does not
// update the other.
Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Races::list_of_NextTos()
{
    return m_list_of_NextTos;
}

const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Races::list_of_NextTos() const
{
    return m_list_of_NextTos;
}

// A caller can follow this with list_of_NextTos() to reach the same member again without going
// through lazyFetch.
Orm::Collection<QVariant, std::shared_ptr<NextTos>> &Races::list_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_NextTos, relation_list_of_NextTos(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> Races::getlist_of_NextTos() const
{
    return m_list_of_NextTos;
}

Orm::Collection<QVariant, std::shared_ptr<NextTos>> Races::getlist_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_NextTos(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_NextTos(const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &value)
{
    // Compares addresses, not contents, so the test costs the same however long the list is.
    if (&value != &m_list_of_NextTos)
        m_list_of_NextTos = value;
}

Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &Races::list_of_RunDefinitions()
{
    return m_list_of_RunDefinitions;
}

const Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &Races::list_of_RunDefinitions() const
{
    return m_list_of_RunDefinitions;
}

// The returned reference comes straight from lazyFetch; binding it to a plain auto variable would
// make a separate collection, so use auto & to work on the member.
Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &Races::list_of_RunDefinitions(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_RunDefinitions, relation_list_of_RunDefinitions(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> Races::getlist_of_RunDefinitions() const
{
    return m_list_of_RunDefinitions;
}

Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> Races::getlist_of_RunDefinitions(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_RunDefinitions(loadFromDatabase, appendRelations, database, error);
}

// Takes a const reference, so the caller's collection is left as it was and the rows become shared
// between both.
void Races::setlist_of_RunDefinitions(const Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &value)
{
    if (&value != &m_list_of_RunDefinitions)
        m_list_of_RunDefinitions = value;
}

// Returns the collection even when nothing has been put in it; an absence of displayboards is an
// empty collection, not a null.
Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &Races::list_of_Displayboards()
{
    return m_list_of_Displayboards;
}

const Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &Races::list_of_Displayboards() const
{
    return m_list_of_Displayboards;
}

Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &Races::list_of_Displayboards(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_Displayboards, relation_list_of_Displayboards(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<Displayboards>> Races::getlist_of_Displayboards() const
{
    return m_list_of_Displayboards;
}

// The error pointer is passed along two calls before lazyFetch gets it, and this method does not
// look at it; a caller who needs the outcome has to inspect it.
Orm::Collection<QVariant, std::shared_ptr<Displayboards>> Races::getlist_of_Displayboards(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Displayboards(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_Displayboards(const Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &value)
{
    if (&value != &m_list_of_Displayboards)
        m_list_of_Displayboards = value;
}

// The element type is only forward-usable through the pointer in callers that do not include
// dualtimeritems.h.
Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &Races::list_of_DualTimerItems()
{
    return m_list_of_DualTimerItems;
}

const Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &Races::list_of_DualTimerItems() const
{
    return m_list_of_DualTimerItems;
}

Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &Races::list_of_DualTimerItems(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_DualTimerItems, relation_list_of_DualTimerItems(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> Races::getlist_of_DualTimerItems() const
{
    return m_list_of_DualTimerItems;
}

// Cannot be called on a const race, unlike the overload without arguments.
Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> Races::getlist_of_DualTimerItems(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_DualTimerItems(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_DualTimerItems(const Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &value)
{
    if (&value != &m_list_of_DualTimerItems)
        m_list_of_DualTimerItems = value;
}

Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &Races::list_of_StartingLists()
{
    return m_list_of_StartingLists;
}

const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &Races::list_of_StartingLists() const
{
    return m_list_of_StartingLists;
}

// Passes appendRelations on untouched, so related rows are requested by the caller and not by a
// default set here.
Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &Races::list_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_StartingLists, relation_list_of_StartingLists(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<StartingLists>> Races::getlist_of_StartingLists() const
{
    return m_list_of_StartingLists;
}

Orm::Collection<QVariant, std::shared_ptr<StartingLists>> Races::getlist_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_StartingLists(loadFromDatabase, appendRelations, database, error);
}

// Rows that were held only by the old collection are released when it is replaced; a caller who
// still needs them must keep its own shared_ptr.
void Races::setlist_of_StartingLists(const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &value)
{
    if (&value != &m_list_of_StartingLists)
        m_list_of_StartingLists = value;
}

// Events can also be reached from NextTos::m_idEvent. Removing one from this collection does not
// clear such a pointer, which keeps the event alive.
Orm::Collection<QVariant, std::shared_ptr<Events>> &Races::list_of_Events()
{
    return m_list_of_Events;
}

const Orm::Collection<QVariant, std::shared_ptr<Events>> &Races::list_of_Events() const
{
    return m_list_of_Events;
}

Orm::Collection<QVariant, std::shared_ptr<Events>> &Races::list_of_Events(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Races::m_list_of_Events, relation_list_of_Events(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<Events>> Races::getlist_of_Events() const
{
    return m_list_of_Events;
}

// Returns by value the collection that the reference overload yields, so later changes to the
// member's list of entries are not made through this result.
Orm::Collection<QVariant, std::shared_ptr<Events>> Races::getlist_of_Events(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_Events(loadFromDatabase, appendRelations, database, error);
}

void Races::setlist_of_Events(const Orm::Collection<QVariant, std::shared_ptr<Events>> &value)
{
    if (&value != &m_list_of_Events)
        m_list_of_Events = value;
}

// QStringLiteral builds the string data at compile time, so calling the name functions repeatedly
// is cheap.
QString Races::table_name()
{
    return QStringLiteral("Races");
}

// Same text as the idRace relation in NextTos and Points, but here it names the key column of the
// race itself.
QString Races::column_idRace()
{
    return QStringLiteral("idRace");
}

QString Races::column_Category()
{
    return QStringLiteral("Category");
}

QString Races::column_RaceName()
{
    return QStringLiteral("RaceName");
}

QString Races::column_Sex()
{
    return QStringLiteral("Sex");
}

QString Races::column_RaceDate()
{
    return QStringLiteral("RaceDate");
}

QString Races::column_Place()
{
    return QStringLiteral("Place");
}

QString Races::column_SessionId()
{
    return QStringLiteral("SessionId");
}

QString Races::column_Operator()
{
    return QStringLiteral("Operator");
}

// A relation name, not a data column: it is registered with relationManyToOne and must not also be
// added through data.
QString Races::relation_idConfiguration()
{
    return QStringLiteral("idConfiguration");
}

// The list_of_ names belong to collections held on this side, while the matching reference is
// named by the other class, for example idRace in Points.
QString Races::relation_list_of_Athletes()
{
    return QStringLiteral("list_of_Athletes");
}

QString Races::relation_list_of_Points()
{
    return QStringLiteral("list_of_Points");
}

QString Races::relation_list_of_Groups()
{
    return QStringLiteral("list_of_Groups");
}

QString Races::relation_list_of_Settings()
{
    return QStringLiteral("list_of_Settings");
}

QString Races::relation_list_of_NextTos()
{
    return QStringLiteral("list_of_NextTos");
}

QString Races::relation_list_of_RunDefinitions()
{
    return QStringLiteral("list_of_RunDefinitions");
}

QString Races::relation_list_of_Displayboards()
{
    return QStringLiteral("list_of_Displayboards");
}

QString Races::relation_list_of_DualTimerItems()
{
    return QStringLiteral("list_of_DualTimerItems");
}

QString Races::relation_list_of_StartingLists()
{
    return QStringLiteral("list_of_StartingLists");
}

QString Races::relation_list_of_Events()
{
    return QStringLiteral("list_of_Events");
}

// Fills the description from top to bottom: table name, key, data columns, the single reference,
// then the collections. A new member needs its name function and a line here in the matching
// group, or the description will not contain it.
void Races::registerTable(Orm::Table<Races> &table)
{
    table.setName(table_name());
    // The key is entered with id instead of data, which sets it apart from the ordinary columns.
    table.id(column_idRace(), &Races::m_idRace);
    // The member pointer refers to the optional itself, not to a getter, so the unset state is not
    // flattened to an empty string at this point.
    table.data(column_Category(), &Races::m_Category);
    table.data(column_RaceName(), &Races::m_RaceName);
    table.data(column_Sex(), &Races::m_Sex);
    table.data(column_RaceDate(), &Races::m_RaceDate);
    table.data(column_Place(), &Races::m_Place);
    table.data(column_SessionId(), &Races::m_SessionId);
    table.data(column_Operator(), &Races::m_Operator);
    // The race holds one pointer here, so several races can refer to the same configuration.
    table.relationManyToOne(relation_idConfiguration(), &Races::m_idConfiguration);
    // For a collection the third argument is the name of the relation in the element class that
    // leads back to the race.
    table.relationOneToMany(relation_list_of_Athletes(), &Races::m_list_of_Athletes, Athletes::relation_idRace());
    table.relationOneToMany(relation_list_of_Points(), &Races::m_list_of_Points, Points::relation_idRace());
    table.relationOneToMany(relation_list_of_Groups(), &Races::m_list_of_Groups, Groups::relation_idRace());
    table.relationOneToMany(relation_list_of_Settings(), &Races::m_list_of_Settings, Settings::relation_idRace());
    // Worked through: the first name is list_of_NextTos, the member is the collection, and
    // NextTos::relation_idRace() yields idRace, which NextTos registers for its own m_idRace. The
    // name comes from a static function, so NextTos need not be registered beforehand.
    table.relationOneToMany(relation_list_of_NextTos(), &Races::m_list_of_NextTos, NextTos::relation_idRace());
    table.relationOneToMany(relation_list_of_RunDefinitions(), &Races::m_list_of_RunDefinitions, RunDefinitions::relation_idRace());
    table.relationOneToMany(relation_list_of_Displayboards(), &Races::m_list_of_Displayboards, Displayboards::relation_idRace());
    table.relationOneToMany(relation_list_of_DualTimerItems(), &Races::m_list_of_DualTimerItems, DualTimerItems::relation_idRace());
    table.relationOneToMany(relation_list_of_StartingLists(), &Races::m_list_of_StartingLists, StartingLists::relation_idRace());
    table.relationOneToMany(relation_list_of_Events(), &Races::m_list_of_Events, Events::relation_idRace());
}

// Lives in the same namespace as Races, so argument-dependent lookup finds it from elsewhere;
// returning the stream allows chained writes.
QDataStream &operator<<(QDataStream &stream, const Races &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

// Loads into an existing object supplied by the caller. The stream is returned without a check
// here, so its status has to be tested by the caller.
QDataStream &operator>>(QDataStream &stream, Races &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Instantiates the members of the template for Races in this source file, where the headers of the
// related tables are included.
template class Orm::Table<Dal_QxORM::Races>;
template class Orm::TableOperations<Dal_QxORM::Races>;

} // namespace Vek3
} // namespace Wenlo
