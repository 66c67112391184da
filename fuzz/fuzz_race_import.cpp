// The import of a race file (DBValidation::checkSignatureDatabase) on a file
// written from the input. Holds for any bytes: the source is never changed; a
// refused file leaves no target, companion or work file and says why; an
// accepted one (of a new file's schema or an upgraded one's) becomes a sound
// race database of a new file's schema exactly, with one signature row, and a
// race in it takes a new event with its history. No connection stays.

#include "fuzzsupport.h"

#include "database/databasefiles.h"
#include "database/dbvalidation.h"
#include "database/racefileschema.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::DBValidation;
using namespace Wenlo::Vek3::Dal_QxORM;
using DravoFuzz::require;

namespace {

// Far above a new race file; larger inputs only slow the search down.
constexpr std::size_t LARGEST_INPUT = 4 << 20;
const QString CONNECTION = QStringLiteral("fuzz.import");

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    require(query.exec(sql) && query.next(), "an accepted file can be read", sql + QLatin1Char(' ') + query.lastError().text());
    return query.value(0);
}

void checkAccepted(const QString &target)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), CONNECTION);
        db.setDatabaseName(target);
        require(db.open(), "an accepted file opens");
        const QString verdict = RaceFileSchema::check(db);
        require(verdict.isEmpty(), "an accepted file is a sound race database of our schema", verdict);
        const QString difference = RaceFileSchema::compare(db);
        require(difference.isEmpty(), "an accepted file has the schema of a new file", difference);
        require(scalar(db, QStringLiteral("SELECT count(*) FROM Softwares WHERE idSoftware = '00000000-0000-0000-0000-000000000000' "
                                          "AND SoftwareName = ''"))
                        .toInt()
                    == 1,
                "an accepted file has one empty signature row");

        QSqlQuery race(db);
        require(race.exec(QStringLiteral("SELECT idRace, coalesce(max(e.RowIndex), 0) + 1 FROM Races r "
                                         "LEFT JOIN Events e USING (idRace) GROUP BY idRace LIMIT 1")),
                "races can be listed", race.lastError().text());
        if (race.next()) {
            const QVariant idRace = race.value(0);
            const qint64 rowIndex = race.value(1).toLongLong();
            race.finish();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            const int history = scalar(db, QStringLiteral("SELECT count(*) FROM HistoricalEvents")).toInt();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO Events (idEvent, idRace, RowIndex, BibNumber, Run, PhysicalChannel, "
                                          "LogicalChannel, Flag) VALUES ('fuzz-new-event', ?, ?, 1, 1, 1, 1, 0)"));
            insert.addBindValue(idRace);
            insert.addBindValue(rowIndex);
            require(insert.exec(), "a race of an accepted file takes a new event", insert.lastError().text());
            require(scalar(db, QStringLiteral("SELECT count(*) FROM Events WHERE idEvent = 'fuzz-new-event'")).toInt() == 1,
                    "the new event is stored");
            require(scalar(db, QStringLiteral("SELECT count(*) FROM HistoricalEvents")).toInt() == history + 1,
                    "the new event has its history");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(CONNECTION);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > LARGEST_INPUT)
        return 0;
    const QDir folder(DravoFuzz::dataFolder());
    const QString source = folder.filePath(QStringLiteral("chosen.hdb"));
    const QString target = folder.filePath(QStringLiteral("HalvoDB_import.hdb"));
    const QByteArray input = DravoFuzz::bytes(data, size);
    DravoFuzz::writeFile(source, input);
    require(!anyDatabaseFileExists(target), "no target is left from an earlier input");

    bool accepted = false;
    QString workPath;
    QString error;
    {
        DBValidation validation;
        accepted = validation.checkSignatureDatabase(source, target);
        workPath = validation.workPath();
        error = validation.errorString();
    }
    require(DravoFuzz::readFile(source) == input, "the source is never changed");
    require(!QFileInfo::exists(workPath), "no work file stays");
    for (const QString &name : QSqlDatabase::connectionNames())
        require(!name.startsWith(QLatin1String("DBValidationConnection")), "no connection stays", name);
    if (!accepted) {
        require(!anyDatabaseFileExists(target), "a refused file leaves no target");
        require(!error.isEmpty(), "a refusal says why");
    } else {
        checkAccepted(target);
        removeDatabaseFiles(target);
    }
    removeDatabaseFiles(source);
    return 0;
}
