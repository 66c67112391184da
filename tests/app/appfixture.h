#pragma once
// Starts the application in the test process the way main does (SQLite's
// process-wide settings, names, version, QML types, switches and paths, then
// the Application itself), with the settings store emptied first. One
// fixture at a time. While it lives, until its application is gone, the
// programs' own pauses are short (programpauses.h).

#include "programpauses.h"

#include <QString>
#include <QVariant>

#include <memory>

class QObject;
class QQmlApplicationEngine;

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
}
} // namespace Vek3
} // namespace Wenlo

namespace AppTest {

class AppFixture
{
public:
    // keepSettings: start from what an earlier fixture left in the store.
    explicit AppFixture(bool keepSettings = false);
    ~AppFixture();
    AppFixture(const AppFixture &) = delete;
    AppFixture &operator=(const AppFixture &) = delete;

    Wenlo::Vek3::UI::Application &app();
    QQmlApplicationEngine &engine();
    // The object QML sees under that context property name; null for none.
    QObject *contextObject(const char *name);
    // Runs init; the QML window exists afterwards.
    void init();
    // The ordered shutdown, as when the event loop ends.
    void shutDown();

private:
    // First made, last gone: the close of the application's race is short too.
    DravoTest::ShortProgramPauses m_shortPauses;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    bool m_shutDown = false;
};

// The operator settings file of the application (INI).
QString settingsFilePath();
// Empties the operator settings store.
void clearSettings();
// One key of the settings file as it is on disk; invalid when absent.
QVariant storedValue(const QString &key);
// Writes one key straight into the settings file; an invalid value removes it.
void storeValue(const QString &key, const QVariant &value);

} // namespace AppTest
