/*
 * Runs a real Application in a fixture and checks its start, its shutdown, the release check, the
 * QML type registration and the fallback font. The fixture's constructor makes the application;
 * init() brings up the window and the context objects, so a test attaches its spies and prepares
 * settings before init(). The release tests let the application ask an HttpStub on the same
 * thread.
 */
#include "testmain.h"

#include "appfixture.h"
#include "httpstub.h"

#include "app/appfonts.h"
#include "app/application.h"
#include "app/versionstring.h"

#include <QFontDatabase>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using Wenlo::Vek3::UI::Application;

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void showsTheMainWindowWithVersionTitle();
    void marksTheRunOpenUntilAnOrderedShutdown();
    void offersANewerReleaseAsPlainText();
    void staysQuietForTheSameRelease();
    void registersTheQmlTypes_data();
    void registersTheQmlTypes();
    void loadsTheFallbackFaceFromTheResources();
};

void TestApplication::showsTheMainWindowWithVersionTitle()
{
    AppTest::AppFixture fixture;
    // The name is published by init() and not by the constructor; the same lookup after init()
    // finds the application.
    QCOMPARE(fixture.contextObject("application"),
             nullptr);
    fixture.init();

    QQuickWindow *window = fixture.app().getMainWindow();
    QVERIFY(window);
    QCOMPARE(window->objectName(), QStringLiteral("MainForm"));
    QCOMPARE(window->title(), QStringLiteral("Dravo - ") + Wenlo::Vek3::BizHW::getVersionString());
    QVERIFY(!Wenlo::Vek3::BizHW::getVersionString().isEmpty());
    QCOMPARE(fixture.contextObject("application"),
             &fixture.app());
    // Starting up opens no race, so these names have to be null for QML at this point.
    for (const char *name : {"currentRace", "displayboard", "sema", "prgSwimming", "prgTrainingLight"})
        QVERIFY2(fixture.contextObject(name) == nullptr,
                 name);
}

void TestApplication::marksTheRunOpenUntilAnOrderedShutdown()
{
    AppTest::AppFixture fixture;
    QCOMPARE(AppTest::storedValue(QStringLiteral("ApplicationCorrectlyClosed")).toBool(), false);
    fixture.init();
    // The pointer turns null when the window is destroyed, which is how the check after the
    // shutdown sees that it is gone.
    QPointer<QQuickWindow> window = fixture.app().getMainWindow();
    // Attached after init(), so the count covers the shutdown alone.
    QSignalSpy closing(&fixture.app(), &Application::isClosingChanged);

    fixture.shutDown();

    QCOMPARE(closing.count(), 1);
    QVERIFY(fixture.app().isClosing());
    QVERIFY(window.isNull());
    // The flag was false before init() and turns true through the ordered shutdown, so a run that
    // ends otherwise leaves it false.
    QCOMPARE(AppTest::storedValue(QStringLiteral("ApplicationCorrectlyClosed")).toBool(), true);
}

void TestApplication::offersANewerReleaseAsPlainText()
{
    // Declared before the fixture, so the server outlives the application that may still hold a
    // connection to it.
    AppTest::HttpStub server;
    // The markup shows whether the reply is passed on and displayed literally.
    server.setReply(200, "9.0.0 <b>bold</b>");
    AppTest::clearSettings();
    // Stored before the fixture is made, so the application finds the stub's address when it reads
    // its settings.
    AppTest::storeValue(QStringLiteral("UpdateAddress"), server.address());

    AppTest::AppFixture fixture(true);
    QSignalSpy offers(&fixture.app(), &Application::newReleaseAvailable);
    fixture.init();

    // There is no wait here: the offer has to have arrived by the time init() returns.
    QCOMPARE(offers.count(), 1);
    // The signal carries the running version first and the offered text second.
    QCOMPARE(offers.at(0).at(0).toString(), fixture.app().getVersionNumber(true));
    QCOMPARE(offers.at(0).at(1).toString(), QStringLiteral("9.0.0 <b>bold</b>"));
    auto *notice = fixture.app().getMainWindow()->findChild<QQuickItem *>(QStringLiteral("releaseNotice"));
    QVERIFY(notice);
    QVERIFY(notice->property("text").toString().contains(QStringLiteral("9.0.0 <b>bold</b>")));
    // With another format the text property would still hold the tags while the screen showed bold
    // type.
    QCOMPARE(notice->property("textFormat").toInt(), static_cast<int>(Qt::PlainText));
}

void TestApplication::staysQuietForTheSameRelease()
{
    AppTest::HttpStub server;
    server.setReply(200, Wenlo::Vek3::BizHW::getVersionString().toLatin1());
    AppTest::clearSettings();
    AppTest::storeValue(QStringLiteral("UpdateAddress"), server.address());

    AppTest::AppFixture fixture(true);
    QSignalSpy offers(&fixture.app(), &Application::newReleaseAvailable);
    fixture.init();

    // Proves that the check took place; otherwise the missing offer below would say nothing.
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(offers.count(), 0);
}

void TestApplication::registersTheQmlTypes_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QVariant>("expected");

    // Each row declares one object whose "value" binding needs something of the type itself: a
    // function, a property or an enum value. A type that is registered without it fails as well.
    QTest::newRow("Utils") << QByteArray("Utils { property var value: round(2.345, 2) }") << QVariant(2.35);
    QTest::newRow("Race") << QByteArray("Race { property var value: RaceName === \"\" }") << QVariant(true);
    QTest::newRow("Vek3Enum") << QByteArray("Vek3Enum { property var value: Vek3Enum.QSTOP }") << QVariant(65535);
    QTest::newRow("SIEnum") << QByteArray("SIEnum { property var value: SIEnum.STATUS_STOP_TIME_EDIT }") << QVariant(19);
    QTest::newRow("ModemEnum") << QByteArray("ModemEnum { property var value: ModemEnum.MODEM_STATUS_SENT_ATE }")
                               << QVariant(6);
}

void TestApplication::registersTheQmlTypes()
{
    QFETCH(QByteArray, qml);
    QFETCH(QVariant, expected);

    // init() is not called, so the types have to be registered once the fixture is constructed.
    AppTest::AppFixture fixture;
    QQmlComponent component(&fixture.engine());
    component.setData("import tessaro.Vek3 1.0\n" + qml, QUrl());
    QScopedPointer<QObject> object(component.create());
    // An unknown type makes create() return null, and the component's error text becomes the
    // failure message.
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("value"), expected);
}

void TestApplication::loadsTheFallbackFaceFromTheResources()
{
    if (!QFile::exists(QStringLiteral("/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf")))
        QSKIP("fonts-droid-fallback is not installed, so the build left the face out");
    // The system has the family too (fontconfig): only an application font
    // id shows that the face came from the resources.
    QVERIFY(QFile::exists(QStringLiteral(":/resources/DroidSansFallback.ttf")));
    Wenlo::Vek3::UI::loadApplicationFonts();
    bool loaded = false;
    // Qt offers no list of the loaded application fonts, so the ids are tried from 0. An unknown
    // id yields an empty family list and the search goes on.
    for (int id = 0; id < 100 && !loaded; ++id)
        loaded = QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Droid Sans Fallback"));
    QVERIFY(loaded);
}

template struct DravoTest::Registration<TestApplication>;

#include "tst_application.moc"
