#pragma once
// An application with one race open on a fresh race file, opened the way the
// QML pages open one. One at a time, like the application fixture.

#include "appfixture.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningRace;
}
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {

// The race to add and open; the first listed configuration when none is given.
struct RaceSpec
{
    QString idConfiguration;
    QString name = QStringLiteral("Timed");
    QDateTime date;
    // Runs on the new, empty race file before the race is added and opened.
    std::function<void(Wenlo::Vek3::UI::Application &)> beforeOpening;
    // An existing race file and race to open instead of a new one; the data
    // folder and the settings stay as they are (a restart after a crash).
    QString raceFile;
    QVariant idRace;
};

class OpenRace
{
public:
    OpenRace();
    explicit OpenRace(const RaceSpec &spec);
    // A race of the given configuration, the rest as RaceSpec has it.
    explicit OpenRace(const QString &idConfiguration);
    ~OpenRace();
    OpenRace(const OpenRace &) = delete;
    OpenRace &operator=(const OpenRace &) = delete;

    Wenlo::Vek3::UI::Application &app();
    // Null after close.
    Wenlo::Vek3::UI::RunningRace *race();
    // Closes the race; the application stays, without an open race.
    void close();
    // The id of the race that was opened.
    QVariant idRace() const { return m_idRace; }
    AppTest::AppFixture &appFixture() { return m_fixture; }
    // The object QML sees under that context property name; null for none.
    QObject *contextObject(const char *name) { return m_fixture.contextObject(name); }
    QQmlApplicationEngine &engine() { return m_fixture.engine(); }
    AppTest::AppFixture &fixture() { return m_fixture; }

private:
    AppTest::AppFixture m_fixture;
    QVariant m_idRace;
};

// The names of this process's threads as the system shows them (at most 15
// bytes each).
QStringList threadNamesOfThisProcess();

} // namespace RaceTest
