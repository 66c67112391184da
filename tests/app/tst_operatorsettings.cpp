/*
 * Checks how the application loads, changes, announces and saves its operator settings, including
 * the PIN. The usual path is to build a fixture, call loadSettings, change values through
 * Application, call saveSettings and then read the stored keys directly. A fixture built with true
 * works on the settings already stored, which serves both to simulate a restart and to start from
 * values that a test has put there. The settings file is the state the tests share. The PIN tests
 * also follow the count of wrong attempts and the stored hash.
 */
#include "testmain.h"

#include "appfixture.h"

#include "app/application.h"
#include "app/pincode.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPasswordDigestor>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <limits>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::PinCode;

using AppTest::storedValue;
using AppTest::storeValue;

namespace {

// Reads the whole file rather than one key, so that a plain PIN is noticed under whatever key it
// was written.
QByteArray settingsFileBytes()
{
    QFile file(AppTest::settingsFilePath());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Gives the index of the property's change signal among all methods of the object, inherited ones
// included, as QMetaObject::method expects it. It is -1 for an unknown property or one without
// such a signal.
int signalIndex(const QObject &object, const char *property)
{
    const QMetaObject *meta = object.metaObject();
    return meta->property(meta->indexOfProperty(property)).notifySignalIndex();
}

} // namespace

// The class has no fields; what could pass from one test to the next is the stored settings. Tests
// that store values themselves therefore call clearSettings first.
class TestOperatorSettings : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsEveryKey_data();
    void roundTripsEveryKey();
    void offersRaceRecoveryOnce_data();
    void offersRaceRecoveryOnce();
    void derivesTheFormatTexts_data();
    void derivesTheFormatTexts();
    void announcesADateFormatChangeInOrder();
    void keepsTheFolderOfTheSettingsExport_data();
    void keepsTheFolderOfTheSettingsExport();
    void forgetsALastRaceFileThatIsGone();
    void acceptsOnlyTheDefaultPinAtFirst();
    void storesTheNewPinOnlyAsASaltedHash();
    void rewritesAnOldPlainPinAsAHash();
    void slowsRepeatedWrongPinsDown();
    void boundsTheStoredIterationCount_data();
    void boundsTheStoredIterationCount();
};

// Each row names the property, its key in the file, the value expected with nothing stored, and a
// different value to set. The new value must differ from the default, or no change signal would
// come.
void TestOperatorSettings::roundTripsEveryKey_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("newValue");

    QTest::newRow("VersionType") << QByteArray("versionType") << "VersionType" << QVariant(0) << QVariant(2);
    QTest::newRow("CurrentLanguage") << QByteArray("currentLanguage") << "CurrentLanguage" << QVariant(QString())
                                     << QVariant(QStringLiteral("fr_FR"));
    QTest::newRow("DateFormat") << QByteArray("dateFormat") << "DateFormat" << QVariant(0) << QVariant(3);
    QTest::newRow("TimeFormat") << QByteArray("timeFormat") << "TimeFormat" << QVariant(0) << QVariant(1);
    QTest::newRow("DisplayboardTypeName") << QByteArray("displayboardTypeName") << "DisplayboardTypeName"
                                          << QVariant(QStringLiteral("vCrandLED")) << QVariant(QStringLiteral("Other"));
    // 0x80000001 is 2147483649, above the largest signed 32-bit number, so the row fails if the
    // channel passes through an int on its way to the file and back.
    QTest::newRow("RadioChannel, bit 31") << QByteArray("radioChannel") << "RadioChannel" << QVariant(0u)
                                          << QVariant(0x80000001u);
    QTest::newRow("RadioFrequency") << QByteArray("radioFrequency") << "RadioFrequency" << QVariant(47u)
                                    << QVariant(52u);
    QTest::newRow("IsOLMTriggerEnabled") << QByteArray("isOLMTriggerEnabled") << "IsOLMTriggerEnabled"
                                         << QVariant(false) << QVariant(true);
    QTest::newRow("IsHighContrastTimingMenu") << QByteArray("isHighContrastTimingMenu") << "IsHighContrastTimingMenu"
                                              << QVariant(false) << QVariant(true);
    QTest::newRow("IsTapHandlerEnabled") << QByteArray("isTapHandlerEnabled") << "IsTapHandlerEnabled"
                                         << QVariant(false) << QVariant(true);
    QTest::newRow("UseHDReadyResolution") << QByteArray("useHDReadyResolution") << "UseHDReadyResolution"
                                          << QVariant(false) << QVariant(true);
    QTest::newRow("SecondsReferenceData") << QByteArray("secondsReferenceData") << "SecondsReferenceData"
                                          << QVariant(5) << QVariant(9);
}

void TestOperatorSettings::roundTripsEveryKey()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, newValue);

    // Converts the property to the type of the row's value, since variants of different types need
    // not compare equal even when they hold the same number.
    const auto asTyped = [&](QVariant value) {
        value.convert(newValue.userType());
        return value;
    };
    {
        // The block ends the life of the first application before the restarted one is built on
        // the same file.
        AppTest::AppFixture fixture;
        Application &app = fixture.app();
        QVERIFY(app.loadSettings());
        QCOMPARE(asTyped(app.property(property)), defaultValue);
        // Loading must not write defaults: the key stays absent until the settings are saved.
        QVERIFY(!storedValue(key).isValid());

        // The property is known only by name at run time, so the spy takes the signal as a
        // QMetaMethod instead of a member pointer.
        QSignalSpy changed(&app, app.metaObject()->method(signalIndex(app, property)));
        QVERIFY(app.setProperty(property, newValue));
        // Setting the same value again is accepted but must stay silent, so the spy still counts
        // one signal.
        QVERIFY(app.setProperty(property, newValue));
        QCOMPARE(changed.count(), 1);
        app.saveSettings();
        // Compared as text, because a settings file may give a value back as a string, for example
        // "true" for a bool.
        QCOMPARE(storedValue(key).toString(), newValue.toString());
    }
    AppTest::AppFixture restarted(true);
    QVERIFY(restarted.app().loadSettings());
    QCOMPARE(asTyped(restarted.app().property(property)), newValue);
}

// The first three columns are put into the file, the next two are expected from the application
// after loading, and the last two are expected in the file after saving.
void TestOperatorSettings::offersRaceRecoveryOnce_data()
{
    QTest::addColumn<QVariant>("raceCorrectlyClosed");
    QTest::addColumn<QVariant>("isInTimingMenu");
    QTest::addColumn<QVariant>("raceOnceRecovered");
    QTest::addColumn<bool>("recovery");
    QTest::addColumn<bool>("timingMenu");
    QTest::addColumn<QVariant>("storedTimingMenu");
    QTest::addColumn<QVariant>("storedOnceRecovered");

    // An invalid variant stands for a key without a value; as an expectation it becomes an empty
    // string in the comparison.
    const QVariant absent;
    QTest::newRow("nothing stored") << absent << absent << absent << false << false << absent << absent;
    // A race closed in order wins over the stored menu flag: the application reports no timing
    // menu, yet the file keeps its "true".
    QTest::newRow("closed in order") << QVariant(true) << QVariant(true) << absent << false << false
                                     << QVariant(QStringLiteral("true")) << absent;
    // Being in the timing menu brings the offer even though RaceOnceRecovered is already true, and
    // the stored menu flag is reset to false.
    QTest::newRow("open, in timing menu") << QVariant(false) << QVariant(true) << QVariant(true) << true << true
                                          << QVariant(QStringLiteral("false")) << QVariant(QStringLiteral("true"));
    // Outside the timing menu the offer is made once: it sets RaceOnceRecovered to true, and with
    // that value the next row gets no offer.
    QTest::newRow("open, first offer") << QVariant(false) << absent << absent << true << false << absent
                                       << QVariant(QStringLiteral("true"));
    QTest::newRow("open, offered before") << QVariant(false) << QVariant(false) << QVariant(true) << false << false
                                          << QVariant(QStringLiteral("false")) << QVariant(QStringLiteral("true"));
}

void TestOperatorSettings::offersRaceRecoveryOnce()
{
    QFETCH(QVariant, raceCorrectlyClosed);
    QFETCH(QVariant, isInTimingMenu);
    QFETCH(QVariant, raceOnceRecovered);
    QFETCH(bool, recovery);
    QFETCH(bool, timingMenu);
    QFETCH(QVariant, storedTimingMenu);
    QFETCH(QVariant, storedOnceRecovered);

    AppTest::clearSettings();
    storeValue(QStringLiteral("RaceCorrectlyClosed"), raceCorrectlyClosed);
    storeValue(QStringLiteral("IsInTimingMenu"), isInTimingMenu);
    storeValue(QStringLiteral("RaceOnceRecovered"), raceOnceRecovered);

    AppTest::AppFixture fixture(true);
    Application &app = fixture.app();
    // Both spies are attached before loadSettings, because the signals they count come while the
    // settings load.
    QSignalSpy recoverySpy(&app, &Application::raceRecoveryChanged);
    QSignalSpy menuSpy(&app, &Application::isInTimingMenuChanged);
    QVERIFY(app.loadSettings());
    app.saveSettings();

    QCOMPARE(app.raceRecovery(), recovery);
    QCOMPARE(recoverySpy.count(), recovery ? 1 : 0);
    QCOMPARE(app.isInTimingMenu(), timingMenu);
    QCOMPARE(menuSpy.count(), timingMenu ? 1 : 0);
    // Holds in every row, also where the file said false: after loading, the application counts
    // the race as closed.
    QVERIFY(app.raceCorrectlyClosed());
    QCOMPARE(storedValue(QStringLiteral("IsInTimingMenu")).toString(), storedTimingMenu.toString());
    QCOMPARE(storedValue(QStringLiteral("RaceOnceRecovered")).toString(), storedOnceRecovered.toString());
}

void TestOperatorSettings::derivesTheFormatTexts_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<int>("timeFormat");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dateTime");

    // Both formats are the defaults here, so the texts have to be right without any change having
    // taken place.
    QTest::newRow("day first, 24 h") << 0 << 0 << "dd/MM/yyyy" << "HH:mm:ss" << "dd/MM/yyyy HH:mm:ss";
    QTest::newRow("month first, 24 h") << 1 << 0 << "MM/dd/yyyy" << "HH:mm:ss" << "MM/dd/yyyy HH:mm:ss";
    QTest::newRow("day first, 12 h") << 0 << 1 << "dd/MM/yyyy" << "HH:mm:ssap" << "dd/MM/yyyy HH:mm:ssap";
    // Only the month-first format puts the month first, as displayDate does.
    QTest::newRow("line format reads day first") << 3 << 1 << "dd/MM/yyyy" << "HH:mm:ssap"
                                                 << "dd/MM/yyyy HH:mm:ssap";
    // The number 7 is kept as it was set, while the text falls back to day first.
    QTest::newRow("out of range kept") << 7 << 0 << "dd/MM/yyyy" << "HH:mm:ss" << "dd/MM/yyyy HH:mm:ss";
}

void TestOperatorSettings::derivesTheFormatTexts()
{
    QFETCH(int, dateFormat);
    QFETCH(int, timeFormat);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, dateTime);

    AppTest::AppFixture fixture;
    fixture.app().setDateFormat(dateFormat);
    fixture.app().setTimeFormat(timeFormat);
    QCOMPARE(fixture.app().dateFormat(), dateFormat);
    QCOMPARE(fixture.app().dateFormatString(), date);
    QCOMPARE(fixture.app().timeFormatString(), time);
    QCOMPARE(fixture.app().dateTimeFormatString(), dateTime);
}

// Listeners of the later signals may rely on the earlier ones having been sent: the number first,
// then the date text, then the combined text built from it.
void TestOperatorSettings::announcesADateFormatChangeInOrder()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QStringList order;
    // Sender and receiver live on the same thread, so each lambda runs during the emit and the
    // list shows the true order of the signals.
    connect(&app, &Application::dateFormatChanged, this, [&] { order << QStringLiteral("dateFormat"); });
    connect(&app, &Application::dateFormatStringChanged, this, [&] { order << QStringLiteral("dateFormatString"); });
    connect(&app, &Application::dateTimeFormatStringChanged, this,
            [&] { order << QStringLiteral("dateTimeFormatString"); });

    app.setDateFormat(1);
    // The repeated call must add nothing; otherwise the list would hold more than three entries.
    app.setDateFormat(1);

    QCOMPARE(order, (QStringList{"dateFormat", "dateFormatString", "dateTimeFormatString"}));
}

void TestOperatorSettings::keepsTheFolderOfTheSettingsExport_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("stored");

    // The part after the last slash is dropped: "/data/export/settings.vek" leaves "/data/export".
    QTest::newRow("file path") << QStringList{"/data/export/settings.vek"} << "/data/export";
    // The last part is dropped even if it is meant as a folder, so a caller who passes
    // "/data/export" gets "/data".
    QTest::newRow("folder path") << QStringList{"/data/export"} << "/data";
    // An empty path after a real one clears the folder instead of keeping the old one.
    QTest::newRow("emptied") << QStringList{"/data/export/settings.vek", QString()} << QString();
}

void TestOperatorSettings::keepsTheFolderOfTheSettingsExport()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, stored);

    AppTest::AppFixture fixture;
    for (const QString &path : paths)
        fixture.app().setSettingsExportDirectory(path);
    fixture.app().saveSettings();
    QCOMPARE(fixture.app().settingsExportDirectory(), stored);
    QCOMPARE(storedValue(QStringLiteral("SettingsExportDirectory")).toString(), stored);
}

void TestOperatorSettings::forgetsALastRaceFileThatIsGone()
{
    // A path inside the sandbox at which this test creates no file.
    const QString gone = QDir(DravoTest::sandboxPath()).filePath(QStringLiteral("HalvoDB_gone.hdb"));
    AppTest::clearSettings();
    storeValue(QStringLiteral("LastRaceDB"), gone);

    AppTest::AppFixture fixture(true);
    QSignalSpy changed(&fixture.app(), &Application::lastRaceDBChanged);
    QVERIFY(fixture.app().loadSettings());

    QVERIFY(fixture.app().lastRaceDB().isEmpty());
    QCOMPARE(changed.count(), 1);
    // Only the application forgets the path. The file still holds it, as nothing has been saved
    // since loading.
    QCOMPARE(storedValue(QStringLiteral("LastRaceDB")).toString(), gone);
}

void TestOperatorSettings::acceptsOnlyTheDefaultPinAtFirst()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QVERIFY(app.loadSettings());

    QVERIFY(app.checkPIN(PinCode::DEFAULT_PIN));
    // Besides unrelated numbers the list tries the default PIN plus one and the default PIN with a
    // zero appended, so a near match or a comparison of the leading digits would be caught.
    for (int other : {0, 1, 4321, PinCode::DEFAULT_PIN + 1, PinCode::DEFAULT_PIN * 10}) {
        // The warning is announced before the call that logs it.
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN (1 in a row)"));
        QVERIFY2(!app.checkPIN(other), qPrintable(QString::number(other)));
        // The right PIN clears the count, so each wrong one is compared.
        QVERIFY(app.checkPIN(PinCode::DEFAULT_PIN));
    }
    // QML never reads the PIN: there is no property to read it with.
    QCOMPARE(app.metaObject()->indexOfProperty("pin"), -1);
    // Checking PINs writes nothing: with the default PIN in force the key stays absent.
    QVERIFY(!storedValue(QStringLiteral("PIN")).isValid());
}

void TestOperatorSettings::storesTheNewPinOnlyAsASaltedHash()
{
    {
        AppTest::AppFixture fixture;
        Application &app = fixture.app();
        QSignalSpy changed(&app, &Application::pinChanged);
        app.setPIN(4321);
        // Setting the PIN that is already in force is no change and sends no second signal.
        app.setPIN(4321);
        QCOMPARE(changed.count(), 1);
        QVERIFY(app.checkPIN(4321));
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN"));
        QVERIFY(!app.checkPIN(PinCode::DEFAULT_PIN));
        app.saveSettings();

        QVERIFY(PinCode::isHash(storedValue(QStringLiteral("PIN"))));
        // The word boundaries let the digits occur inside a longer run of letters and digits, as
        // they might by chance in encoded data, and match the PIN only when it stands alone.
        QVERIFY(!QString::fromUtf8(settingsFileBytes()).contains(QRegularExpression(QStringLiteral("\\b4321\\b"))));
        // Two hashes of one PIN differ through their salt, so a PIN is checked with
        // PinCode::matches and not by comparing hashes.
        QVERIFY(PinCode::hash(4321) != PinCode::hash(4321));
    }
    // A new application knows the PIN from the file alone, which shows that the hash is enough to
    // check it.
    AppTest::AppFixture restarted(true);
    QVERIFY(restarted.app().loadSettings());
    QVERIFY(restarted.app().checkPIN(4321));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN"));
    QVERIFY(!restarted.app().checkPIN(PinCode::DEFAULT_PIN));
}

void TestOperatorSettings::rewritesAnOldPlainPinAsAHash()
{
    AppTest::clearSettings();
    // Stores the PIN as a bare number, the form that loading still has to accept.
    storeValue(QStringLiteral("PIN"), 2468);

    AppTest::AppFixture fixture(true);
    QVERIFY(fixture.app().loadSettings());
    // The hash is looked for only after this save, so the test requires the plain number to be
    // gone after one load and save.
    fixture.app().saveSettings();

    QVERIFY(fixture.app().checkPIN(2468));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN"));
    QVERIFY(!fixture.app().checkPIN(PinCode::DEFAULT_PIN));
    QVERIFY(PinCode::isHash(storedValue(QStringLiteral("PIN"))));
    QVERIFY(!QString::fromUtf8(settingsFileBytes()).contains(QRegularExpression(QStringLiteral("\\b2468\\b"))));
}

// Three wrong PINs in a row are answered at once and counted; then even the
// right one waits (the delays themselves: TestPinAttempts).
void TestOperatorSettings::slowsRepeatedWrongPinsDown()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QVERIFY(app.loadSettings());
    // The three tries use the default PIN plus 1, 2 and 3, and the count in the warning has to
    // rise with them.
    for (int i = 1; i <= 3; ++i) {
        DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN (%1 in a row)").arg(i));
        QVERIFY(!app.checkPIN(PinCode::DEFAULT_PIN + i));
    }
    // The fourth try is turned away without a comparison, so the right PIN fails as well and the
    // count stays at 3.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("PIN not checked: 3 wrong PINs in a row"));
    QVERIFY(!app.checkPIN(PinCode::DEFAULT_PIN));
    // Setting a PIN compares nothing that counts.
    app.setPIN(PinCode::DEFAULT_PIN);
    // A new PIN does not reset the count either: 4321 is now the right one and is still refused,
    // with the same 3 in the message.
    app.setPIN(4321);
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("PIN not checked: 3 wrong PINs in a row"));
    QVERIFY(!app.checkPIN(4321));
}

void TestOperatorSettings::boundsTheStoredIterationCount_data()
{
    QTest::addColumn<int>("iterations");
    QTest::addColumn<bool>("matches");
    // The bound itself is still allowed; one more is refused.
    QTest::newRow("at the bound") << PinCode::MAX_ITERATIONS << true;
    QTest::newRow("above the bound") << PinCode::MAX_ITERATIONS + 1 << false;
    QTest::newRow("the largest count") << std::numeric_limits<int>::max() << false;
    QTest::newRow("none") << 0 << false;
}

// The count comes from the settings file: a crafted one is refused rather
// than computed (the key below is right for the count, so only the bound
// refuses it).
void TestOperatorSettings::boundsTheStoredIterationCount()
{
    QFETCH(int, iterations);
    QFETCH(bool, matches);
    const QByteArray salt("0123456789abcdef");
    // Caps the work of the test: the row with the largest int would otherwise ask for 2147483647
    // rounds, and now uses the key for MAX_ITERATIONS + 1.
    const int keyIterations = std::min(iterations, PinCode::MAX_ITERATIONS + 1);
    // Two rows need the key past the bound: derived once, it is the dearest step.
    static QHash<int, QByteArray> keys;
    // The static table outlives a single row, so the second row above the bound finds its key
    // ready. A count of 0 is left out, as PBKDF2 needs at least one round.
    if (keyIterations > 0 && !keys.contains(keyIterations))
        keys.insert(keyIterations, QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "2468", salt,
                                                                      keyIterations, 32));
    // For a count of 0 there is no key to derive; the filler has the same 32 bytes, so the stored
    // text keeps its usual form.
    const QByteArray key = keyIterations <= 0 ? QByteArray(32, '\0') : keys.value(keyIterations);
    // The stored form has four parts separated by "$": the scheme, the count, the salt and the
    // key. Base64 contains no "$", so the parts cannot run into each other.
    const QString stored = QStringLiteral("pbkdf2-sha256$%1$%2$%3")
                               .arg(iterations)
                               .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
    QCOMPARE(PinCode::matches(2468, stored), matches);
}

// The explicit instantiation defines the members of the template for this class, static ones
// included, although nothing else here refers to them.
template struct DravoTest::Registration<TestOperatorSettings>;

#include "tst_operatorsettings.moc"
