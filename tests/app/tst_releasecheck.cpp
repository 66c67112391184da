/*
 * Runs ReleaseCheck against an HTTP stub on this machine and checks its outcome, the version it
 * keeps and the requests it makes. The stub's behaviour has to be set before run(), because run()
 * returns the finished outcome. The program's own version is 1.24.0 throughout, so the table rows
 * are to be read against that number. The _data functions fill the tables for the tests of the
 * same name.
 */
#include "testmain.h"

#include "httpstub.h"

#include "app/releasecheck.h"

#include <QtTest>

using Wenlo::Vek3::UI::ReleaseCheck;
using Outcome = ReleaseCheck::Outcome;

class TestReleaseCheck : public QObject
{
    Q_OBJECT

private slots:
    void comparesTheServersVersion_data();
    void comparesTheServersVersion();
    void asksForTheReleaseTextBelowTheAddress_data();
    void asksForTheReleaseTextBelowTheAddress();
    void makesNoRequestWithoutAnHttpAddress_data();
    void makesNoRequestWithoutAnHttpAddress();
    void givesUpAfterTheTimeLimit();
};

void TestReleaseCheck::comparesTheServersVersion_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // A column's type must be known to Qt's meta-type system, or addColumn() does not compile.
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<QString>("webVersion");

    // 1.25.0 is above 1.24.0. The line feed that ends the body must not show up in the kept
    // version.
    QTest::newRow("newer") << 200 << QByteArray("1.25.0\n") << Outcome::NewerRelease << "1.25.0";
    QTest::newRow("newer patch") << 200 << QByteArray("1.24.1") << Outcome::NewerRelease << "1.24.1";
    // The web version is filled for a newer release and stays empty for the other outcomes, an
    // equal version included.
    QTest::newRow("equal") << 200 << QByteArray("1.24.0") << Outcome::UpToDate << QString();
    QTest::newRow("older") << 200 << QByteArray("1.23.9") << Outcome::UpToDate << QString();
    // An answer with status 200 but no version in it counts as up to date, not as a missing
    // answer.
    QTest::newRow("no version") << 200 << QByteArray("<html>moved</html>") << Outcome::UpToDate << QString();
    // Text after the number does not hinder the comparison and is kept letter for letter.
    QTest::newRow("markup stays text") << 200 << QByteArray("2.0.0 <b>now</b>") << Outcome::NewerRelease
                                       << "2.0.0 <b>now</b>";
    // The hex escape ends at the bracket, which is no hex digit, so the body holds the single byte
    // 0x1b. That byte is dropped and the printable "[31m" behind it stays.
    QTest::newRow("control characters dropped") << 200 << QByteArray("2.0.0\x1b[31m red") << Outcome::NewerRelease
                                                << "2.0.0[31m red";
    // The body names a newer version, so it is the status alone that turns this into NoAnswer.
    QTest::newRow("not found") << 404 << QByteArray("9.0.0") << Outcome::NoAnswer << QString();
    // The body has 6 + 4096 = 4102 bytes and is refused as a whole, although it begins with a
    // newer version.
    QTest::newRow("oversized body") << 200 << QByteArray("9.0.0 ") + QByteArray(4096, 'x') << Outcome::NoAnswer
                                    << QString();
}

void TestReleaseCheck::comparesTheServersVersion()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(Outcome, expected);
    QFETCH(QString, webVersion);

    AppTest::HttpStub server;
    server.setReply(status, body);
    ReleaseCheck check;
    QCOMPARE(check.run(server.address(), QStringLiteral("1.24.0")), expected);
    QCOMPARE(check.webVersion(), webVersion);
}

void TestReleaseCheck::asksForTheReleaseTextBelowTheAddress_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("path");

    QTest::newRow("server root") << QString() << "/Versions/HalvoSimulator.txt";
    QTest::newRow("root with slash") << "/" << "/Versions/HalvoSimulator.txt";
    QTest::newRow("sub folder") << "/updates/" << "/updates/Versions/HalvoSimulator.txt";
    // The file's path has to follow the folder, not the query, which is left out of the request.
    QTest::newRow("query dropped") << "/updates?x=1" << "/updates/Versions/HalvoSimulator.txt";
}

void TestReleaseCheck::asksForTheReleaseTextBelowTheAddress()
{
    QFETCH(QString, suffix);
    QFETCH(QString, path);

    AppTest::HttpStub server;
    server.setReply(200, "1.0.0");
    ReleaseCheck check;
    check.run(server.address() + suffix, QStringLiteral("1.24.0"));
    // Comparing the whole list also proves that exactly one request was made.
    QCOMPARE(server.requestedPaths(), QStringList{path});
}

void TestReleaseCheck::makesNoRequestWithoutAnHttpAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warned");

    QTest::newRow("empty (the default)") << QString() << false;
    QTest::newRow("blank") << "  " << false;
    // "%1" is replaced by the stub's port, so a request made by mistake would reach the stub and
    // be counted.
    QTest::newRow("other scheme") << "ftp://127.0.0.1:%1" << true;
    QTest::newRow("no scheme") << "127.0.0.1:%1" << true;
    QTest::newRow("file") << "file:///etc/passwd" << true;
}

void TestReleaseCheck::makesNoRequestWithoutAnHttpAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, warned);

    AppTest::HttpStub server;
    server.setReply(200, "9.9.9");
    // Has to be announced before run(). QtTest also fails the test if the announced warning never
    // comes.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, "Release check skipped: the update address is no http(s) address");
    // Section -1 is the text after the last colon, so an address ending in ":40123" gives "40123".
    const QString port = server.address().section(QLatin1Char(':'), -1);
    ReleaseCheck check;
    // arg() is called only where the placeholder exists, since Qt warns about an argument that has
    // no place to go.
    QCOMPARE(check.run(address.contains(QLatin1String("%1")) ? address.arg(port) : address, QStringLiteral("1.24.0")),
             Outcome::NotRequested);
    // Gives a connection still waiting in the event queue the chance to be counted before 0 is
    // expected.
    QCoreApplication::processEvents();
    QCOMPARE(server.connectionCount(), 0);
    QVERIFY(check.webVersion().isEmpty());
}

void TestReleaseCheck::givesUpAfterTheTimeLimit()
{
    AppTest::HttpStub server;
    server.setSilent(true);
    ReleaseCheck check;
    QCOMPARE(check.run(server.address(), QStringLiteral("1.24.0"), 200), Outcome::NoAnswer);
    // One connection shows that NoAnswer came from waiting in vain, not from failing to connect,
    // and that there was no second try.
    QCOMPARE(server.connectionCount(), 1);
}

template struct DravoTest::Registration<TestReleaseCheck>;

#include "tst_releasecheck.moc"
