#include "schemadescription.h"

#include "racefilesupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QtSql/QSqlDatabase>

namespace DatabaseTest {

using Wenlo::Vek3::Orm::Query;

namespace {

QString rowsText(const QSqlDatabase &db, const QString &sql)
{
    const Query query = exec(db, sql);
    QStringList rows;
    for (int row = 0; row < query.rowCount(); ++row) {
        QStringList values;
        for (int c = 0; c < query.columnCount(); ++c)
            values.append(query.value(row, c).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    rows.sort();
    return rows.join(QLatin1Char('\n'));
}

QString stripParentheses(QString text)
{
    while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QString SchemaDescription::normalisedSql(const QString &sql)
{
    // Lower case outside string literals, so messages keep their case.
    QString text;
    bool inString = false;
    for (const QChar ch : sql) {
        if (ch == QLatin1Char('\''))
            inString = !inString;
        text.append(inString ? ch : ch.toLower());
    }
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral(" ?([(),;]) ?")), QStringLiteral("\\1"));
    text.remove(QStringLiteral("for each row "));
    return text.trimmed();
}

SchemaDescription SchemaDescription::of(const QSqlDatabase &db)
{
    SchemaDescription description;
    auto &items = description.m_items;

    const Query objects = exec(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    for (int row = 0; row < objects.rowCount(); ++row) {
        const QString type = objects.value(row, 0).toString();
        const QString name = objects.value(row, 1).toString();
        const QString sql = objects.value(row, 3).toString();
        if (name.startsWith(QLatin1String("sqlite_")))
            continue;
        if (type == QLatin1String("table")) {
            const Query columns = exec(db, QStringLiteral("SELECT * FROM pragma_table_info(:name)"), {{QStringLiteral(":name"), name}});
            QStringList names;
            for (int c = 0; c < columns.rowCount(); ++c) {
                const QString column = columns.value(c, QStringLiteral("name")).toString();
                names.append(column);
                items.insert(QStringLiteral("column %1.%2").arg(name, column),
                             QStringLiteral("%1|%2|%3|%4")
                                 .arg(columns.value(c, QStringLiteral("type")).toString(),
                                      columns.value(c, QStringLiteral("notnull")).toString(),
                                      stripParentheses(columns.value(c, QStringLiteral("dflt_value")).toString()),
                                      columns.value(c, QStringLiteral("pk")).toString()));
            }
            items.insert(QStringLiteral("columns %1").arg(name), names.join(QLatin1Char(',')));

            QStringList constraints;
            QRegularExpressionMatchIterator it =
                QRegularExpression(QStringLiteral("CONSTRAINT\\s+\\[?(\\w+)\\]?")).globalMatch(sql);
            while (it.hasNext())
                constraints.append(it.next().captured(1));
            constraints.sort();
            items.insert(QStringLiteral("constraints %1").arg(name), constraints.join(QLatin1Char(',')));

            const Query keys = exec(db, QStringLiteral("SELECT * FROM pragma_foreign_key_list(:name)"), {{QStringLiteral(":name"), name}});
            for (int k = 0; k < keys.rowCount(); ++k) {
                items.insert(QStringLiteral("foreign key %1.%2").arg(name, keys.value(k, QStringLiteral("from")).toString()),
                             QStringLiteral("%1.%2 on update %3 on delete %4")
                                 .arg(keys.value(k, QStringLiteral("table")).toString(), keys.value(k, QStringLiteral("to")).toString(),
                                      keys.value(k, QStringLiteral("on_update")).toString(),
                                      keys.value(k, QStringLiteral("on_delete")).toString()));
            }

            const Query indexes = exec(db, QStringLiteral("SELECT * FROM pragma_index_list(:name)"), {{QStringLiteral(":name"), name}});
            for (int i = 0; i < indexes.rowCount(); ++i) {
                const QString index = indexes.value(i, QStringLiteral("name")).toString();
                const Query info = exec(db, QStringLiteral("SELECT * FROM pragma_index_xinfo(:name)"), {{QStringLiteral(":name"), index}});
                QStringList keyColumns;
                for (int c = 0; c < info.rowCount(); ++c) {
                    if (info.value(c, QStringLiteral("key")).toInt() == 1)
                        keyColumns.append(info.value(c, QStringLiteral("name")).toString()
                                          + (info.value(c, QStringLiteral("desc")).toInt() ? QStringLiteral(" desc") : QString()));
                }
                items.insert(QStringLiteral("index %1").arg(index),
                             QStringLiteral("%1 unique=%2 partial=%3 (%4)")
                                 .arg(name, indexes.value(i, QStringLiteral("unique")).toString(),
                                      indexes.value(i, QStringLiteral("partial")).toString(), keyColumns.join(QLatin1Char(','))));
            }
        } else if (type == QLatin1String("trigger") || type == QLatin1String("view")) {
            items.insert(type + QLatin1Char(' ') + name, normalisedSql(sql));
        }
    }

    items.insert(QStringLiteral("rows Programs"), rowsText(db, QStringLiteral("SELECT * FROM Programs")));
    items.insert(QStringLiteral("rows Configurations"),
                 rowsText(db, QStringLiteral("SELECT * FROM Configurations")));
    return description;
}

QStringList SchemaDescription::differingKeys(const SchemaDescription &a, const SchemaDescription &b)
{
    QSet<QString> keys;
    for (auto it = a.m_items.cbegin(); it != a.m_items.cend(); ++it)
        keys.insert(it.key());
    for (auto it = b.m_items.cbegin(); it != b.m_items.cend(); ++it)
        keys.insert(it.key());
    QStringList differing;
    for (const QString &key : keys) {
        if (!a.m_items.contains(key) || !b.m_items.contains(key) || a.m_items.value(key) != b.m_items.value(key))
            differing.append(key);
    }
    differing.sort();
    return differing;
}

} // namespace DatabaseTest
