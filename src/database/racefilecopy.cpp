#include "racefilecopy.h"

#include "entities/wenloexception.h"
#include "orm/finalclose.h"
#include "racefileschema.h"
#include "readonlyfile.h"

#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

namespace {

const QString SOURCE_SCHEMA = QStringLiteral("source");
// Row ids above this leave an AUTOINCREMENT table no room: its next insert,
// and the trigger that writes the history of an event, would fail.
constexpr qint64 MAX_SEQUENCE = Q_INT64_C(1) << 62;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool done = binds.isEmpty() ? query.exec(sql) : (query.prepare(sql) && [&] {
        for (int i = 0; i < binds.size(); ++i)
            query.bindValue(i, binds.at(i));
        return query.exec();
    }());
    if (!done)
        throw WenloException(query.lastError().text());
    return query;
}

// The columns of table in the new file, and how the copy reads each from the
// source: by its name, wherever the source has it. A column that the new file
// requires and the source leaves optional (two of DualTimerItems, in files
// the upgrade steps made) is read as 0 where the source holds NULL: the
// program reads such a NULL as 0 all the same.
struct Columns
{
    QStringList names;
    QStringList reads;
};

Columns columnsOf(const QSqlDatabase &db, const QString &table)
{
    Columns columns;
    QSqlQuery info = exec(db,
                          QStringLiteral("SELECT m.name, m.\"notnull\" AND m.dflt_value IS NULL AND NOT s.\"notnull\" "
                                         "FROM pragma_table_info(?, 'main') m LEFT JOIN pragma_table_info(?, '%1') s USING (name) "
                                         "ORDER BY m.cid")
                              .arg(SOURCE_SCHEMA),
                          {table, table});
    while (info.next()) {
        const QString name = quoted(info.value(0).toString());
        columns.names.append(name);
        columns.reads.append(info.value(1).toBool() ? QStringLiteral("coalesce(%1, 0)").arg(name) : name);
    }
    return columns;
}

void copyRows(const QSqlDatabase &db, const QString &table)
{
    const Columns columns = columnsOf(db, table);
    try {
        exec(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1")
                     .arg(quoted(table), columns.names.join(QLatin1Char(',')), columns.reads.join(QLatin1Char(',')), SOURCE_SCHEMA));
    } catch (const WenloException &e) {
        throw WenloException(QObject::tr("the rows of %1 do not fit a race database: %2").arg(table, e.message()));
    }
}

void build(const QSqlDatabase &db, const QString &source)
{
    exec(db, QStringLiteral("PRAGMA trusted_schema = OFF"));
    exec(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(db, QStringLiteral("ATTACH DATABASE ? AS ") + SOURCE_SCHEMA, {readOnlyUri(source, ReadOnlyView::Snapshot)});
    exec(db, QStringLiteral("BEGIN"));
    const QVector<SchemaObject> &reference = RaceFileSchema::reference();
    for (const SchemaObject &object : reference) {
        if (object.type == QLatin1String("table"))
            exec(db, object.sql);
    }
    for (const SchemaObject &object : reference) {
        if (object.type == QLatin1String("table"))
            copyRows(db, object.name);
    }
    QSqlQuery exhausted = exec(db, QStringLiteral("SELECT name FROM main.sqlite_sequence WHERE seq > ?"), {MAX_SEQUENCE});
    if (exhausted.next())
        throw WenloException(QObject::tr("the row ids of %1 leave no room for new rows").arg(exhausted.value(0).toString()));
    for (const char *type : {"index", "view", "trigger"}) {
        for (const SchemaObject &object : reference) {
            if (object.type != QLatin1String(type))
                continue;
            try {
                exec(db, object.sql);
            } catch (const WenloException &e) {
                throw WenloException(QObject::tr("the rows of %1 do not fit a race database: %2").arg(object.table, e.message()));
            }
        }
    }
    QSqlQuery orphans = exec(db, QStringLiteral("PRAGMA main.foreign_key_check"));
    if (orphans.next())
        throw WenloException(QObject::tr("rows of %1 name a row of %2 that is not there")
                                 .arg(orphans.value(0).toString(), orphans.value(2).toString()));
    exec(db, QStringLiteral("COMMIT"));
    exec(db, QStringLiteral("DETACH DATABASE ") + SOURCE_SCHEMA);
}

} // namespace

void RaceFileCopy::copy(const QString &source, const QString &target, const QString &connectionName)
{
    QString error;
    Orm::waitForFinalClose(source);
    Orm::waitForFinalClose(target);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // The source is attached by URI; the target is named by one as well,
        // so no character of its path reads as a URI's query.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toString(QUrl::FullyEncoded));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            try {
                build(db, source);
            } catch (const WenloException &e) {
                error = e.message();
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!error.isNull())
        throw WenloException(error.isEmpty() ? QObject::tr("the copy failed") : error);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
