#include "orm/logwritebuffer.h"

#include <sqlite3.h>

#include <algorithm>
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

// A log's file; the wrapped file follows it in the same block.
struct alignas(8) LogFile
{
    sqlite3_file base;
    sqlite3_file *real;
    unsigned char *buffer;
    sqlite3_int64 start;
    int used;
    bool commitPageNext;
};

sqlite3_vfs *wrappedVfs = nullptr;
sqlite3_vfs layerVfs;
// One per version of the wrapped file's methods (1 to 3).
sqlite3_io_methods logMethods[3];
std::atomic<unsigned long long> bufferWrites{0};

LogFile *logOf(sqlite3_file *file)
{
    return reinterpret_cast<LogFile *>(file);
}

sqlite3_file *realOf(sqlite3_file *file)
{
    return logOf(file)->real;
}

bool endsACommit(const void *header, int amount)
{
    if (amount != FRAME_HEADER_BYTES)
        return false;
    const unsigned char *bytes = static_cast<const unsigned char *>(header);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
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
    return log->real->pMethods->xWrite(log->real, log->buffer, used, log->start);
}

int flushFirst(sqlite3_file *file)
{
    return flush(logOf(file));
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
        return log->real->pMethods->xWrite(log->real, data, amount, offset);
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
    return flushed != SQLITE_OK ? flushed : closed;
}

int logRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    const int code = flushFirst(file);
    return code != SQLITE_OK ? code : realOf(file)->pMethods->xRead(realOf(file), data, amount, offset);
}

int logTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    const int code = flushFirst(file);
    return code != SQLITE_OK ? code : realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int logSync(sqlite3_file *file, int flags)
{
    const int code = flushFirst(file);
    return code != SQLITE_OK ? code : realOf(file)->pMethods->xSync(realOf(file), flags);
}

int logFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    const int code = flushFirst(file);
    return code != SQLITE_OK ? code : realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int logFileControl(sqlite3_file *file, int operation, void *argument)
{
    const int code = flushFirst(file);
    return code != SQLITE_OK ? code : realOf(file)->pMethods->xFileControl(realOf(file), operation, argument);
}

int logLock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int logUnlock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int logCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), reserved);
}

int logSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int logDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int logShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **address)
{
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, address);
}

int logShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, count, flags);
}

void logShmBarrier(sqlite3_file *file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int logShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int logFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    const int code = flushFirst(file);
    return code != SQLITE_OK ? code : realOf(file)->pMethods->xFetch(realOf(file), offset, amount, page);
}

int logUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

void prepareLogMethods()
{
    for (int version = 1; version <= 3; ++version) {
        sqlite3_io_methods &methods = logMethods[version - 1];
        methods.iVersion = version;
        methods.xClose = logClose;
        methods.xRead = logRead;
        methods.xWrite = logWrite;
        methods.xTruncate = logTruncate;
        methods.xSync = logSync;
        methods.xFileSize = logFileSize;
        methods.xLock = logLock;
        methods.xUnlock = logUnlock;
        methods.xCheckReservedLock = logCheckReservedLock;
        methods.xFileControl = logFileControl;
        methods.xSectorSize = logSectorSize;
        methods.xDeviceCharacteristics = logDeviceCharacteristics;
        if (version >= 2) {
            methods.xShmMap = logShmMap;
            methods.xShmLock = logShmLock;
            methods.xShmBarrier = logShmBarrier;
            methods.xShmUnmap = logShmUnmap;
        }
        if (version >= 3) {
            methods.xFetch = logFetch;
            methods.xUnfetch = logUnfetch;
        }
    }
}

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
    const int code = wrappedVfs->xOpen(wrappedVfs, name, log->real, flags, outFlags);
    const sqlite3_io_methods *real = log->real->pMethods;
    log->base.pMethods = real ? &logMethods[std::min(std::max(real->iVersion, 1), 3) - 1] : nullptr;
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
        prepareLogMethods();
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
