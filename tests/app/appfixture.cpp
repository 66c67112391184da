/*
 * Builds the Application and its QML engine for a test and takes them down in reverse order,
 * beside helpers that clear, read and write the settings store. The Application is held in
 * applicationPointer, which is not a member of the fixture, so two live fixtures would share it.
 * The store is located by the organization and application names, which must be set before a
 * helper is used.
 */
#include "appfixture.h"

#include "app/application.h"
#include "shell/qmltypes.h"
#include "app/startup.h"
#include "../common/testmain.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSettings>

using namespace Wenlo::Vek3::UI;

namespace AppTest {

AppFixture::AppFixture(bool keepSettings)
    : m_engine(new QQmlApplicationEngine)
{
    // Once per process, as main does before it starts: SQLite's settings
    // (which count only before SQLite's first use) and the QML types.
    static const bool processPrepared = [] {
        prepareProcessWideSettings();
        registerQmlTypes();
        return true;
    }();
    Q_UNUSED(processPrepared)

    configureApplication(*m_engine);
    // Must come before the Application is created, so that it starts from the emptied store.
    if (!keepSettings)
        clearSettings();
    auto *guiApp = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QString dataDirectory = publishSwitchesAndPaths(*guiApp, *m_engine->rootContext());
    applicationPointer = QSharedPointer<Application>::create(guiApp, m_engine.get(), dataDirectory,
                                                             m_engine->rootContext());
}

AppFixture::~AppFixture()
{
    shutDown();
    // The Application was given raw pointers to the engine and its root context, so it has to go
    // before the engine.
    applicationPointer.reset();
    m_engine.reset();
}

Application &AppFixture::app()
{
    return *applicationPointer;
}

QQmlApplicationEngine &AppFixture::engine()
{
    return *m_engine;
}

QObject *AppFixture::contextObject(const char *name)
{
    return m_engine->rootContext()->contextProperty(QString::fromLatin1(name)).value<QObject *>();
}

void AppFixture::init()
{
    applicationPointer->init();
}

void AppFixture::shutDown()
{
    if (m_shutDown || !applicationPointer)
        return;
    // Set before the call, so a nested call or the destructor after an explicit shutDown does not
    // run aboutToQuit twice.
    m_shutDown = true;
    applicationPointer->aboutToQuit();
}

QString settingsFilePath()
{
    return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName()).fileName();
}

void clearSettings()
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.clear();
    // After clear, which would remove the presets too; the store is therefore not left entirely
    // empty.
    DravoTest::presetFreePorts(settings);
    settings.sync();
}

QVariant storedValue(const QString &key)
{
    return QSettings(settingsFilePath(), QSettings::IniFormat).value(key);
}

void storeValue(const QString &key, const QVariant &value)
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    settings.sync();
}

} // namespace AppTest
