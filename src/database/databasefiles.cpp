#include "databasefiles.h"

#include <QFile>
#include <QFileInfo>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

QStringList databaseFileSet(const QString &path)
{
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal")};
}

bool anyDatabaseFileExists(const QString &path)
{
    for (const QString &file : databaseFileSet(path)) {
        if (QFileInfo::exists(file))
            return true;
    }
    return false;
}

bool removeDatabaseFiles(const QString &path)
{
    bool removed = true;
    for (const QString &file : databaseFileSet(path)) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    }
    return removed;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
