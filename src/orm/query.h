#pragma once
// One SQL statement with named binds (":name") and, once executed, its result
// rows held in memory.
//
// A query is either a text (Query(sql)), or built with the fluent calls
// (where, and_, or_, the parentheses, the comparisons, customOperator,
// freeText, orderAsc/orderDesc, limit), or a text followed by built pieces.
// Given to a table operation (Orm::fetchByQuery, deleteByQuery, count), it is
// the part after the table's own "SELECT ... FROM T" or "DELETE FROM T": the
// built column names are checked against the table's metadata then, and a
// name the table does not know is refused before anything runs. Run on its
// own (exec, Orm::callQuery), a query may hold built pieces without columns
// only (a freeText, a limit).
//
// Every value is bound, never pasted: the fluent comparisons and limit bind
// theirs under generated names (":dravo_v1", ...; do not use that prefix),
// freeText and the text form bind theirs with bind(). Every placeholder of the
// statement must be bound before it runs: QtSql would bind NULL to a forgotten
// one without a word, so exec() refuses such a statement before anything
// runs. A bound QDateTime is written in the one stored date-time format
// (DateTimeText).
//
// A Query is a value used by one thread at a time; exec() runs on the
// connection it is given, so a second database file can be read through its
// own connection without touching the calling thread's default one.

#include "queryelement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <utility>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Query
{
public:
    using Bind = std::pair<QString, QVariant>;
    // Turns a column name of a built query into its SQL reference; throws
    // SqlError for a name it does not know.
    using ColumnResolver = std::function<QString(const QString &column)>;

    Query() = default;
    explicit Query(const QString &sql);

    const QString &sql() const { return m_sql; }
    // Replaces the text; drops the binds, the built pieces and the results.
    void setSql(const QString &sql);
    // Empties the query: text, built pieces, binds and results.
    void clear();

    // Binds a value to a placeholder written with its colon (":idRace");
    // binding the same name again replaces the value. A null QVariant binds NULL.
    Query &bind(const QString &placeholder, const QVariant &value);
    // Binds placeholders[i] to values[i] for every i from first on, after
    // the binds made so far; the names are distinct and not bound yet (a
    // table's columns), so none is looked for.
    Query &bindEach(const QStringList &placeholders, const QVector<QVariant> &values, int first = 0);
    bool isBound(const QString &placeholder) const;
    const QVector<Bind> &binds() const { return m_binds; }

    // Fluent building. A condition names a column ("Events.idRace" or
    // "idRace"), then a comparison applies to it.
    Query &where(const QString &column);
    Query &and_(const QString &column);
    Query &or_(const QString &column);
    Query &where_OpenParenthesis(const QString &column);
    Query &and_OpenParenthesis(const QString &column);
    Query &or_OpenParenthesis(const QString &column);
    Query &openParenthesis();
    Query &closeParenthesis();

    Query &isEqualTo(const QVariant &value);
    Query &isNotEqualTo(const QVariant &value);
    Query &isLessThan(const QVariant &value);
    Query &isLessThanOrEqualTo(const QVariant &value);
    Query &isGreaterThan(const QVariant &value);
    Query &isGreaterThanOrEqualTo(const QVariant &value);
    Query &like(const QVariant &value);
    Query &notLike(const QVariant &value);
    Query &isNull();
    Query &isNotNull();
    Query &in(const QVariantList &values);
    Query &notIn(const QVariantList &values);
    Query &isBetween(const QVariant &from, const QVariant &to);
    // column, the operator text as it stands ("&"), then the bound value.
    Query &customOperator(const QString &sqlOperator, const QVariant &value);
    // Appends text as it stands (a blank is put between it and what precedes
    // when neither side has one); bind its placeholders with bind().
    Query &freeText(const QString &text);

    // Successive order calls make one ORDER BY list.
    Query &orderAsc(const QStringList &columns);
    Query &orderAsc(const QString &column);
    Query &orderDesc(const QStringList &columns);
    Query &orderDesc(const QString &column);
    // At most rowsCount rows, skipping startRow rows.
    Query &limit(int rowsCount, int startRow = 0);

    bool hasBuiltPart() const { return !m_elements.isEmpty(); }
    // The built pieces as SQL text, columns through resolve, their values
    // appended to binds under generated names.
    QString builtText(const ColumnResolver &resolve, QVector<Bind> &binds) const;

    // Prepares, binds and runs the statement on db and reads every result
    // row. Throws SqlError when a placeholder is unbound, when a built piece
    // names a column, or when preparing or running fails; the previous
    // results are dropped first.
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
    Query &add(QueryElement::Kind kind, const QStringList &columns = {}, const QString &text = {},
               const QVariantList &values = {});
    Query &compare(const QString &sqlOperator, const QVariant &value);
    void run(const QSqlDatabase &db, const QString &sql, const QVector<Bind> &binds);
    void clearResults();

    QString m_sql;
    QVector<QueryElement> m_elements;
    QVector<Bind> m_binds;
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_rowsAffected = -1;
    QVariant m_lastInsertId;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
