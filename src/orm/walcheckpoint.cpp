#include "orm/walcheckpoint.h"

#include "orm/rowchanges.h"
#include "orm/sqlitehandle.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <pthread.h>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// SQLite's own threshold.
constexpr int CHECKPOINT_PAGES = 1000;
constexpr int LOG_LIMIT_PAGES = 16 * CHECKPOINT_PAGES;

class CheckpointThread
{
public:
    static CheckpointThread &instance()
    {
        // Never destroyed: the thread may still wait on it while the
        // process exits.
        static CheckpointThread *const thread = new CheckpointThread;
        return *thread;
    }

    // On the committing thread: no allocation once the file is queued.
    void request(const char *file)
    {
        if (!file || !*file)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto same = [file](const std::string &queued) { return queued == file; };
        // A file with no users left is closing: its requests are ignored.
        if (std::any_of(m_pending.cbegin(), m_pending.cend(), same) || m_users.find(file) == m_users.end())
            return;
        m_pending.emplace_back(file);
        if (!m_started) {
            std::thread([this] { run(); }).detach();
            m_started = true;
        }
        m_wake.notify_one();
    }

    // At the log's limit, on the committing thread. The checkpoint thread's
    // checkpoints rarely catch up with a writer that never pauses, and one
    // running made this one find the file busy and do nothing: the log
    // outgrew its limit. So this one keeps the thread from starting another
    // of the file, which other writers' commits keep asking for, and waits
    // for the running one to end.
    void checkpointHere(sqlite3 *db, const char *schema)
    {
        const char *file = sqlite3_db_filename(db, schema);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!file || m_here.count(file) != 0)
            return;
        const auto here = m_here.emplace(file).first;
        m_idle.wait(lock, [&] { return m_running != file; });
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        m_here.erase(here);
    }

    void join(const std::string &file)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_users[file];
    }

    void leave(const std::string &file)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto users = m_users.find(file);
        if (users == m_users.end() || --users->second > 0)
            return;
        m_users.erase(users);
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), file), m_pending.end());
        m_idle.wait(lock, [&] { return m_running != file; });
    }

    unsigned long long done() const { return m_done; }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "Checkpoint");
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_pending.empty(); });
            const std::string file = std::move(m_pending.front());
            m_pending.pop_front();
            if (m_here.count(file) != 0)
                continue;
            m_running = file;
            lock.unlock();
            checkpoint(file);
            lock.lock();
            m_running.clear();
            ++m_done;
            m_idle.notify_all();
        }
    }

    static void checkpoint(const std::string &file)
    {
        sqlite3 *db = nullptr;
        // Never creates: a file gone meanwhile is left gone. A connection
        // finds the file's log only once it has read the file.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(db);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::string> m_pending;
    // The files that a committing thread checkpoints at their log's limit.
    std::set<std::string, std::less<>> m_here;
    // The connections that left their checkpoints here, per file.
    std::map<std::string, int, std::less<>> m_users;
    std::string m_running;
    bool m_started = false;
    std::atomic<unsigned long long> m_done{0};
};

int afterCommit(void *, sqlite3 *db, const char *schema, int logPages)
{
    // The commit has taken place: what it changed may be told now.
    rowChangesCommitted(db);
    if (logPages >= LOG_LIMIT_PAGES)
        CheckpointThread::instance().checkpointHere(db, schema);
    else if (logPages >= CHECKPOINT_PAGES)
        CheckpointThread::instance().request(sqlite3_db_filename(db, schema));
    return SQLITE_OK;
}

} // namespace

QString checkpointInBackground(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    const char *file = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    if (!file || !*file)
        return QString();
    CheckpointThread::instance().join(file);
    sqlite3_wal_hook(connection, afterCommit, nullptr);
    return QString::fromUtf8(file);
}

void leaveBackgroundCheckpoints(const QString &file)
{
    CheckpointThread::instance().leave(file.toStdString());
}

unsigned long long backgroundCheckpoints()
{
    return CheckpointThread::instance().done();
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
