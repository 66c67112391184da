#pragma once
// The signature row of exported race databases, and the preparation of an
// imported one.
//
// signDatabase marks an exported copy: resets the signature row of Softwares
// (nil UUID, Base64 of the signature bytes, versions 0), compacts the file and
// makes a trial copy of it without its SQLite header. checkSignatureDatabase
// brings an imported file among the race files, but only once it has shown to
// be a race database of ours, and never with its own schema: its size must be
// the one its SQLite header gives and at most MAX_IMPORT_BYTES, the target's
// folder must have room, the file is checked on a read-only connection
// (RaceFileSchema::check: the current version, with a new file's schema or
// an upgraded one's), and the target is a new file of a new file's schema
// holding the file's rows (RaceFileCopy). The target is then prepared as an export is.
// Anything else is refused and no target is left behind.
//
// Each object serves one export or import and works on a connection of its
// own ("DBValidationConnection#<n>"), removed when the job ends. The job runs
// on a thread of the global pool, which owns the connection for its whole
// length, while the calling thread goes on processing its events; the caller
// holds no lock and does not destroy the object during the call.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class DBValidation : public QObject
{
    Q_OBJECT

public:
    explicit DBValidation(QObject *parent = nullptr);
    ~DBValidation() override;

    // True when the file at path carries the signature row and passed every
    // step. A failure to reset or insert the row deletes the file.
    bool signDatabase(const QString &path);
    // True when target holds a prepared copy of source. On false no target
    // is left. An existing target is never overwritten.
    bool checkSignatureDatabase(const QString &source, const QString &target);
    // Why the last signDatabase or checkSignatureDatabase failed.
    QString errorString() const { return m_error; }

    // The steps, on the calling thread.
    bool openDatabase(const QString &path);
    bool readSignature(QByteArray &signature);
    bool deleteSignature();
    bool insertSignature(const QString &value);
    // deleteSignature and insertSignature in one transaction: the file never
    // holds no signature row between the two, and syncs once.
    bool replaceSignature(const QString &value);
    bool vacuum();
    bool createDBCopy(const QString &path);
    bool deleteDBCopy();
    bool updateSignature(QByteArray &signature);
    void closeDatabase();

    QString connectionName() const { return m_connectionName; }
    // The largest race file an import takes.
    static constexpr qint64 MAX_IMPORT_BYTES = qint64(1) << 30;
    // Where the trial copy is written: "DB_DIR" followed by "//TempDB".
    QString workPath() const { return m_workPath; }

private:
    bool sign(const QString &path);
    bool check(const QString &source, const QString &target);
    bool fail(const QString &message);
    // Empty when source is an SQLite file of the size its header gives, at
    // most MAX_IMPORT_BYTES; else why not.
    static QString refuseBySize(const QString &source);
    bool hasRoomFor(const QString &source, const QString &target);
    void discardTarget(const QString &target);

    const QString m_connectionName;
    const QString m_workPath;
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
