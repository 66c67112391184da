/*
 * Derives the paths of a database's companions from its own path, then tests for them or deletes
 * them on disk. The functions that look at the disk first wait for a last close of that path.
 */
#include "databasefiles.h"

#include "orm/finalclose.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// The path itself stays first: callers take mid(1) to get the companions alone.
QStringList databaseFileSet(const QString &path)
{
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

bool anyDatabaseFileExists(const QString &path)
{
    Orm::waitForFinalClose(path);
    return QFileInfo::exists(path) || anyCompanionExists(path);
}

bool anyCompanionExists(const QString &path)
{
    // A file whose last close is under way has its log until it ends.
    Orm::waitForFinalClose(path);
    const QStringList companions = databaseFileSet(path).mid(1);
    return std::any_of(companions.cbegin(), companions.cend(), [](const QString &file) { return QFileInfo::exists(file); });
}

bool removeDatabaseFiles(const QString &path)
{
    Orm::waitForFinalClose(path);
    bool removed = true;
    // Goes on after a failed deletion so that the other files still go; a missing file counts as
    // removed.
    for (const QString &file : databaseFileSet(path)) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    }
    return removed;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
