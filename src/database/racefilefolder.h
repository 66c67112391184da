#pragma once
// The folder of race files: the directory named by the application property
// "DATABASE_DIRECTORY" and, in it, the regular files whose names match
// "HalvoDB*.hdb". Links, hidden files and sub-directories are never race files.
//
// Deleting goes through here so that nothing outside the folder, nothing that
// does not match the filter and never the open race ("DATABASE_NAME") is
// touched, whatever path a caller hands in.

#include <QString>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RaceFileFolder
{
public:
    static QString path();
    // "HalvoDB*.hdb"
    static QString nameFilter();

    // Absolute paths of the race files, ascending by file name.
    static QStringList raceFiles();

    // True when path is an existing race file of the folder.
    static bool isRaceFile(const QString &path);
    // True when path names the race database that is open ("DATABASE_NAME").
    static bool isOpenRace(const QString &path);

    // Deletes the race file at path with its companions. Does nothing when no
    // file is there. Throws WenloException when path is not a race file of the
    // folder or is the open race; returns false when deleting failed (logged).
    static bool remove(const QString &path);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
