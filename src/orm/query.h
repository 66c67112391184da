#pragma once
// One SQL statement with named binds (":name") and, once executed, its result
// rows held in memory.
//
// Every placeholder of the text must be bound before exec(): QtSql would bind
// NULL to a forgotten one without a word, so exec() refuses such a statement
// before anything runs. Values are always bound, never pasted into the text.
//
// A Query is a value used by one thread at a time; exec() runs on the
// connection it is given, so a second database file can be read through its
// own connection without touching the calling thread's default one.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <utility>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Query
{
public:
    Query() = default;
    explicit Query(const QString &sql);

    const QString &sql() const { return m_sql; }
    // Replaces the text; drops the binds and the results of the previous text.
    void setSql(const QString &sql);

    // Binds a value to a placeholder written with its colon (":idRace");
    // binding the same name again replaces the value. A null QVariant binds NULL.
    Query &bind(const QString &placeholder, const QVariant &value);
    bool isBound(const QString &placeholder) const;

    // Prepares, binds and runs the statement on db and reads every result
    // row. Throws SqlError when a placeholder is unbound, or when preparing
    // or running fails; the previous results are dropped first.
    void exec(const QSqlDatabase &db);

    // Results of the last exec().
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns.size(); }
    const QStringList &columnNames() const { return m_columns; }
    // A null QVariant when the row or column does not exist.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    int numRowsAffected() const { return m_rowsAffected; }
    QVariant lastInsertId() const { return m_lastInsertId; }

private:
    void clearResults();

    QString m_sql;
    QVector<std::pair<QString, QVariant>> m_binds;
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_rowsAffected = -1;
    QVariant m_lastInsertId;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
