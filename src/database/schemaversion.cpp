/*
 * Finds a race file's schema version and records new ones. Each version added is another row
 * beside the older ones, so the reader sorts them in descending order and takes the first. Reading
 * uses the database handle directly, while adding goes through the caller's session and so belongs
 * to its unit of work.
 */
#include "schemaversion.h"

#include "dbsession.h"
#include "orm/query.h"

#include <QUuid>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

QVersionNumber readSchemaVersion(const QSqlDatabase &db)
{
    // Looked up first so that a file without the table gives a null version rather than a failed
    // select.
    if (!db.tables(QSql::Tables).contains(QStringLiteral("Softwares"), Qt::CaseInsensitive))
        return QVersionNumber();

    Orm::Query query(QStringLiteral("SELECT MajorVersion, MinorVersion, RevisionVersion, BuildVersion "
                                    "FROM Softwares "
                                    "WHERE SoftwareName = 'HalvoDB' "
                                    "ORDER BY MajorVersion DESC, MinorVersion DESC, RevisionVersion DESC, BuildVersion DESC "
                                    "LIMIT 1 "));
    query.exec(db);
    if (query.rowCount() == 0)
        return QVersionNumber();
    return QVersionNumber(query.value(0, 0).toInt(), query.value(0, 1).toInt(), query.value(0, 2).toInt());
}

void addSchemaVersion(DbSession &session, const QVersionNumber &version)
{
    Orm::Query query(QStringLiteral("INSERT INTO Softwares (idSoftware, SoftwareName, MajorVersion, MinorVersion, RevisionVersion, BuildVersion) "
                                    "VALUES (:idSoftware, :SoftwareName, :MajorVersion, :MinorVersion, :RevisionVersion, :BuildVersion)"));
    // segmentAt() gives 0 for a segment the version lacks, so 1.2 is stored as 1, 2, 0.
    query.bind(QStringLiteral(":idSoftware"), QUuid::createUuid().toString(QUuid::WithoutBraces))
        .bind(QStringLiteral(":SoftwareName"), QStringLiteral("HalvoDB"))
        .bind(QStringLiteral(":MajorVersion"), version.segmentAt(0))
        .bind(QStringLiteral(":MinorVersion"), version.segmentAt(1))
        .bind(QStringLiteral(":RevisionVersion"), version.segmentAt(2))
        .bind(QStringLiteral(":BuildVersion"), 0);
    session.callQuery(query);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
