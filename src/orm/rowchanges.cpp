// The preupdate hook is declared only where the library was built with it,
// as Debian's is.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include "orm/rowchanges.h"

#include "orm/sqlitehandle.h"

#include <QSqlDatabase>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

struct KeyPair
{
    QVariant oldKey;
    QVariant newKey;
};

struct TableLog
{
    // The version of the newest change. Those in kept run up to it without a gap, oldest at the
    // front.
    long long version = 0;
    std::deque<RowChange> kept;
};

struct FileLog
{
    // Connections that joined through watchRowChanges and have not left; the log goes with the
    // last one.
    int users = 0;
    // Where its tables' versions start: above every version handed out
    // before, so no stamp of an earlier life of the file matches.
    long long base = 0;
    std::map<QString, TableLog> tables;
};

// What one connection changed of one table in its open transaction: how
// many rows, and the keys of the last ones.
struct Pending
{
    sqlite3 *connection = nullptr;
    std::string table;
    long long count = 0;
    std::deque<KeyPair> last;
};

class Registry
{
public:
    std::mutex mutex;
    std::map<std::string, FileLog, std::less<>> files;
    // No version handed out in any file is above this, which is what lets a new base be taken from
    // it.
    long long highest = 0;

    // The caller holds mutex. A table asked for the first time starts at its file's base with no
    // changes kept, not at 0.
    TableLog &tableOf(FileLog &file, const QString &table)
    {
        const auto found = file.tables.find(table);
        if (found != file.tables.end())
            return found->second;
        TableLog &log = file.tables[table];
        log.version = file.base;
        return log;
    }
};

Registry &registry()
{
    // Never destroyed: a connection may still commit while the process exits.
    static Registry *const instance = new Registry;
    return *instance;
}

// The watched tables, read by the hooks without a lock: replaced whole, the
// lists replaced are never freed (a table is watched once per process).
std::atomic<const std::vector<std::string> *> watchedTables{nullptr};
std::mutex watchMutex;

// Needs no lock because each thread sees its own list. A commit must therefore be reported on the
// thread that wrote, or its changes are not found.
thread_local std::vector<Pending> pendingChanges;

// Compares without regard to ASCII case, as SQLite does with table names, and returns the spelling
// given to watchTable. The pointer stays good because the lists are never freed.
const std::string *watchedName(const char *table)
{
    const std::vector<std::string> *tables = watchedTables.load(std::memory_order_acquire);
    if (!tables)
        return nullptr;
    for (const std::string &name : *tables) {
        if (sqlite3_stricmp(name.c_str(), table) == 0)
            return &name;
    }
    return nullptr;
}

bool isWatched(const QString &table)
{
    return watchedName(table.toUtf8().constData()) != nullptr;
}

// Copies the value out, since SQLite's value object does not outlast the hook call. Reals and
// blobs come out as text too.
QVariant keyOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    }
}

void preUpdate(void *, sqlite3 *connection, int operation, const char *schema, const char *table, sqlite3_int64,
               sqlite3_int64)
{
    // Leaves out temp tables and attached databases, whose tables may bear the same name as a
    // watched one.
    if (std::strcmp(schema, "main") != 0)
        return;
    const std::string *name = watchedName(table);
    if (!name)
        return;
    KeyPair keys;
    sqlite3_value *value = nullptr;
    // An insert has no old row and a delete no new one, so that key stays invalid. An update fills
    // both, with equal keys when the first column did not change.
    if (operation != SQLITE_INSERT && sqlite3_preupdate_old(connection, 0, &value) == SQLITE_OK)
        keys.oldKey = keyOf(value);
    if (operation != SQLITE_DELETE && sqlite3_preupdate_new(connection, 0, &value) == SQLITE_OK)
        keys.newKey = keyOf(value);
    // One entry per connection and table, as a thread may have transactions open on several
    // connections at once.
    auto pending = std::find_if(pendingChanges.begin(), pendingChanges.end(), [&](const Pending &entry) {
        return entry.connection == connection && entry.table == *name;
    });
    if (pending == pendingChanges.end()) {
        pendingChanges.push_back(Pending{connection, *name, 0, {}});
        pending = pendingChanges.end() - 1;
    }
    ++pending->count;
    pending->last.push_back(std::move(keys));
    // A large write keeps only what a reader can be told: the versions move
    // by all of them all the same.
    if (pending->last.size() > std::size_t(ROW_CHANGES_KEPT))
        pending->last.pop_front();
}

void dropPending(sqlite3 *connection)
{
    pendingChanges.erase(std::remove_if(pendingChanges.begin(), pendingChanges.end(),
                                        [connection](const Pending &entry) { return entry.connection == connection; }),
                         pendingChanges.end());
}

// SQLite passes back the pointer given when the hook was installed, here the connection itself.
void rolledBack(void *connection)
{
    dropPending(static_cast<sqlite3 *>(connection));
}

// SQLite gives an empty name for an in-memory or temporary database, so an empty result stands for
// "no file" with the callers.
std::string fileOf(sqlite3 *connection)
{
    const char *file = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    return file ? std::string(file) : std::string();
}

} // namespace

void watchTable(const QString &table)
{
    // Keeps two writers from copying the same old list and losing one of the names; the hooks do
    // not take this lock.
    std::lock_guard<std::mutex> lock(watchMutex);
    if (isWatched(table))
        return;
    const std::vector<std::string> *old = watchedTables.load(std::memory_order_acquire);
    // A hook on another thread may be walking the old list, so the name goes into a copy.
    auto *tables = new std::vector<std::string>(old ? *old : std::vector<std::string>());
    tables->push_back(table.toStdString());
    // Pairs with the acquire load in watchedName: whoever sees the new pointer also sees the
    // filled list.
    watchedTables.store(tables, std::memory_order_release);
}

QString watchRowChanges(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    const std::string file = fileOf(connection);
    if (file.empty())
        return QString();
    // A closed connection's handle may come back: nothing of its is pending.
    dropPending(connection);
    sqlite3_preupdate_hook(connection, preUpdate, nullptr);
    sqlite3_rollback_hook(connection, rolledBack, connection);
    Registry &changes = registry();
    std::lock_guard<std::mutex> lock(changes.mutex);
    FileLog &log = changes.files[file];
    // The first connection to join opens a new life of the file. With highest at 41 its base
    // becomes 42, and highest moves along so that the next file opened gets 43.
    if (log.users++ == 0) {
        log.base = ++changes.highest;
        log.tables.clear();
    }
    return QString::fromStdString(file);
}

void leaveRowChanges(const QString &file)
{
    if (file.isEmpty())
        return;
    Registry &changes = registry();
    std::lock_guard<std::mutex> lock(changes.mutex);
    const auto found = changes.files.find(file.toStdString());
    if (found != changes.files.end() && --found->second.users <= 0)
        changes.files.erase(found);
}

void rowChangesCommitted(sqlite3 *connection)
{
    if (pendingChanges.empty())
        return;
    // This connection's entries are taken off the thread's list before anything else, so they are
    // gone even when the file turns out to have no log. Entries of other connections wait for
    // their own commit.
    std::vector<Pending> committed;
    for (auto it = pendingChanges.begin(); it != pendingChanges.end();) {
        if (it->connection == connection) {
            committed.push_back(std::move(*it));
            it = pendingChanges.erase(it);
        } else {
            ++it;
        }
    }
    if (committed.empty())
        return;
    const std::string file = fileOf(connection);
    Registry &changes = registry();
    std::lock_guard<std::mutex> lock(changes.mutex);
    const auto found = changes.files.find(file);
    // Nobody reads the versions of a file no connection watches.
    if (found == changes.files.end())
        return;
    for (Pending &entry : committed) {
        TableLog &log = changes.tableOf(found->second, QString::fromStdString(entry.table));
        // Steps over the changes whose keys were dropped. For 1500 changed rows at version 10,
        // 1000 keys are left: the version goes to 510 here, and the loop numbers the kept ones 511
        // to 1510.
        log.version += entry.count - static_cast<long long>(entry.last.size());
        for (KeyPair &keys : entry.last) {
            log.kept.push_back(RowChange{++log.version, std::move(keys.oldKey), std::move(keys.newKey)});
            if (log.kept.size() > std::size_t(ROW_CHANGES_KEPT))
                log.kept.pop_front();
        }
        changes.highest = std::max(changes.highest, log.version);
    }
}

long long tableVersion(const QSqlDatabase &db, const QString &table)
{
    const std::string file = fileOf(sqliteHandle(db));
    if (file.empty() || !isWatched(table))
        return -1;
    Registry &changes = registry();
    std::lock_guard<std::mutex> lock(changes.mutex);
    const auto found = changes.files.find(file);
    // tableOf makes the log if need be, so a reader gets a usable stamp, the file's base, before
    // the first change.
    return found == changes.files.end() ? -1 : changes.tableOf(found->second, table).version;
}

QVector<RowChange> tableChanges(const QSqlDatabase &db, const QString &table, long long from, long long to)
{
    QVector<RowChange> result;
    const std::string file = fileOf(sqliteHandle(db));
    if (file.empty())
        return result;
    Registry &changes = registry();
    std::lock_guard<std::mutex> lock(changes.mutex);
    const auto found = changes.files.find(file);
    if (found == changes.files.end())
        return result;
    const auto log = found->second.tables.find(table);
    if (log == found->second.tables.end())
        return result;
    for (const RowChange &change : log->second.kept) {
        // from is left out and to is included: from 7 to 9 gives the changes 8 and 9.
        if (change.version > from && change.version <= to)
            result.append(change);
    }
    return result;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
