/*
 * Implements the row class that sits between a race and its bib ranges: it points up to one Races
 * object and holds a collection of GroupBibs. Optional columns are read either with a default in
 * place of a missing value or as the optional itself. Both relations can be read as held in memory
 * or through Orm::lazyFetch, which is given the row, the member and the relation name.
 * registerTable binds those same names and members, so the two uses have to agree.
 */
#include "groups.h"

#include "groupbibs.h"
#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// The order of static initialisation across source files is not fixed, so another file's static
// initialiser cannot count on this entry being there yet.
const bool enteredInFactory = Orm::Factory::instance().add<Groups>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Groups"));
} // namespace

Groups::Groups() = default;

Groups::Groups(const QVariant &id)
    : m_idGroup(id)
{
}

// Copies member by member; the copy and its source share one Races object, so a change made
// through either pointer is seen by both.
Groups::Groups(const Groups &other) = default;
Groups &Groups::operator=(const Groups &other) = default;
Groups::~Groups() = default;

QVariant Groups::getidGroup() const
{
    return m_idGroup;
}

void Groups::setidGroup(const QVariant &value)
{
    m_idGroup = value;
}

long long Groups::getRun() const
{
    return m_Run;
}

void Groups::setRun(const long long &value)
{
    m_Run = value;
}

long long Groups::getGroupIndex() const
{
    return m_GroupIndex;
}

void Groups::setGroupIndex(const long long &value)
{
    m_GroupIndex = value;
}

QString Groups::getGroupName() const
{
    // A missing name and a stored empty name both come back as an empty string; getGroupName_
    // tells them apart.
    return m_GroupName.value_or(QString());
}

boost::optional<QString> Groups::getGroupName_() const
{
    return m_GroupName;
}

void Groups::setGroupName(const boost::optional<QString> &value)
{
    m_GroupName = value;
}

QDateTime Groups::getStartTime() const
{
    // A missing time becomes a default QDateTime, for which isValid() is false, so check that
    // before calculating with the result.
    return m_StartTime.value_or(QDateTime());
}

boost::optional<QDateTime> Groups::getStartTime_() const
{
    return m_StartTime;
}

void Groups::setStartTime(const boost::optional<QDateTime> &value)
{
    m_StartTime = value;
}

bool Groups::getIsStartGroup() const
{
    // Three states fold into two here: boost::none and a stored false both give false.
    return m_IsStartGroup.value_or(false);
}

boost::optional<bool> Groups::getIsStartGroup_() const
{
    return m_IsStartGroup;
}

void Groups::setIsStartGroup(const boost::optional<bool> &value)
{
    m_IsStartGroup = value;
}

long long Groups::getTotalLaps() const
{
    // With no value stored this gives 0, the same as after setTotalLaps(0). getTotalLaps_ returns
    // boost::none in the first case and an optional holding 0 in the second.
    return m_TotalLaps.value_or(0LL);
}

boost::optional<long long> Groups::getTotalLaps_() const
{
    return m_TotalLaps;
}

void Groups::setTotalLaps(const boost::optional<long long> &value)
{
    m_TotalLaps = value;
}

long long Groups::getHeader() const
{
    return m_Header.value_or(0LL);
}

boost::optional<long long> Groups::getHeader_() const
{
    return m_Header;
}

void Groups::setHeader(const boost::optional<long long> &value)
{
    // Assigning boost::none clears the value, after which getHeader returns 0.
    m_Header = value;
}

// Returns the member itself, so the caller can change the list in place. The reference is valid
// only as long as this row exists.
Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &Groups::list_of_GroupBibs()
{
    return m_list_of_GroupBibs;
}

const Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &Groups::list_of_GroupBibs() const
{
    return m_list_of_GroupBibs;
}

Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &Groups::list_of_GroupBibs(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    // Needs a non-const row, since lazyFetch receives this object and a pointer to the member. The
    // result refers to the row's own list, not to a separate one.
    return Orm::lazyFetch(*this, &Groups::m_list_of_GroupBibs, relation_list_of_GroupBibs(), loadFromDatabase, appendRelations, database, error);
}

Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> Groups::getlist_of_GroupBibs() const
{
    return m_list_of_GroupBibs;
}

Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> Groups::getlist_of_GroupBibs(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    // Goes through the fetching overload above and then returns its result by value.
    return list_of_GroupBibs(loadFromDatabase, appendRelations, database, error);
}

void Groups::setlist_of_GroupBibs(const Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &value)
{
    // The non-const list_of_GroupBibs() hands out the member, so a caller may pass it straight
    // back; the list is then left alone instead of being assigned to itself.
    if (&value != &m_list_of_GroupBibs)
        m_list_of_GroupBibs = value;
}

std::shared_ptr<Races> Groups::getidRace() const
{
    // Returns the pointer as it stands, without a database call; it is null if no race was set or
    // fetched.
    return m_idRace;
}

std::shared_ptr<Races> Groups::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Groups::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Groups::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Groups::table_name()
{
    return QStringLiteral("Groups");
}

QString Groups::column_idGroup()
{
    return QStringLiteral("idGroup");
}

QString Groups::column_Run()
{
    return QStringLiteral("Run");
}

QString Groups::column_GroupIndex()
{
    return QStringLiteral("GroupIndex");
}

QString Groups::column_GroupName()
{
    return QStringLiteral("GroupName");
}

QString Groups::column_StartTime()
{
    return QStringLiteral("StartTime");
}

QString Groups::column_IsStartGroup()
{
    return QStringLiteral("IsStartGroup");
}

QString Groups::column_TotalLaps()
{
    return QStringLiteral("TotalLaps");
}

QString Groups::column_Header()
{
    return QStringLiteral("Header");
}

QString Groups::relation_list_of_GroupBibs()
{
    return QStringLiteral("list_of_GroupBibs");
}

QString Groups::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Groups::registerTable(Orm::Table<Groups> &table)
{
    table.setName(table_name());
    table.id(column_idGroup(), &Groups::m_idGroup);
    table.data(column_Run(), &Groups::m_Run);
    table.data(column_GroupIndex(), &Groups::m_GroupIndex);
    table.data(column_GroupName(), &Groups::m_GroupName);
    table.data(column_StartTime(), &Groups::m_StartTime);
    table.data(column_IsStartGroup(), &Groups::m_IsStartGroup);
    table.data(column_TotalLaps(), &Groups::m_TotalLaps);
    table.data(column_Header(), &Groups::m_Header);
    // The third argument names the relation in GroupBibs that leads back to this class. Taking it
    // from GroupBibs::relation_idGroup keeps both sides on one spelling.
    table.relationOneToMany(relation_list_of_GroupBibs(), &Groups::m_list_of_GroupBibs, GroupBibs::relation_idGroup());
    table.relationManyToOne(relation_idRace(), &Groups::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Groups &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Groups &object)
{
    // The stream is returned for chaining, so the return value is no success flag; QDataStream
    // reports its state through status().
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

// Stands after the end of Dal_QxORM because an explicit instantiation must be placed in a
// namespace that encloses its template. The header declares both instantiations extern, so without
// these two lines code that relies on them would not link.
template class Orm::Table<Dal_QxORM::Groups>;
template class Orm::TableOperations<Dal_QxORM::Groups>;

} // namespace Vek3
} // namespace Wenlo
