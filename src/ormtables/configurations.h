/*
 * Maps one table row to an object whose public members hold the column values, with one shared
 * pointer to a Programs object and one collection of Races objects. The static name functions
 * supply the table, column and relation names, and registerTable takes the table description that
 * ties such names to members. Getters without arguments read what the object already holds, while
 * the overloads with loadFromDatabase take what is needed to fetch a relation first. The related
 * classes are only forward declared, so this header does not pull in theirs.
 */
#pragma once
// ORM table class of table "Configurations": the configurations of each timing program, keyed by a short code.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <memory>

// Forward declarations are enough because these types appear here only as references and pointers.
class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// A shared_ptr may point to an incomplete type, but a source file that dereferences one must
// include the header of the class.
class Programs;
class Races;

class Configurations
{
public:
    // The key is a QString, and a default-constructed one is a null string.
    QString m_idConfiguration;
    long long m_RowIndex = 0;
    QString m_ConfigurationName;
    long long m_VersionType = 0;
    // Shared ownership: copying the pointer makes a second owner of the same Programs object, not
    // a second program.
    std::shared_ptr<Programs> m_idProgram;
    Orm::Collection<QVariant, std::shared_ptr<Races>> m_list_of_Races;

    Configurations();
    explicit Configurations(const QString &id);
    Configurations(const Configurations &other);
    Configurations &operator=(const Configurations &other);
    virtual ~Configurations();

    QString getidConfiguration() const;
    void setidConfiguration(const QString &value);

    long long getRowIndex() const;
    void setRowIndex(const long long &value);

    QString getConfigurationName() const;
    void setConfigurationName(const QString &value);

    long long getVersionType() const;
    void setVersionType(const long long &value);

    std::shared_ptr<Programs> getidProgram() const;
    // No parameter has a default, so a call without arguments picks the const getter above. This
    // overload is not const and cannot be called on a const object.
    std::shared_ptr<Programs> getidProgram(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidProgram(const std::shared_ptr<Programs> &value);

    // Returns a reference, so edits through it change this object's list, whereas getlist_of_Races
    // returns a separate collection by value.
    Orm::Collection<QVariant, std::shared_ptr<Races>> &list_of_Races();
    const Orm::Collection<QVariant, std::shared_ptr<Races>> &list_of_Races() const;
    Orm::Collection<QVariant, std::shared_ptr<Races>> &list_of_Races(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    Orm::Collection<QVariant, std::shared_ptr<Races>> getlist_of_Races() const;
    Orm::Collection<QVariant, std::shared_ptr<Races>> getlist_of_Races(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setlist_of_Races(const Orm::Collection<QVariant, std::shared_ptr<Races>> &value);

    static QString table_name();
    static QString column_idConfiguration();
    static QString column_RowIndex();
    static QString column_ConfigurationName();
    static QString column_VersionType();
    static QString relation_idProgram();
    static QString relation_list_of_Races();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Configurations> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Configurations &object);
QDataStream &operator>>(QDataStream &stream, Configurations &object);

} // namespace Dal_QxORM

// Compiled once, in configurations.cpp.
extern template class Orm::Table<Dal_QxORM::Configurations>;
// An explicit instantiation must stand in a namespace that encloses its template, so these
// declarations come after Dal_QxORM has been closed.
extern template class Orm::TableOperations<Dal_QxORM::Configurations>;

} // namespace Vek3
} // namespace Wenlo
