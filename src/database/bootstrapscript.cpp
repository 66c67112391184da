/*
 * Runs an SQL script file on an open connection: run reads the file, cuts it into statements and
 * executes them in order, stopping with a WenloException at the first that fails. It neither opens
 * a transaction nor rolls back, leaving both to the script. When run returns normally, foreign
 * keys are on for that connection.
 */
#include "bootstrapscript.h"

#include "entities/wenloexception.h"
#include "orm/query.h"
#include "orm/sqlerror.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Exceptions::WenloException;

QString BootstrapScript::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WenloException(QObject::tr("Cannot open the database script %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

QStringList BootstrapScript::statements(const QString &text)
{
    // Only a semicolon at a line end separates, so one within a line stays in its statement.
    // "A;\nB;\n" gives A, B and an empty last piece, which the loop skips.
    static const QRegularExpression separator(QStringLiteral(";\r?\n"));
    const QStringList pieces = text.split(separator, Qt::KeepEmptyParts);
    QStringList result;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        if (piece.startsWith(QLatin1String("--")) || piece.trimmed().isEmpty())
            continue;
        // The split also parts a trigger's END from its body: "BEGIN x;\nEND" arrives as "BEGIN x"
        // and "END". They are joined again with the separator put back, and the extra ++i keeps
        // END from running alone.
        if (i + 1 < pieces.size() && pieces.at(i + 1).startsWith(QLatin1String("END"))) {
            result.append(piece + QLatin1String(";\r\n") + pieces.at(i + 1));
            ++i;
            continue;
        }
        result.append(piece);
    }
    return result;
}

void BootstrapScript::run(QSqlDatabase &db, const QString &path)
{
    const QStringList script = statements(read(path));
    // Without this check an empty or comment-only file would pass for a successful run.
    if (script.isEmpty())
        throw WenloException(QObject::tr("The database script %1 holds no statement").arg(path));

    for (const QString &statement : script) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            const QSqlError error = query.lastError();
            throw WenloException(QStringLiteral("SQL: ") + statement + QLatin1Char(' ') + error.text(),
                                 std::make_exception_ptr(Orm::SqlError(error)));
        }
        query.finish();
    }

    // The script switched foreign keys off for this connection; without this
    // the thread that created the file would delete races without cascading.
    // The pragma is ignored inside a transaction, so reading it back also
    // shows that the script committed.
    Orm::Query(QStringLiteral("PRAGMA foreign_keys = ON")).exec(db);
    Orm::Query check(QStringLiteral("PRAGMA foreign_keys"));
    check.exec(db);
    if (check.value(0, 0).toInt() != 1)
        throw WenloException(QObject::tr("The database script %1 left its transaction open").arg(path));
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
