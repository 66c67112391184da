#pragma once
// A disk that fills up, for the tests: while full, every write to a watched
// database file fails as on a full disk (SQLITE_FULL); reads, syncs and the
// other files go on. Installed as the default VFS before the databases it
// should fail are opened (see WrappingVfs), once a process.

#include "wrappingvfs.h"

#include <atomic>
#include <cstring>
#include <string>

class FullDiskVfs
{
public:
    // watched: a part of the paths of the files on the disk that fills up.
    static void install(const std::string &watched)
    {
        state().watched = watched;
        WrappingVfs<FullDiskVfs>::install("dravo-full-disk");
    }

    static void setFull(bool full) { state().full = full; }

    // The file system's hooks (WrappingVfs).
    static bool watches(const char *name)
    {
        return !state().watched.empty() && std::strstr(name, state().watched.c_str());
    }

    static int write(sqlite3_file *real, bool watched, const void *data, int amount, sqlite3_int64 offset)
    {
        if (watched && state().full)
            return SQLITE_FULL;
        return real->pMethods->xWrite(real, data, amount, offset);
    }

    static int sync(sqlite3_file *real, bool, bool, int flags) { return real->pMethods->xSync(real, flags); }

private:
    struct State
    {
        std::string watched;
        std::atomic<bool> full{false};
    };

    static State &state()
    {
        static State s;
        return s;
    }
};
