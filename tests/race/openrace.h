#pragma once
// An application with one race open on a fresh race file, opened the way the
// QML pages open one. One at a time, like the application fixture.
//
// A fresh race file is a copy of a new race file made once per process
// (through the application, as the operator makes one): the same schema,
// upgrades and rows, without running the script for every race.
//
// A test class whose rows each open a race keeps its cases cheap with one
// SharedApplication for the class, made in initTestCase and dropped in
// cleanupTestCase:
//
//   void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
//   void init() { m_open = std::make_unique<RaceTest::OpenRace>(); }
//   void cleanup() { m_open.reset(); }
//   void cleanupTestCase() { m_shared.reset(); }
//
// Each OpenRace made while it lives opens its race in the shared
// application instead of starting one (QML engine, window, workers), and
// closes only its race and race file when it goes. So each row gets a new
// race on a fresh race file: its events, athletes, groups, race parameters
// and program state are new. What the application holds stays as the last
// row left it (operator settings, the window's pages, a box set with
// setMessageBox, its workers, connections to its serial outputs and
// printer): a row that changes it puts it back, and connects to those
// objects with a context object that goes with the row; otherwise its class
// opens its races without a SharedApplication.

#include "appfixture.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
    // Null while a SharedApplication lends its application.
    std::unique_ptr<AppTest::AppFixture> m_ownFixture;
    AppTest::AppFixture &m_fixture;
    QVariant m_idRace;
};

// The application that the OpenRaces of a test class share (see the top of
// this file). One at a time; every OpenRace made while it lives is gone
// before it goes. A race file reopened after a restart (RaceSpec::raceFile)
// needs an application of its own.
class SharedApplication
{
public:
    SharedApplication();
    ~SharedApplication();
    SharedApplication(const SharedApplication &) = delete;
    SharedApplication &operator=(const SharedApplication &) = delete;

private:
    friend class OpenRace;
    AppTest::AppFixture m_fixture;
    int m_races = 0;
};

// The names of this process's threads as the system shows them (at most 15
// bytes each).
QStringList threadNamesOfThisProcess();

} // namespace RaceTest
