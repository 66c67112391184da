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
// objects with a context object that goes with the row; or the class's
// SharedApplication::Hooks tell such a row and end the application after
// it, so that the next row starts a new one; otherwise its class opens its
// races without a SharedApplication.

#include "appfixture.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class EventsListModelEx;
class RankingsListModelEx;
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

class SharedApplication;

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
    // Closes the race, its workers and program ended, and opens it again
    // from its race file: a recalled race.
    void reopen();
    // The id of the race that was opened.
    QVariant idRace() const { return m_idRace; }
    AppTest::AppFixture &appFixture() { return m_fixture; }
    // The object QML sees under that context property name; null for none.
    QObject *contextObject(const char *name) { return m_fixture.contextObject(name); }
    QQmlApplicationEngine &engine() { return m_fixture.engine(); }
    AppTest::AppFixture &fixture() { return m_fixture; }

private:
    // The application lent for this race; null for an application of its own.
    SharedApplication *const m_shared;
    // Null while a SharedApplication lends its application.
    std::unique_ptr<AppTest::AppFixture> m_ownFixture;
    AppTest::AppFixture &m_fixture;
    QVariant m_idRace;
};

// The application that the OpenRaces of a test class share (see the top of
// this file), started with the first of them (or the first call of
// fixture()). One at a time; every OpenRace made while it lives is gone
// before it goes. A race file reopened after a restart (RaceSpec::raceFile)
// needs an application of its own: end this one first.
class SharedApplication
{
public:
    struct Hooks
    {
        // Runs on each application started, after its init and before its
        // first race.
        std::function<void(AppTest::AppFixture &)> started;
        // Runs after each race closed with its race file: false when the
        // race left the application otherwise than a new one is found, which
        // then ends, so that the next race starts a new one.
        std::function<bool(AppTest::AppFixture &)> raceClosed;
    };

    explicit SharedApplication(Hooks hooks = {});
    ~SharedApplication();
    SharedApplication(const SharedApplication &) = delete;
    SharedApplication &operator=(const SharedApplication &) = delete;

    // The shared application of this process; null when none.
    static SharedApplication *current();

    // The application, for what a row asks of it without a race; started
    // when none runs.
    AppTest::AppFixture &fixture();
    bool running() const { return bool(m_fixture); }
    // Shuts the application down, between races: the next race starts a
    // new one.
    void end();

private:
    friend class OpenRace;
    void raceClosed();

    Hooks m_hooks;
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    int m_races = 0;
};

// One race for the rows of one data-driven test function whose rows only
// read what its first row set up (a filter or a query over the same events),
// in place of a race per row: opened and set up at the function's first row,
// kept for its next rows, closed at the first row of another function
// (closeOutside, called from init) or by close (in cleanupTestCase, before
// the SharedApplication goes). Before each row the race must be as the setup
// left it (its events, their history: eventsState, unless the function gives
// its own state): a row that changed it fails the next one, which gets no
// race, instead of passing on another race. The application holds one race
// at a time: a row that opens another race closes this one first.
//
//   void init() { m_rows.closeOutside(); }
//   void cleanupTestCase() { m_rows.close(); m_shared.reset(); }
//   void filters() { RaceTest::OpenRace *open = m_rows.race(spec, setup); QVERIFY(open); ... }
class RaceForRows
{
public:
    using Setup = std::function<void(OpenRace &)>;
    // A setup that makes an object over the race (a model), kept with it and
    // deleted before it closes.
    using SetupWith = std::function<std::unique_ptr<QObject>(OpenRace &)>;
    using State = std::function<QString(OpenRace &, QObject *made)>;

    // The race of the running test function; null, with a warning, when a
    // row before changed it.
    OpenRace *race(const RaceSpec &spec, const Setup &setup);
    OpenRace *race(const RaceSpec &spec, const SetupWith &setup, const State &state);
    // The object the setup made; null for none.
    QObject *made() const { return m_made.get(); }
    // Closes the race unless it is the running test function's.
    void closeOutside();
    void close();

private:
    QByteArray m_function;
    std::unique_ptr<OpenRace> m_open;
    std::unique_ptr<QObject> m_made;
    State m_stateOf;
    QString m_state;
};

// The events of an events model, and the count of their history rows in the
// race file: what a row that only reads leaves as it was.
QString eventsState(Wenlo::Vek3::UI::EventsListModelEx &events);
// Those of the open race's events model.
QString eventsState(Wenlo::Vek3::UI::RunningRace &race);
// "bib/run:net ticks" of each row of a ranking, first place first.
QStringList rankingRows(Wenlo::Vek3::UI::RankingsListModelEx &ranking);

// The names of this process's threads as the system shows them (at most 15
// bytes each).
QStringList threadNamesOfThisProcess();

} // namespace RaceTest
