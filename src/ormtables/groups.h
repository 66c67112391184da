/*
 * Declares the row class that links a race to its bib ranges, with values in public members and
 * accessors on top of them. Columns that may be missing are optionals with two getters, one giving
 * a default and one giving the optional. Each relation has accessors that use what is in memory
 * and others that take a database and may fetch. Because the members are public, code can also
 * change them without going through a setter.
 */
#pragma once
// ORM table class of table "Groups": a start group of one run of a race.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

// These are named only as pointers and references here, so declarations are enough.
class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// GroupBibs refers to Groups in turn, and declaring the classes instead of including their headers
// avoids an include cycle. A std::shared_ptr may name an incomplete type, but code that follows
// the pointer must include the full header.
class GroupBibs;
class Races;

class Groups
{
public:
    // Null until a key is set, so a new row can be told from one whose key is 0.
    QVariant m_idGroup;
    long long m_Run = 0;
    long long m_GroupIndex = 0;
    boost::optional<QString> m_GroupName;
    boost::optional<QDateTime> m_StartTime;
    boost::optional<bool> m_IsStartGroup;
    boost::optional<long long> m_TotalLaps;
    boost::optional<long long> m_Header;
    // Empty in a new row, which by itself does not show that the group has no ranges: the list may
    // not have been fetched.
    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> m_list_of_GroupBibs;
    // Shared ownership: the race stays alive at least as long as a row points to it.
    std::shared_ptr<Races> m_idRace;

    Groups();
    // Sets only the key; the other members keep their defaults, and nothing is loaded.
    explicit Groups(const QVariant &id);
    Groups(const Groups &other);
    Groups &operator=(const Groups &other);
    virtual ~Groups();

    QVariant getidGroup() const;
    void setidGroup(const QVariant &value);

    long long getRun() const;
    void setRun(const long long &value);

    long long getGroupIndex() const;
    void setGroupIndex(const long long &value);

    QString getGroupName() const;
    boost::optional<QString> getGroupName_() const;
    void setGroupName(const boost::optional<QString> &value);

    QDateTime getStartTime() const;
    boost::optional<QDateTime> getStartTime_() const;
    void setStartTime(const boost::optional<QDateTime> &value);

    bool getIsStartGroup() const;
    boost::optional<bool> getIsStartGroup_() const;
    void setIsStartGroup(const boost::optional<bool> &value);

    long long getTotalLaps() const;
    boost::optional<long long> getTotalLaps_() const;
    void setTotalLaps(const boost::optional<long long> &value);

    long long getHeader() const;
    boost::optional<long long> getHeader_() const;
    void setHeader(const boost::optional<long long> &value);

    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &list_of_GroupBibs();
    // Chosen for a const row, which can therefore read its list but not replace it or fetch it.
    const Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &list_of_GroupBibs() const;
    // error is a plain pointer passed on to Orm::lazyFetch, as is database; neither is touched by
    // Groups itself.
    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &list_of_GroupBibs(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> getlist_of_GroupBibs() const;
    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> getlist_of_GroupBibs(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_GroupBibs(const Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> &value);

    std::shared_ptr<Races> getidRace() const;
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString column_idGroup();
    static QString column_Run();
    static QString column_GroupIndex();
    static QString column_GroupName();
    static QString column_StartTime();
    static QString column_IsStartGroup();
    static QString column_TotalLaps();
    static QString column_Header();
    static QString relation_list_of_GroupBibs();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Groups> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Groups &object);
QDataStream &operator>>(QDataStream &stream, Groups &object);

} // namespace Dal_QxORM

// Compiled once, in groups.cpp.
extern template class Orm::Table<Dal_QxORM::Groups>;
// The extern declarations keep including files from instantiating these templates implicitly, so
// they must match the explicit instantiations that end the source file.
extern template class Orm::TableOperations<Dal_QxORM::Groups>;

} // namespace Vek3
} // namespace Wenlo
