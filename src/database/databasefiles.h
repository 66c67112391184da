#pragma once
// An SQLite database on disk is its file and the companions SQLite keeps next
// to it ("-wal", "-shm", "-journal"). They are moved, copied over or deleted
// together: a companion left behind would be replayed into whatever file
// later takes that name.

#include <QString>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// path followed by the paths of its companions.
QStringList databaseFileSet(const QString &path);

// True when the file or any of its companions exists.
bool anyDatabaseFileExists(const QString &path);
// True when any companion of the file exists.
bool anyCompanionExists(const QString &path);

// Deletes the file and its companions; true when none of them remains.
bool removeDatabaseFiles(const QString &path);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
