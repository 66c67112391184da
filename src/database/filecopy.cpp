/*
 * Replaces one file with a copy of another, first refusing the cases that would lose the source.
 * copyFileWaiting compares the paths on the calling thread and hands the rest to a pool thread,
 * where copyFileNow waits out database closes on both paths, clears the destination and copies.
 */
#include "filecopy.h"

#include "databaselogging.h"
#include "poolwait.h"
#include "orm/finalclose.h"

#include <QFile>
#include <QFileInfo>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

bool isSameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    // canonicalFilePath is empty for a path that does not exist, so without the exists checks two
    // different missing files would compare equal.
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

bool copyFileNow(const QString &source, const QString &destination)
{
    if (isSameFile(source, destination))
        return false;
    if (!QFileInfo::exists(source))
        return false;
    // A file whose last close is under way holds its rows only with its log.
    Orm::waitForFinalClose(source);
    Orm::waitForFinalClose(destination);
    // QFile::copy does not overwrite, so an existing destination has to go first.
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return false;

    QFile file(source);
    if (!file.copy(destination)) {
        qCCritical(lcDatabase, "%s", qUtf8Printable(file.errorString()));
        return false;
    }
    return true;
}

bool copyFileWaiting(const QString &source, const QString &destination)
{
    if (isSameFile(source, destination))
        return false;
    return runOnPoolProcessingEvents([source, destination] { return copyFileNow(source, destination); });
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
