/*
 * Declares one Programs row with a string key, an optional row index, a name and a collection of
 * configurations. The accessors of the collection come in two families: list_of_Configurations
 * returns references and getlist_of_Configurations returns by value. Each family has a plain form
 * and a form that takes the arguments for a database fetch.
 */
#pragma once
// ORM table class of table "Programs": the timing programs, keyed by a two-letter code.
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

// Stays incomplete in this header, because the collection holds shared pointers to it; reading a
// configuration requires configurations.h.
class Configurations;

class Programs
{
public:
    // A QString, where NextTos and Points keep their key in a QVariant; an unassigned key is
    // therefore a null string.
    QString m_idProgram;
    boost::optional<long long> m_RowIndex;
    QString m_ProgramName;
    // Keyed by QString, with shared ownership of each configuration.
    Orm::Collection<QString, std::shared_ptr<Configurations>> m_list_of_Configurations;

    Programs();
    explicit Programs(const QString &id);
    Programs(const Programs &other);
    Programs &operator=(const Programs &other);
    virtual ~Programs();

    QString getidProgram() const;
    void setidProgram(const QString &value);

    long long getRowIndex() const;
    boost::optional<long long> getRowIndex_() const;
    void setRowIndex(const boost::optional<long long> &value);

    QString getProgramName() const;
    void setProgramName(const QString &value);

    // Chosen on a non-const object; a const Programs gets the read-only overload below.
    Orm::Collection<QString, std::shared_ptr<Configurations>> &list_of_Configurations();
    const Orm::Collection<QString, std::shared_ptr<Configurations>> &list_of_Configurations() const;
    // Returns a reference, so the caller sees the collection itself rather than a separate result.
    Orm::Collection<QString, std::shared_ptr<Configurations>> &list_of_Configurations(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QString, std::shared_ptr<Configurations>> getlist_of_Configurations() const;
    Orm::Collection<QString, std::shared_ptr<Configurations>> getlist_of_Configurations(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    // Replaces the whole collection; to change single entries, use the non-const reference from
    // list_of_Configurations.
    void setlist_of_Configurations(const Orm::Collection<QString, std::shared_ptr<Configurations>> &value);

    static QString table_name();
    static QString column_idProgram();
    static QString column_RowIndex();
    static QString column_ProgramName();
    static QString relation_list_of_Configurations();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Programs> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Programs &object);
QDataStream &operator>>(QDataStream &stream, Programs &object);

} // namespace Dal_QxORM

// Compiled once, in programs.cpp.
extern template class Orm::Table<Dal_QxORM::Programs>;
extern template class Orm::TableOperations<Dal_QxORM::Programs>;

} // namespace Vek3
} // namespace Wenlo
