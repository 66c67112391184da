#pragma once
// Race files looked at from outside the race pool: opened for reading only,
// so that SQLite never creates, changes or converts them (opening through the
// pool switches a file to the write-ahead log, and would build a new race
// database in an empty file).
//
// Snapshot: the main file alone, as it lies on disk. No lock is taken and no
// "-wal" or "-shm" is read or made next to it, so a file on a read-only
// medium opens, and a companion left beside it plays no part.
// Live: what SQLite sees of the file, its write-ahead log included; for race
// files of our own folder, which an unclean stop may have left with a log.

#include <QString>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

enum class ReadOnlyView { Snapshot, Live };

// How the file at path is looked at when only read: live when a companion
// lies beside it (an unclean stop left rows in its log), else a snapshot,
// which makes no companion.
ReadOnlyView readingView(const QString &path);

// The SQLite URI that opens path for reading only.
QString readOnlyUri(const QString &path, ReadOnlyView view);

// Opens db (added, not open) on the file at path for reading only and turns
// trusted_schema off on it. Empty when open; else why not (db is closed).
QString openReadOnly(QSqlDatabase &db, const QString &path, ReadOnlyView view);

// Empty when path holds a race database that this Dravo can open for
// writing (the file may be written, it has a version row, the version is
// not newer: newerSchemaRefusal, and it is whole: damageOf); else why not.
// Every road that opens a race file for writing asks it first. Reads on a
// connection of its own on the calling thread and writes nothing: as a
// snapshot, unless a companion lies beside the file (live then), so a file
// without companions is left without any. Never throws.
QString probeRaceFile(const QString &path);
// The same without the version: for a write into a file that was opened
// before (a race header).
QString refusalForWriting(const QString &path);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
