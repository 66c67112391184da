#pragma once
// Records the text of every statement that the calling thread runs through
// Orm::Query while the log lives: the engine's trace hook, for checking how
// many statements an operation costs. Logs nest; each sees every statement.
//
// Thread rules: a log belongs to the thread that made it and sees only that
// thread's statements; make and destroy it on the same thread.

#include <QString>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class StatementLog
{
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    const QStringList &statements() const { return m_statements; }
    // The statements whose text starts with keyword (case-insensitive, after
    // leading blanks), as "SELECT".
    QStringList statements(const QString &keyword) const;
    void clear() { m_statements.clear(); }

    // Called by Query for every statement it runs.
    static void record(const QString &sql);

private:
    QStringList m_statements;
    StatementLog *m_outer = nullptr;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
