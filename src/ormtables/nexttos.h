/*
 * Declares one NextTos row: a key, four numbers that always have a value, two optional numbers,
 * and shared pointers to a race and an event. Each relation has a getter that just returns the
 * pointer and a longer overload that takes the arguments for a database fetch. The static
 * functions supply the strings that registerTable uses to describe the members to the ORM.
 */
#pragma once
// ORM table class of table "NextTos": an entry of the next-to-start list, optionally tied to an event.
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

// Forward declarations are enough here, since a shared_ptr member may be declared for an
// incomplete type; code that uses the pointed-to object needs the full header.
class Events;
class Races;

class NextTos
{
public:
    QVariant m_idNextTo;
    // The zero initializers matter because the default constructor sets nothing itself; without
    // them these four numbers would be indeterminate.
    long long m_RowIndex = 0;
    long long m_BibNumber = 0;
    long long m_Run = 0;
    long long m_LogicalChannel = 0;
    // Unset until assigned, unlike the numbers above, which start at 0.
    boost::optional<long long> m_Flag;
    boost::optional<long long> m_Ticks;
    // Null until set or fetched. Ownership is shared, so the race stays alive as long as a row
    // still points to it.
    std::shared_ptr<Races> m_idRace;
    std::shared_ptr<Events> m_idEvent;

    NextTos();
    explicit NextTos(const QVariant &id);
    NextTos(const NextTos &other);
    NextTos &operator=(const NextTos &other);
    virtual ~NextTos();

    QVariant getidNextTo() const;
    void setidNextTo(const QVariant &value);

    long long getRowIndex() const;
    void setRowIndex(const long long &value);

    long long getBibNumber() const;
    void setBibNumber(const long long &value);

    long long getRun() const;
    void setRun(const long long &value);

    long long getLogicalChannel() const;
    void setLogicalChannel(const long long &value);

    long long getFlag() const;
    boost::optional<long long> getFlag_() const;
    void setFlag(const boost::optional<long long> &value);

    long long getTicks() const;
    boost::optional<long long> getTicks_() const;
    void setTicks(const boost::optional<long long> &value);

    std::shared_ptr<Races> getidRace() const;
    // No parameter has a default, so a call without arguments can only mean the const getter
    // above.
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    std::shared_ptr<Events> getidEvent() const;
    std::shared_ptr<Events> getidEvent(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidEvent(const std::shared_ptr<Events> &value);

    static QString table_name();
    static QString column_idNextTo();
    static QString column_RowIndex();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_LogicalChannel();
    static QString column_Flag();
    static QString column_Ticks();
    static QString relation_idRace();
    static QString relation_idEvent();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<NextTos> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const NextTos &object);
QDataStream &operator>>(QDataStream &stream, NextTos &object);

} // namespace Dal_QxORM

// Compiled once, in nexttos.cpp.
extern template class Orm::Table<Dal_QxORM::NextTos>;
extern template class Orm::TableOperations<Dal_QxORM::NextTos>;

} // namespace Vek3
} // namespace Wenlo
