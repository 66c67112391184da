/*
 * Replaces a set of rows in one transaction that outlives refused rows. replace runs the removal
 * and then each storeAt through storeOne, which undoes a refused row by its savepoint. When that
 * undo fails, storeOne throws TransactionEnded, and replace notes the row's index, rolls back and
 * starts over without it. Both callbacks can therefore run more than once and must not count on a
 * single call.
 */
#include "models/netimport.h"

#include "database/dbsession.h"
#include "entities/wenloexception.h"
#include "orm/database.h"
#include "orm/query.h"

#include <QSet>

#include <exception>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString SAVEPOINT = QStringLiteral("dravo_import");

// A refusal that took the whole transaction with it.
class TransactionEnded : public std::runtime_error
{
public:
    TransactionEnded()
        : std::runtime_error("the refused row ended the transaction")
    {
    }
};

void run(const QString &sql)
{
    Orm::Query(sql).exec(Orm::Database::instance().database());
}

} // namespace

int NetImport::replace(const std::function<void()> &removeOld, int count, const std::function<void(int)> &storeAt,
                       const char *function)
{
    // Indices skipped in later passes. Each restart adds one, so there are at most count + 1
    // passes: with 5 rows and index 2 ending the first, the second pass tries 0, 1, 3 and 4.
    QSet<int> left;
    for (;;) {
        int stored = 0;
        int ending = -1;
        try {
            Dal_QxORM::DbSession session;
            if (removeOld)
                removeOld();
            for (int i = 0; i < count && ending < 0; ++i) {
                if (left.contains(i))
                    continue;
                try {
                    stored += storeOne([&] { storeAt(i); }, function) ? 1 : 0;
                } catch (const TransactionEnded &) {
                    ending = i;
                }
            }
            if (ending < 0) {
                session.commit();
                return stored;
            }
            session.rollback();
        } catch (const std::exception &caught) {
            Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, __LINE__);
            return -1;
        }
        left.insert(ending);
    }
}

bool NetImport::storeOne(const std::function<void()> &store, const char *function)
{
    // Savepoints nest, so a refused row undoes only its own statements.
    run(QStringLiteral("SAVEPOINT ") + SAVEPOINT);
    try {
        store();
    } catch (const TransactionEnded &) {
        // Caught ahead of its base std::exception, so that a nested storeOne passes it up to
        // replace instead of trying to undo a savepoint that is gone.
        throw;
    } catch (const std::exception &refused) {
        Exceptions::inlineExceptionHandler(refused.what(), function, __FILE__, __LINE__);
        try {
            run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + SAVEPOINT);
            // ROLLBACK TO undoes the statements but keeps the savepoint open; the release removes
            // it.
            run(QStringLiteral("RELEASE SAVEPOINT ") + SAVEPOINT);
        } catch (const std::exception &) {
            throw TransactionEnded();
        }
        return false;
    }
    run(QStringLiteral("RELEASE SAVEPOINT ") + SAVEPOINT);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
