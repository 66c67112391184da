// The bootstrap script runner: how a script text is cut into statements, the
// layout of the embedded script, and the failures it must report at once.

#include "testmain.h"

#include "database/bootstrapscript.h"
#include "entities/wenloexception.h"
#include "racefilesupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3;
using Dal_QxORM::BootstrapScript;
using Exceptions::WenloException;

class TestBootstrapScript : public QObject
{
    Q_OBJECT

private slots:
    void splitsIntoStatements_data();
    void splitsIntoStatements();
    void embeddedScriptLayout();
    void runFailsClearly_data();
    void runFailsClearly();
    void failingStatementNamesItselfAndLeavesNoTables();
    void turnsForeignKeysBackOn();

private:
    QString writeScript(const QString &name, const QByteArray &text);
    QTemporaryDir m_dir;
};

void TestBootstrapScript::splitsIntoStatements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");

    QTest::newRow("trigger cut before END is joined again")
        << QStringLiteral("CREATE TABLE t (x);\r\nCREATE TRIGGER g BEFORE INSERT ON t\r\nBEGIN\r\nINSERT INTO t VALUES (1);\r\nEND;\r\nCOMMIT;\r\n")
        << QStringList{QStringLiteral("CREATE TABLE t (x)"),
                       QStringLiteral("CREATE TRIGGER g BEFORE INSERT ON t\r\nBEGIN\r\nINSERT INTO t VALUES (1);\r\nEND"),
                       QStringLiteral("COMMIT")};
    QTest::newRow("line feeds only")
        << QStringLiteral("SELECT 1;\nCREATE TRIGGER g BEFORE INSERT ON t BEGIN\nSELECT 2;\nEND;\n")
        << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("CREATE TRIGGER g BEFORE INSERT ON t BEGIN\nSELECT 2;\r\nEND")};
    QTest::newRow("a piece starting with a comment is skipped whole")
        << QStringLiteral("-- header\r\n\r\nSELECT 1;\r\nSELECT 2;\r\n")
        << QStringList{QStringLiteral("SELECT 2")};
    QTest::newRow("white-space pieces are skipped")
        << QStringLiteral("SELECT 1;\r\n  \r\n;\r\nSELECT 2;\r\n")
        << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
    QTest::newRow("a semicolon inside a line does not cut")
        << QStringLiteral("SELECT 1; SELECT 2;\r\n")
        << QStringList{QStringLiteral("SELECT 1; SELECT 2")};
    QTest::newRow("empty text") << QString() << QStringList();
}

void TestBootstrapScript::splitsIntoStatements()
{
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(BootstrapScript::statements(text), statements);
}

void TestBootstrapScript::embeddedScriptLayout()
{
    QFile file(QStringLiteral(":/HalvoDB.sql"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The checkout must deliver CRLF line ends (.gitattributes).
    QVERIFY(bytes.contains("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

    const QStringList statements = BootstrapScript::statements(QString::fromUtf8(bytes));
    QCOMPARE(statements.size(), 155);
    QCOMPARE(statements.first(), QStringLiteral("PRAGMA foreign_keys=OFF"));
    QCOMPARE(statements.at(1), QStringLiteral("BEGIN TRANSACTION"));
    QCOMPARE(statements.last(), QStringLiteral("COMMIT"));
    QCOMPARE(statements.filter(QRegularExpression(QStringLiteral("^CREATE TABLE "))).size(), 21);
    QCOMPARE(statements.filter(QRegularExpression(QStringLiteral("^CREATE TRIGGER "))).size(), 56);
    QCOMPARE(statements.filter(QRegularExpression(QStringLiteral("^INSERT INTO "))).size(), 1 + 11 + 56);

    // The same script with line feeds only gives the same statements.
    QStringList fromLineFeeds = BootstrapScript::statements(QString::fromUtf8(bytes).remove(QLatin1Char('\r')));
    QStringList withoutReturns = statements;
    for (QString &s : withoutReturns)
        s.remove(QLatin1Char('\r'));
    for (QString &s : fromLineFeeds)
        s.remove(QLatin1Char('\r'));
    QCOMPARE(fromLineFeeds, withoutReturns);
}

QString TestBootstrapScript::writeScript(const QString &name, const QByteArray &text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return QString();
    return path;
}

void TestBootstrapScript::runFailsClearly_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing script") << QStringLiteral(":/NoSuchScript.sql")
                                    << QStringLiteral("Cannot open the database script :/NoSuchScript.sql");
    QTest::newRow("empty script") << writeScript(QStringLiteral("empty.sql"), "-- nothing here\r\n")
                                  << QStringLiteral("holds no statement");
    QTest::newRow("transaction left open")
        << writeScript(QStringLiteral("open.sql"), "SELECT 1;\r\nPRAGMA foreign_keys=OFF;\r\nBEGIN TRANSACTION;\r\nCREATE TABLE t (x);\r\n")
        << QStringLiteral("left its transaction open");
}

void TestBootstrapScript::runFailsClearly()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    QVERIFY(!script.isEmpty());

    DatabaseTest::RawConnection raw(m_dir.filePath(QStringLiteral("%1.hdb").arg(QTest::currentDataTag())));
    QSqlDatabase db = raw.db();
    try {
        BootstrapScript::run(db, script);
        QFAIL("run() succeeded");
    } catch (const WenloException &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestBootstrapScript::failingStatementNamesItselfAndLeavesNoTables()
{
    const QString script = writeScript(QStringLiteral("bad.sql"),
                                       "SELECT 1;\r\nPRAGMA foreign_keys=OFF;\r\nBEGIN TRANSACTION;\r\nCREATE TABLE t (x);\r\n"
                                       "INSERT INTO nowhere VALUES (1);\r\nCOMMIT;\r\n");
    const QString path = m_dir.filePath(QStringLiteral("bad.hdb"));
    {
        DatabaseTest::RawConnection raw(path);
        QSqlDatabase db = raw.db();
        try {
            BootstrapScript::run(db, script);
            QFAIL("run() succeeded");
        } catch (const WenloException &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("SQL: INSERT INTO nowhere VALUES (1) ")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("no such table: nowhere")));
            QVERIFY(e.cause());
        }
    }
    // Closing the connection dropped the open transaction with the table.
    DatabaseTest::RawConnection again(path);
    QVERIFY(again.db().tables().isEmpty());
}

void TestBootstrapScript::turnsForeignKeysBackOn()
{
    DatabaseTest::RawConnection raw(m_dir.filePath(QStringLiteral("fresh.hdb")));
    QSqlDatabase db = raw.db();
    BootstrapScript::run(db, QStringLiteral(":/HalvoDB.sql"));
    QCOMPARE(DatabaseTest::scalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    QCOMPARE(DatabaseTest::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 22);
}

template struct DravoTest::Registration<TestBootstrapScript>;

#include "tst_bootstrapscript.moc"
