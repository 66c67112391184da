// The hardware business objects: the 10 ms tick source, the line reader
// behind the version text, and the two holders the desktop build keeps.

#include "testmain.h"
#include "trywait.h"

#include "app/versionstring.h"
#include "race/bizfschecker.h"
#include "race/bizmassstorage.h"
#include "race/timer10ms.h"

#include <QFile>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3::BizHW;

// Runs the line reader, the version text, a timer and two holder objects against real files and
// event processing. Each test slot builds its own objects and temporary directories, so the slots
// share no state and can run alone or in any order. The data slot supplies the rows, and QtTest
// calls the reading slot once for each of them.
class TestHardwareObjects : public QObject
{
    Q_OBJECT

private slots:
    void readsOneLine_data();
    void readsOneLine();
    void versionIsTheFirstLineOfItsResource();
    void timerTicksOnlyWhileStarted();
    void holdersKeepTheirInterface();
};

void TestHardwareObjects::readsOneLine_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");

    QTest::newRow("first, without its line end") << 0 << "first";
    QTest::newRow("an empty line") << 1 << "";
    QTest::newRow("last, no line end") << 2 << "third";
    QTest::newRow("beyond the last") << 3 << "";
}

void TestHardwareObjects::readsOneLine()
{
    QFETCH(int, index);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    // Opened without the Text flag, so the CRLF reaches the disk unchanged on every platform.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("first\r\n\nthird");
    file.close();
    QCOMPARE(readLine(path, index), line);
    // A missing file reads as empty text, just like an index past the end.
    QVERIFY(readLine(dir.filePath(QStringLiteral("missing.txt")), index).isEmpty());
}

void TestHardwareObjects::versionIsTheFirstLineOfItsResource()
{
    QFile resource(QStringLiteral(":/VERSION"));
    QVERIFY(resource.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString first = QString::fromUtf8(resource.readLine()).trimmed();
    // Without this check, two empty texts would compare equal and the test would pass.
    QVERIFY(!first.isEmpty());
    QCOMPARE(getVersionString(), first);
}

void TestHardwareObjects::timerTicksOnlyWhileStarted()
{
    Timer10ms timer;
    QSignalSpy ticks(&timer, &Timer10ms::timeout);
    // Stopped before its first interval: nothing.
    timer.start();
    timer.stop();
    // Delivers any timeout already due; without this turn the count would be 0 whatever stop()
    // did.
    QCoreApplication::processEvents();
    QCOMPARE(ticks.count(), 0);

    timer.start();
    // Three ticks show that the timer repeats rather than firing once.
    DRAVO_TRY_VERIFY(ticks.count() >= 3);
    timer.stop();
    const int counted = ticks.count();
    QCoreApplication::processEvents();
    QCOMPARE(ticks.count(), counted);
}

void TestHardwareObjects::holdersKeepTheirInterface()
{
    QTemporaryDir dir;
    // Must exist first: canonicalPath() returns an empty string for a missing directory.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("races"))));
    BizFSChecker checker(QDir(dir.filePath(QStringLiteral("races/../races"))), QDir(QStringLiteral("second")));
    // The first directory comes back with its ".." resolved, the second exactly as given.
    QCOMPARE(checker.directory().path(), QDir(dir.filePath(QStringLiteral("races"))).canonicalPath());
    QCOMPARE(checker.secondDirectory().path(), QStringLiteral("second"));

    BizMassStorage storage;
    QVERIFY(!storage.connection());
    const QMetaObject *meta = storage.metaObject();
    QStringList signalNames;
    // Starting at methodOffset() skips inherited signals such as destroyed().
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalNames << QString::fromLatin1(meta->method(i).name());
    }
    // Names are compared in declaration order, so reordering the signals fails here too.
    QCOMPARE(signalNames, (QStringList{"connected", "disconnected", "connectionChanged"}));
    const QMetaProperty connection = meta->property(meta->indexOfProperty("connection"));
    QVERIFY(!connection.isWritable());
    QCOMPARE(connection.notifySignal().name(), QByteArray("connectionChanged"));
}

template struct DravoTest::Registration<TestHardwareObjects>;

#include "tst_hardwareobjects.moc"
