#pragma once
// The file copy of the application core (Utils::copyFile forwards here).

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// True when both paths name one file: equal paths, "dir/../x" and "x", or a
// link and its target.
bool isSameFile(const QString &a, const QString &b);

// Copies source to destination on the calling thread. False when both name
// the same file (the copy would first delete the source), when the source does
// not exist, when an existing destination cannot be removed or when the copy
// fails (logged at critical level with the file's error text).
bool copyFileNow(const QString &source, const QString &destination);

// copyFileNow on a thread of the global pool while the calling thread goes on
// processing its events; re-entrant events are handled during the wait, so
// the caller must hold no lock.
bool copyFileWaiting(const QString &source, const QString &destination);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
