/*
 * Declares a row object in which the key, origin and timestamp always hold a number, while offset
 * and source origin may be missing. Unlike the table classes keyed by a QVariant, this one has no
 * separate state for a key not yet given.
 */
#pragma once
// ORM table class of table "Synchronizationes": a synchronisation.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Synchronizationes
{
public:
    // Starts at 0, so a new object and one whose key was set to 0 look alike. Without the
    // initialiser the value would be indeterminate.
    long long m_idSynchronization = 0;
    long long m_Origin = 0;
    long long m_Timestamp = 0;
    // Empty by default; getOffset() turns that into 0, getOffset_() keeps it.
    boost::optional<long long> m_Offset;
    boost::optional<long long> m_SourceOrigin;

    Synchronizationes();
    // Explicit, so a bare number passed by mistake does not become a Synchronizationes.
    explicit Synchronizationes(const long long &id);
    Synchronizationes(const Synchronizationes &other);
    Synchronizationes &operator=(const Synchronizationes &other);
    virtual ~Synchronizationes();

    long long getidSynchronization() const;
    void setidSynchronization(const long long &value);

    long long getOrigin() const;
    void setOrigin(const long long &value);

    long long getTimestamp() const;
    void setTimestamp(const long long &value);

    long long getOffset() const;
    boost::optional<long long> getOffset_() const;
    void setOffset(const boost::optional<long long> &value);

    long long getSourceOrigin() const;
    boost::optional<long long> getSourceOrigin_() const;
    void setSourceOrigin(const boost::optional<long long> &value);

    static QString table_name();
    static QString column_idSynchronization();
    static QString column_Origin();
    static QString column_Timestamp();
    static QString column_Offset();
    static QString column_SourceOrigin();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Synchronizationes> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Synchronizationes &object);
QDataStream &operator>>(QDataStream &stream, Synchronizationes &object);

} // namespace Dal_QxORM

// Compiled once, in synchronizationes.cpp.
extern template class Orm::Table<Dal_QxORM::Synchronizationes>;
extern template class Orm::TableOperations<Dal_QxORM::Synchronizationes>;

} // namespace Vek3
} // namespace Wenlo
