/*
 * Hands the rows of a query to a visitor one at a time. On a connection with a SQLite handle,
 * forEachRow prepares, binds and steps the statement itself, and RowReader reads the cells of the
 * current row straight from it. Without a handle, a Query is run and the same reader goes through
 * its rows by index. A reader thus has either m_statement or m_query to read from, and its
 * position moves with forEachRow's loop.
 */
#include "rowreader.h"

#include "database.h"
#include "engineerror.h"
#include "membervalue.h"
#include "ormlogging.h"
#include "query.h"
#include "sqlerror.h"
#include "sqlitehandle.h"
#include "statementlog.h"
#include "storedvalue.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// Reads the handle's last error, so it has to come before any further SQLite call that could
// replace it.
[[noreturn]] void fail(sqlite3 *handle, const QString &sql)
{
    throw SqlError(QSqlError(QString::fromUtf8(sqlite3_errmsg(handle)), sql, QSqlError::StatementError,
                             QString::number(sqlite3_extended_errcode(handle))));
}

QString textOf(sqlite3_stmt *statement, int column)
{
    // The text is asked for first because that converts the cell to UTF-16, which the length then
    // counts in bytes: 10 bytes are 5 characters.
    const void *text = sqlite3_column_text16(statement, column);
    return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)));
}

// A value bound as QtSql's SQLite driver binds it (an unsigned 64-bit
// number and a QDate too: as their text).
int bindOne(sqlite3_stmt *statement, int index, const QVariant &given)
{
    const QVariant value = StoredValue::bindable(given);
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.userType()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy; bytes is gone by the time the statement
        // is stepped.
        return sqlite3_bind_blob(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // An unsigned int goes in as 64 bits, since values above 2147483647 do not fit bindOne's
        // int case.
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QTime:
        return sqlite3_bind_text16(statement, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).utf16(),
                                   -1, SQLITE_TRANSIENT);
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), text.size() * int(sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    }
}

struct Finalize
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

} // namespace

int RowReader::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : m_query->columnCount();
}

int RowReader::typeOf(int column) const
{
    // SQLite leaves a column index out of range undefined, so it is checked here; -1 is none of
    // SQLite's type codes.
    return column >= 0 && column < sqlite3_column_count(m_statement) ? sqlite3_column_type(m_statement, column) : -1;
}

QVariant RowReader::value(int column) const
{
    if (!m_statement)
        return m_query->value(m_row, column);
    const int type = typeOf(column);
    if (type < 0)
        return QVariant();
    // As QtSql's SQLite driver reads a cell.
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    case SQLITE_NULL:
        // A null variant that still has the string type.
        return QVariant(QVariant::String);
    default:
        return QVariant(textOf(m_statement, column));
    }
}

boost::optional<qint64> RowReader::number(int column) const
{
    // Integers and NULL skip the QVariant. With -1, for a reader on a Query, or any other cell
    // type, MemberValue converts what value() gives.
    const int type = m_statement ? typeOf(column) : -1;
    if (type == SQLITE_NULL)
        return boost::none;
    if (type == SQLITE_INTEGER)
        return qint64(sqlite3_column_int64(m_statement, column));
    return MemberValue<boost::optional<qint64>>::fromVariant(value(column));
}

boost::optional<QString> RowReader::text(int column) const
{
    const int type = m_statement ? typeOf(column) : -1;
    if (type == SQLITE_NULL)
        return boost::none;
    if (type == SQLITE_TEXT)
        return textOf(m_statement, column);
    return MemberValue<boost::optional<QString>>::fromVariant(value(column));
}

void forEachRow(const Query &query, const std::function<void(const RowReader &)> &visit, Connection on)
{
    on.run([&](const QSqlDatabase &db) {
        sqlite3 *const handle = sqliteHandle(db);
        if (!handle) {
            // query is const and exec needs an object of its own to run and hold the result.
            Query copy(query);
            copy.exec(db);
            RowReader reader;
            reader.m_query = &copy;
            for (reader.m_row = 0; reader.m_row < copy.rowCount(); ++reader.m_row)
                visit(reader);
            return;
        }
        QVector<Query::Bind> binds = query.binds();
        const QString sql = query.sql()
            + query.builtText(
                [&query](const QString &column) -> QString {
                    // No table metadata is at hand here to check a column name against, so a built
                    // element that asks for one is refused before anything is prepared.
                    throw EngineError::withText(
                        QStringLiteral("Column %1 of a built query needs a table operation: %2").arg(column, query.sql()));
                },
                binds);

        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare16_v2(handle, sql.utf16(), sql.size() * int(sizeof(QChar)), &prepared, nullptr)
            != SQLITE_OK) {
            // After a failed prepare the pointer is null and finalizing it does nothing, so the
            // error that fail reads is still the one from the prepare.
            sqlite3_finalize(prepared);
            fail(handle, sql);
        }
        // Finalizes the statement on every way out from here, an exception from visit included.
        const std::unique_ptr<sqlite3_stmt, Finalize> statement(prepared);
        QStringList unbound;
        // SQLite counts parameters from 1 and gives their names with the prefix, such as ":keys",
        // which is how the binds are compared. A plain "?" has no name.
        for (int index = 1; index <= sqlite3_bind_parameter_count(prepared); ++index) {
            const char *name = sqlite3_bind_parameter_name(prepared, index);
            const QString placeholder = name ? QString::fromUtf8(name) : QStringLiteral("?");
            const auto bound = std::find_if(binds.cbegin(), binds.cend(),
                                            [&](const Query::Bind &b) { return b.first == placeholder; });
            if (bound == binds.cend()) {
                // Gathered rather than thrown at once, so that the error names all the
                // placeholders left without a value.
                unbound.append(placeholder);
                continue;
            }
            if (bindOne(prepared, index, bound->second) != SQLITE_OK)
                fail(handle, sql);
        }
        if (!unbound.isEmpty())
            throw EngineError::unboundPlaceholders(unbound, sql);

        QElapsedTimer timer;
        timer.start();
        StatementLog::record(sql);
        RowReader reader;
        reader.m_statement = prepared;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW)
            visit(reader);
        // A failure midway throws after the earlier rows have already been visited.
        if (step != SQLITE_DONE)
            fail(handle, sql);
        // The time includes what visit spent on the rows.
        if (Database::traceSqlQuery())
            qCDebug(lcOrm).noquote() << QStringLiteral("%1 ms: %2").arg(timer.elapsed()).arg(sql);
    });
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
