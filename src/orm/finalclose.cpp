/*
 * Passes SQLite connections from FinalCloseHold to one background thread, which closes them in the
 * order they came. A process-wide Closer keeps the queue and, for each file, a count of closes not
 * yet finished, both under one mutex. A connection is counted when it is queued and uncounted only
 * after sqlite3_close has returned, so the waiting functions cover a close from hand-over to end.
 */
#include "orm/finalclose.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

constexpr int KEEPER_BUSY_TIMEOUT_MS = 5000;

std::atomic<bool> closesAwaited{true};

// One key for every name of a file.
QString fileKey(const QString &path)
{
    // canonicalFilePath resolves symbolic links but is empty for a file that does not exist; the
    // cleaned absolute path then serves as the key.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

class Closer
{
public:
    static Closer &instance()
    {
        // Never destroyed: the thread may still run while the process exits.
        static Closer *const closer = new Closer;
        return *closer;
    }

    void add(sqlite3 *connection, const QString &file)
    {
        const QString key = fileKey(file);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({connection, key});
        ++m_pending[key];
        if (!m_started) {
            // Started by the first close and detached; the new thread blocks on m_mutex until this
            // call lets go of it.
            std::thread([this] { run(); }).detach();
            m_started = true;
        }
        m_wake.notify_one();
    }

    void wait(const QString &path)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With nothing pending, fileKey and its look at the file system are skipped.
        if (m_pending.isEmpty())
            return;
        const QString key = fileKey(path);
        m_closed.wait(lock, [&] { return !m_pending.contains(key); });
    }

    void waitAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closed.wait(lock, [&] { return m_pending.isEmpty(); });
    }

    bool hold(bool held)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool was = m_held;
        m_held = held;
        // Only the closer thread waits on m_wake, so waking one is enough; while held is set, its
        // condition sends it back to sleep.
        m_wake.notify_one();
        return was;
    }

private:
    struct Close
    {
        sqlite3 *connection;
        QString key;
    };

    void run()
    {
        pthread_setname_np(pthread_self(), "FinalClose");
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_held && !m_queue.empty(); });
            const Close close = m_queue.front();
            m_queue.pop_front();
            // Unlocked during the close, so other threads can queue or start waiting meanwhile;
            // the file's count still includes this close.
            lock.unlock();
            // The last connection to the file: the log goes back into it.
            sqlite3_close(close.connection);
            lock.lock();
            // Two closes queued for one file count 2, then 1, then the key goes. Waiters test for
            // the key itself, so an entry left at 0 would block them for good.
            if (--m_pending[close.key] == 0)
                m_pending.remove(close.key);
            m_closed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_closed;
    std::deque<Close> m_queue;
    QHash<QString, int> m_pending;
    bool m_held = false;
    bool m_started = false;
};

// A process that ends normally leaves no log beside its files.
struct WaitAtExit
{
    ~WaitAtExit()
    {
        // Released first: with closes held back in the queue, waitAll would never return.
        Closer::instance().hold(false);
        Closer::instance().waitAll();
    }
} waitAtExit;

} // namespace

FinalCloseHold::FinalCloseHold(const QStringList &files)
{
    for (const QString &file : files) {
        sqlite3 *connection = nullptr;
        // Never creates; the read joins the file's log, which the last
        // close writes back only on a connection that has it open.
        if (sqlite3_open_v2(file.toUtf8().constData(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
                == SQLITE_OK
            && sqlite3_busy_timeout(connection, KEEPER_BUSY_TIMEOUT_MS) == SQLITE_OK
            && sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
            m_kept.push_back({connection, file});
        } else {
            // sqlite3_open_v2 can give a handle even when it fails, and that handle must be closed
            // too; closing a null one does nothing.
            sqlite3_close(connection);
        }
    }
}

FinalCloseHold::~FinalCloseHold()
{
    // Every connection is handed over before the first wait, so the closer can work through them
    // all while this thread waits.
    for (const Kept &kept : qAsConst(m_kept))
        Closer::instance().add(kept.connection, kept.file);
    if (closesAwaited) {
        for (const Kept &kept : qAsConst(m_kept))
            Closer::instance().wait(kept.file);
    }
}

void waitForFinalClose(const QString &path)
{
    Closer::instance().wait(path);
}

void waitForFinalCloses()
{
    Closer::instance().waitAll();
}

bool holdFinalCloses(bool held)
{
    return Closer::instance().hold(held);
}

bool awaitFinalCloses(bool awaited)
{
    return closesAwaited.exchange(awaited);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
