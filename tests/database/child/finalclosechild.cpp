// Writes rows into the file named by its first argument in committed
// transactions, closes every connection and prints "closed", then waits to
// be killed. With "held" the file's last close waits on the closer thread,
// so the process dies before it. TestFinalClose kills it.

#include "orm/database.h"
#include "orm/finalclose.h"
#include "orm/query.h"

#include <QCoreApplication>
#include <QtSql/QSqlDatabase>

#include <cstdio>

#include <unistd.h>

using namespace Wenlo::Vek3;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = QString::fromLatin1(argv[2]).toInt();
    const bool held = qstrcmp(argv[3], "held") == 0;
    // As in the application: the close returns before the file's last close.
    Orm::awaitFinalCloses(false);

    Orm::Database registry(QStringLiteral("child"));
    registry.setDatabaseName(path);
    registry.setOpenHook([](QSqlDatabase &db) { Orm::Query(QStringLiteral("PRAGMA journal_mode = WAL")).exec(db); });
    {
        const QSqlDatabase db = registry.database();
        Orm::Query(QStringLiteral("CREATE TABLE t (x BLOB)")).exec(db);
        for (int row = 0; row < rows; ++row) {
            if (row % 100 == 0)
                Orm::Query(QStringLiteral("BEGIN")).exec(db);
            Orm::Query(QStringLiteral("INSERT INTO t VALUES (zeroblob(500))")).exec(db);
            if (row % 100 == 99 || row == rows - 1)
                Orm::Query(QStringLiteral("COMMIT")).exec(db);
        }
    }
    if (held)
        Orm::holdFinalCloses(true);
    registry.closeAllDatabases();
    std::printf("closed\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
