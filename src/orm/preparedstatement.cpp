#include "preparedstatement.h"

#include "sqlerror.h"

#include <QHash>
#include <QPair>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlResult>

#include <list>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

constexpr int UNGUARDED = -1;

// Connection name and text, apart: a key is not built anew at every run.
using Key = QPair<QString, QString>;

struct Kept
{
    Key key;
    QSqlQuery query;
    bool inUse = false;
    // The schema version the statement was prepared at, for a statement
    // whose columns may change with the schema; UNGUARDED for the others.
    int schemaVersion = UNGUARDED;
};

using KeptList = std::list<Kept>;

// Most recently used first.
struct ThreadCache
{
    KeptList entries;
    QHash<Key, KeptList::iterator> byKey;

    ~ThreadCache()
    {
        std::lock_guard<std::mutex> lock(PreparedStatement::exitMutex());
        byKey.clear();
        entries.clear();
    }

    void evict()
    {
        auto it = entries.end();
        while (int(entries.size()) > PreparedStatement::KEPT_PER_THREAD && it != entries.begin()) {
            --it;
            if (it->inUse)
                continue;
            byKey.remove(it->key);
            it = entries.erase(it);
        }
    }
};

ThreadCache &threadCache()
{
    thread_local ThreadCache cache;
    return cache;
}

// The driver's own statement handle: QSQLITE's sqlite3_stmt pointer, which
// it sets to null when the connection closes.
bool hasLiveHandle(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid() || !QByteArray(handle.typeName()).endsWith('*'))
        return false;
    return *static_cast<void *const *>(handle.constData()) != nullptr;
}

bool isStillOf(const QSqlQuery &query, const QSqlDatabase &db)
{
    // driver() is guarded: null once the connection's driver was deleted.
    return db.isOpen() && query.driver() && query.driver() == db.driver() && hasLiveHandle(query);
}

// "SELECT *" or "a.*": a schema change may change the number of columns, and
// QtSql sizes a row by the count from before SQLite prepares the statement
// again inside its first step. COUNT(*) is one column whatever the schema.
bool selectsVaryingColumns(const QString &sql)
{
    for (int i = sql.indexOf(QLatin1Char('*')); i >= 0; i = sql.indexOf(QLatin1Char('*'), i + 1)) {
        int before = i - 1;
        while (before >= 0 && sql.at(before).isSpace())
            --before;
        if (before < 0 || sql.at(before) != QLatin1Char('('))
            return true;
    }
    return false;
}

// The file's schema version. With refresh, the connection's own copy of the
// schema is brought up to date first: SQLite prepares on that copy and finds
// it stale only inside the first step, where it prepares the statement again.
// UNGUARDED when it cannot be read, which only costs a preparation.
int schemaVersion(const QSqlDatabase &db, bool refresh)
{
    try {
        if (refresh) {
            PreparedStatement read(db, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 0"));
            if (!read.query().exec())
                read.discard();
        }
        PreparedStatement statement(db, QStringLiteral("PRAGMA schema_version"));
        QSqlQuery &query = statement.query();
        if (!query.exec() || !query.next()) {
            statement.discard();
            return UNGUARDED;
        }
        return query.value(0).toInt();
    } catch (const SqlError &) {
        return UNGUARDED;
    }
}

} // namespace

struct PreparedStatement::Lease
{
    KeptList::iterator kept;
    bool isKept = false;
    QSqlQuery own;
    bool discarded = false;
};

std::mutex &PreparedStatement::exitMutex()
{
    // Never destroyed: threads may still exit while the process does.
    static std::mutex *const mutex = new std::mutex;
    return *mutex;
}

PreparedStatement::PreparedStatement(const QSqlDatabase &db, const QString &sql)
    : m_lease(new Lease)
{
    ThreadCache &cache = threadCache();
    const Key key(db.connectionName(), sql);
    bool nested = false;
    const auto found = cache.byKey.constFind(key);
    if (found != cache.byKey.constEnd()) {
        const KeptList::iterator it = found.value();
        nested = it->inUse;
        if (!nested) {
            // In use while the schema is asked, so that no eviction takes it.
            it->inUse = true;
            if (isStillOf(it->query, db)
                && (it->schemaVersion == UNGUARDED || it->schemaVersion == schemaVersion(db, false))) {
                cache.entries.splice(cache.entries.begin(), cache.entries, it);
                m_lease->kept = it;
                m_lease->isKept = true;
                return;
            }
            cache.byKey.remove(key);
            cache.entries.erase(it);
        }
    }

    // Read before the preparation: a change in between makes the next use
    // prepare again, never the other way round.
    const bool varying = selectsVaryingColumns(sql);
    const int version = !nested && varying ? schemaVersion(db, true) : UNGUARDED;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw SqlError(query.lastError());
    if (nested || !hasLiveHandle(query) || (varying && version == UNGUARDED)) {
        m_lease->own = query;
        return;
    }
    cache.entries.push_front(Kept{key, query, true, version});
    cache.byKey.insert(key, cache.entries.begin());
    m_lease->kept = cache.entries.begin();
    m_lease->isKept = true;
    cache.evict();
}

PreparedStatement::~PreparedStatement()
{
    query().finish();
    if (!m_lease->isKept)
        return;
    ThreadCache &cache = threadCache();
    if (m_lease->discarded) {
        cache.byKey.remove(m_lease->kept->key);
        cache.entries.erase(m_lease->kept);
    } else {
        m_lease->kept->inUse = false;
        cache.evict();
    }
}

QSqlQuery &PreparedStatement::query()
{
    return m_lease->isKept ? m_lease->kept->query : m_lease->own;
}

void PreparedStatement::discard()
{
    m_lease->discarded = true;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
