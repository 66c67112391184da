#include "orm/logwritebuffer.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// A commit of about fifteen pages of 4 KiB; a bigger one goes out in pieces.
constexpr int BUFFER_BYTES = 64 * 1024;
// In SQLite's log format a frame begins with a header of 24 bytes whose
// second word is the database's size in pages after a commit, and 0 in
// every frame that ends no commit.
constexpr int FRAME_HEADER_BYTES = 24;
// How far ahead of the writer the log's pages are asked into the page
// cache. A restarted log rewrites pages last written long ago, which the
// system may have dropped meanwhile; a commit that ends in the middle of
// such a page would first read the rest of it from the disk, waiting.
constexpr sqlite3_int64 AHEAD_BYTES = 256 * 1024;
constexpr sqlite3_int64 PAGE_MASK = ~sqlite3_int64(4095);
// The advice's descriptor before the log's first write.
constexpr int NOT_OPENED = -2;

// A log's file; the wrapped file follows it in the same block.
struct alignas(8) LogFile
{
    sqlite3_file base;
    sqlite3_file *real;
    unsigned char *buffer;
    sqlite3_int64 start;
    int used;
    bool commitPageNext;
    // The log's name (SQLite keeps it until the close), a descriptor of our
    // own for the advice only, opened at the first write (-1 when it could
    // not be), and the part of the log last asked for.
    const char *name;
    int aheadFd;
    sqlite3_int64 askedFrom;
    sqlite3_int64 askedTo;
};

sqlite3_vfs *wrappedVfs = nullptr;
sqlite3_vfs layerVfs;
std::atomic<unsigned long long> bufferWrites{0};

LogFile *logOf(sqlite3_file *file)
{
    return reinterpret_cast<LogFile *>(file);
}

bool endsACommit(const void *header, int amount)
{
    if (amount != FRAME_HEADER_BYTES)
        return false;
    const unsigned char *bytes = static_cast<const unsigned char *>(header);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

// Asks for the log's pages behind a write that ended at end, once the
// writer nears the end of what was asked for or has started the log again.
void askAhead(LogFile *log, sqlite3_int64 end)
{
    if (end >= log->askedFrom && end + AHEAD_BYTES / 2 <= log->askedTo)
        return;
    // Closing a descriptor drops the process's locks on its file; SQLite
    // locks the database and its shared memory, never the log.
    if (log->aheadFd == NOT_OPENED)
        log->aheadFd = ::open(log->name, O_RDONLY | O_CLOEXEC);
    if (log->aheadFd < 0)
        return;
    log->askedFrom = end & PAGE_MASK;
    log->askedTo = log->askedFrom + AHEAD_BYTES;
    // Advice only: the reads run in the background, and a failure costs nothing.
    posix_fadvise(log->aheadFd, log->askedFrom, AHEAD_BYTES, POSIX_FADV_WILLNEED);
}

int writeThrough(LogFile *log, const void *data, int amount, sqlite3_int64 offset)
{
    const int code = log->real->pMethods->xWrite(log->real, data, amount, offset);
    if (code == SQLITE_OK)
        askAhead(log, offset + amount);
    return code;
}

// The buffer is empty afterwards even when the write failed: SQLite writes
// the frames of a failed commit again.
int flush(LogFile *log)
{
    if (log->used == 0)
        return SQLITE_OK;
    const int used = log->used;
    log->used = 0;
    ++bufferWrites;
    return writeThrough(log, log->buffer, used, log->start);
}

// The wrapped file's method, called on the log.
template <class... Params, class... Args>
int passOn(sqlite3_file *file, int (*sqlite3_io_methods::*method)(sqlite3_file *, Params...), Args... args)
{
    sqlite3_file *real = logOf(file)->real;
    return (real->pMethods->*method)(real, args...);
}

// The same once the buffer is in the file.
template <class... Params, class... Args>
int afterFlush(sqlite3_file *file, int (*sqlite3_io_methods::*method)(sqlite3_file *, Params...), Args... args)
{
    const int code = flush(logOf(file));
    return code != SQLITE_OK ? code : passOn(file, method, args...);
}

int logWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    LogFile *log = logOf(file);
    const bool commitPage = log->commitPageNext;
    log->commitPageNext = false;
    if (log->used > 0 && (offset != log->start + log->used || log->used + amount > BUFFER_BYTES)) {
        const int code = flush(log);
        if (code != SQLITE_OK)
            return code;
    }
    if (!log->buffer && amount <= BUFFER_BYTES)
        log->buffer = static_cast<unsigned char *>(sqlite3_malloc(BUFFER_BYTES));
    if (!log->buffer || amount > BUFFER_BYTES)
        return writeThrough(log, data, amount, offset);
    if (log->used == 0)
        log->start = offset;
    std::memcpy(log->buffer + log->used, data, size_t(amount));
    log->used += amount;
    if (commitPage)
        return flush(log);
    log->commitPageNext = endsACommit(data, amount);
    return SQLITE_OK;
}

int logClose(sqlite3_file *file)
{
    LogFile *log = logOf(file);
    const int flushed = flush(log);
    const int closed = log->real->pMethods->xClose(log->real);
    sqlite3_free(log->buffer);
    log->buffer = nullptr;
    if (log->aheadFd >= 0)
        ::close(log->aheadFd);
    log->aheadFd = NOT_OPENED;
    return flushed != SQLITE_OK ? flushed : closed;
}

// SQLite reads and writes a log and asks for its size, sync, truncation and
// sector, never for its locks, shared memory or mapping (the database's
// file has those): the first version of the methods is all a log needs.
const sqlite3_io_methods logMethods = {
    1,
    logClose,
    [](sqlite3_file *file, void *data, int amount, sqlite3_int64 offset) {
        return afterFlush(file, &sqlite3_io_methods::xRead, data, amount, offset);
    },
    logWrite,
    [](sqlite3_file *file, sqlite3_int64 size) { return afterFlush(file, &sqlite3_io_methods::xTruncate, size); },
    [](sqlite3_file *file, int flags) { return afterFlush(file, &sqlite3_io_methods::xSync, flags); },
    [](sqlite3_file *file, sqlite3_int64 *size) { return afterFlush(file, &sqlite3_io_methods::xFileSize, size); },
    [](sqlite3_file *file, int level) { return passOn(file, &sqlite3_io_methods::xLock, level); },
    [](sqlite3_file *file, int level) { return passOn(file, &sqlite3_io_methods::xUnlock, level); },
    [](sqlite3_file *file, int *reserved) {
        return passOn(file, &sqlite3_io_methods::xCheckReservedLock, reserved);
    },
    [](sqlite3_file *file, int operation, void *argument) {
        return afterFlush(file, &sqlite3_io_methods::xFileControl, operation, argument);
    },
    [](sqlite3_file *file) { return passOn(file, &sqlite3_io_methods::xSectorSize); },
    [](sqlite3_file *file) { return passOn(file, &sqlite3_io_methods::xDeviceCharacteristics); },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Every other file is the wrapped file system's own, in the same block, so
// its calls cost nothing more.
int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (!(flags & SQLITE_OPEN_WAL))
        return wrappedVfs->xOpen(wrappedVfs, name, file, flags, outFlags);
    LogFile *log = logOf(file);
    log->real = reinterpret_cast<sqlite3_file *>(log + 1);
    log->buffer = nullptr;
    log->start = 0;
    log->used = 0;
    log->commitPageNext = false;
    log->name = name;
    log->aheadFd = NOT_OPENED;
    log->askedFrom = 0;
    log->askedTo = 0;
    const int code = wrappedVfs->xOpen(wrappedVfs, name, log->real, flags, outFlags);
    log->base.pMethods = log->real->pMethods ? &logMethods : nullptr;
    return code;
}

} // namespace

void installLogWriteBuffer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        wrappedVfs = sqlite3_vfs_find(nullptr);
        if (!wrappedVfs)
            return;
        layerVfs = *wrappedVfs;
        layerVfs.pNext = nullptr;
        layerVfs.zName = "dravo-log-buffer";
        layerVfs.szOsFile = int(sizeof(LogFile)) + wrappedVfs->szOsFile;
        layerVfs.xOpen = open;
        sqlite3_vfs_register(&layerVfs, 1);
    });
}

unsigned long long logBufferWrites()
{
    return bufferWrites.load();
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
