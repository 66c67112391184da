/*
 * Gives each test an open race on its own copy of a prepared race file, and seeds and reads that
 * file with plain SQL. The first fixture in the process has the template made; each fixture then
 * copies it into its own temporary folder, points the database pool at the copy and builds the
 * race object on it. The pool and the DATABASE_NAME property are shared by the process, which is
 * why two fixtures cannot be open together. The race object has to go before the databases are
 * closed.
 */
#include "preparationfixture.h"

#include "database/databasefiles.h"
#include "database/databasepool.h"
#include "entities/race.h"
#include "orm/sqlitelibrary.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QFile>

namespace ModelsTest {

using DravoTest::RaceFile;
using Wenlo::Vek3::Entities::EntityPtr;
using Wenlo::Vek3::Entities::Race;
using Wenlo::Vek3::UI::RunningRace;
namespace Dal_QxORM = Wenlo::Vek3::Dal_QxORM;

namespace {

struct MadeFile
{
    QString path;
    QVariant idRace;
};

// The race file with its race "Open", closed: all its log held is in it.
MadeFile makeFile(const QString &path)
{
    RaceFile file;
    const QVariant idRace = RaceFile::addRace(QStringLiteral("Open"));
    Dal_QxORM::closeAllDatabases();
    // Only the main file is copied, so a companion file still beside it could hold data the copy
    // would lack. Either failure ends the process, since each later fixture would build on a bad
    // template.
    if (Dal_QxORM::anyCompanionExists(file.path()) || !QFile::copy(file.path(), path))
        qFatal("PreparationFixture: the new race file did not close into %s", qPrintable(path));
    return {path, idRace};
}

const MadeFile &madeFile()
{
    // The folder is declared first because the file is made inside it; it also outlives made, and
    // stays until the process ends.
    static const QTemporaryDir folder;
    static const MadeFile made = makeFile(folder.filePath(QStringLiteral("open.hdb")));
    return made;
}

// A copy of the made file, opened as RaceFile opens a new file; the race's key.
QVariant openCopy(const QString &path)
{
    // This must come first: on its first call it opens a race file of its own and closes all
    // databases, which would undo an opening of the copy done earlier.
    const MadeFile &made = madeFile();
    if (!QFile::copy(made.path, path))
        qFatal("PreparationFixture: no copy of the race file at %s", qPrintable(path));
    Wenlo::Vek3::Orm::tuneSqliteLibrary();
    Dal_QxORM::closeAllDatabases();
    // openPool is given no path, so the property has to name the copy before the pool opens.
    qApp->setProperty("DATABASE_NAME", path);
    Dal_QxORM::openPool();
    return made.idRace;
}

} // namespace

// The initialisers run in the order the members are declared: the folder exists first, then
// openCopy opens the database as a side effect of yielding the key, and only then is the race
// built on it.
PreparationFixture::PreparationFixture()
    : m_idRace(openCopy(m_dir.filePath(QStringLiteral("HalvoDB_test.hdb"))))
    , m_race(std::make_unique<RunningRace>(nullptr, EntityPtr<Race>::create(m_idRace), false))
{
}

PreparationFixture::~PreparationFixture()
{
    // Reset by hand, because as a member the race would otherwise be destroyed after the databases
    // had closed.
    m_race.reset();
    Dal_QxORM::closeAllDatabases();
}

namespace {

// boost::none becomes a null of integer type and is stored as NULL, while a held 0 stays 0.
QVariant optional(const boost::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant(QVariant::LongLong);
}

} // namespace

QVariant PreparationFixture::addAthlete(const boost::optional<qint64> &bib, const QString &surname,
                                        const QString &name, const QVariant &race)
{
    const QString key = RaceFile::newKey();
    RaceFile::exec(QStringLiteral("INSERT INTO Athletes (idAthlete, idRace, BibNumber, Surname, Name, Nation) "
                                  "VALUES (:id, :race, :bib, :surname, :name, :nation)"),
                   {{":id", key},
                    {":race", race.isValid() ? race : m_idRace},
                    {":bib", optional(bib)},
                    {":surname", surname.isNull() ? QVariant(QVariant::String) : surname},
                    {":name", name.isNull() ? QVariant(QVariant::String) : name},
                    {":nation", QStringLiteral("ITA")}});
    return key;
}

QVariant PreparationFixture::addRow(qint64 bib, qint64 run, const boost::optional<qint64> &rowIndex,
                                    const boost::optional<qint64> &aux)
{
    const QString key = RaceFile::newKey();
    RaceFile::exec(QStringLiteral("INSERT INTO StartingLists (idStartingList, idRace, BibNumber, Run, RowIndex, Aux) "
                                  "VALUES (:id, :race, :bib, :run, :rowIndex, :aux)"),
                   {{":id", key},
                    {":race", m_idRace},
                    {":bib", bib},
                    {":run", run},
                    {":rowIndex", optional(rowIndex)},
                    {":aux", optional(aux)}});
    return key;
}

// The two negative results tell two cases apart: IFNULL turns a row without RowIndex into -1, and
// an invalid value, meaning no row, becomes -2. After addRow(7, 1) the result for bib 7 in run 1
// is -1, after addRow(7, 1, 3) it is 3. The race is not part of the condition, as addRow writes
// rows of the open race alone.
qint64 PreparationFixture::storedRowIndex(qint64 bib, qint64 run)
{
    const QVariant value = RaceFile::scalar(
        QStringLiteral("SELECT IFNULL(RowIndex, -1) FROM StartingLists WHERE BibNumber = :bib AND Run = :run"),
        {{":bib", bib}, {":run", run}});
    return value.isValid() ? value.toLongLong() : -2;
}

int PreparationFixture::count(const QString &sql, const QVariantMap &binds)
{
    // A query that yields no value counts as 0, because toInt on an invalid QVariant gives 0.
    return RaceFile::scalar(sql, binds).toInt();
}

} // namespace ModelsTest
