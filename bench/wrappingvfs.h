#pragma once
// A SQLite VFS over the default one that passes every call on but the writes
// and syncs, which Hooks takes over. Installed as the default VFS before any
// database opens, it sees the connections Qt's SQLite driver makes as well
// (one libsqlite3 in the process). Hooks gives three static functions:
//
//   bool watches(const char *path);   // at open: the file is watched
//   int write(sqlite3_file *real, bool watched, const void *data, int amount, sqlite3_int64 offset);
//   int sync(sqlite3_file *real, bool watched, bool mainDb, int flags);
//
// mainDb: the file is a database itself, not its log or journal.
//
// write and sync pass the call on to real themselves, or answer without it.

#include <sqlite3.h>

template <class Hooks>
class WrappingVfs
{
public:
    // Registers the VFS as the default one, once; later calls change nothing.
    static void install(const char *name)
    {
        State &s = state();
        if (s.real)
            return;
        s.real = sqlite3_vfs_find(nullptr);
        s.vfs = *s.real;
        s.vfs.zName = name;
        s.vfs.szOsFile = int(sizeof(File)) + s.real->szOsFile;
        s.vfs.xOpen = &open;
        sqlite3_vfs_register(&s.vfs, 1);
    }

private:
    struct File
    {
        sqlite3_file base;
        sqlite3_file *real;
        bool watched;
        bool mainDb;
    };

    struct State
    {
        sqlite3_vfs *real = nullptr;
        sqlite3_vfs vfs{};
        sqlite3_io_methods methods{};
    };

    static State &state()
    {
        static State s;
        return s;
    }

    static sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }
    static bool watched(sqlite3_file *file) { return reinterpret_cast<File *>(file)->watched; }
    static bool mainDb(sqlite3_file *file) { return reinterpret_cast<File *>(file)->mainDb; }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        File *wrapped = reinterpret_cast<File *>(file);
        wrapped->real = reinterpret_cast<sqlite3_file *>(wrapped + 1);
        wrapped->watched = name && Hooks::watches(name);
        wrapped->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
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
                return Hooks::write(real(f), watched(f), data, amount, offset);
            };
            methods.xTruncate = [](sqlite3_file *f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            };
            methods.xSync = [](sqlite3_file *f, int flags) { return Hooks::sync(real(f), watched(f), mainDb(f), flags); };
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
