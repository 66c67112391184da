/*
 * Prepares single race files on a private connection, outside the pool: signDatabase rewrites a
 * file in place, checkSignatureDatabase imports a source into a new target. Both clear m_error and
 * run their body, sign or check, on a pool thread while the caller processes events. Each body
 * replaces the row under the nil UUID, vacuums, closes the file and writes a trial copy to
 * m_workPath that is deleted again. The steps share m_db and m_error, so a second call on the same
 * object must not start before the first has returned.
 */
#include "dbvalidation.h"

#include "applicationproperty.h"
#include "connectionname.h"
#include "databasefiles.h"
#include "databaselogging.h"
#include "entities/wenloexception.h"
#include "filecopy.h"
#include "poolwait.h"
#include "racefilecopy.h"
#include "racefileschema.h"
#include "readonlyfile.h"
#include "sqlitefileheader.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Dal_QxORM::lcDatabase;

namespace {

// 16 shifted left by 20 bits is 16777216 bytes, or 16 MiB.
constexpr qint64 FREE_SPACE_MARGIN = qint64(16) << 20;

const QString selectSql = QStringLiteral("SELECT SoftwareName FROM Softwares WHERE idSoftware = :idSoftware");
const QString deleteSql = QStringLiteral("DELETE FROM Softwares WHERE idSoftware = :idSoftware");
const QString insertSql = QStringLiteral(
    "INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, RevisionVersion, BuildVersion) "
    "VALUES (:idSoftware, :SoftwareName, 0, 0, 0, 0)");

// The nil UUID without braces.
QString signatureId()
{
    return QUuid().toString().mid(1, 36);
}

void critical(const QString &message)
{
    qCCritical(lcDatabase, "%s", qUtf8Printable(message));
}

QString workPathFor(const QString &dataDirectory)
{
    // Without a data directory the work file would land in the root folder.
    return dataDirectory.isEmpty() ? QString() : dataDirectory + QStringLiteral("//") + QStringLiteral("TempDB");
}

void wipe(QByteArray &bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

void wipe(QString &text)
{
    text.fill(QChar(0));
    text.clear();
}

} // namespace

DBValidation::DBValidation(QObject *parent)
    : QObject(parent)
    , m_connectionName(Dal_QxORM::uniqueConnectionName(QStringLiteral("DBValidationConnection")))
    , m_workPath(workPathFor(Dal_QxORM::applicationProperty("DB_DIR").toString()))
{
}

DBValidation::~DBValidation()
{
    closeDatabase();
}

bool DBValidation::signDatabase(const QString &path)
{
    m_error.clear();
    return Dal_QxORM::runOnPoolProcessingEvents([this, path] { return sign(path); });
}

bool DBValidation::checkSignatureDatabase(const QString &source, const QString &target)
{
    m_error.clear();
    return Dal_QxORM::runOnPoolProcessingEvents([this, source, target] { return check(source, target); });
}

// Works on the file at path itself and deletes it, companions included, when the first
// replaceSignature fails; later failures leave it in place. Pass a copy that may be lost, as
// exportRaceDatabase does.
bool DBValidation::sign(const QString &path)
{
    try {
        if (!openDatabase(path))
            return false;
        if (!replaceSignature(QString())) {
            closeDatabase();
            Dal_QxORM::removeDatabaseFiles(path);
            return false;
        }
        if (!vacuum()) {
            closeDatabase();
            return false;
        }
        // Closes the file but keeps the connection registered, so openDatabase below can use it
        // again. The close must come before createDBCopy, which reads the file directly: for a
        // file in write-ahead mode, recent pages may lie in the log until the last connection
        // closes.
        m_db.close();
        if (!createDBCopy(path)) {
            closeDatabase();
            return false;
        }
        deleteDBCopy();
        if (!openDatabase(path)) {
            closeDatabase();
            return fail(QStringLiteral("Can't reopen database ") + path);
        }
        QByteArray signature;
        const bool updated = updateSignature(signature);
        closeDatabase();
        return updated;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DBValidation::signDatabase", __FILE__, __LINE__);
        closeDatabase();
        m_error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

// Runs the cheap refusals first, before SQLite opens anything. Up to the copy, a refusal just
// returns, because nothing has been made at target yet; from the copy on, each failure goes
// through discardTarget. The catch block may do so too, since target was found absent at the
// start.
bool DBValidation::check(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("Can't open file ") + source);
    // The target is a new race file: whatever is there belongs to someone else.
    if (Dal_QxORM::isSameFile(source, target) || Dal_QxORM::anyDatabaseFileExists(target))
        return fail(tr("%1 exists already").arg(target));
    const QString sizeRefusal = refuseBySize(source);
    if (!sizeRefusal.isEmpty())
        return fail(tr("%1 is not a race database: %2").arg(source, sizeRefusal));
    if (!hasRoomFor(source, target))
        return false;
    try {
        // The source is looked at as it lies on disk and never written.
        if (!m_db.isValid())
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        QString refusal = Dal_QxORM::openReadOnly(m_db, source, Dal_QxORM::ReadOnlyView::Snapshot);
        if (refusal.isEmpty())
            refusal = Dal_QxORM::RaceFileSchema::check(m_db);
        // Closed whether or not the source was refused: the source is no longer needed, and
        // m_connectionName is free again before RaceFileCopy::copy receives it.
        closeDatabase();
        if (!refusal.isEmpty())
            return fail(tr("%1 cannot be imported: %2").arg(source, refusal));

        // Never the file's own schema: ours, with its rows.
        try {
            Dal_QxORM::RaceFileCopy::copy(source, target, m_connectionName);
        } catch (const Exceptions::WenloException &e) {
            discardTarget(target);
            return fail(tr("%1 cannot be imported: %2").arg(source, e.message()));
        }
        if (!openDatabase(target)) {
            discardTarget(target);
            return fail(QStringLiteral("Can't open file ") + target);
        }
        QByteArray signature;
        // The chain stops at the first step that fails. That step has already set m_error through
        // fail, so the branch below adds no message of its own.
        const bool prepared = readSignature(signature) && replaceSignature(QString()) && vacuum();
        wipe(signature);
        if (!prepared) {
            discardTarget(target);
            return false;
        }
        m_db.close();
        if (!createDBCopy(target)) {
            discardTarget(target);
            return false;
        }
        deleteDBCopy();
        closeDatabase();
        return true;
    } catch (const std::exception &e) {
        closeDatabase();
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DBValidation::checkSignatureDatabase", __FILE__, __LINE__);
        // Set before discardTarget, which keeps the reason it finds in m_error.
        m_error = QString::fromLocal8Bit(e.what());
        discardTarget(target);
        return false;
    }
}

// Returns the reason for a refusal, or an empty string when the file may go on. With a header size
// of 102400, a file of 102401 bytes is refused, and so is one of 102399. The import limit is
// tested last; a file of exactly MAX_IMPORT_BYTES passes.
QString DBValidation::refuseBySize(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    Dal_QxORM::SqliteFileHeader header;
    if (!header.read(file))
        return tr("it is not an SQLite database");
    const qint64 size = file.size();
    if (header.databaseSize() == 0)
        return tr("its header gives no database size");
    // A file SQLite wrote ends with the last page its header counts; bytes
    // past it (a sparse file of gigabytes) are refused before anything reads them.
    if (size != header.databaseSize())
        return tr("it is %1 bytes long, its header says %2").arg(size).arg(header.databaseSize());
    if (size > MAX_IMPORT_BYTES)
        return tr("it is larger than %1 MiB").arg(MAX_IMPORT_BYTES / (1024 * 1024));
    return QString();
}

// A source of 100 MiB needs 2 * 100 + 16 = 216 MiB on the target's volume. When the volume is not
// valid or reports a negative number, the free space is unknown and the import goes on.
bool DBValidation::hasRoomFor(const QString &source, const QString &target)
{
    // The new file and the trial copy of it, with room to spare.
    const qint64 needed = 2 * QFileInfo(source).size() + FREE_SPACE_MARGIN;
    const QStorageInfo storage(QFileInfo(target).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed)
        return fail(tr("Not enough free space in %1 to import %2").arg(QFileInfo(target).absolutePath(), source));
    return true;
}

// Reuses the registered connection when there is one. A new database name takes effect only at the
// next open, so callers close m_db before they switch files. A failure here leaves the connection
// registered; closeDatabase drops it, at the latest from the destructor.
bool DBValidation::openDatabase(const QString &path)
{
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // SQLite would create a missing file.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("Error to open database ") + path + QStringLiteral(": ") + tr("no such file"));
    m_db.setDatabaseName(path);
    if (!m_db.open())
        return fail(QStringLiteral("Error to open database ") + path + QStringLiteral(": ") + m_db.lastError().text());
    // Nothing of the file may run a function with side effects.
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA trusted_schema = OFF")))
        return fail(QStringLiteral("Error to open database ") + path + QStringLiteral(": ") + query.lastError().text());
    return true;
}

// A missing row is no error: the result is true and signature stays as it came in. False means
// only that the query failed.
bool DBValidation::readSignature(QByteArray &signature)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(selectSql);
    query.bindValue(QStringLiteral(":idSoftware"), signatureId());
    if (!query.exec())
        return fail(QStringLiteral("SQL error readSignature: ") + query.lastError().text());
    if (query.next()) {
        QString text = query.value(QStringLiteral("SoftwareName")).toString();
        QByteArray utf8 = text.toUtf8();
        wipe(text);
        signature = QByteArray::fromBase64(utf8);
        wipe(utf8);
    }
    return true;
}

// Succeeds when there is no row to delete, so replaceSignature works on a file that never had one.
bool DBValidation::deleteSignature()
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(selectSql);
    query.bindValue(QStringLiteral(":idSoftware"), signatureId());
    if (!query.exec())
        return fail(QStringLiteral("SQL error deleteSignature: ") + query.lastError().text());
    if (!query.next())
        return true;
    // Ends the SELECT, so that it is no longer reading Softwares when the DELETE runs.
    query.finish();

    QSqlQuery remove(m_db);
    remove.prepare(deleteSql);
    remove.bindValue(QStringLiteral(":idSoftware"), signatureId());
    if (!remove.exec())
        return fail(QStringLiteral("SQL error deleteSignature: ") + remove.lastError().text());
    return true;
}

// Inserts and never updates; the old row must be gone, which replaceSignature sees to in the same
// transaction.
bool DBValidation::insertSignature(const QString &value)
{
    QSqlQuery query(m_db);
    query.prepare(insertSql);
    query.bindValue(QStringLiteral(":idSoftware"), signatureId());
    // Empty text, never NULL: the column is NOT NULL.
    query.bindValue(QStringLiteral(":SoftwareName"), value.isNull() ? QStringLiteral("") : value);
    if (!query.exec())
        return fail(QStringLiteral("SQL error insertSignature: ") + query.lastError().text());
    return true;
}

// Delete and insert share one transaction, so a failure in either brings the old row back. An
// empty value still leaves a row, with empty text.
bool DBValidation::replaceSignature(const QString &value)
{
    if (!m_db.transaction())
        return fail(QStringLiteral("SQL error replaceSignature: ") + m_db.lastError().text());
    if (deleteSignature() && insertSignature(value)) {
        if (m_db.commit())
            return true;
        fail(QStringLiteral("SQL error replaceSignature: ") + m_db.lastError().text());
    }
    // Reached after a failed step and also after a failed commit, which would otherwise leave the
    // transaction open on m_db.
    m_db.rollback();
    return false;
}

// Must follow the commit in replaceSignature, as SQLite refuses VACUUM inside a transaction. The
// rebuild also drops the free pages, where content of the deleted row could otherwise remain.
bool DBValidation::vacuum()
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("VACUUM")))
        return fail(QStringLiteral("SQL error Vacuum: ") + query.lastError().text());
    return true;
}

// Writes everything after the header to m_workPath, so the result is no database that SQLite could
// open. Without a work path it fails, and signing and importing fail with it: both need DB_DIR to
// be set when the object is constructed.
bool DBValidation::createDBCopy(const QString &path)
{
    if (!deleteDBCopy())
        return false;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open DB file"));
    QFile copy(m_workPath);
    if (m_workPath.isEmpty() || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Cannot open DB file"));
    // Past the 100-byte SQLite header.
    if (!source.seek(100))
        return fail(QStringLiteral("Cannot read DB file"));
    // Takes the rest of the file into memory in one piece. Neither call's result is looked at
    // here; the error states of both files are tested next.
    copy.write(source.readAll());
    if (source.error() != QFileDevice::NoError || copy.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot read/write DB file"));
    return true;
}

// Nothing to delete counts as success, whether the path is empty or the file is absent.
bool DBValidation::deleteDBCopy()
{
    if (!m_workPath.isEmpty() && QFileInfo::exists(m_workPath) && !QFile::remove(m_workPath))
        return fail(QStringLiteral("Can't remove copy ") + m_workPath);
    return true;
}

// Empties the caller's array while encoding it, so signature cannot be used again afterwards.
// Exceptions end here as a logged false.
bool DBValidation::updateSignature(QByteArray &signature)
{
    try {
        QByteArray base64 = signature.toBase64();
        wipe(signature);
        const int end = base64.indexOf('\0');
        const QString value = QString::fromLatin1(end < 0 ? base64 : base64.left(end));
        wipe(base64);
        return replaceSignature(value);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::DBValidation::updateSignature", __FILE__, __LINE__);
        return false;
    }
}

// May be called repeatedly: once the connection is gone, it returns at once. Queries on m_db must
// be out of scope by then.
void DBValidation::closeDatabase()
{
    if (!m_db.isValid() && !QSqlDatabase::contains(m_connectionName))
        return;
    m_db.close();
    // m_db has to let go of the connection first, because Qt warns that a connection is still in
    // use when removeDatabase finds a live handle to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Returns false in every case, so that a failing step can log, store its message and leave in one
// return statement.
bool DBValidation::fail(const QString &message)
{
    critical(message);
    m_error = message;
    return false;
}

void DBValidation::discardTarget(const QString &target)
{
    // Kept aside because deleteDBCopy may fail and overwrite m_error, which would hide why the
    // import was given up. The connection is closed before the files go, since some platforms do
    // not delete an open file.
    const QString reason = m_error;
    closeDatabase();
    deleteDBCopy();
    Dal_QxORM::removeDatabaseFiles(target);
    if (!reason.isEmpty())
        m_error = reason;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
