#pragma once
// A SQLite VFS that passes everything to the default one, counts the syncs
// (fsync) of every file, of the files of one database (named by a part of
// their path) and of the calling thread, and stamps the last write to that database's files. Installed
// as the default VFS before any database opens, it sees the connections Qt's
// SQLite driver makes as well (one libsqlite3 in the process).

#include <sqlite3.h>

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
        state().real = sqlite3_vfs_find(nullptr);
        sqlite3_vfs &vfs = state().vfs;
        vfs = *state().real;
        vfs.zName = "dravo-sync-counting";
        vfs.szOsFile = int(sizeof(File)) + state().real->szOsFile;
        vfs.xOpen = &open;
        sqlite3_vfs_register(&vfs, 1);
    }

    static long syncs() { return state().syncs.load(); }
    // The syncs made on the calling thread.
    static long threadSyncs() { return threadCount(); }
    static long watchedSyncs() { return state().watchedSyncs.load(); }
    // Clock time of the last write to a watched file.
    static qint64 lastWatchedWriteNs() { return state().lastWatchedWrite.load(); }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file *real;
        bool watched;
    };

    struct State
    {
        const QElapsedTimer *clock = nullptr;
        std::string watched;
        sqlite3_vfs *real = nullptr;
        sqlite3_vfs vfs{};
        sqlite3_io_methods methods{};
        std::atomic<long> syncs{0};
        std::atomic<long> watchedSyncs{0};
        std::atomic<qint64> lastWatchedWrite{0};
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static long &threadCount()
    {
        thread_local long count = 0;
        return count;
    }

    static sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }

    static bool isWatched(const char *name)
    {
        return name && !state().watched.empty() && std::strstr(name, state().watched.c_str());
    }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        File *wrapped = reinterpret_cast<File *>(file);
        wrapped->real = reinterpret_cast<sqlite3_file *>(wrapped + 1);
        wrapped->watched = isWatched(name);
        const int rc = state().real->xOpen(state().real, name, wrapped->real, flags, outFlags);
        if (rc != SQLITE_OK || !wrapped->real->pMethods) {
            wrapped->base.pMethods = nullptr;
            return rc;
        }
        sqlite3_io_methods &methods = state().methods;
        if (methods.iVersion == 0) {
            methods = *wrapped->real->pMethods;
            methods.xClose = [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); };
            methods.xRead = [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
                return real(f)->pMethods->xRead(real(f), data, amount, offset);
            };
            methods.xWrite = [](sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset) {
                const int result = real(f)->pMethods->xWrite(real(f), data, amount, offset);
                if (reinterpret_cast<File *>(f)->watched)
                    state().lastWatchedWrite = state().clock->nsecsElapsed();
                return result;
            };
            methods.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            methods.xSync = [](sqlite3_file *f, int flags) {
                ++state().syncs;
                ++threadCount();
                if (reinterpret_cast<File *>(f)->watched)
                    ++state().watchedSyncs;
                return real(f)->pMethods->xSync(real(f), flags);
            };
            methods.xFileSize = [](sqlite3_file *f, sqlite3_int64 *size) {
                return real(f)->pMethods->xFileSize(real(f), size);
            };
            methods.xLock = [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
            methods.xUnlock = [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
            methods.xCheckReservedLock = [](sqlite3_file *f, int *out) {
                return real(f)->pMethods->xCheckReservedLock(real(f), out);
            };
            methods.xFileControl = [](sqlite3_file *f, int op, void *arg) {
                return real(f)->pMethods->xFileControl(real(f), op, arg);
            };
            methods.xSectorSize = [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); };
            methods.xDeviceCharacteristics = [](sqlite3_file *f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            methods.xShmMap = [](sqlite3_file *f, int page, int size, int extend, void volatile **out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            };
            methods.xShmLock = [](sqlite3_file *f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            };
            methods.xShmBarrier = [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods.xShmUnmap = [](sqlite3_file *f, int deleteFlag) {
                return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
            };
            methods.xFetch = [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
                return real(f)->pMethods->xFetch(real(f), offset, amount, out);
            };
            methods.xUnfetch = [](sqlite3_file *f, sqlite3_int64 offset, void *page) {
                return real(f)->pMethods->xUnfetch(real(f), offset, page);
            };
        }
        wrapped->base.pMethods = &methods;
        return rc;
    }
};
