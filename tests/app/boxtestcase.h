#pragma once
// The fixture of the box tests: for each test function a started Application
// with its main window and a BoxDriver on it. A test function fails when the
// QML engine warned meanwhile.

#include "appfixture.h"
#include "boxdriver.h"

#include <QObject>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class Application;
}
} // namespace Vek3
} // namespace Wenlo

namespace AppTest {

class BoxTestCase : public QObject
{
    Q_OBJECT

protected:
    AppFixture &fixture() { return *m_fixture; }
    Wenlo::Vek3::UI::Application &app() { return m_fixture->app(); }
    BoxDriver &driver() { return *m_driver; }
    // Shuts the application down and drops it before the test function ends.
    void endApplication();

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<AppFixture> m_fixture;
    std::unique_ptr<BoxDriver> m_driver;
    QString m_warnings;
};

} // namespace AppTest
