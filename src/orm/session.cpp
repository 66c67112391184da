#include "session.h"

#include "ormlogging.h"
#include "sqlerror.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// SQLite's answer to COMMIT or ROLLBACK when a RAISE(ROLLBACK) trigger has
// already ended the transaction.
bool isNoTransaction(const QSqlError &error)
{
    return error.databaseText().contains(QLatin1String("no transaction is active"));
}

} // namespace

Session::Session(const QSqlDatabase &db)
    : m_db(db)
    , m_uncaughtAtStart(std::uncaught_exceptions())
{
    runControl(QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
}

Session::~Session()
{
    if (!m_open)
        return;
    if (!isValid() || std::uncaught_exceptions() > m_uncaughtAtStart) {
        rollback();
        return;
    }
    try {
        commit();
    } catch (const SqlError &e) {
        qCCritical(lcOrm).noquote() << "Commit failed at the end of a session:" << e.get().text();
    }
}

void Session::callQuery(Query &query)
{
    if (!isValid())
        throw SqlError(m_error);
    try {
        query.exec(m_db);
    } catch (const SqlError &e) {
        fail(e.get());
    }
}

void Session::fail(const QSqlError &error)
{
    if (!m_error.isValid())
        m_error = error;
    throw SqlError(error);
}

void Session::commit()
{
    if (!m_open)
        return;
    if (!isValid()) {
        rollback();
        throw SqlError(m_error);
    }
    try {
        runControl(QStringLiteral("COMMIT"));
    } catch (const SqlError &e) {
        if (!m_error.isValid())
            m_error = e.get();
        rollback();
        throw;
    }
    m_open = false;
}

void Session::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        runControl(QStringLiteral("ROLLBACK"));
    } catch (const SqlError &e) {
        if (isNoTransaction(e.get()))
            qCDebug(lcOrm) << "Transaction was already rolled back by the database";
        else
            qCWarning(lcOrm).noquote() << "Rollback failed:" << e.get().text();
    }
}

void Session::runControl(const QString &sql)
{
    Query control(sql);
    control.exec(m_db);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
