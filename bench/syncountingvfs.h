#pragma once
// A SQLite VFS that passes everything to the default one, counts the syncs
// (fsync) of every file, of the files of one database (named by a part of
// their path) and of the calling thread, and stamps the last write to that
// database's files. Installed as the default VFS before any database opens
// (see WrappingVfs).

#include "wrappingvfs.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstring>
#include <string>

class SyncCountingVfs
{
public:
    // watched: a part of the path of the database to watch ("RawEventsDB.db").
    static void install(const QElapsedTimer &clock, const char *watched)
    {
        state().clock = &clock;
        state().watched = watched;
        WrappingVfs<SyncCountingVfs>::install("dravo-sync-counting");
    }

    static long syncs() { return state().syncs.load(); }
    // The syncs made on the calling thread.
    static long threadSyncs() { return threadCount().all; }
    // The syncs of database files (not logs) made on the calling thread:
    // a checkpoint's, not a restarted log's header.
    static long threadDatabaseSyncs() { return threadCount().databases; }
    static long watchedSyncs() { return state().watchedSyncs.load(); }
    // Clock time of the last write to a watched file.
    static qint64 lastWatchedWriteNs() { return state().lastWatchedWrite.load(); }

    // The file system's hooks (WrappingVfs).
    static bool watches(const char *name)
    {
        return !state().watched.empty() && std::strstr(name, state().watched.c_str());
    }

    static int write(sqlite3_file *real, bool watched, const void *data, int amount, sqlite3_int64 offset)
    {
        const int result = real->pMethods->xWrite(real, data, amount, offset);
        if (watched)
            state().lastWatchedWrite = state().clock->nsecsElapsed();
        return result;
    }

    static int sync(sqlite3_file *real, bool watched, bool mainDb, int flags)
    {
        ++state().syncs;
        ++threadCount().all;
        if (mainDb)
            ++threadCount().databases;
        if (watched)
            ++state().watchedSyncs;
        return real->pMethods->xSync(real, flags);
    }

private:
    struct State
    {
        const QElapsedTimer *clock = nullptr;
        std::string watched;
        std::atomic<long> syncs{0};
        std::atomic<long> watchedSyncs{0};
        std::atomic<qint64> lastWatchedWrite{0};
    };

    static State &state()
    {
        static State s;
        return s;
    }

    struct ThreadCount
    {
        long all = 0;
        long databases = 0;
    };

    static ThreadCount &threadCount()
    {
        thread_local ThreadCount count;
        return count;
    }
};
