#pragma once
// An application with a single-start race open on a fresh race file, its
// program object, the single-start page loaded in the main window (which
// runs the program's first init), and a reopening of the same race.
//
// Starting and ending an application costs more than most rows' checks, so a
// test class may keep one for its rows (KeptApplication): each race then
// opens as a new race on a new race file in that application and is closed
// with its file at the end of the row; the messages and keys it left are
// dropped and the focus goes back to the item that had it. A race that
// leaves the application otherwise than it found it (a switch or setting of
// the application, its window, printer, serial output or hardware, a message
// box preset after the race opened) ends the application's life: the next
// race starts a new one. A message box given when the race is made stays
// preset after it: the next race that gives one of its own keeps the
// application, one without starts a new one. The intake's memory of the
// inputs it took (their hold-off) lives on: a race that presses the timing
// keys at the times an earlier one of its class did needs an application of
// its own. So does a race on a clock the row installed (SteppedTickClock):
// the clock must outlive every thread that reads it, and a kept application
// would outlive it.

#include "openrace.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class QObject;
class QQuickItem;

namespace AppTest {
class TestPage;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class PrgSingleStart;
}
} // namespace Vek3
} // namespace Wenlo

namespace SingleStartTest {

class SingleStartRace
{
public:
    // While one lives (from a test class's initTestCase to its
    // cleanupTestCase), the races of this thread share one application,
    // started with the first of them. One at a time.
    class KeptApplication
    {
    public:
        KeptApplication();
        ~KeptApplication();
        KeptApplication(const KeptApplication &) = delete;
        KeptApplication &operator=(const KeptApplication &) = delete;

    private:
        friend class SingleStartRace;
        void start();
        void end();

        std::unique_ptr<AppTest::AppFixture> m_fixture;
        // What the application's objects showed before its first race, and
        // the item that had the focus.
        QVariantMap m_fresh;
        QPointer<QQuickItem> m_focus;
        // The application is not kept after the race open in it now.
        bool m_spent = false;
        // A race left its message box preset.
        bool m_boxPreset = false;
    };

    // beforeOpening runs on the application before the race is opened;
    // every question of the application's message box goes to messageBox
    // (when given) from the opening on, as presetMessageBox has it.
    explicit SingleStartRace(const QString &idConfiguration,
                             const std::function<void(Wenlo::Vek3::UI::Application &)> &beforeOpening = {},
                             QObject *messageBox = nullptr);
    explicit SingleStartRace(const RaceTest::RaceSpec &spec);
    ~SingleStartRace();
    SingleStartRace(const SingleStartRace &) = delete;
    SingleStartRace &operator=(const SingleStartRace &) = delete;

    Wenlo::Vek3::UI::Application &app();
    Wenlo::Vek3::UI::RunningRace &race();
    AppTest::AppFixture &fixture() { return *m_fixture; }
    Wenlo::Vek3::UI::PrgSingleStart &program();
    // Loads the page (its completion runs the first init); null when it failed.
    QQuickItem *loadPage();
    QQuickItem *page() const;
    // Closes the race and opens it again from its file: a recalled race.
    void reopen();
    // Every later question of the application's message box goes to box,
    // which stays the caller's and must outlive the race. Given after the
    // opening, it ends a kept application with the race; given to the
    // constructor, it does not.
    void presetMessageBox(QObject *box);

private:
    SingleStartRace(const RaceTest::RaceSpec &spec, QObject *messageBox);
    // The race in an application of its own, as OpenRace opens one.
    void openOwn(const RaceTest::RaceSpec &spec);
    // The race in the kept application, started first when it is not running.
    void openKept(const RaceTest::RaceSpec &spec);
    // A new race of spec in the kept application, opened as OpenRace opens one.
    void openInKeptApplication(const RaceTest::RaceSpec &spec);
    // Closes the race with its file, drops the messages and keys it left and
    // ends the application when the race left it changed.
    void closeInKeptApplication();

    KeptApplication *m_kept = nullptr;
    // The race's own application when no application is kept.
    std::unique_ptr<RaceTest::OpenRace> m_own;
    AppTest::AppFixture *m_fixture = nullptr;
    std::unique_ptr<AppTest::TestPage> m_page;
};

} // namespace SingleStartTest
