/*
 * Gathers the pieces of one SQL statement, runs it and keeps its whole result in memory. The
 * fluent calls only append elements to a list; builtText() later walks that list in call order, so
 * the order of the calls is the order of the SQL. exec() drops the old results, joins the text and
 * the built pieces, and passes them to run() with its own copy of the binds. run() checks the
 * placeholders against the binds, borrows a PreparedStatement, and copies rows and counters out
 * before that statement is reset. Failures leave as exceptions, and a statement that fails while
 * running is not kept for reuse.
 */
#include "query.h"

#include "database.h"
#include "engineerror.h"
#include "ormlogging.h"
#include "preparedstatement.h"
#include "sqlerror.h"
#include "statementlog.h"
#include "storedvalue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

bool isPlaceholderChar(QChar ch)
{
    // ASCII only, unlike QChar::isLetterOrNumber(): an accented letter ends a placeholder's name.
    const ushort u = ch.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// The same scan QtSql makes when it turns named placeholders into positions
// (QSqlResultPrivate::namedToPositionalBinding): quoted text ('', "", ``)
// and bracketed names are skipped, "::" is not a placeholder. Agreeing with
// it is what lets exec() see every name that QtSql would bind.
QStringList scanPlaceholders(const QString &sql)
{
    // Distinct names, colon included, in the order they first appear: "a = :id OR b = :id" gives
    // one entry. SQL comments are not skipped, so a ":name" inside one counts as a placeholder and
    // has to be bound.
    QStringList names;
    // A null QChar means the scan is outside quoted text; otherwise this is the character that
    // ends the quoted stretch.
    QChar closingQuote;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar ch = sql.at(i);
        if (!closingQuote.isNull()) {
            if (ch == closingQuote) {
                // "]]" inside a bracketed name stands for one "]" and must not end it. The other
                // quotes need no such case: in 'it''s' the second quote closes the text and the
                // third opens it again at once, so nothing between them is scanned as SQL.
                if (closingQuote == QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == closingQuote)
                    ++i;
                else
                    closingQuote = QChar();
            }
            ++i;
            continue;
        }
        // Both colons of "::" fail here: the first is not followed by a name character, the second
        // has a colon before it. A colon that ends the text fails too.
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
            && isPlaceholderChar(sql.at(i + 1))) {
            int end = i + 2;
            while (end < n && isPlaceholderChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i, end - i);
            if (!names.contains(name))
                names.append(name);
            // Goes on at the character after the name, so in ":a:b" the second colon is looked at
            // with "a" before it, and both names are found.
            i = end;
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            closingQuote = ch;
        else if (ch == QLatin1Char('['))
            closingQuote = QLatin1Char(']');
        ++i;
    }
    return names;
}

// The placeholders of sql, scanned once per text on each thread: the same
// few statements run thousands of times, and a wide insert has dozens.
QStringList placeholdersOf(const QString &sql)
{
    constexpr int KEPT_TEXTS = 256;
    thread_local QHash<QString, QStringList> kept;
    const auto found = kept.constFind(sql);
    if (found != kept.constEnd())
        return *found;
    // The whole cache goes when it is full, instead of one entry being chosen: texts still in use
    // are simply scanned again. This bounds the memory when many different texts are run.
    if (kept.size() >= KEPT_TEXTS)
        kept.clear();
    return *kept.insert(sql, scanPlaceholders(sql));
}

// Numbers a name by its position among all the binds, explicit ones included: after one
// bind(":idRace", ...) the first generated name is ":dravo_v2". Names stay distinct only if the
// caller appends its bind before asking for the next name.
QString generatedPlaceholder(const QVector<Query::Bind> &binds)
{
    return QStringLiteral(":dravo_v%1").arg(binds.size() + 1);
}

bool endsWithBlank(const QString &text)
{
    return text.isEmpty() || text.at(text.size() - 1).isSpace();
}

} // namespace

Query::Query(const QString &sql)
    : m_sql(sql)
{
}

void Query::setSql(const QString &sql)
{
    m_sql = sql;
    m_elements.clear();
    m_binds.clear();
    clearResults();
}

void Query::clear()
{
    setSql(QString());
}

Query &Query::bind(const QString &placeholder, const QVariant &value)
{
    // A replaced value keeps its position in the list, so binds made in the statement's order stay
    // in step with it when a query is run again with new values.
    auto it = std::find_if(m_binds.begin(), m_binds.end(), [&](const Bind &b) { return b.first == placeholder; });
    if (it != m_binds.end())
        it->second = value;
    else
        m_binds.append({placeholder, value});
    return *this;
}

Query &Query::bindEach(const QStringList &placeholders, const QVector<QVariant> &values, int first)
{
    // The shorter list sets the end. With five placeholders, five values and first = 1, four binds
    // are added; a first at or past the end adds none, and the max() keeps the reserved size from
    // shrinking below the present one.
    const int last = std::min(placeholders.size(), values.size());
    m_binds.reserve(m_binds.size() + std::max(0, last - first));
    for (int i = first; i < last; ++i)
        m_binds.append({placeholders.at(i), values.at(i)});
    return *this;
}

bool Query::isBound(const QString &placeholder) const
{
    return std::any_of(m_binds.cbegin(), m_binds.cend(), [&](const Bind &b) { return b.first == placeholder; });
}

Query &Query::add(QueryElement::Kind kind, const QStringList &columns, const QString &text, const QVariantList &values)
{
    m_elements.append(QueryElement{kind, columns, text, values});
    return *this;
}

Query &Query::compare(const QString &sqlOperator, const QVariant &value)
{
    return add(QueryElement::Kind::Compare, {}, sqlOperator, {value});
}

// Each call records one piece and checks nothing: a parenthesis left open, or a condition without
// its comparison, is not noticed here but when the finished text is prepared.
Query &Query::where(const QString &column) { return add(QueryElement::Kind::Where, {column}); }
Query &Query::and_(const QString &column) { return add(QueryElement::Kind::And, {column}); }
Query &Query::or_(const QString &column) { return add(QueryElement::Kind::Or, {column}); }
Query &Query::where_OpenParenthesis(const QString &column) { return add(QueryElement::Kind::WhereOpen, {column}); }
Query &Query::and_OpenParenthesis(const QString &column) { return add(QueryElement::Kind::AndOpen, {column}); }
Query &Query::or_OpenParenthesis(const QString &column) { return add(QueryElement::Kind::OrOpen, {column}); }
Query &Query::openParenthesis() { return add(QueryElement::Kind::Open); }
Query &Query::closeParenthesis() { return add(QueryElement::Kind::Close); }

// A null value gives "= NULL", which SQL never finds true, and "<>" behaves the same way; rows
// holding NULL are found with isNull().
Query &Query::isEqualTo(const QVariant &value) { return compare(QStringLiteral("="), value); }
Query &Query::isNotEqualTo(const QVariant &value) { return compare(QStringLiteral("<>"), value); }
Query &Query::isLessThan(const QVariant &value) { return compare(QStringLiteral("<"), value); }
Query &Query::isLessThanOrEqualTo(const QVariant &value) { return compare(QStringLiteral("<="), value); }
Query &Query::isGreaterThan(const QVariant &value) { return compare(QStringLiteral(">"), value); }
Query &Query::isGreaterThanOrEqualTo(const QVariant &value) { return compare(QStringLiteral(">="), value); }
Query &Query::like(const QVariant &value) { return compare(QStringLiteral("LIKE"), value); }
Query &Query::notLike(const QVariant &value) { return compare(QStringLiteral("NOT LIKE"), value); }
Query &Query::isNull() { return add(QueryElement::Kind::IsNull); }
Query &Query::isNotNull() { return add(QueryElement::Kind::IsNotNull); }
// An empty list becomes "IN ()", which SQLite accepts: IN then matches no row, and NOT IN matches
// every row.
Query &Query::in(const QVariantList &values) { return add(QueryElement::Kind::In, {}, {}, values); }
Query &Query::notIn(const QVariantList &values) { return add(QueryElement::Kind::NotIn, {}, {}, values); }
Query &Query::isBetween(const QVariant &from, const QVariant &to) { return add(QueryElement::Kind::Between, {}, {}, {from, to}); }
Query &Query::customOperator(const QString &sqlOperator, const QVariant &value) { return compare(sqlOperator, value); }
Query &Query::freeText(const QString &text) { return add(QueryElement::Kind::FreeText, {}, text); }

Query &Query::orderAsc(const QStringList &columns) { return add(QueryElement::Kind::OrderAsc, columns); }
Query &Query::orderAsc(const QString &column) { return orderAsc(QStringList{column}); }
Query &Query::orderDesc(const QStringList &columns) { return add(QueryElement::Kind::OrderDesc, columns); }
Query &Query::orderDesc(const QString &column) { return orderDesc(QStringList{column}); }

// Both numbers are stored in the order builtText() reads them, the count first. SQLite takes a
// negative count as no limit, so limit(-1, 20) skips 20 rows and returns the rest.
Query &Query::limit(int rowsCount, int startRow)
{
    return add(QueryElement::Kind::Limit, {}, {}, {rowsCount, startRow});
}

// With no binds yet, where("idRace").isEqualTo(7).limit(10) gives " WHERE ", the resolved column,
// then " = :dravo_v1 LIMIT :dravo_v2 OFFSET :dravo_v3", and appends 7, 10 and 0 to binds. Whatever
// resolve throws passes through to the caller.
QString Query::builtText(const ColumnResolver &resolve, QVector<Bind> &binds) const
{
    QString text;
    auto value = [&binds](const QVariant &v) {
        const QString name = generatedPlaceholder(binds);
        binds.append({name, v});
        return name;
    };
    auto valueList = [&value](const QVariantList &values) {
        QStringList names;
        for (const QVariant &v : values)
            names.append(value(v));
        return names.join(QLatin1String(", "));
    };
    bool ordering = false;
    for (const QueryElement &e : m_elements) {
        // Taken before the flag is reset, so only an order piece directly after another continues
        // its list: orderAsc("a").orderDesc("b") gives " ORDER BY a ASC, b DESC". Any piece in
        // between makes the next order call write a new ORDER BY.
        const bool continuesOrder = ordering && (e.kind == QueryElement::Kind::OrderAsc || e.kind == QueryElement::Kind::OrderDesc);
        ordering = false;
        switch (e.kind) {
        case QueryElement::Kind::Where: text += QLatin1String(" WHERE ") + resolve(e.columns.value(0)); break;
        case QueryElement::Kind::And: text += QLatin1String(" AND ") + resolve(e.columns.value(0)); break;
        case QueryElement::Kind::Or: text += QLatin1String(" OR ") + resolve(e.columns.value(0)); break;
        case QueryElement::Kind::WhereOpen: text += QLatin1String(" WHERE (") + resolve(e.columns.value(0)); break;
        case QueryElement::Kind::AndOpen: text += QLatin1String(" AND (") + resolve(e.columns.value(0)); break;
        case QueryElement::Kind::OrOpen: text += QLatin1String(" OR (") + resolve(e.columns.value(0)); break;
        case QueryElement::Kind::Open: text += QLatin1String(" ("); break;
        case QueryElement::Kind::Close: text += QLatin1String(")"); break;
        case QueryElement::Kind::Compare:
            text += QLatin1Char(' ') + e.text + QLatin1Char(' ') + value(e.values.value(0));
            break;
        case QueryElement::Kind::IsNull: text += QLatin1String(" IS NULL"); break;
        case QueryElement::Kind::IsNotNull: text += QLatin1String(" IS NOT NULL"); break;
        case QueryElement::Kind::In: text += QLatin1String(" IN (") + valueList(e.values) + QLatin1Char(')'); break;
        case QueryElement::Kind::NotIn: text += QLatin1String(" NOT IN (") + valueList(e.values) + QLatin1Char(')'); break;
        case QueryElement::Kind::Between:
            // Two statements, because C++ leaves open which operand of one expression is evaluated
            // first; the generated names thus follow the order of the text.
            text += QLatin1String(" BETWEEN ") + value(e.values.value(0));
            text += QLatin1String(" AND ") + value(e.values.value(1));
            break;
        case QueryElement::Kind::FreeText:
            if (!endsWithBlank(text) && !e.text.isEmpty() && !e.text.at(0).isSpace())
                text += QLatin1Char(' ');
            text += e.text;
            break;
        case QueryElement::Kind::OrderAsc:
        case QueryElement::Kind::OrderDesc: {
            const QLatin1String direction(e.kind == QueryElement::Kind::OrderAsc ? " ASC" : " DESC");
            QStringList parts;
            for (const QString &column : e.columns)
                parts.append(resolve(column) + direction);
            text += (continuesOrder ? QLatin1String(", ") : QLatin1String(" ORDER BY ")) + parts.join(QLatin1String(", "));
            ordering = true;
            break;
        }
        case QueryElement::Kind::Limit:
            text += QLatin1String(" LIMIT ") + value(e.values.value(0));
            text += QLatin1String(" OFFSET ") + value(e.values.value(1));
            break;
        }
    }
    return text;
}

void Query::exec(const QSqlDatabase &db)
{
    clearResults();
    // A copy, so the generated binds never reach m_binds: running the query again produces the
    // same names and the same text, which the kept statements are looked up by.
    QVector<Bind> binds = m_binds;
    const QString sql = m_sql + builtText(
                                    [this](const QString &column) -> QString {
                                        // No table is known here to check a column against, so the
                                        // first piece that names one ends the call before anything
                                        // is prepared.
                                        throw EngineError::withText(
                                            QStringLiteral("Column %1 of a built query needs a table operation: %2").arg(column, m_sql));
                                    },
                                    binds);
    run(db, sql, binds);
}

// The placeholder check comes before the statement is logged or prepared. It also protects reuse:
// a kept statement still holds the values of its last run, and since every name must have a bind
// here, each of them is overwritten.
void Query::run(const QSqlDatabase &db, const QString &sql, const QVector<Bind> &binds)
{
    const QStringList placeholders = placeholdersOf(sql);
    // Binds mostly come in the placeholders' order (an insert binds every
    // column): each looks at its own position before searching.
    QStringList unbound;
    for (int i = 0; i < placeholders.size(); ++i) {
        const QString &name = placeholders.at(i);
        const bool inStep = i < binds.size() && binds.at(i).first == name;
        if (!inStep && std::none_of(binds.cbegin(), binds.cend(), [&](const Bind &b) { return b.first == name; }))
            unbound.append(name);
    }
    if (!unbound.isEmpty())
        throw EngineError::unboundPlaceholders(unbound, sql);

    QElapsedTimer timer;
    timer.start();
    StatementLog::record(sql);

    // Its destructor resets the statement, so everything wanted from query has to be copied into
    // members before this function returns.
    PreparedStatement statement(db, sql);
    QSqlQuery &query = statement.query();
    for (int i = 0; i < binds.size(); ++i) {
        const Bind &b = binds.at(i);
        // A bind whose name is not in the text is passed over without an error.
        if ((i < placeholders.size() && placeholders.at(i) == b.first) || placeholders.contains(b.first))
            query.bindValue(b.first, StoredValue::bindable(b.second));
    }
    if (!query.exec()) {
        // Only marks the statement; it is dropped when it goes out of scope, so lastError() can
        // still be read for the exception.
        statement.discard();
        throw SqlError(query.lastError());
    }

    // The names come from the statement and not from a row, so a SELECT that finds nothing still
    // has its columns. A statement without a result set has none.
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        m_columns.append(record.fieldName(c));
    while (query.next()) {
        QVector<QVariant> row;
        row.reserve(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c)
            row.append(query.value(c));
        m_rows.append(row);
    }
    // A step that fails after the first rows (a trigger, a busy file) shows
    // up only here.
    if (query.lastError().isValid()) {
        statement.discard();
        throw SqlError(query.lastError());
    }
    // Read while the statement is still active: once it is finished, QtSql answers -1 and a null
    // QVariant.
    m_rowsAffected = query.numRowsAffected();
    m_lastInsertId = query.lastInsertId();

    // Needs both the engine's trace switch and debug output of the category. The time covers
    // preparing, running and reading all rows.
    if (Database::traceSqlQuery())
        qCDebug(lcOrm).noquote() << QStringLiteral("%1 ms: %2").arg(timer.elapsed()).arg(sql);
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(row).at(column);
}

QVariant Query::value(int row, const QString &column) const
{
    // An unknown name gives index -1, which the other overload answers with a null QVariant. The
    // match is case-sensitive, and of two columns with the same name the first is read.
    return value(row, m_columns.indexOf(column));
}

void Query::clearResults()
{
    m_columns.clear();
    m_rows.clear();
    m_rowsAffected = -1;
    m_lastInsertId = QVariant();
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
