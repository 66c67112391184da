#pragma once
// The indexes that the searches on the timing path rely on, beyond those of
// the bootstrap script.
//
// Every opening creates them (IF NOT EXISTS) once the schema is at the
// current version, so a new file and an opened, upgraded one end with the
// same set. They change no table, trigger or view.
//
// A race file holds one race in practice, and no statistics tell SQLite so:
// an index that begins with idRace would look selective to the planner while
// it holds the whole race. The Events indexes therefore begin with a column
// that narrows the rows for real.

#include <QString>
#include <QVector>

class QSqlDatabase;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Statements that must read one of these name it (INDEXED BY): without
// statistics the planner cannot tell which index narrows the rows.
constexpr char RANKINGS_POSITION_INDEX[] = "Rankings_idxPosition";
constexpr char RANKINGS_BIB_NUMBER_INDEX[] = "Rankings_idxBibNumber";

struct RaceIndex
{
    QString name;
    // "[Table] ([Column] ASC, ...)", a partial index's WHERE after it
    QString definition;

    QString createStatement() const;
};

// Every index, in creation order.
const QVector<RaceIndex> &raceIndexes();

// Creates the missing ones on the connection db, in one transaction.
// Throws Orm::SqlError.
void createRaceIndexes(const QSqlDatabase &db);

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
