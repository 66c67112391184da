/*
 * Points the application's database properties at a temporary directory, and writes or reads
 * SQLite race files through short-lived connections. Both static functions hand their work to
 * onFile, which opens the file, runs the work and closes it again; a failed open or query leaves
 * as std::runtime_error.
 */
#include "racefolder.h"

#include "database/bootstrapscript.h"
#include "entities/globalconstants.h"

#include <QCoreApplication>
#include <QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <stdexcept>
#include <utility>

using namespace Wenlo::Vek3;

namespace BizTest {

namespace {

const QString connectionName = QStringLiteral("biztest.racefolder");

// Runs work on a connection of its own to the file at path.
template <class Work>
auto onFile(const QString &path, Work &&work) -> decltype(work(std::declval<QSqlDatabase &>()))
{
    // Declared before db, so it is destroyed after it: the connection is removed once no handle
    // refers to it, also when work throws.
    struct Remover {
        ~Remover() { QSqlDatabase::removeDatabase(connectionName); }
    } remover;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    auto result = work(db);
    db.close();
    db = QSqlDatabase();
    return result;
}

void exec(QSqlQuery &query)
{
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

} // namespace

RaceFolder::RaceFolder()
{
    qApp->setProperty("DATABASE_DIRECTORY", m_dir.path());
    // An invalid QVariant removes a dynamic property rather than storing an empty value.
    qApp->setProperty("DATABASE_NAME", QVariant());
}

RaceFolder::~RaceFolder()
{
    qApp->setProperty("DATABASE_DIRECTORY", QVariant());
}

void RaceFolder::createRaceFile(const QString &path, const QString &idRace, const QString &raceName,
                                const QString &idConfiguration)
{
    onFile(path, [&](QSqlDatabase &db) {
        Dal_QxORM::BootstrapScript::run(db, DEFAULT_DATABASE_SCRIPT);
        QSqlQuery query(db);
        query.prepare(QStringLiteral("INSERT INTO Races (idRace, idConfiguration, RaceName) "
                                     "VALUES (:idRace, :idConfiguration, :RaceName)"));
        query.bindValue(QStringLiteral(":idRace"), idRace);
        query.bindValue(QStringLiteral(":idConfiguration"), idConfiguration);
        query.bindValue(QStringLiteral(":RaceName"), raceName);
        exec(query);
        // onFile keeps the result in a variable, so work must return something even when the
        // caller needs nothing.
        return true;
    });
}

QString RaceFolder::storedRaceName(const QString &path)
{
    return onFile(path, [](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT RaceName FROM Races"));
        exec(query);
        // Reads the first row only; a file without races gives a null string.
        return query.next() ? query.value(0).toString() : QString();
    });
}

} // namespace BizTest
