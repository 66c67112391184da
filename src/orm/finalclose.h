#pragma once
// The last close of a database file, done on a thread of its own.
//
// In the write-ahead log the last connection to a file that closes writes
// the whole log back into the file, syncs it and removes the log: on a
// loaded disk tens of milliseconds, which the operator who closed a race
// waited for. A FinalCloseHold opens a connection of its own to each file
// before its owner closes the others, so that theirs are not the last, and
// hands it to the closer thread when it goes; that close does the work
// (awaitFinalCloses says whether the owner waits for it).
//
// Nothing is lost meanwhile: every commit is in the log before it returns,
// and a process that dies before the closer has ended leaves the log, which
// the next open reads. Whatever opens, copies, removes or looks at the
// companions of a file first calls waitForFinalClose, so it never sees the
// file half-written back.
//
// Thread rules: every function may be called from any thread; a hold is
// made and dropped on one thread. waitForFinalClose blocks until the file's
// close has ended; the closer thread never waits for another thread.

#include <QString>
#include <QStringList>
#include <QVector>

struct sqlite3;

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class FinalCloseHold
{
public:
    // files: the names as SQLite knows them (sqlite3_db_filename). A file
    // that cannot be opened gets no connection: the owner's last close does
    // the work there, as it would without a hold.
    explicit FinalCloseHold(const QStringList &files);
    // Hands the connections to the closer thread.
    ~FinalCloseHold();
    FinalCloseHold(const FinalCloseHold &) = delete;
    FinalCloseHold &operator=(const FinalCloseHold &) = delete;

private:
    struct Kept
    {
        sqlite3 *connection;
        QString file;
    };
    QVector<Kept> m_kept;
};

// Returns once no close of the file at path (any name of it) is under way
// or waiting on the closer thread; at once when there is none.
void waitForFinalClose(const QString &path);
// Returns once the closer thread has nothing left to close.
void waitForFinalCloses();

// For tests: while held, the closer thread takes up no close (waits for one
// still wait). Returns the state it replaces.
bool holdFinalCloses(bool held);
// While set (from the start), a hold that goes waits for the closes it
// handed over: the closer thread does them, but the owner's close returns
// after them, so a caller (a tool, a test's fixture) may remove the file's
// folder at once. The application turns it off around its own close of the
// race file: the operator does not wait for them. Returns the setting it
// replaces.
bool awaitFinalCloses(bool awaited);

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
