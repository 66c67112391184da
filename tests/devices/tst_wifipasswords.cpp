// The Wi-Fi passwords: kept across a restart in a file of their own that
// only the user may read, never in the operator settings; an old settings
// value moves into that file once.

#include "testmain.h"

#include "appfixture.h"

#include "devices/systemhw.h"
#include "devices/wifipasswordstore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The non-ASCII letter makes the round trip cover text encoding too; the plain part before it is
// what the search in the settings file looks for.
const QString PASSWORD = QStringLiteral("s3cret-Pässword");

// A file that cannot be opened reads as empty, so settings that were never written count as
// holding no password.
QByteArray settingsFileText()
{
    QFile file(AppTest::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWifiPasswords : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() before and cleanup() after each test function and each data row, so no
    // store or setting carries over from one to the next.
    void init();
    void cleanup();

    void passwordSurvivesARestartOutsideTheSettings();
    void storeIsTheUsersAlone();
    void oldSettingsValueMovesOnce();
    void unreadableStoresGiveNoPasswords_data();
    void unreadableStoresGiveNoPasswords();

private:
    std::unique_ptr<SystemHw> startedHardware();
    // The config directory is not created by init(); tests that place a file there themselves call
    // mkpath() first.
    QString storePath() const { return m_dir->filePath(QStringLiteral("config/wifipasswords.json")); }

    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWifiPasswords::init()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestWifiPasswords::cleanup()
{
    m_fixture.reset();
    m_dir.reset();
}

// The path is set before start() so that the hardware object works on the temporary store from the
// outset. Calling this again within one test gives the same path, which is how a restart is played
// through.
std::unique_ptr<SystemHw> TestWifiPasswords::startedHardware()
{
    auto hardware = std::make_unique<SystemHw>();
    hardware->setWifiPasswordPath(storePath());
    hardware->start();
    return hardware;
}

// The inner scope destroys the first hardware object before the second starts, so the passwords
// can only come back from what was stored. A name without a password gives an empty string.
void TestWifiPasswords::passwordSurvivesARestartOutsideTheSettings()
{
    {
        const std::unique_ptr<SystemHw> hardware = startedHardware();
        QCOMPARE(hardware->getWifiPassword(QStringLiteral("Finish area")), QString());
        hardware->setWifiPassword(QStringLiteral("Finish area"), PASSWORD);
        hardware->setWifiPassword(QStringLiteral("Start hut"), QStringLiteral("other"));
        QCOMPARE(hardware->getWifiPassword(QStringLiteral("Finish area")), PASSWORD);
    }
    const std::unique_ptr<SystemHw> restarted = startedHardware();
    QCOMPARE(restarted->getWifiPassword(QStringLiteral("Finish area")), PASSWORD);
    QCOMPARE(restarted->getWifiPassword(QStringLiteral("Start hut")), QStringLiteral("other"));
    QCOMPARE(restarted->getWifiPassword(QStringLiteral("Unknown")), QString());

    QVERIFY(!AppTest::storedValue(QStringLiteral("WifiPasswords")).isValid());
    // Searches for the ASCII start only, as the letter after it could be stored in an encoded form
    // and hide a match.
    QVERIFY(!settingsFileText().contains("s3cret"));
    QVERIFY(!settingsFileText().contains("other"));
}

void TestWifiPasswords::storeIsTheUsersAlone()
{
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    hardware->setWifiPassword(QStringLiteral("Finish area"), PASSWORD);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(storePath()).constData(), &status), 0);
    // The mask drops the file type bits: a regular file with mode 0100600 gives 0600, read and
    // write for the owner and nothing for others.
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    // Rewritten whole: still the user's alone, no temporary file left.
    hardware->setWifiPassword(QStringLiteral("Start hut"), PASSWORD);
    // Checked again because a rewrite may put a new file in place of the old one, with permissions
    // of its own.
    QCOMPARE(::stat(QFile::encodeName(storePath()).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));
    // Hidden files are listed too, so a leftover with a leading dot would also fail the
    // comparison.
    QCOMPARE(QFileInfo(storePath()).dir().entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("wifipasswords.json")});
}

// The two sources overlap on purpose. "Finish area" is in both and keeps the file's password, not
// "old"; "Start hut" is only in the settings and comes over as "kept". Both sources must be in
// place before the hardware starts.
void TestWifiPasswords::oldSettingsValueMovesOnce()
{
    AppTest::storeValue(QStringLiteral("WifiPasswords"),
                        QStringLiteral(R"({"Finish area":"old","Start hut":"kept"})"));
    // A password the file holds already wins over the old value.
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QVERIFY(WifiPasswordStore::write(storePath(), {{QStringLiteral("Finish area"), PASSWORD}}));

    {
        const std::unique_ptr<SystemHw> hardware = startedHardware();
        QCOMPARE(hardware->getWifiPassword(QStringLiteral("Finish area")), PASSWORD);
        QCOMPARE(hardware->getWifiPassword(QStringLiteral("Start hut")), QStringLiteral("kept"));
    }
    QVERIFY(!AppTest::storedValue(QStringLiteral("WifiPasswords")).isValid());
    QVERIFY(!settingsFileText().contains("kept"));
    // Read straight from the file once the hardware object is gone, so the merged map is known to
    // be on disk. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QCOMPARE(WifiPasswordStore::read(storePath()),
             (WifiPasswordStore::Map{{QStringLiteral("Finish area"), PASSWORD},
                                     {QStringLiteral("Start hut"), QStringLiteral("kept")}}));
}

// Three ways to fail: no bytes at all, valid JSON that is not an object, and text that is not
// JSON.
void TestWifiPasswords::unreadableStoresGiveNoPasswords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("an array") << QByteArray(R"(["Finish area","x"])");
    QTest::newRow("not JSON") << QByteArray("Finish area=x");
}

void TestWifiPasswords::unreadableStoresGiveNoPasswords()
{
    QFETCH(QByteArray, content);
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QFile file(storePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the content to disk before the hardware object reads it.
    file.close();
    const std::unique_ptr<SystemHw> hardware = startedHardware();
    QCOMPARE(hardware->getWifiPassword(QStringLiteral("Finish area")), QString());
    // The same bytes go to the parser directly, which must give an empty map as well.
    QCOMPARE(WifiPasswordStore::fromJson(content), WifiPasswordStore::Map());
}

template struct DravoTest::Registration<TestWifiPasswords>;

#include "tst_wifipasswords.moc"
