#pragma once
// Counts the statements SQLite starts on the calling thread's race-file
// connection while it lives, by their SQL text, to show which queries a step
// runs; the statements of triggers are not counted. It takes the
// connection's one trace hook and leaves none behind.
//
// Thread rules: made, read and dropped on the thread that owns the
// connection.

#include "orm/database.h"
#include "orm/sqlitehandle.h"

#include <QSqlDatabase>
#include <QStringList>

#include <sqlite3.h>

namespace DravoTest {

class StatementCount
{
public:
    StatementCount()
        : m_connection(Wenlo::Vek3::Orm::sqliteHandle(Wenlo::Vek3::Orm::Database::instance().database()))
    {
        if (m_connection)
            sqlite3_trace_v2(m_connection, SQLITE_TRACE_STMT, &onStatement, this);
    }
    ~StatementCount()
    {
        if (m_connection)
            sqlite3_trace_v2(m_connection, 0, nullptr, nullptr);
    }
    StatementCount(const StatementCount &) = delete;
    StatementCount &operator=(const StatementCount &) = delete;

    bool isCounting() const { return m_connection != nullptr; }
    const QStringList &statements() const { return m_statements; }

private:
    static int onStatement(unsigned, void *context, void *, void *text)
    {
        const char *sql = static_cast<const char *>(text);
        // A trigger's statements come as "-- TRIGGER name": part of the one
        // that fired it.
        if (!sql || qstrncmp(sql, "--", 2) == 0)
            return 0;
        static_cast<StatementCount *>(context)->m_statements.append(QString::fromUtf8(sql).simplified());
        return 0;
    }

    sqlite3 *m_connection = nullptr;
    QStringList m_statements;
};

} // namespace DravoTest
