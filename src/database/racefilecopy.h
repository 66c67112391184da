#pragma once
// A new race file made of a checked race file's rows and nothing of its
// schema: the file is built from the schema of a new file
// (RaceFileSchema::reference), the rows are copied table by table, column by
// column name (INSERT ... SELECT), whichever of the accepted schemas the
// source has, and only then are the reference's indexes, views and
// triggers made, so no trigger runs on the copied rows. The rows must then
// satisfy our schema: its constraints, unique indexes and foreign keys, and
// keep room for new row ids. The source is read as a snapshot
// (ReadOnlyView::Snapshot) and never written.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class RaceFileCopy
{
public:
    // Makes target (which must not exist) from source on a connection named
    // connectionName, removed again before the call returns. Throws
    // WenloException saying why; target may then hold a partial file, which
    // the caller deletes.
    static void copy(const QString &source, const QString &target, const QString &connectionName);
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
