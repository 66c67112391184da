#pragma once
// One open race that the tests of a class share, so that a test does not
// pay for opening a race when the one before left the race as it found it.
// A test asks for a race by recipe; it gets the open race when the recipe is
// the same and RaceSnapshot could put back what the test before changed.
// Otherwise (the recipe differs, the race file took a commit, the test
// before discarded the race) the application puts back its own part of the
// snapshot and opens a fresh race of the recipe in place of the old one in
// the same application (a RaceTest::SharedApplication); only after a failed
// test does the application start afresh too.
//
// A preparation that stores something (events, athletes, board rows) is
// part of the recipe: the tests that need it then share it too. A test that
// changes the race where the snapshot does not look (a program object's
// fields, a model's settings) discards the race when it is done. The tests
// of a class come grouped by recipe, so that each recipe's race opens once.

#include <QString>

#include <boost/optional.hpp>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {
class RunningDisplayboard;
class RunningRace;
class SteppedTickClock;
} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace RaceTest {
class OpenRace;
class SharedApplication;
} // namespace RaceTest

namespace BoardsTest {

class RaceSnapshot;

struct RaceRecipe
{
    QString configuration = QStringLiteral("SI_AS");
    // Names what prepare does: two recipes of one configuration and name
    // make the same race.
    QString preparation;
    std::function<void(Wenlo::Vek3::UI::RunningRace &)> prepare;
};

class SharedRace
{
public:
    // Run on each race the class opens: opened before its preparation,
    // closing before it closes.
    struct Hooks
    {
        std::function<void(Wenlo::Vek3::UI::RunningRace &)> opened;
        std::function<void(Wenlo::Vek3::UI::RunningRace &)> closing;
    };

    // clockStart: each race opens, and each test starts, with a stepped
    // clock standing there.
    explicit SharedRace(boost::optional<qint64> clockStart = boost::none, Hooks hooks = {});
    ~SharedRace();
    SharedRace(const SharedRace &) = delete;
    SharedRace &operator=(const SharedRace &) = delete;

    Wenlo::Vek3::UI::RunningRace &use(const RaceRecipe &recipe);
    Wenlo::Vek3::UI::RunningRace &use(const QString &configuration);
    // From each test's cleanup: after a failed test the application starts
    // afresh.
    void release();
    // The next test gets a freshly opened race.
    void discard();
    // Closes the race and the application.
    void close();

    // Valid between use and the next close.
    RaceTest::OpenRace &open() { return *m_open; }
    Wenlo::Vek3::UI::RunningRace &race();
    Wenlo::Vek3::UI::RunningDisplayboard &board();
    Wenlo::Vek3::UI::SteppedTickClock &clock() { return *m_clock; }

private:
    // The open race put back for recipe; false when a fresh race is needed.
    bool reusable(const RaceRecipe &recipe);
    // The open race closed, with its race file.
    void closeRace();

    boost::optional<qint64> m_clockStart;
    Hooks m_hooks;
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    // Made with the class's first race: the classes of the area are made
    // side by side, and one application is shared at a time.
    std::unique_ptr<RaceTest::SharedApplication> m_application;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    // Of the open race once prepared; null after a failed test.
    std::unique_ptr<RaceSnapshot> m_snapshot;
    const Wenlo::Vek3::UI::RunningRace *m_snapshotRace = nullptr;
    bool m_discarded = false;
    QString m_configuration;
    QString m_preparation;
};

} // namespace BoardsTest
