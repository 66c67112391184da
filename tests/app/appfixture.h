#pragma once
// Starts the application in the test process the way main does (names,
// version, QML types, switches and paths, then the Application itself), with
// the settings store emptied first. One fixture at a time.

#include <QString>

#include <memory>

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
    // Runs init; the QML window exists afterwards.
    void init();
    // The ordered shutdown, as when the event loop ends.
    void shutDown();

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    bool m_shutDown = false;
};

// The operator settings file of the application (INI).
QString settingsFilePath();
// Empties the operator settings store.
void clearSettings();

} // namespace AppTest
