/*
 * Declares an object that mirrors one table row, with public members that the registration reaches
 * by member pointer and accessors for everyone else. Optional columns keep "no value" apart from
 * zero or empty text; callers choose between a getter that fills in a default and one that shows
 * the gap. Relations are held as shared pointers, so several rows can refer to one race or athlete
 * object. Overloads with a loadFromDatabase argument may reach the database, those without it stay
 * in memory.
 */
#pragma once
// ORM table class of table "StartingLists": one entry of a race's starting order; its athlete may be absent.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

// Used here only by pointer or reference, so declarations are enough and includers are spared the
// Qt SQL headers.
class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// This header and startinglistrelays.h refer to each other's class, so including both ways would
// be circular. Declarations suffice for the shared pointers; code that looks inside a related
// object must include that class's header itself.
class Athletes;
class Races;
class StartingListRelays;

class StartingLists
{
public:
    // A QVariant, so a default-constructed entry has an invalid key, which differs from a key of
    // 0.
    QVariant m_idStartingList;
    // Empty until set or loaded. The members are public, so code that reads them directly gets the
    // optional and not the 0 that getBibNumber() puts in its place.
    boost::optional<long long> m_BibNumber;
    boost::optional<long long> m_Run;
    boost::optional<long long> m_Heat;
    boost::optional<long long> m_Lane;
    boost::optional<long long> m_RowIndex;
    boost::optional<QString> m_Notes;
    boost::optional<QDateTime> m_StartTime;
    boost::optional<QDateTime> m_Gap;
    boost::optional<long long> m_Aux;
    boost::optional<long long> m_Reference;
    // The other end of StartingListRelays::m_idStartingList. The two are separate members: adding
    // a relay here does not set its pointer back to this entry.
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> m_list_of_StartingListRelays;
    std::shared_ptr<Races> m_idRace;
    // Null when there is no athlete, but also when the relation has simply not been loaded, so
    // test it before use.
    std::shared_ptr<Athletes> m_idAthlete;

    StartingLists();
    // Explicit, so that a QVariant is not silently turned into an entry where a StartingLists is
    // expected.
    explicit StartingLists(const QVariant &id);
    // Declaring the copy operations and destructor keeps the compiler from generating moves, so
    // std::move on an entry still copies it, list included.
    StartingLists(const StartingLists &other);
    StartingLists &operator=(const StartingLists &other);
    virtual ~StartingLists();

    QVariant getidStartingList() const;
    void setidStartingList(const QVariant &value);

    long long getBibNumber() const;
    // The trailing underscore marks the form that keeps "unset" visible; the same holds for the
    // other optional columns.
    boost::optional<long long> getBibNumber_() const;
    void setBibNumber(const boost::optional<long long> &value);

    long long getRun() const;
    boost::optional<long long> getRun_() const;
    void setRun(const boost::optional<long long> &value);

    long long getHeat() const;
    boost::optional<long long> getHeat_() const;
    void setHeat(const boost::optional<long long> &value);

    long long getLane() const;
    boost::optional<long long> getLane_() const;
    void setLane(const boost::optional<long long> &value);

    long long getRowIndex() const;
    boost::optional<long long> getRowIndex_() const;
    void setRowIndex(const boost::optional<long long> &value);

    QString getNotes() const;
    boost::optional<QString> getNotes_() const;
    void setNotes(const boost::optional<QString> &value);

    QDateTime getStartTime() const;
    boost::optional<QDateTime> getStartTime_() const;
    void setStartTime(const boost::optional<QDateTime> &value);

    QDateTime getGap() const;
    boost::optional<QDateTime> getGap_() const;
    void setGap(const boost::optional<QDateTime> &value);

    long long getAux() const;
    boost::optional<long long> getAux_() const;
    void setAux(const boost::optional<long long> &value);

    long long getReference() const;
    boost::optional<long long> getReference_() const;
    void setReference(const boost::optional<long long> &value);

    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &list_of_StartingListRelays();
    // Chosen for a const entry, which allows reading the list but not replacing or extending it.
    const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &list_of_StartingListRelays() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &list_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> getlist_of_StartingListRelays() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> getlist_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_StartingListRelays(const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &value);

    std::shared_ptr<Races> getidRace() const;
    // Not const, unlike the overload without arguments, so a const entry can only return the race
    // it already holds.
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    std::shared_ptr<Athletes> getidAthlete() const;
    std::shared_ptr<Athletes> getidAthlete(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidAthlete(const std::shared_ptr<Athletes> &value);

    static QString table_name();
    static QString column_idStartingList();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_Heat();
    static QString column_Lane();
    static QString column_RowIndex();
    static QString column_Notes();
    static QString column_StartTime();
    static QString column_Gap();
    static QString column_Aux();
    static QString column_Reference();
    // Names the relation on this side; the relay's side has its own name,
    // relation_idStartingList().
    static QString relation_list_of_StartingListRelays();
    static QString relation_idRace();
    static QString relation_idAthlete();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<StartingLists> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const StartingLists &object);
QDataStream &operator>>(QDataStream &stream, StartingLists &object);

} // namespace Dal_QxORM

// Compiled once, in startinglists.cpp.
extern template class Orm::Table<Dal_QxORM::StartingLists>;
extern template class Orm::TableOperations<Dal_QxORM::StartingLists>;

} // namespace Vek3
} // namespace Wenlo
