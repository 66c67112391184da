#pragma once
// The race files on disk seen from outside: lists them with the header of
// their race, writes a changed header back, checks a file opens, deletes files.
//
// No file stays open: each call opens one file on the store's own connection,
// runs its statements and closes it again. The connection is separate from
// those of the open race and its name is the store's own.
//
// Thread rules: a store is used only by the thread that constructed it.

#include "dal/racesfilesystemdal.h"

#include <QString>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RacesFileSystemDal : public Dal::RacesFileSystemDal
{
public:
    using Race = Entities::Race;
    using RacePtr = Entities::EntityPtr<Race>;
    using RaceList = Entities::EntityList<Race>;

    RacesFileSystemDal();
    ~RacesFileSystemDal() override;
    RacesFileSystemDal(const RacesFileSystemDal &) = delete;
    RacesFileSystemDal &operator=(const RacesFileSystemDal &) = delete;

    // Not supported: an empty pointer.
    RacePtr getSingle(const QVariant &key, bool withRelations) override;
    // Page and size are ignored: every race.
    RaceList list(int page, int pageSize, bool withRelations) override;
    // The races of all race files, in file-name order; files that cannot be
    // read are logged and left out.
    RaceList list(bool withRelations) override;
    // Checks that the race's file ("Path") opens; an empty pointer without a
    // "Path". Throws WenloException "Error to open database <path>: <error>",
    // also when no file is there.
    RacePtr add(RacePtr race) override;
    // Not supported: changes nothing.
    void update(RaceList &races) override;
    // Writes the header columns that the race changed (RaceName, Category,
    // Sex, RaceDate, Place, idConfiguration) into its file ("Path"), then
    // reads the header back into the same entity; an empty pointer without a
    // "Path". Columns the race did not change keep their stored value (a NULL
    // stays NULL, and an unset or invalid date never clears the stored one).
    // Throws WenloException when the file cannot be opened for writing
    // (refusalForWriting: read-only or damaged), holds no race or another
    // race than this one, or refuses the write; a refused file is left as it
    // was.
    RacePtr update(RacePtr race) override;
    // Deletes the race's file (see RaceFileFolder::remove); an empty pointer.
    // Throws WenloException when the file is not a race file of the folder, is
    // the open race, or cannot be deleted.
    RacePtr remove(RacePtr race) override;
    // Deletes every race file but the open race.
    void clear() override;

    RacePtr openRace(const QString &path) override;

private:
    // Opens the connection on the file at path, for writing or for reading
    // only (without making companions beside it): a null text on success,
    // else the error.
    QString openFile(const QString &path, bool forWriting);
    // Runs the header query on the open file and, when it gives a row, reads
    // it into race; a failing query is logged.
    bool readHeader(const QString &path, Race &race);
    // Writes the columns in which race differs from stored, the header the
    // file holds now.
    void writeChangedHeader(const QString &path, const Race &stored, const Race &race);

    const QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
