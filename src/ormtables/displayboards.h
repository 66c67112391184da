/*
 * Declares the row class for displayboards, with a key, two plain numbers, two optional values and
 * a shared pointer to the race. Plain getters turn an absent optional into a default, and the
 * getters ending in an underscore return the optional itself. The static functions hold the names
 * that registerTable binds to the members, and the loading overload of getidRace can fetch the
 * race before returning it.
 */
#pragma once
// ORM table class of table "Displayboards": a displayboard of a race.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Only named here, since the header needs no more than a shared_ptr to it.
class Races;

class Displayboards
{
public:
    // A QVariant can hold an integer or a string key, and a default-constructed one is invalid,
    // which marks an object without a key.
    QVariant m_idDisplayboard;
    long long m_RowIndex = 0;
    long long m_DisplayboardIndex = 0;
    // boost::none stands for no value, which differs from an empty string.
    boost::optional<QString> m_IPAddress;
    boost::optional<long long> m_Data;
    std::shared_ptr<Races> m_idRace;

    Displayboards();
    // Explicit, so that a QVariant is not turned into a Displayboards object by accident.
    explicit Displayboards(const QVariant &id);
    Displayboards(const Displayboards &other);
    Displayboards &operator=(const Displayboards &other);
    virtual ~Displayboards();

    QVariant getidDisplayboard() const;
    void setidDisplayboard(const QVariant &value);

    long long getRowIndex() const;
    void setRowIndex(const long long &value);

    long long getDisplayboardIndex() const;
    void setDisplayboardIndex(const long long &value);

    QString getIPAddress() const;
    boost::optional<QString> getIPAddress_() const;
    // The parameter is an optional, so a caller can pass a QString directly or boost::none to
    // clear the value.
    void setIPAddress(const boost::optional<QString> &value);

    long long getData() const;
    boost::optional<long long> getData_() const;
    void setData(const boost::optional<long long> &value);

    std::shared_ptr<Races> getidRace() const;
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString column_idDisplayboard();
    static QString column_RowIndex();
    static QString column_DisplayboardIndex();
    static QString column_IPAddress();
    static QString column_Data();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Displayboards> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Displayboards &object);
// Being in the namespace of the class, both operators are found by argument-dependent lookup from
// other namespaces.
QDataStream &operator>>(QDataStream &stream, Displayboards &object);

} // namespace Dal_QxORM

// Compiled once, in displayboards.cpp.
extern template class Orm::Table<Dal_QxORM::Displayboards>;
extern template class Orm::TableOperations<Dal_QxORM::Displayboards>;

} // namespace Vek3
} // namespace Wenlo
