// The Application's QML face: the names QML binds to, in meta-object order,
// and the helpers that belong to it alone (wait overlay, UUIDs, radio bits,
// channel lists, build date, program names, configuration files, the last
// race, generated inputs).

#include "testmain.h"

#include "appfixture.h"
#include "qmldriver.h"

#include "app/application.h"
#include "app/versionstring.h"
#include "biz/racesfilesystemlistmodel.h"
#include "biz/settingsbiz.h"
#include "entities/setting.h"
#include "intake/raweventslistmodel.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QtTest>

using Wenlo::Vek3::UI::Application;
using Wenlo::Vek3::UI::RawEventsListModel;

namespace {

// Starting at propertyOffset leaves out inherited properties such as objectName.
QStringList propertyNames(const QMetaObject &meta)
{
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    return names;
}

// Names of one kind of method that the class itself declares, in meta-object order.
QStringList methodNames(const QMetaObject &meta, QMetaMethod::MethodType type)
{
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == type)
            names << QString::fromLatin1(method.name());
    }
    // Overloads and default arguments give one name several entries. Only the first stays, so the
    // order is kept: showWaitPlease, which can be called with and without arguments, is listed
    // once.
    names.removeDuplicates();
    return names;
}

void writeSettingsFile(const QString &path, const QString &idConfiguration)
{
    Wenlo::Vek3::Biz::SettingsBiz settings;
    settings.setXmlDal(path);
    // Tests for null, not for empty: a null id leaves the file without the parameter, while an
    // empty one would be stored as an empty value.
    if (idConfiguration.isNull())
        return;
    auto setting = Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Setting>::create();
    setting->setParameterName(QStringLiteral("IdConfiguration"));
    setting->setDataValue(idConfiguration);
    settings.add(setting);
}

} // namespace

class TestApplicationInterface : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namesQmlBindsTo();
    void waitOverlay();
    void generatedIdsAreBareUuids();
    void radioChannelBits_data();
    void radioChannelBits();
    void physicalChannelListKeepsTheOfferedRanges();
    void buildDateFollowsTheDateFormat_data();
    void buildDateFollowsTheDateFormat();
    void programNames_data();
    void programNames();
    void configurationOfASettingsFile_data();
    void configurationOfASettingsFile();
    void lastRaceIsCheckedAgainstDiskAndList();
    void memberWritesSignalOnlyChanges();
    void generatedInputsReachTheirBuffers_data();
    void generatedInputsReachTheirBuffers();
};

void TestApplicationInterface::init()
{
    // Stored settings outlast an application, so without this a function would start with what the
    // one before it had saved.
    AppTest::clearSettings();
}

void TestApplicationInterface::cleanup()
{
    // Runs after a failed function too, so its race files do not show up in the next one's list.
    AppTest::clearDataFolder();
}

void TestApplicationInterface::namesQmlBindsTo()
{
    // The static meta-object is enough here; no application has to be started.
    const QMetaObject &meta = Application::staticMetaObject;
    const QStringList properties = {
        "currentLanguage", "languageChanged", "raceCorrectlyClosed", "isInTimingMenu", "raceRecovery",
        "lastRaceDB", "logString", "dateTimeFormatString", "dateFormatString", "timeFormatString", "dateFormat",
        "timeFormat", "isInStatusLine", "isInTestRadio", "isInSynchroMenu", "isCheckSynchro", "isTestSynchro",
        "radioChannel", "radioFrequency", "isOLMTriggerEnabled", "idRace", "waitPleaseVisible",
        "databaseDirectory", "databaseName", "databaseFileName", "settingsExportDirectory",
        "databaseExportDirectory", "isRaceExist", "isLogEnabled", "synchroAtTime", "repetitionSynchroAtTime",
        "isHighContrastTimingMenu", "displayboardTypeName", "versionType", "versionNumber", "isTapHandlerEnabled",
        "useHDReadyResolution", "isCompleted", "currentNetworkInterface", "isRaceClosing", "isClosing",
        "isClosingBySigterm", "secondsReferenceData", "showCPUTemperature", "synchronizationOrigin"};
    // The comparison includes the order, so a new property has to be entered at the position where
    // the class declares it.
    QCOMPARE(propertyNames(meta), properties);
    const QStringList signalNames = {
        "raceRecoveryChanged", "currentLanguageChanged", "raceCorrectlyClosedChanged", "isInTimingMenuChanged",
        "lastRaceDBChanged", "dateTimeFormatStringChanged", "dateFormatStringChanged", "timeFormatStringChanged",
        "dateFormatChanged", "timeFormatChanged", "isInStatusLineChanged", "isInTestRadioChanged",
        "isInSynchroMenuChanged", "isCheckSynchroChanged", "isTestSynchroChanged", "radioChannelChanged",
        "radioFrequencyChanged", "isOLMTriggerEnabledChanged", "pinChanged", "isLogEnabledChanged",
        "radioLowBatteryEvent", "radioInterruptedEvent", "testRadioEvent1", "testRadioEvent2",
        "testRadioStatusEvent", "testRadioQuality", "synchroEvent", "statusLineEvent", "eventReceived",
        "waitPleaseChanged", "info1WaitPleaseChanged", "info2WaitPleaseChanged", "showFormMessage",
        "isCompletedChanged", "logStringChanged", "raceIsOpen", "raceIsClosing", "raceIsClosed",
        "newReleaseAvailable", "synchroAtTimeChanged", "isHighContrastTimingMenuChanged", "reloadMenuModel",
        "isRaceExistChanged", "repetitionSynchroAtTimeChanged", "idRaceChanged", "settingsExportDirectoryChanged",
        "displayboardTypeNameChanged", "isClosingChanged", "isClosingBySigtermChanged",
        "synchronizationOriginChanged", "versionTypeChanged", "isTapHandlerEnabledChanged",
        "useHDReadyResolutionChanged", "currentNetworkInterfaceChanged", "isRaceClosingChanged", "synchSent",
        "secondsReferenceDataChanged", "showCPUTemperatureChanged", "showMessageBox", "resetModels"};
    QCOMPARE(methodNames(meta, QMetaMethod::Signal), signalNames);
    // This kind covers Q_INVOKABLE methods. Slots have a kind of their own, so a method turned
    // into a slot disappears from this list.
    const QStringList invokables = {
        "loadSettings", "saveSettings", "generateGUID", "closeThreads", "startThreads", "suspendThreads",
        "resumeThreads", "showWaitPlease", "showInfo1WaitPlease", "showInfo2WaitPlease", "hideWaitPlease",
        "saveIsInTimingMenu", "closeRaceThreads", "closeRace", "getNewDatabaseFileName", "getNewDatabaseFilePath",
        "newDatabase", "loadDatabase", "closeDatabase", "deleteDatabase", "getLastRace", "checkLastRaceDB",
        "getMaxScreenWidth", "importDB", "exportDB", "importIdProgram", "importIdConfiguration", "getRaceName",
        "getRadioChannelBit", "getVersionNumber", "getAppBuildDate", "getDateFormatString", "getSerialNumber", "getHostname",
        "getOsBuildDate", "getTuFPGAVersionNumber", "closeHandleEventsThread", "restartHandleEventsThread",
        "isBufferedEvent", "mayQuit", "copyLogFile", "resetLogFile", "existTranslationFile", "generateEvent",
        "getPhysicalChannelStrings", "getSpecialConfigFileName", "resetSynchronization", "checkPIN", "setPIN"};
    QCOMPARE(methodNames(meta, QMetaMethod::Method), invokables);
    // Every notifying property announces its changes with a signal of the list.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // A property without a notify signal is passed over, and one whose signal is inherited or
        // missing from the list fails.
        if (property.hasNotifySignal())
            QVERIFY(signalNames.contains(QString::fromLatin1(property.notifySignal().name())));
    }
    // QML may bind to these two but not assign them; they change only through the application's
    // own calls.
    QVERIFY(!meta.property(meta.indexOfProperty("idRace")).isWritable());
    QVERIFY(!meta.property(meta.indexOfProperty("isRaceExist")).isWritable());
}

void TestApplicationInterface::waitOverlay()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QSignalSpy overlay(&app, &Application::waitPleaseChanged);

    app.showWaitPlease(true, true);
    // Called by name without arguments, as QML can do it; the expected signal is the same as for
    // (true, true).
    QVERIFY(QMetaObject::invokeMethod(&app, "showWaitPlease"));
    app.showWaitPlease(false, false);
    app.hideWaitPlease();

    // A signal comes for each call, even when nothing changes: the second repeats the first.
    QCOMPARE(overlay.count(), 4);
    // The first value is the visibility and the third follows the call's second argument: (true,
    // true) gives true, false, true and (false, false) gives true, false, false. The middle value
    // stays false in both cases.
    QCOMPARE(overlay.at(0), (QVariantList{true, false, true}));
    QCOMPARE(overlay.at(1), (QVariantList{true, false, true}));
    QCOMPARE(overlay.at(2), (QVariantList{true, false, false}));
    QCOMPARE(overlay.at(3), (QVariantList{false, false, false}));
}

void TestApplicationInterface::generatedIdsAreBareUuids()
{
    AppTest::AppFixture fixture;
    const QString first = fixture.app().generateGUID();
    const QString second = fixture.app().generateGUID();
    // 32 hexadecimal digits and 4 hyphens, grouped 8-4-4-4-12, which puts the hyphens at 8, 13, 18
    // and 23. QUuid's default text has braces as well and would be 38 long.
    QCOMPARE(first.size(), 36);
    for (int position : {8, 13, 18, 23})
        QCOMPARE(first.at(position), QLatin1Char('-'));
    QVERIFY(!first.contains(QLatin1Char('{')) && !first.contains(QLatin1Char('}')));
    QVERIFY(first != second);
}

void TestApplicationInterface::radioChannelBits_data()
{
    QTest::addColumn<uint>("channels");
    QTest::addColumn<uint>("index");
    QTest::addColumn<int>("bit");
    // 2 is binary 10: bit 1 is set and bit 0 is clear.
    QTest::newRow("bit 1 set") << 2u << 1u << 1;
    QTest::newRow("bit 0 clear") << 2u << 0u << 0;
    // The index wraps at 32 bits: 33 modulo 32 is 1, and bit 1 of 2 is set.
    QTest::newRow("index 33 is bit 1") << 2u << 33u << 1;
    // The top bit has to come out as 1; a signed shift would give a negative number.
    QTest::newRow("bit 31") << 0x80000000u << 31u << 1;
}

void TestApplicationInterface::radioChannelBits()
{
    QFETCH(uint, channels);
    QFETCH(uint, index);
    QFETCH(int, bit);
    AppTest::AppFixture fixture;
    fixture.app().setRadioChannel(channels);
    QCOMPARE(fixture.app().getRadioChannelBit(index), bit);
}

void TestApplicationInterface::physicalChannelListKeepsTheOfferedRanges()
{
    AppTest::AppFixture fixture;
    fixture.init();
    const QVariantList channels = fixture.app().getPhysicalChannelStrings();
    QVERIFY(!channels.isEmpty());
    // Channels have to rise strictly from here, which rules out duplicates as well as disorder.
    int previous = 0;
    for (const QVariant &entry : channels) {
        const QVariantMap map = entry.toMap();
        // QVariantMap sorts its keys, so the comparison does not depend on the order of insertion.
        QCOMPARE(map.keys(), (QStringList{"Key", "Value"}));
        // A key that is no number turns into 0 and fails the check on the next line.
        const int channel = map.value("Key").toString().toInt();
        QVERIFY(channel > previous);
        previous = channel;
        // Channels in the gaps between the ranges, for example 9 to 15, must not be offered. The
        // number is the failure message, because the loop alone would not tell which entry was
        // wrong.
        QVERIFY2((channel >= 1 && channel <= 8) || (channel >= 16 && channel <= 23)
                     || (channel >= 176 && channel <= 191) || (channel >= 272 && channel <= 544),
                 qPrintable(QString::number(channel)));
        QVERIFY(!map.value("Value").toString().isEmpty());
        // The list and the single lookup have to give the same name for a channel.
        QCOMPARE(map.value("Value").toString(), fixture.app().physicalChannelName(channel));
    }
    // These lookups go past the list, so they hold even for a channel that the list happens to
    // leave out.
    for (int channel : {1, 3, 176, 191})
        QVERIFY(!fixture.app().physicalChannelName(channel).isEmpty());
}

void TestApplicationInterface::buildDateFollowsTheDateFormat_data()
{
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("day first") << 0 << "dd/MM/yyyy";
    QTest::newRow("month first") << 1 << "MM/dd/yyyy";
}

void TestApplicationInterface::buildDateFollowsTheDateFormat()
{
    QFETCH(int, dateFormat);
    QFETCH(QString, pattern);
    AppTest::AppFixture fixture;
    fixture.app().setDateFormat(dateFormat);
    // The build date is stored as year-month-day. A date of 2020-03-05 is expected as 05/03/2020
    // for format 0 and as 03/05/2020 for format 1.
    const QDate built = QDate::fromString(Wenlo::Vek3::BizHW::getBuildDateString(), QStringLiteral("yyyy-MM-dd"));
    // An unreadable build date would give an empty expected text, so it is caught before the
    // comparison.
    QVERIFY(built.isValid());
    QCOMPARE(fixture.app().getAppBuildDate(), built.toString(pattern));
}

void TestApplicationInterface::programNames_data()
{
    QTest::addColumn<QString>("idProgram");
    QTest::addColumn<QString>("name");
    QTest::newRow("GS") << "GS" << "Group Starts";
    // A whole configuration id is accepted too, not just the bare program code.
    QTest::newRow("configuration id") << "DT_CY" << "Dual Timer";
    QTest::newRow("AS") << "AS" << "Vintage Cars";
    QTest::newRow("VT") << "VT" << "Vintage Cars Training";
    // The lookup is case-sensitive, and a code that is not known gives an empty name instead of an
    // error.
    QTest::newRow("lower case") << "sw" << "";
    QTest::newRow("empty") << "" << "";
}

void TestApplicationInterface::programNames()
{
    QFETCH(QString, idProgram);
    QFETCH(QString, name);
    AppTest::AppFixture fixture;
    QCOMPARE(fixture.app().getRaceName(idProgram), name);
}

void TestApplicationInterface::configurationOfASettingsFile_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("idConfiguration");
    QTest::addColumn<QString>("idProgram");
    // The program is the part before the underscore: "DT_CY" gives "DT". Without an underscore, as
    // in "SI", the whole id is the program.
    QTest::newRow("program and code") << "DT_CY" << "DT_CY" << "DT";
    QTest::newRow("no underscore") << "SI" << "SI" << "SI";
    // The null string makes writeSettingsFile stop before it adds the parameter, unlike an empty
    // string.
    QTest::newRow("no such parameter") << QString() << "" << "";
    // Not a stored value but a mark: the test function compares with it and then writes no file.
    QTest::newRow("no such file") << "missing" << "" << "";
}

void TestApplicationInterface::configurationOfASettingsFile()
{
    QFETCH(QString, stored);
    QFETCH(QString, idConfiguration);
    QFETCH(QString, idProgram);
    AppTest::AppFixture fixture;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.vek"));
    if (stored != QLatin1String("missing"))
        writeSettingsFile(path, stored);
    // The lambda closes the file again before the import opens it. For the missing file the result
    // is empty and is not used later.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    QCOMPARE(fixture.app().importIdConfiguration(path), idConfiguration);
    QCOMPARE(fixture.app().importIdProgram(path), idProgram);

    // Reading leaves the operator's file as it was, and makes none.
    QFile file(path);
    if (stored == QLatin1String("missing")) {
        // Opening a settings store can create its file, so a mere question about a wrong path must
        // not leave one behind.
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

void TestApplicationInterface::lastRaceIsCheckedAgainstDiskAndList()
{
    AppTest::AppFixture fixture;
    // Done before init(), so that race files of earlier runs are not there when the application
    // starts.
    AppTest::clearDataFolder();
    fixture.init();
    Application &app = fixture.app();
    AppTest::QmlDriver driver(fixture.engine());
    QSignalSpy changed(&app, &Application::lastRaceDBChanged);

    // A file that is gone: emptied once, then quietly.
    app.setLastRaceDB(QDir(AppTest::dataFolder()).filePath(QStringLiteral("HalvoDB_gone.hdb")));
    // Drops the signal of the assignment above, so the count below belongs to the two checks
    // alone.
    changed.clear();
    QVERIFY(!app.checkLastRaceDB());
    QVERIFY(app.lastRaceDB().isEmpty());
    QVERIFY(!app.checkLastRaceDB());
    // The first check empties the path and signals; the second finds it empty already and stays
    // quiet.
    QCOMPARE(changed.count(), 1);

    // A file that exists but is not listed: no last race.
    QTemporaryDir elsewhere;
    const QString stray = elsewhere.filePath(QStringLiteral("stray.hdb"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(stray).open(QIODevice::WriteOnly);
    app.setLastRaceDB(stray);
    // The file is on disk, but outside the database folder, so no row of the list has its path.
    // getLastRace then returns undefined and also empties the stored path.
    QVERIFY(app.getLastRace().isUndefined());
    QVERIFY(app.lastRaceDB().isEmpty());

    // The last race opened: its row, every role as text.
    driver.call("newDatabase");
    // The last argument asks for the new race to be opened at once, which is what makes its
    // database the last race. firstConfiguration supplies a configuration id that exists.
    QVERIFY(driver.call("addRace", {app.generateGUID(), QStringLiteral("Last one"), driver.call("firstConfiguration"),
                                    true})
                .toBool());
    const QString path = app.databaseFileName();
    QCOMPARE(app.lastRaceDB(), path);
    // The row is taken from this list, which has to be read again to contain the database just
    // made.
    app.racesFileSystemListModel()->refresh();
    QVERIFY(app.checkLastRaceDB());
    const QJSValue row = app.getLastRace();
    // Tells a found row from the undefined value that the unlisted file gave.
    QVERIFY(row.isObject());
    QCOMPARE(row.property(QStringLiteral("Path")).toString(), path);
    QCOMPARE(row.property(QStringLiteral("RaceName")).toString(), QStringLiteral("Last one"));
    QCOMPARE(row.property(QStringLiteral("idRace")).toString(), app.idRace().toString());
}

void TestApplicationInterface::memberWritesSignalOnlyChanges()
{
    AppTest::AppFixture fixture;
    Application &app = fixture.app();
    QSignalSpy temperature(&app, &Application::showCPUTemperatureChanged);
    QSignalSpy completed(&app, &Application::isCompletedChanged);
    QSignalSpy interface(&app, &Application::currentNetworkInterfaceChanged);
    QSignalSpy check(&app, &Application::isCheckSynchroChanged);

    // Written twice with the same value: the first write changes the initial false, the second
    // must not signal.
    QVERIFY(app.setProperty("showCPUTemperature", true));
    QVERIFY(app.setProperty("showCPUTemperature", true));
    // The property starts as false, so this write changes nothing and the count stays 0.
    QVERIFY(app.setProperty("isCompleted", false));
    // Pins the initial value, so the write of "eth0" below is certain to be a change.
    QCOMPARE(app.property("currentNetworkInterface").toString(), QStringLiteral("wlan0"));
    QVERIFY(app.setProperty("currentNetworkInterface", QStringLiteral("eth0")));
    // The synchronisation switches always announce a write.
    QVERIFY(app.setProperty("isCheckSynchro", false));

    QCOMPARE(temperature.count(), 1);
    QCOMPARE(completed.count(), 0);
    QCOMPARE(interface.count(), 1);
    QCOMPARE(check.count(), 1);
    // setProperty returns false for a property without a setter.
    QVERIFY(!app.setProperty("idRace", QStringLiteral("x")));
}

void TestApplicationInterface::generatedInputsReachTheirBuffers_data()
{
    QTest::addColumn<uint>("logicalChannel");
    QTest::addColumn<int>("buffer");
    // The logical channel picks the buffer: 0 goes to buffer 0, 65535 to buffer 1, and a lap
    // number such as 3 to buffer 2.
    QTest::newRow("start") << 0u << 0;
    QTest::newRow("stop") << 65535u << 1;
    QTest::newRow("lap 3") << 3u << 2;
}

void TestApplicationInterface::generatedInputsReachTheirBuffers()
{
    QFETCH(uint, logicalChannel);
    QFETCH(int, buffer);
    AppTest::AppFixture fixture;
    fixture.init();
    Application &app = fixture.app();
    QSignalSpy received(&app, &Application::eventReceived);
    // The buffers have to be empty at the start, or the counts below would include older events.
    QVERIFY(!app.isBufferedEvent());

    // Called by name with a uint, so the test also covers the signature in the meta-object.
    QVERIFY(QMetaObject::invokeMethod(&app, "generateEvent", Q_ARG(uint, logicalChannel)));

    // No waiting: the event is reported before generateEvent returns.
    QCOMPARE(received.count(), 1);
    // Looks at each buffer, so an event that also landed in a wrong one is noticed: for "stop" the
    // counts are 0, 1 and then 0 for the rest.
    for (int n = 0; n < Application::RAW_EVENTS_BUFFER_COUNT; ++n)
        QCOMPARE(RawEventsListModel::eventCount(n), n == buffer ? 1 : 0);
    // Without the question, which has its own tests.
    QVERIFY(app.isBufferedEvent(false, false));
    const auto event = app.getRawEventsModel(buffer)->eventAt(0);
    QCOMPARE(event->getLogicalChannel(), qlonglong(logicalChannel));
    // A generated event has no input line behind it and carries physical channel 0, but it does
    // get a time.
    QCOMPARE(event->getPhysicalChannel(), 0LL);
    QVERIFY(event->getTicks());
    // Event counts are asked of the class, not of an instance, so the buffer is emptied for the
    // next row.
    app.getRawEventsModel(buffer)->clear();
}

template struct DravoTest::Registration<TestApplicationInterface>;

#include "tst_applicationinterface.moc"
