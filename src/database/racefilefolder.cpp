/*
 * Decides which files count as race files and guards their deletion. The folder and the open race
 * are read from application properties on each call, so a change takes effect at once. Listing and
 * isRaceFile share one directory query, and remove passes both isRaceFile and isOpenRace before it
 * deletes.
 */
#include "racefilefolder.h"

#include "applicationproperty.h"
#include "databasefiles.h"
#include "databaselogging.h"
#include "entities/globalconstants.h"
#include "entities/wenloexception.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

namespace {

QFileInfoList raceFileInfos()
{
    const QString folder = RaceFileFolder::path();
    // QDir takes an empty path as the current directory, so an unset folder would otherwise list
    // whatever lies there.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryInfoList({RaceFileFolder::nameFilter()}, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive, QDir::Name);
}

QString canonicalOrAbsolute(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // The fallback lets a path that does not exist still be compared.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QString RaceFileFolder::path()
{
    return applicationProperty("DATABASE_DIRECTORY").toString();
}

QString RaceFileFolder::nameFilter()
{
    return DATABASE_BASE_NAME + QStringLiteral("*.") + DATABASE_EXTENSION;
}

QStringList RaceFileFolder::raceFiles()
{
    QStringList files;
    for (const QFileInfo &info : raceFileInfos())
        files.append(info.absoluteFilePath());
    return files;
}

bool RaceFileFolder::isRaceFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isSymLink() || !info.isFile())
        return false;
    const QString folder = RaceFileFolder::path();
    // The folders are compared in canonical form, so the folder may be reached through a link or
    // "..", though the file itself may not be a link.
    if (folder.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath())
        return false;
    // Searching the listing applies the same name pattern as raceFiles, with no second rule to
    // keep in step.
    for (const QFileInfo &raceFile : raceFileInfos()) {
        if (raceFile.fileName() == info.fileName())
            return true;
    }
    return false;
}

bool RaceFileFolder::isOpenRace(const QString &path)
{
    const QString openRace = applicationProperty("DATABASE_NAME").toString();
    return !openRace.isEmpty() && !path.isEmpty() && canonicalOrAbsolute(openRace) == canonicalOrAbsolute(path);
}

bool RaceFileFolder::remove(const QString &path)
{
    // This comes before the folder check, so a missing file gives true wherever its path points.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    // Refusals throw, while a deletion that was allowed but failed returns false.
    if (!isRaceFile(path))
        throw WenloException(QObject::tr("%1 is not a race file of %2").arg(path, RaceFileFolder::path()));
    if (isOpenRace(path))
        throw WenloException(QObject::tr("%1 is the open race and cannot be deleted").arg(path));
    if (!removeDatabaseFiles(path)) {
        qCWarning(lcDatabase, "Cannot delete race file %s", qUtf8Printable(path));
        return false;
    }
    return true;
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
