// A new race file is a copy of a template made once per process: it must hold
// what a file built statement by statement (the script, then the upgrade
// steps) holds, schema text, rows and header pragmas, with version-row ids of
// its own.

#include "testmain.h"

#include "database/bootstrapscript.h"
#include "database/databasepool.h"
#include "database/ownconnection.h"
#include "entities/globalconstants.h"
#include "orm/query.h"
#include "racefilesupport.h"

#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3;
using DatabaseTest::exec;

namespace {

// The long way, as every new file was built before the template.
void buildStatementByStatement(const QString &path)
{
    Dal_QxORM::onOwnConnection(QStringLiteral("test.longway"), path, [&path](QSqlDatabase &db) {
        Dal_QxORM::BootstrapScript::run(db, DEFAULT_DATABASE_SCRIPT);
        Dal_QxORM::completeRaceFile(db, path);
    });
}

void makeThroughThePool(const QString &path)
{
    DatabaseTest::openRaceFile(path);
    Dal_QxORM::closeAllDatabases();
}

QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    const Orm::Query query = exec(db, sql);
    QStringList rows;
    for (int row = 0; row < query.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < query.columnCount(); ++column) {
            const QVariant value = query.value(row, column);
            const QString typed = QStringLiteral("%1:%2").arg(QLatin1String(value.typeName()), value.toString());
            values.append(value.isNull() ? QStringLiteral("NULL") : typed);
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

// Everything a file holds, keyed by where it was read; the version rows' ids
// are left out (each file makes its own) and read by versionIds.
QMap<QString, QStringList> contentOf(const QString &path)
{
    DatabaseTest::RawConnection raw(path);
    const QSqlDatabase db = raw.db();
    QMap<QString, QStringList> content;
    content.insert(QStringLiteral("sqlite_master"),
                   rowsOf(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid")));
    for (const char *pragma :
         {"user_version", "application_id", "journal_mode", "page_size", "auto_vacuum", "encoding"})
        content.insert(QLatin1String(pragma), rowsOf(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))));
    const QVariantList tables =
        DatabaseTest::column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const QVariant &name : tables) {
        const QString table = name.toString();
        const QString columns = table == QLatin1String("Softwares")
            ? QStringLiteral("SoftwareName, MajorVersion, MinorVersion, RevisionVersion, BuildVersion")
            : QStringLiteral("*");
        content.insert(table, rowsOf(db, QStringLiteral("SELECT %1 FROM [%2] ORDER BY rowid").arg(columns, table)));
    }
    return content;
}

// The ids of the version rows, oldest version first.
QStringList versionIds(const QString &path)
{
    DatabaseTest::RawConnection raw(path);
    QStringList ids;
    const QVariantList column =
        DatabaseTest::column(raw.db(), QStringLiteral("SELECT idSoftware FROM Softwares ORDER BY MinorVersion"));
    for (const QVariant &id : column)
        ids.append(id.toString());
    return ids;
}

} // namespace

class TestRaceFileTemplate : public QObject
{
    Q_OBJECT

private slots:
    void copyHoldsWhatTheLongWayBuilds();
    void eachNewFileHasItsOwnVersionRowIds();
};

void TestRaceFileTemplate::copyHoldsWhatTheLongWayBuilds()
{
    QTemporaryDir dir;
    const QString longWay = dir.filePath(QStringLiteral("HalvoDB_long.hdb"));
    const QString copied = dir.filePath(QStringLiteral("HalvoDB_copied.hdb"));
    buildStatementByStatement(longWay);
    makeThroughThePool(copied);

    const QMap<QString, QStringList> expected = contentOf(longWay);
    QMap<QString, QStringList> actual = contentOf(copied);
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QStringList &rows = actual[it.key()];
        int row = 0;
        while (row < rows.size() && row < it.value().size() && rows.at(row) == it.value().at(row))
            ++row;
        QVERIFY2(rows == it.value(), qPrintable(QStringLiteral("%1, row %2: copied \"%3\", built \"%4\"")
                                                    .arg(it.key())
                                                    .arg(row)
                                                    .arg(rows.value(row), it.value().value(row))));
    }
    // What the comparison rests on.
    QCOMPARE(expected.value(QStringLiteral("journal_mode")), QStringList{QStringLiteral("QString:wal")});
    QCOMPARE(expected.value(QStringLiteral("Configurations")).size(), 56);
}

void TestRaceFileTemplate::eachNewFileHasItsOwnVersionRowIds()
{
    QTemporaryDir dir;
    const QString longWay = dir.filePath(QStringLiteral("HalvoDB_long.hdb"));
    const QString first = dir.filePath(QStringLiteral("HalvoDB_first.hdb"));
    const QString second = dir.filePath(QStringLiteral("HalvoDB_second.hdb"));
    buildStatementByStatement(longWay);
    makeThroughThePool(first);
    makeThroughThePool(second);

    const QStringList script = versionIds(longWay);
    const QStringList a = versionIds(first);
    const QStringList b = versionIds(second);
    QCOMPARE(a.size(), script.size());
    QCOMPARE(b.size(), script.size());
    // The script's own row keeps its id; the rows the steps add get new ones.
    QCOMPARE(a.first(), script.first());
    QCOMPARE(b.first(), script.first());
    for (int i = 1; i < script.size(); ++i) {
        QVERIFY(!QUuid::fromString(a.at(i)).isNull());
        QVERIFY2(a.at(i) != b.at(i) && a.at(i) != script.at(i), qPrintable(a.at(i)));
    }
}

template struct DravoTest::Registration<TestRaceFileTemplate>;

#include "tst_racefiletemplate.moc"
