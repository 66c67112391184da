/*
 * Declares the row class for dual timer items, which holds its key, five whole numbers, an arrival
 * mark and a shared pointer to the race. None of the columns is optional, so each getter returns
 * the member directly and there are no underscore variants. The static functions give the names
 * that registerTable binds to the members, and the longer getidRace overload can load the race on
 * request.
 */
#pragma once
// ORM table class of table "DualTimerItems": a queue item of the dual timer.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <memory>

// The Qt database types are needed only as pointers here; a caller that creates a connection or
// reads the error includes their headers itself.
class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Races;

class DualTimerItems
{
public:
    // Stays an invalid QVariant until a key is set, so an object without one can be told from an
    // object with key 0.
    QVariant m_idDualTimerItem;
    // The initialisers matter: without them the defaulted constructor would leave the numbers and
    // the flag indeterminate.
    long long m_QueueIndex = 0;
    long long m_RowIndex = 0;
    long long m_ItemIndex = 0;
    long long m_StartTimerValue = 0;
    long long m_TimerValue = 0;
    bool m_IsArrived = false;
    // Null until a race is set or loaded, so test it before dereferencing.
    std::shared_ptr<Races> m_idRace;

    DualTimerItems();
    explicit DualTimerItems(const QVariant &id);
    DualTimerItems(const DualTimerItems &other);
    DualTimerItems &operator=(const DualTimerItems &other);
    // Virtual, so that deleting a derived object through a pointer to this class is well defined.
    virtual ~DualTimerItems();

    QVariant getidDualTimerItem() const;
    void setidDualTimerItem(const QVariant &value);

    long long getQueueIndex() const;
    void setQueueIndex(const long long &value);

    long long getRowIndex() const;
    void setRowIndex(const long long &value);

    long long getItemIndex() const;
    void setItemIndex(const long long &value);

    long long getStartTimerValue() const;
    void setStartTimerValue(const long long &value);

    long long getTimerValue() const;
    void setTimerValue(const long long &value);

    bool getIsArrived() const;
    void setIsArrived(const bool &value);

    std::shared_ptr<Races> getidRace() const;
    // All four arguments must be given, which keeps a possible database access visible at the
    // call.
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString column_idDualTimerItem();
    static QString column_QueueIndex();
    static QString column_RowIndex();
    static QString column_ItemIndex();
    static QString column_StartTimerValue();
    static QString column_TimerValue();
    static QString column_IsArrived();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<DualTimerItems> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const DualTimerItems &object);
QDataStream &operator>>(QDataStream &stream, DualTimerItems &object);

} // namespace Dal_QxORM

// Compiled once, in dualtimeritems.cpp.
extern template class Orm::Table<Dal_QxORM::DualTimerItems>;
// Keeps each file that includes this header from instantiating the templates again.
extern template class Orm::TableOperations<Dal_QxORM::DualTimerItems>;

} // namespace Vek3
} // namespace Wenlo
