/*
 * Declares the in-memory form of one race row: a QVariant key, plain and optional columns, a
 * shared pointer to one Configurations object and ten keyed collections of related rows. Columns
 * and relations are reached through typed accessors, and the relations also have overloads that
 * take a database handle and an error slot for reading them from storage. The static name
 * functions supply the strings that identify the table, its columns and its relations, and
 * registerTable ties the class to the ORM. Stream operators carry a whole object to and from a
 * QDataStream, while the heavy ORM templates for this class are instantiated in a single source
 * file.
 */
#pragma once
// ORM table class of table "Races": the race kept in the file, root of its rows.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

// The Qt database and stream types appear below only as pointers and references, so incomplete
// declarations are enough here. Code that opens a database, inspects an error or streams a race
// has to include the matching Qt header itself.
class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// The related row classes are only named here. std::shared_ptr accepts an incomplete type as long
// as nothing dereferences or creates the object, so a source file that follows a relation must
// include the header of that class too.
class Athletes;
class Configurations;
class Displayboards;
class DualTimerItems;
class Events;
class Groups;
class NextTos;
class Points;
class RunDefinitions;
class Settings;
class StartingLists;

// Column and relation fields are public, so code can read or write them without passing through
// the accessors; logic added to a setter would not see such writes.
class Races
{
public:
    // A QVariant can be invalid, which lets a race exist in memory without a key value, something
    // a plain integer could not express.
    QVariant m_idRace;
    // boost::none is a state of its own, distinct from an empty string: an optional holding ""
    // counts as set, while boost::none means there is no value.
    boost::optional<QString> m_Category;
    // Unlike the neighbouring text columns this one is not optional, so it has no boost::none
    // state and needs no second getter.
    QString m_RaceName;
    boost::optional<QString> m_Sex;
    // Two different kinds of "no date" are possible here: boost::none, and an optional that holds
    // an invalid QDateTime. Testing the optional alone does not prove the date is usable.
    boost::optional<QDateTime> m_RaceDate;
    boost::optional<QString> m_Place;
    boost::optional<QString> m_SessionId;
    boost::optional<QString> m_Operator;
    // This relation points at a single object instead of a collection. The pointer is shared and
    // may be null, so test it before dereferencing; copying the pointer adds an owner and does not
    // clone the configuration.
    std::shared_ptr<Configurations> m_idConfiguration;
    // The first of the ten collections, which share one shape: a QVariant key paired with a shared
    // pointer to the row. Because the elements are shared pointers, a change made through one of
    // them is visible to other holders of the same row.
    Orm::Collection<QVariant, std::shared_ptr<Athletes>> m_list_of_Athletes;
    Orm::Collection<QVariant, std::shared_ptr<Points>> m_list_of_Points;
    Orm::Collection<QVariant, std::shared_ptr<Groups>> m_list_of_Groups;
    Orm::Collection<QVariant, std::shared_ptr<Settings>> m_list_of_Settings;
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> m_list_of_NextTos;
    Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> m_list_of_RunDefinitions;
    Orm::Collection<QVariant, std::shared_ptr<Displayboards>> m_list_of_Displayboards;
    Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> m_list_of_DualTimerItems;
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> m_list_of_StartingLists;
    Orm::Collection<QVariant, std::shared_ptr<Events>> m_list_of_Events;

    // Copying is declared explicitly and no move operations are, so the language generates none:
    // std::move on a race still ends in a copy. Bear this in mind when returning or storing races
    // with large collections.
    Races();
    // explicit stops a bare QVariant from silently turning into a race, for example when a key is
    // passed to a function that expects a const Races reference.
    explicit Races(const QVariant &id);
    Races(const Races &other);
    Races &operator=(const Races &other);
    // Virtual, so an object of a derived class can be deleted through a Races pointer. It also
    // gives objects of this class a dynamic type that typeid and dynamic_cast can examine.
    virtual ~Races();

    QVariant getidRace() const;
    void setidRace(const QVariant &value);

    // Optional columns have two getters. This one returns a bare QString, which cannot carry the
    // boost::none state; the variant with the trailing underscore returns the optional and is the
    // one to use when unset and empty must be told apart.
    QString getCategory() const;
    boost::optional<QString> getCategory_() const;
    // A QString converts implicitly to an engaged optional, so passing QString() hands over a set
    // but empty value. To hand over "no value" the caller has to pass boost::none.
    void setCategory(const boost::optional<QString> &value);

    QString getRaceName() const;
    void setRaceName(const QString &value);

    QString getSex() const;
    boost::optional<QString> getSex_() const;
    void setSex(const boost::optional<QString> &value);

    QDateTime getRaceDate() const;
    // Use this form to tell a missing date from a stored one, since the plain getter returns a
    // QDateTime without the optional around it.
    boost::optional<QDateTime> getRaceDate_() const;
    void setRaceDate(const boost::optional<QDateTime> &value);

    QString getPlace() const;
    boost::optional<QString> getPlace_() const;
    void setPlace(const boost::optional<QString> &value);

    QString getSessionId() const;
    boost::optional<QString> getSessionId_() const;
    void setSessionId(const boost::optional<QString> &value);

    QString getOperator() const;
    boost::optional<QString> getOperator_() const;
    void setOperator(const boost::optional<QString> &value);

    // The const overload takes no database, so it can be called on a const race.
    std::shared_ptr<Configurations> getidConfiguration() const;
    // Has no default arguments, so the four must be given together, and it is not const, so it
    // needs a modifiable race. The two pointers are the caller's handle and error slot;
    // appendRelations is a text argument for naming further relations.
    std::shared_ptr<Configurations> getidConfiguration(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidConfiguration(const std::shared_ptr<Configurations> &value);

    // Returns a reference, so edits made through it reach the collection it refers to without a
    // setter call. The reference must not outlive the object that owns that collection.
    Orm::Collection<QVariant, std::shared_ptr<Athletes>> &list_of_Athletes();
    // Chosen for a const race; the collection cannot be changed through it, yet the Athletes
    // behind its shared pointers are still modifiable, because constness does not pass through
    // std::shared_ptr.
    const Orm::Collection<QVariant, std::shared_ptr<Athletes>> &list_of_Athletes() const;
    // Like the reference overload above but with the loading arguments, and callable only on a
    // modifiable race. The same six-function pattern repeats for the nine collections that follow.
    Orm::Collection<QVariant, std::shared_ptr<Athletes>> &list_of_Athletes(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    // Returns the collection by value, unlike list_of_Athletes(). Adding or removing entries in
    // the returned object is a change to that object, so use the reference form to edit in place.
    Orm::Collection<QVariant, std::shared_ptr<Athletes>> getlist_of_Athletes() const;
    Orm::Collection<QVariant, std::shared_ptr<Athletes>> getlist_of_Athletes(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    // Takes the whole collection at once; for adding a single row the modifiable reference from
    // list_of_Athletes() avoids building a second collection.
    void setlist_of_Athletes(const Orm::Collection<QVariant, std::shared_ptr<Athletes>> &value);

    Orm::Collection<QVariant, std::shared_ptr<Points>> &list_of_Points();
    const Orm::Collection<QVariant, std::shared_ptr<Points>> &list_of_Points() const;
    Orm::Collection<QVariant, std::shared_ptr<Points>> &list_of_Points(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<Points>> getlist_of_Points() const;
    Orm::Collection<QVariant, std::shared_ptr<Points>> getlist_of_Points(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_Points(const Orm::Collection<QVariant, std::shared_ptr<Points>> &value);

    Orm::Collection<QVariant, std::shared_ptr<Groups>> &list_of_Groups();
    const Orm::Collection<QVariant, std::shared_ptr<Groups>> &list_of_Groups() const;
    Orm::Collection<QVariant, std::shared_ptr<Groups>> &list_of_Groups(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<Groups>> getlist_of_Groups() const;
    Orm::Collection<QVariant, std::shared_ptr<Groups>> getlist_of_Groups(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_Groups(const Orm::Collection<QVariant, std::shared_ptr<Groups>> &value);

    Orm::Collection<QVariant, std::shared_ptr<Settings>> &list_of_Settings();
    const Orm::Collection<QVariant, std::shared_ptr<Settings>> &list_of_Settings() const;
    Orm::Collection<QVariant, std::shared_ptr<Settings>> &list_of_Settings(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<Settings>> getlist_of_Settings() const;
    Orm::Collection<QVariant, std::shared_ptr<Settings>> getlist_of_Settings(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_Settings(const Orm::Collection<QVariant, std::shared_ptr<Settings>> &value);

    Orm::Collection<QVariant, std::shared_ptr<NextTos>> &list_of_NextTos();
    const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &list_of_NextTos() const;
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> &list_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> getlist_of_NextTos() const;
    Orm::Collection<QVariant, std::shared_ptr<NextTos>> getlist_of_NextTos(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_NextTos(const Orm::Collection<QVariant, std::shared_ptr<NextTos>> &value);

    Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &list_of_RunDefinitions();
    const Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &list_of_RunDefinitions() const;
    Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &list_of_RunDefinitions(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> getlist_of_RunDefinitions() const;
    Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> getlist_of_RunDefinitions(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_RunDefinitions(const Orm::Collection<QVariant, std::shared_ptr<RunDefinitions>> &value);

    Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &list_of_Displayboards();
    const Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &list_of_Displayboards() const;
    Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &list_of_Displayboards(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<Displayboards>> getlist_of_Displayboards() const;
    Orm::Collection<QVariant, std::shared_ptr<Displayboards>> getlist_of_Displayboards(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_Displayboards(const Orm::Collection<QVariant, std::shared_ptr<Displayboards>> &value);

    Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &list_of_DualTimerItems();
    const Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &list_of_DualTimerItems() const;
    Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &list_of_DualTimerItems(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> getlist_of_DualTimerItems() const;
    Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> getlist_of_DualTimerItems(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_DualTimerItems(const Orm::Collection<QVariant, std::shared_ptr<DualTimerItems>> &value);

    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &list_of_StartingLists();
    const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &list_of_StartingLists() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &list_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> getlist_of_StartingLists() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> getlist_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_StartingLists(const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &value);

    Orm::Collection<QVariant, std::shared_ptr<Events>> &list_of_Events();
    const Orm::Collection<QVariant, std::shared_ptr<Events>> &list_of_Events() const;
    Orm::Collection<QVariant, std::shared_ptr<Events>> &list_of_Events(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<Events>> getlist_of_Events() const;
    Orm::Collection<QVariant, std::shared_ptr<Events>> getlist_of_Events(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_Events(const Orm::Collection<QVariant, std::shared_ptr<Events>> &value);

    // The name functions are static, so queries and registration can ask for a name without having
    // a race object.
    static QString table_name();
    static QString column_idRace();
    static QString column_Category();
    static QString column_RaceName();
    static QString column_Sex();
    static QString column_RaceDate();
    static QString column_Place();
    static QString column_SessionId();
    static QString column_Operator();
    // Relation names have their own prefix, separate from column_ names, so a call site shows
    // whether it refers to a value or to linked rows.
    static QString relation_idConfiguration();
    static QString relation_list_of_Athletes();
    static QString relation_list_of_Points();
    static QString relation_list_of_Groups();
    static QString relation_list_of_Settings();
    static QString relation_list_of_NextTos();
    static QString relation_list_of_RunDefinitions();
    static QString relation_list_of_Displayboards();
    static QString relation_list_of_DualTimerItems();
    static QString relation_list_of_StartingLists();
    static QString relation_list_of_Events();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Races> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Races &object);
// Takes the target by non-const reference because it fills an existing object, and returns the
// stream so that reads can be chained. Check the stream's status after reading, since QDataStream
// reports failure there and not by throwing.
QDataStream &operator>>(QDataStream &stream, Races &object);

} // namespace Dal_QxORM

// Compiled once, in races.cpp.
extern template class Orm::Table<Dal_QxORM::Races>;
// extern suppresses implicit instantiation in files that include this header, so they rely on the
// definition being linked in; without it they would compile and then fail at link time. The
// declaration stands outside Dal_QxORM because an explicit instantiation must sit in a namespace
// enclosing its template.
extern template class Orm::TableOperations<Dal_QxORM::Races>;

} // namespace Vek3
} // namespace Wenlo
