#include "racefileschema.h"

#include "orm/query.h"
#include "orm/sqlerror.h"
#include "schemaupgrades.h"
#include "schemaversion.h"

#include <QCryptographicHash>
#include <QObject>
#include <QRegularExpression>
#include <QtSql/QSqlDatabase>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {

const QByteArray currentFingerprint = QByteArrayLiteral("c364be3ecfd5349e95c1dcafb980391bcbf1fcbf9284b6f203cb24f2c524a191");

Orm::Query run(const QSqlDatabase &db, const QString &sql, const QString &name = QString())
{
    Orm::Query query(sql);
    if (!name.isNull())
        query.bind(QStringLiteral(":name"), name);
    query.exec(db);
    return query;
}

QString text(const Orm::Query &query, int row, const char *column)
{
    const QVariant value = query.value(row, QLatin1String(column));
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

// Items the engine makes by itself; anything else named "sqlite_" is foreign.
bool isEngineObject(const QString &type, const QString &name, const QVariant &sql)
{
    if (type == QLatin1String("index"))
        return name.startsWith(QLatin1String("sqlite_autoindex_")) && sql.isNull();
    return type == QLatin1String("table") && name == QLatin1String("sqlite_sequence");
}

void describeTable(const QSqlDatabase &db, const QString &table, const QString &sql, QStringList &lines)
{
    const Orm::Query columns = run(db, QStringLiteral("SELECT * FROM pragma_table_xinfo(:name)"), table);
    QStringList names;
    for (int c = 0; c < columns.rowCount(); ++c) {
        const QString column = text(columns, c, "name");
        names.append(column);
        lines.append(QStringLiteral("column %1.%2 %3|%4|%5|%6|%7")
                         .arg(table, column, text(columns, c, "type"), text(columns, c, "notnull"),
                              text(columns, c, "dflt_value"), text(columns, c, "pk"), text(columns, c, "hidden")));
    }
    lines.append(QStringLiteral("columns %1 %2").arg(table, names.join(QLatin1Char(','))));

    QStringList constraints;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("CONSTRAINT\\s+\\[?(\\w+)\\]?"),
                                                            QRegularExpression::CaseInsensitiveOption)
                                             .globalMatch(sql);
    while (it.hasNext())
        constraints.append(it.next().captured(1));
    constraints.sort();
    lines.append(QStringLiteral("constraints %1 %2").arg(table, constraints.join(QLatin1Char(','))));
    // Check constraints run an expression on every write; ours have none.
    if (RaceFileSchema::normalisedSql(sql).contains(QLatin1String("check(")))
        lines.append(QStringLiteral("check %1").arg(table));

    const Orm::Query keys = run(db, QStringLiteral("SELECT * FROM pragma_foreign_key_list(:name)"), table);
    for (int k = 0; k < keys.rowCount(); ++k) {
        lines.append(QStringLiteral("foreign key %1.%2 %3.%4 update %5 delete %6 match %7")
                         .arg(table, text(keys, k, "from"), text(keys, k, "table"), text(keys, k, "to"),
                              text(keys, k, "on_update"), text(keys, k, "on_delete"), text(keys, k, "match")));
    }

    const Orm::Query indexes = run(db, QStringLiteral("SELECT * FROM pragma_index_list(:name)"), table);
    for (int i = 0; i < indexes.rowCount(); ++i) {
        const QString index = text(indexes, i, "name");
        const Orm::Query info = run(db, QStringLiteral("SELECT * FROM pragma_index_xinfo(:name)"), index);
        QStringList keyColumns;
        for (int c = 0; c < info.rowCount(); ++c) {
            if (info.value(c, QStringLiteral("key")).toInt() == 1)
                keyColumns.append(QStringLiteral("%1 %2 %3").arg(text(info, c, "name"), text(info, c, "desc"), text(info, c, "coll")));
        }
        lines.append(QStringLiteral("index %1 on %2 unique=%3 origin=%4 partial=%5 (%6)")
                         .arg(index, table, text(indexes, i, "unique"), text(indexes, i, "origin"),
                              text(indexes, i, "partial"), keyColumns.join(QLatin1Char(','))));
    }
}

} // namespace

QString RaceFileSchema::normalisedSql(const QString &sql)
{
    // Lower case outside string literals, so messages keep their case.
    QString normalised;
    bool inString = false;
    for (const QChar ch : sql) {
        if (ch == QLatin1Char('\''))
            inString = !inString;
        normalised.append(inString ? ch : ch.toLower());
    }
    normalised.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    normalised.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    normalised.replace(QRegularExpression(QStringLiteral(" ?([(),;]) ?")), QStringLiteral("\\1"));
    normalised.remove(QStringLiteral("for each row "));
    return normalised.trimmed();
}

QStringList RaceFileSchema::describe(const QSqlDatabase &db)
{
    QStringList lines;
    const Orm::Query objects = run(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    for (int row = 0; row < objects.rowCount(); ++row) {
        const QString type = objects.value(row, 0).toString();
        const QString name = objects.value(row, 1).toString();
        const QString table = objects.value(row, 2).toString();
        const QVariant sql = objects.value(row, 3);
        if (isEngineObject(type, name, sql))
            continue;
        if (type == QLatin1String("table")) {
            lines.append(QStringLiteral("table %1").arg(name));
            describeTable(db, name, sql.toString(), lines);
        } else if (type == QLatin1String("index")) {
            // Described with its table; its SQL is kept only to tell a partial
            // or expression index apart.
            lines.append(QStringLiteral("index object %1 on %2").arg(name, table));
        } else {
            lines.append(QStringLiteral("%1 %2 on %3: %4").arg(type, name, table, normalisedSql(sql.toString())));
        }
    }
    lines.sort();
    return lines;
}

QByteArray RaceFileSchema::fingerprint(const QSqlDatabase &db)
{
    return QCryptographicHash::hash(describe(db).join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
}

QByteArray RaceFileSchema::expectedFingerprint()
{
    return currentFingerprint;
}

QString RaceFileSchema::check(const QSqlDatabase &db)
{
    try {
        // Before anything reads the schema: no function with side effects may
        // run from a trigger, view or index of the file.
        run(db, QStringLiteral("PRAGMA trusted_schema = OFF"));
        const Orm::Query integrity = run(db, QStringLiteral("PRAGMA integrity_check"));
        const QString verdict = integrity.value(0, 0).toString();
        if (verdict != QLatin1String("ok"))
            return QObject::tr("the file is damaged: %1").arg(verdict);
        if (fingerprint(db) != expectedFingerprint())
            return QObject::tr("its schema is not that of a race database of schema %1").arg(currentSchemaVersion().toString());
        const QVersionNumber version = readSchemaVersion(db);
        if (version != currentSchemaVersion())
            return QObject::tr("its schema version is %1, not %2")
                .arg(version.isNull() ? QObject::tr("missing") : version.toString(), currentSchemaVersion().toString());
        return QString();
    } catch (const Orm::SqlError &e) {
        return e.get().text();
    }
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
