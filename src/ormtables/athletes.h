/*
 * Declares a row object whose public members hold the column values and relations, with accessors
 * layered on top. An optional column has a getter that replaces absence with a default, an
 * underscore getter that preserves it and a setter that accepts it. Relations have accessors for
 * the data in memory and overloads that may load it first. The static functions provide the names
 * that registerTable uses to map the members, and the stream operators carry whole objects.
 */
#pragma once
// ORM table class of table "Athletes": the competitors of a race.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

// Used here only by reference or pointer, so declarations are enough and including this header
// does not pull in the Qt SQL headers.
class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Forward declarations spare this header the includes of the related tables. Code that looks
// inside a Races, StartingListRelays or StartingLists object must include that class's own header.
class Races;
class StartingListRelays;
class StartingLists;

// Because the members are public, they can be read and written without the accessors. The setters
// do no validation, so neither way enforces rules about the values.
class Athletes
{
public:
    // A default-constructed object holds an invalid QVariant here, meaning that no key has been
    // given yet. QVariant leaves the actual key type open.
    QVariant m_idAthlete;
    // From here to m_Notes, boost::none means that the column has no value, which is different
    // from 0 or an empty string.
    boost::optional<long long> m_BibNumber;
    boost::optional<QString> m_Surname;
    boost::optional<QString> m_Name;
    boost::optional<QString> m_AuxiliaryName;
    boost::optional<QString> m_Nation;
    boost::optional<QString> m_Sex;
    boost::optional<QString> m_BirthDate;
    boost::optional<QString> m_Category;
    boost::optional<QString> m_GroupName;
    boost::optional<QString> m_Club;
    boost::optional<QString> m_Code;
    boost::optional<QString> m_Notes;
    // Entries are keyed by QVariant and held by shared pointer, so a list entry can outlive this
    // object if someone else also holds it.
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> m_list_of_StartingListRelays;
    // Holds the related object and not the bare key, despite the id prefix. Check for null before
    // dereferencing it.
    std::shared_ptr<Races> m_idRace;
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> m_list_of_StartingLists;

    Athletes();
    // Explicit, so a QVariant passed where an Athletes is expected does not silently become a
    // key-only object.
    explicit Athletes(const QVariant &id);
    // Declaring the copy operations suppresses the implicit move operations, so std::move on an
    // Athletes still copies it.
    Athletes(const Athletes &other);
    Athletes &operator=(const Athletes &other);
    // Virtual, so an object of a derived class can be deleted through an Athletes pointer.
    virtual ~Athletes();

    QVariant getidAthlete() const;
    void setidAthlete(const QVariant &value);

    long long getBibNumber() const;
    // The trailing underscore marks the getter that keeps the optional. Use it when copying a
    // value to another object, since going through getBibNumber would turn boost::none into a
    // present 0.
    boost::optional<long long> getBibNumber_() const;
    void setBibNumber(const boost::optional<long long> &value);

    QString getSurname() const;
    boost::optional<QString> getSurname_() const;
    void setSurname(const boost::optional<QString> &value);

    QString getName() const;
    boost::optional<QString> getName_() const;
    void setName(const boost::optional<QString> &value);

    QString getAuxiliaryName() const;
    boost::optional<QString> getAuxiliaryName_() const;
    void setAuxiliaryName(const boost::optional<QString> &value);

    QString getNation() const;
    boost::optional<QString> getNation_() const;
    void setNation(const boost::optional<QString> &value);

    QString getSex() const;
    boost::optional<QString> getSex_() const;
    void setSex(const boost::optional<QString> &value);

    QString getBirthDate() const;
    boost::optional<QString> getBirthDate_() const;
    void setBirthDate(const boost::optional<QString> &value);

    QString getCategory() const;
    boost::optional<QString> getCategory_() const;
    void setCategory(const boost::optional<QString> &value);

    QString getGroupName() const;
    boost::optional<QString> getGroupName_() const;
    void setGroupName(const boost::optional<QString> &value);

    QString getClub() const;
    boost::optional<QString> getClub_() const;
    void setClub(const boost::optional<QString> &value);

    QString getCode() const;
    boost::optional<QString> getCode_() const;
    void setCode(const boost::optional<QString> &value);

    QString getNotes() const;
    boost::optional<QString> getNotes_() const;
    void setNotes(const boost::optional<QString> &value);

    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &list_of_StartingListRelays();
    const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &list_of_StartingListRelays() const;
    // Not const, unlike the plain read accessor, because loading can change the object. The
    // database and error pointers are passed on unchanged, and the caller keeps ownership of them.
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &list_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> getlist_of_StartingListRelays() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> getlist_of_StartingListRelays(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_StartingListRelays(const Orm::Collection<QVariant, std::shared_ptr<StartingListRelays>> &value);

    std::shared_ptr<Races> getidRace() const;
    // Overload resolution chooses between memory and fetch by the arguments: getidRace() never
    // loads, while this form passes the decision on in loadFromDatabase.
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &list_of_StartingLists();
    const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &list_of_StartingLists() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &list_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> getlist_of_StartingLists() const;
    Orm::Collection<QVariant, std::shared_ptr<StartingLists>> getlist_of_StartingLists(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_StartingLists(const Orm::Collection<QVariant, std::shared_ptr<StartingLists>> &value);

    // Static, so queries and registration code can obtain the names without creating a row object.
    static QString table_name();
    static QString column_idAthlete();
    static QString column_BibNumber();
    static QString column_Surname();
    static QString column_Name();
    static QString column_AuxiliaryName();
    static QString column_Nation();
    static QString column_Sex();
    static QString column_BirthDate();
    static QString column_Category();
    static QString column_GroupName();
    static QString column_Club();
    static QString column_Code();
    static QString column_Notes();
    static QString relation_list_of_StartingListRelays();
    static QString relation_idRace();
    static QString relation_list_of_StartingLists();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Athletes> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Athletes &object);
QDataStream &operator>>(QDataStream &stream, Athletes &object);

} // namespace Dal_QxORM

// Compiled once, in athletes.cpp.
extern template class Orm::Table<Dal_QxORM::Athletes>;
extern template class Orm::TableOperations<Dal_QxORM::Athletes>;

} // namespace Vek3
} // namespace Wenlo
