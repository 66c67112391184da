#pragma once
// A comparable description of a race file's schema, read from the file
// itself (sqlite_master and the table pragmas), so a file reached by the
// upgrade steps can be compared with a freshly created one item by item.
//
// Keys: "columns T" (names in order), "column T.C" (type, not null, default,
// key), "constraints T" (named constraints of the CREATE TABLE), "foreign key
// T.C", "index I", "trigger N" and "view V" (SQL with case, brackets and
// spacing normalised), "rows Programs", "rows Configurations" (seed rows).

#include <QMap>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace DatabaseTest {

class SchemaDescription
{
public:
    static SchemaDescription of(const QSqlDatabase &db);

    const QMap<QString, QString> &items() const { return m_items; }
    QString value(const QString &key) const { return m_items.value(key); }

    // Keys whose values differ or that only one side has, sorted.
    static QStringList differingKeys(const SchemaDescription &a, const SchemaDescription &b);

    static QString normalisedSql(const QString &sql);

private:
    QMap<QString, QString> m_items;
};

} // namespace DatabaseTest
