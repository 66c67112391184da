#pragma once
// The schema version of a race file: the highest "HalvoDB" row of Softwares
// (major, minor, revision; the build number is written as 0 and not read).
// Other rows of Softwares (the application's "Firmware" row, an export
// signature) play no part.

#include <QVersionNumber>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class DbSession;

// A null version when the file has no Softwares table or no "HalvoDB" row.
// Throws Orm::SqlError when the read fails.
QVersionNumber readSchemaVersion(const QSqlDatabase &db);

// Adds one version row (a new UUID, "HalvoDB", the three segments, build 0)
// in session; throws Orm::SqlError from the session on failure.
void addSchemaVersion(DbSession &session, const QVersionNumber &version);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
