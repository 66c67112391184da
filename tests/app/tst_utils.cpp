/*
 * Checks the helper functions shared across the application: rounding, tick conversion, address
 * masks, channel maps, files, thread names, and the handling of escaped exceptions and failed
 * assertions. Most tests call a static helper directly with values from a table. The info bar test
 * needs an application behind the helper and builds a fixture for it. File tests work in temporary
 * folders that vanish with the test.
 */
#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"
#include "entities/assertionhandler.h"
#include "app/guardedexec.h"
#include "app/utils.h"
#include "entities/wenloexception.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdlib>
#include <stdexcept>

#include <pthread.h>

using namespace Wenlo::Vek3::UI;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // Opening for writing alone creates the file or empties an existing one. The content is
    // flushed when the object closes at the end of the function, so a copy made afterwards sees
    // all of it.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    void roundsHalvesAwayFromZero_data();
    void roundsHalvesAwayFromZero();
    void roundsPenaltiesToThePointPrecision_data();
    void roundsPenaltiesToThePointPrecision();
    void convertsSecondsToTicks_data();
    void convertsSecondsToTicks();
    void comparesOptionalNumbers();
    void convertsIpAddressTexts_data();
    void convertsIpAddressTexts();
    void buildsTheDefaultChannelMap_data();
    void buildsTheDefaultChannelMap();
    void copiesPennetInputsToTheirRadioChannels();
    void handlesFilesAndFolders();
    void copiesFilesOffTheCallingThread();
    void namesThreadsWithinTheSystemLimit();
    void showsAnUnassignedBibOnTheInfoBar();
    void reportsFailureWhenAnExceptionEscapesTheEventLoop();
    void turnsAFailedAssertionIntoAnException();
};

void TestUtils::roundsHalvesAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("expected");

    QTest::newRow("two places") << 2.345 << 2 << 2.35;
    QTest::newRow("integer") << 2.5 << 0 << 3.0;
    QTest::newRow("negative half") << -2.5 << 0 << -3.0;
    // Rounding is done in one step: 1.23449 gives 1.234. Going through four places first would
    // make it 1.2345 and then 1.235.
    QTest::newRow("three places") << 1.23449 << 3 << 1.234;
}

void TestUtils::roundsHalvesAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(double, expected);
    QCOMPARE(Utils::round(value, places), expected);
}

// The precision is a step in ticks, at 50000 ticks to the second as in the conversion table below.
// A step of 50 is thus 0.001 s and turns 1.2345 into 1.235, while 50000 is a whole second and
// gives 1.0. A step outside the table, such as 7, leaves the value unrounded.
void TestUtils::roundsPenaltiesToThePointPrecision_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("expected");

    QTest::newRow("thousandths") << 50 << 1.235;
    QTest::newRow("hundredths") << 500 << 1.23;
    QTest::newRow("tenths") << 5000 << 1.2;
    QTest::newRow("units") << 50000 << 1.0;
    QTest::newRow("unexpected precision") << 7 << 1.2345;
}

void TestUtils::roundsPenaltiesToThePointPrecision()
{
    QFETCH(int, precision);
    QFETCH(double, expected);
    QCOMPARE(Utils::roundPenalty(1.2345, precision), expected);
    // No race can be open here: the value stays.
    QCOMPARE(Utils::roundPenalty(1.2345), 1.2345);
}

void TestUtils::convertsSecondsToTicks_data()
{
    // A QVariant can be invalid, which lets the table carry an unset value next to 0.0. The test
    // turns an invalid one into an empty optional; both come out as 0 ticks.
    QTest::addColumn<QVariant>("seconds");
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<qint64>("absTicks");

    QTest::newRow("one and a half") << QVariant(1.5) << qint64(75000) << qint64(75000);
    QTest::newRow("unset") << QVariant() << qint64(0) << qint64(0);
    QTest::newRow("zero") << QVariant(0.0) << qint64(0) << qint64(0);
    QTest::newRow("one tick below zero") << QVariant(-0.00002) << qint64(-1) << qint64(1);
    // 86400 s times 50000 is 4320000000, more than 32 bits can hold, so the calculation has to be
    // done in 64 bits.
    QTest::newRow("a day") << QVariant(86400.0) << qint64(4320000000LL) << qint64(4320000000LL);
}

void TestUtils::convertsSecondsToTicks()
{
    QFETCH(QVariant, seconds);
    QFETCH(qint64, ticks);
    QFETCH(qint64, absTicks);

    const boost::optional<double> value = seconds.isValid() ? boost::optional<double>(seconds.toDouble()) : boost::none;
    QCOMPARE(Utils::secondsToTicks(value), ticks);
    QCOMPARE(Utils::secondsToTicksAbs(value), absTicks);
}

void TestUtils::comparesOptionalNumbers()
{
    QVERIFY(Utils::isEqualOptional(boost::none, boost::none));
    // An unset value is not the same as zero, whichever side it stands on.
    QVERIFY(!Utils::isEqualOptional(0.0, boost::none));
    QVERIFY(!Utils::isEqualOptional(boost::none, 0.0));
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so a plain comparison would fail. The
    // tolerance must still tell 1.0 from 1.0001.
    QVERIFY(Utils::isEqualOptional(0.1 + 0.2, 0.3));
    QVERIFY(!Utils::isEqualOptional(1.0, 1.0001));
    QVERIFY(!Utils::isJsonValueValid(QJsonValue(QJsonValue::Null)));
    QVERIFY(!Utils::isJsonValueValid(QJsonValue(QJsonValue::Undefined)));
    QVERIFY(Utils::isJsonValueValid(QJsonValue(0)));
    // The top codes of a byte are moved to the top of the 16-bit range by adding 65280: 251
    // becomes 65531 and 255 becomes 65535. A small code such as 3 stays as it is.
    QCOMPARE(Utils::expandChannelCode(251), 65531);
    QCOMPARE(Utils::expandChannelCode(255), 65535);
    QCOMPARE(Utils::expandChannelCode(3), 3);
}

void TestUtils::convertsIpAddressTexts_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("masked");
    QTest::addColumn<QString>("unmasked");

    QTest::newRow("private address") << "192.168.1.10" << "192.168.001.010" << "192.168.1.10";
    QTest::newRow("three parts") << "1.2.3" << QString() << "0.0.0.0";
    QTest::newRow("empty") << QString() << QString() << "0.0.0.0";
    // The mask only pads each part to three digits and keeps the 300. The way back reduces a part
    // to one byte, so 300 becomes 300 - 256 = 44.
    QTest::newRow("first part wraps") << "300.0.0.1" << "300.000.000.001" << "44.0.0.1";
}

void TestUtils::convertsIpAddressTexts()
{
    QFETCH(QString, address);
    QFETCH(QString, masked);
    QFETCH(QString, unmasked);

    QCOMPARE(Utils::maskConvertFromIPAddress(address), masked);
    QCOMPARE(Utils::ipAddressConvertFromMask(masked.isEmpty() ? address : masked), unmasked);
}

void TestUtils::buildsTheDefaultChannelMap_data()
{
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("logical");

    QTest::newRow("start line") << 1 << 0;
    QTest::newRow("stop key") << 7 << 65535;
    QTest::newRow("aux line") << 4 << 2;
    QTest::newRow("unnamed input") << 9 << 65533;
    QTest::newRow("radio start") << 176 << 0;
    QTest::newRow("radio lap 13") << 189 << 13;
    QTest::newRow("radio generic lap") << 190 << 65526;
    QTest::newRow("radio stop") << 191 << 65535;
    QTest::newRow("Bluetooth stop") << 559 << 65535;
    // Input 10 of the first radio block sits at 288 + 10 and its stop at 288 + 11. The code after
    // that has no meaning of its own and gets 65533, like other unnamed inputs.
    QTest::newRow("first Pennet radio input 10") << 298 << 10;
    QTest::newRow("first Pennet radio stop") << 299 << 65535;
    QTest::newRow("after it") << 300 << 65533;
    QTest::newRow("last code") << 560 << 65533;
}

void TestUtils::buildsTheDefaultChannelMap()
{
    QFETCH(int, physical);
    QFETCH(int, logical);

    QMap<int, int> map;
    // One key lies just beyond the range and one inside it. The reset must leave 561 alone and
    // replace the 99 under key 1.
    map[561] = 7;
    map[1] = 99;
    Utils::resetPhysic2LogicMap(map);
    // The fallback of -1 exposes a missing key. Without it value() would return 0, which is a
    // valid result for the start line.
    QCOMPARE(map.value(physical, -1), logical);
    QCOMPARE(map.value(561), 7);
    // The kept key 561 plus 561 entries written by the reset, which fits the codes 0 to 560.
    QCOMPARE(map.size(), 562);
}

void TestUtils::copiesPennetInputsToTheirRadioChannels()
{
    QMap<int, int> map;
    Utils::resetPhysic2LogicMap(map);
    // The source key is 16 + 32 + 3 = 51 and its radio counterpart 288 + 32 + 3 = 323: the same
    // device and input, counted from another base.
    map[16 + 16 * 2 + 3] = 5; // device 2, input 3
    map[300] = 42;            // left as it is
    Utils::copyPennetLogicalChannelToPennetRadio(map);

    QCOMPARE(map.value(288 + 16 * 2 + 3), 5);
    QCOMPARE(map.value(288), 65533);
    // The reset had put 65535 here as the radio stop. The copy replaces it with the value of the
    // matching wired input, so defaults in the copied range do not survive.
    QCOMPARE(map.value(299), 65533);
    QCOMPARE(map.value(296 + 16 * 9), 65533);
    QCOMPARE(map.value(300), 42);
}

void TestUtils::handlesFilesAndFolders()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    QVERIFY(Utils::makeDir(folder));
    // A second call reports false because the folder is already there. The first one also had to
    // create the missing parent "a".
    QVERIFY(!Utils::makeDir(folder));
    QVERIFY(Utils::existsDir(folder));
    QVERIFY(Utils::dirExists(folder));
    QVERIFY(!Utils::deleteDir(folder));
    QVERIFY(Utils::existsDir(folder));

    const QString file = dir.filePath(QStringLiteral("f.txt"));
    writeFile(file, "x");
    QVERIFY(Utils::fileExists(file));
    // Existence as a folder is asked for, so a plain file of that name does not count.
    QVERIFY(!Utils::existsDir(file));
    QVERIFY(Utils::deleteFile(file));
    QVERIFY(!Utils::deleteFile(file));
}

void TestUtils::copiesFilesOffTheCallingThread()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.hdb"));
    const QString target = dir.filePath(QStringLiteral("target.hdb"));
    writeFile(source, "new content");
    writeFile(target, "old");

    // Copying a file onto itself is refused, and the check after it makes sure that the attempt
    // did not empty the source.
    QVERIFY(!Utils::copyFile(source, source));
    QCOMPARE(readFile(source), QByteArray("new content"));
    // The target already exists and must be replaced. QFile::copy on its own refuses to overwrite,
    // so the helper has to do more than call it.
    QVERIFY(Utils::copyFile(source, target));
    QCOMPARE(readFile(target), QByteArray("new content"));
    QVERIFY(!Utils::copyFile(dir.filePath(QStringLiteral("missing")), target));
}

void TestUtils::namesThreadsWithinTheSystemLimit()
{
    QString objectName;
    QByteArray systemName;
    // The name belongs to the thread that sets it, so the test needs one of its own. The lambda
    // writes to locals of this function, which is sound only because they are read after wait has
    // returned.
    QThread *thread = QThread::create([&] {
        Utils::setCurrentThreadName(QStringLiteral("HandleEvents thread"));
        objectName = QThread::currentThread()->objectName();
        char buffer[64] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        systemName = buffer;
    });
    thread->start();
    QVERIFY(thread->wait(10000));
    // QThread::create hands the thread to the caller, who has to delete it once it has finished.
    delete thread;

    QCOMPARE(objectName, QStringLiteral("HandleEvents thread"));
    // Linux keeps 15 characters of a thread name plus the terminator, so the name is cut there,
    // while the Qt object name stays complete.
    QCOMPARE(systemName, QByteArray("HandleEvents th"));
}

void TestUtils::showsAnUnassignedBibOnTheInfoBar()
{
    AppTest::AppFixture fixture;
    // Connected before the call, so that the one message sent is captured with its text, its
    // number and its colour.
    QSignalSpy shown(&fixture.app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    Utils::bibNumberNotFound(17);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Number 17 not assigned  !"));
    QCOMPARE(shown.at(0).at(1).toInt(), 3000);
    QCOMPARE(shown.at(0).at(2).toString(), QStringLiteral("#d29730"));
}

void TestUtils::reportsFailureWhenAnExceptionEscapesTheEventLoop()
{
    QCOMPARE(guardedExec([] { return 0; }), 0);
    QCOMPARE(guardedExec([] { return 3; }), 3);
    // One expectation for each of the two throws below; both kinds of exception must be logged
    // with the same prefix and text.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("main :  escaped"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("main :  escaped"));
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void.
    QCOMPARE(guardedExec([]() -> int { throw Wenlo::Vek3::Exceptions::WenloException(QStringLiteral("escaped")); }),
             EXIT_FAILURE);
    QCOMPARE(guardedExec([]() -> int { throw std::runtime_error("escaped"); }), EXIT_FAILURE);
}

void TestUtils::turnsAFailedAssertionIntoAnException()
{
    try {
        // The handlers that Boost leaves to the program are called directly, so no real assertion
        // has to fail. The exception carries the message and not the failed expression.
        boost::assertion_failed_msg("index < size", "out of range", "void f()", "f.cpp", 7);
        // Reached only if the handler returns normally; without it a handler that did nothing
        // would pass.
        QFAIL("no exception");
    } catch (const Wenlo::Vek3::Exceptions::WenloException &e) {
        QCOMPARE(e.message(), QStringLiteral("ASSERTION FAILED out of range"));
    }
    QVERIFY_EXCEPTION_THROWN(boost::assertion_failed("x", "void f()", "f.cpp", 7),
                             Wenlo::Vek3::Exceptions::WenloException);
}

template struct DravoTest::Registration<TestUtils>;

#include "tst_utils.moc"
