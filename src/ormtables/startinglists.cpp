/*
 * Holds one row of the table as an object whose data columns are all optional, with a list of
 * relay rows and pointers to a race and an athlete. Each optional column is read in two ways: the
 * plain getter replaces an unset value by a default, and the getter ending in an underscore
 * returns the optional itself. Relations also come in two forms, one returning what is in memory
 * and one going through Orm::lazyFetch with the relation's registered name. registerTable ties
 * members, column names and relations together, and a static initialiser enters the class in the
 * factory.
 */
#include "startinglists.h"

#include "athletes.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"
#include "startinglistrelays.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// Kept in an unnamed namespace, so the equally named constants of the other table files do not
// clash with it. The initialiser is there for the call to add.
const bool enteredInFactory = Orm::Factory::instance().add<StartingLists>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::StartingLists"));
} // namespace

StartingLists::StartingLists() = default;

// Sets the key alone: the optional columns start empty, the race and athlete pointers null.
// Nothing is read from the database here.
StartingLists::StartingLists(const QVariant &id)
    : m_idStartingList(id)
{
}

// The race and athlete are shared with the source, not duplicated, so a change made to the athlete
// through the copy shows in the original too.
StartingLists::StartingLists(const StartingLists &other) = default;
StartingLists &StartingLists::operator=(const StartingLists &other) = default;
StartingLists::~StartingLists() = default;

QVariant StartingLists::getidStartingList() const
{
    return m_idStartingList;
}

void StartingLists::setidStartingList(const QVariant &value)
{
    m_idStartingList = value;
}

// An unset number reads as 0, so this result cannot tell a missing value from a stored 0. With
// m_BibNumber empty, getBibNumber() gives 0 and getBibNumber_() an empty optional; after
// setBibNumber(0LL) they give 0 and an optional holding 0. The other long long columns of this
// class follow the same pattern.
long long StartingLists::getBibNumber() const
{
    return m_BibNumber.value_or(0LL);
}

boost::optional<long long> StartingLists::getBibNumber_() const
{
    return m_BibNumber;
}

// Passing boost::none clears the column, while a plain number converts to a filled optional. The
// value is stored as given, with no range check, so a negative number is kept.
void StartingLists::setBibNumber(const boost::optional<long long> &value)
{
    m_BibNumber = value;
}

long long StartingLists::getRun() const
{
    return m_Run.value_or(0LL);
}

boost::optional<long long> StartingLists::getRun_() const
{
    return m_Run;
}

void StartingLists::setRun(const boost::optional<long long> &value)
{
    m_Run = value;
}

long long StartingLists::getHeat() const
{
    return m_Heat.value_or(0LL);
}

boost::optional<long long> StartingLists::getHeat_() const
{
    return m_Heat;
}

void StartingLists::setHeat(const boost::optional<long long> &value)
{
    m_Heat = value;
}

long long StartingLists::getLane() const
{
    return m_Lane.value_or(0LL);
}

boost::optional<long long> StartingLists::getLane_() const
{
    return m_Lane;
}

void StartingLists::setLane(const boost::optional<long long> &value)
{
    m_Lane = value;
}

long long StartingLists::getRowIndex() const
{
    return m_RowIndex.value_or(0LL);
}

boost::optional<long long> StartingLists::getRowIndex_() const
{
    return m_RowIndex;
}

void StartingLists::setRowIndex(const boost::optional<long long> &value)
{
    m_RowIndex = value;
}

// Unset notes come back as a null QString, for which isEmpty() is true just as for a stored empty
// text. Use getNotes_() where the difference matters.
QString StartingLists::getNotes() const
{
    return m_Notes.value_or(QString());
}

boost::optional<QString> StartingLists::getNotes_() const
{
    return m_Notes;
}

void StartingLists::setNotes(const boost::optional<QString> &value)
{
    m_Notes = value;
}

// An unset time comes back as a default QDateTime, which is invalid; test isValid() before
// calculating with it or formatting it.
QDateTime StartingLists::getStartTime() const
{
    return m_StartTime.value_or(QDateTime());
}

boost::optional<QDateTime> StartingLists::getStartTime_() const
{
    return m_StartTime;
}

void StartingLists::setStartTime(const boost::optional<QDateTime> &value)
{
    m_StartTime = value;
}

// The gap is held as a QDateTime, not as a number, so an unset gap is an invalid date-time and not
// a gap of zero.
QDateTime StartingLists::getGap() const
{
    return m_Gap.value_or(QDateTime());
}

boost::optional<QDateTime> StartingLists::getGap_() const
{
    return m_Gap;
}

void StartingLists::setGap(const boost::optional<QDateTime> &value)
{
    m_Gap = value;
}

long long StartingLists::getAux() const
{
    return m_Aux.value_or(0LL);
}

boost::optional<long long> StartingLists::getAux_() const
{
    return m_Aux;
}

void StartingLists::setAux(const boost::optional<long long> &value)
{
    m_Aux = value;
}

long long StartingLists::getReference() const
{
    return m_Reference.value_or(0LL);
}

boost::optional<long long> StartingLists::getReference_() const
{
    return m_Reference;
}

void StartingLists::setReference(const boost::optional<long long> &value)
{
    m_Reference = value;
}

// Hands out the member itself: changes made through the reference change this object, and the
// reference must not outlive it.
Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &StartingLists::list_of_StartingListRelays()
{
    return m_list_of_StartingListRelays;
}

const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &StartingLists::list_of_StartingListRelays() const
{
    return m_list_of_StartingListRelays;
}

// Cannot be const, since the fetch is given this object and its list member to work on. The
// database and error pointers are passed on as they come, so the meaning of a null one is settled
// in Orm::lazyFetch.
Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &StartingLists::list_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &StartingLists::m_list_of_StartingListRelays, relation_list_of_StartingListRelays(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> StartingLists::getlist_of_StartingListRelays() const
{
    return m_list_of_StartingListRelays;
}

// Goes through the loading overload of list_of_StartingListRelays, so a fetch works on this
// object's own list; only the result is returned by value.
Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> StartingLists::getlist_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return list_of_StartingListRelays(loadFromDatabase, appendRelations, database, error);
}

void StartingLists::setlist_of_StartingListRelays(const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &value)
{
    // The non-const list_of_StartingListRelays() returns a reference to this very member, so a
    // caller can pass the list back to its own object. The address test then skips the
    // self-assignment.
    if (&value != &m_list_of_StartingListRelays)
        m_list_of_StartingListRelays = value;
}

std::shared_ptr<Races> StartingLists::getidRace() const
{
    return m_idRace;
}

std::shared_ptr<Races> StartingLists::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &StartingLists::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

// Replaces the pointer only, and null clears it; the Races object itself is not changed.
void StartingLists::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

std::shared_ptr<Athletes> StartingLists::getidAthlete() const
{
    return m_idAthlete;
}

std::shared_ptr<Athletes> StartingLists::getidAthlete(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &StartingLists::m_idAthlete, relation_idAthlete(), loadFromDatabase, appendRelations, database, error);
}

void StartingLists::setidAthlete(const std::shared_ptr<Athletes> &value)
{
    m_idAthlete = value;
}

QString StartingLists::table_name()
{
    return QStringLiteral("StartingLists");
}

QString StartingLists::column_idStartingList()
{
    return QStringLiteral("idStartingList");
}

QString StartingLists::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString StartingLists::column_Run()
{
    return QStringLiteral("Run");
}

QString StartingLists::column_Heat()
{
    return QStringLiteral("Heat");
}

QString StartingLists::column_Lane()
{
    return QStringLiteral("Lane");
}

QString StartingLists::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString StartingLists::column_Notes()
{
    return QStringLiteral("Notes");
}

QString StartingLists::column_StartTime()
{
    return QStringLiteral("StartTime");
}

QString StartingLists::column_Gap()
{
    return QStringLiteral("Gap");
}

QString StartingLists::column_Aux()
{
    return QStringLiteral("Aux");
}

QString StartingLists::column_Reference()
{
    return QStringLiteral("Reference");
}

QString StartingLists::relation_list_of_StartingListRelays()
{
    return QStringLiteral("list_of_StartingListRelays");
}

QString StartingLists::relation_idRace()
{
    return QStringLiteral("idRace");
}

QString StartingLists::relation_idAthlete()
{
    return QStringLiteral("idAthlete");
}

// Each call pairs a name with a pointer to a member, so the member's declared type goes along with
// its column. A new column needs a member, a name function and a line here, in the position that
// matches the header.
void StartingLists::registerTable(Orm::Table<StartingLists> &table)
{
    table.setName(table_name());
    table.id(column_idStartingList(), &StartingLists::m_idStartingList);
    table.data(column_BibNumber(), &StartingLists::m_BibNumber);
    table.data(column_Run(), &StartingLists::m_Run);
    table.data(column_Heat(), &StartingLists::m_Heat);
    table.data(column_Lane(), &StartingLists::m_Lane);
    table.data(column_RowIndex(), &StartingLists::m_RowIndex);
    table.data(column_Notes(), &StartingLists::m_Notes);
    table.data(column_StartTime(), &StartingLists::m_StartTime);
    table.data(column_Gap(), &StartingLists::m_Gap);
    table.data(column_Aux(), &StartingLists::m_Aux);
    table.data(column_Reference(), &StartingLists::m_Reference);
    // The third argument names the relation by which a relay row points back to its entry, taken
    // from StartingListRelays so that both sides use one definition. Its text equals that of
    // column_idStartingList() in this class, but the two are separate functions: renaming one
    // leaves the other as it was.
    table.relationOneToMany(relation_list_of_StartingListRelays(), &StartingLists::m_list_of_StartingListRelays, StartingListRelays::relation_idStartingList());
    table.relationManyToOne(relation_idRace(), &StartingLists::m_idRace);
    table.relationManyToOne(relation_idAthlete(), &StartingLists::m_idAthlete);
}

// The format is left to Orm::saveObject, with Orm::loadObject as its counterpart for reading.
// Returning the stream lets calls be chained.
QDataStream &operator<<(QDataStream &stream, const StartingLists &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, StartingLists &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Placed after Dal_QxORM is closed, because an explicit instantiation has to stand in a namespace
// that encloses the template, and Orm does not lie inside Dal_QxORM.
template class Orm::Table<Dal_QxORM::StartingLists>;
template class Orm::TableOperations<Dal_QxORM::StartingLists>;

} // namespace Vek3
} // namespace Wenlo
