#pragma once
// Whether a race file is whole. A file whose pages were damaged (a table's
// b-tree overwritten) still opens, and what is then written to it lands on
// the damage: so every road that opens a race file for writing asks this
// first, on a read-only connection, and refuses a damaged file, which stays
// as it lay. Files below LARGE_FILE_BYTES get SQLite's integrity check;
// larger ones its quick check, which reads every page but skips comparing
// the indexes with their tables.

#include <QString>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

constexpr qint64 LARGE_FILE_BYTES = qint64(64) << 20;

// Empty when db (open, read-only) is whole; else what SQLite found first.
// fileBytes chooses the check. Never throws.
QString damageOf(const QSqlDatabase &db, qint64 fileBytes);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
