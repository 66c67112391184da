#pragma once
// Another race database whose parameters, athletes, groups and displayboards
// the open race takes over. The file is first copied through the import check
// of race databases into a folder of its own (a file that is not a race
// database of ours is refused, and the original is never written), then the
// copy is read through a connection of its own: the open race's database and
// the connections of every other thread stay as they are. The copies of rows
// go into the open race's database on the calling thread's connection, one
// transaction per list.
//
// Thread rules: one object serves one job on one thread; the copy and its
// connection go with the object.

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class OtherRaceFile
{
public:
    OtherRaceFile();
    ~OtherRaceFile();
    OtherRaceFile(const OtherRaceFile &) = delete;
    OtherRaceFile &operator=(const OtherRaceFile &) = delete;

    // False, with errorString, when the file was refused or could not be
    // opened.
    bool open(const QString &path);
    QString errorString() const { return m_error; }

    // The first of its races in race-date order; null when it holds none.
    QVariant firstRaceId();
    // The race's parameters: each name with its value text.
    QJsonObject settings(const QVariant &idRace);
    bool hasAthletes(const QVariant &idRace);
    bool hasGroups(const QVariant &idRace);

    // Copies of the race's rows into toRace of the open race's database,
    // under new keys; the rows already there stay. Throw on a database error,
    // leaving that list as it was.
    void copyAthletes(const QVariant &idRace, const QVariant &toRace);
    // With their bib ranges.
    void copyGroups(const QVariant &idRace, const QVariant &toRace);
    // Replaces toRace's displayboards by the copies.
    void copyDisplayboards(const QVariant &idRace, const QVariant &toRace);

private:
    QTemporaryDir m_folder;
    const QString m_connectionName;
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
