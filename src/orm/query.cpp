#include "query.h"

#include "database.h"
#include "ormlogging.h"
#include "sqlerror.h"

#include <QElapsedTimer>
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
    const ushort u = ch.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// The same scan QtSql makes when it turns named placeholders into positions
// (QSqlResultPrivate::namedToPositionalBinding): quoted text ('', "", ``)
// and bracketed names are skipped, "::" is not a placeholder. Agreeing with
// it is what lets exec() see every name that QtSql would bind.
QStringList scanPlaceholders(const QString &sql)
{
    QStringList names;
    QChar closingQuote;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar ch = sql.at(i);
        if (!closingQuote.isNull()) {
            if (ch == closingQuote) {
                if (closingQuote == QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == closingQuote)
                    ++i;
                else
                    closingQuote = QChar();
            }
            ++i;
            continue;
        }
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
            && isPlaceholderChar(sql.at(i + 1))) {
            int end = i + 2;
            while (end < n && isPlaceholderChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i, end - i);
            if (!names.contains(name))
                names.append(name);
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

} // namespace

Query::Query(const QString &sql)
    : m_sql(sql)
{
}

void Query::setSql(const QString &sql)
{
    m_sql = sql;
    m_binds.clear();
    clearResults();
}

Query &Query::bind(const QString &placeholder, const QVariant &value)
{
    auto it = std::find_if(m_binds.begin(), m_binds.end(),
                           [&](const std::pair<QString, QVariant> &b) { return b.first == placeholder; });
    if (it != m_binds.end())
        it->second = value;
    else
        m_binds.append({placeholder, value});
    return *this;
}

bool Query::isBound(const QString &placeholder) const
{
    return std::any_of(m_binds.cbegin(), m_binds.cend(),
                       [&](const std::pair<QString, QVariant> &b) { return b.first == placeholder; });
}

void Query::exec(const QSqlDatabase &db)
{
    clearResults();

    QStringList unbound;
    for (const QString &name : scanPlaceholders(m_sql)) {
        if (!isBound(name))
            unbound.append(name);
    }
    if (!unbound.isEmpty()) {
        throw SqlError(QSqlError(QString(),
                                 QStringLiteral("Unbound placeholder %1 in: %2").arg(unbound.join(QLatin1String(", ")), m_sql),
                                 QSqlError::StatementError));
    }

    QElapsedTimer timer;
    timer.start();

    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(m_sql))
        throw SqlError(query.lastError());
    for (const auto &b : m_binds)
        query.bindValue(b.first, b.second);
    if (!query.exec())
        throw SqlError(query.lastError());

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
    if (query.lastError().isValid())
        throw SqlError(query.lastError());
    m_rowsAffected = query.numRowsAffected();
    m_lastInsertId = query.lastInsertId();
    query.finish();

    if (Database::traceSqlQuery())
        qCDebug(lcOrm).noquote() << QStringLiteral("%1 ms: %2").arg(timer.elapsed()).arg(m_sql);
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(row).at(column);
}

QVariant Query::value(int row, const QString &column) const
{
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
