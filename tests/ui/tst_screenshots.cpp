// Pictures of the main pages, taken from the real window at 800 x 480 and in
// the larger layout, written to <build folder>/screenshots for a look; each
// page shows its title, its key line and an item with the focus. The pages
// that need a race are taken with a race of timed athletes open, the timing
// page with a finish waiting for its bib.

#include "appfixture.h"
#include "openrace.h"
#include "operatorrace.h"
#include "qmldriver.h"
#include "timedrace.h"
#include "windowdriver.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

// The two window layouts.
void layoutRows()
{
    // Every test that uses these rows fetches the columns by the same names and types, "hdLayout"
    // and "size", so a change here has to be made in each QFETCH too.
    QTest::addColumn<bool>("hdLayout");
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x480") << false << QSize(800, 480);
    QTest::newRow("1280x720") << true << QSize(1280, 720);
}

} // namespace

// The pages that need no race. Qt Test calls init() and cleanup() around each data row, so each
// layout begins with its own application and window.
class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mainPages_data();
    void mainPages();

private:
    // The window driver is built on the fixture, so it is declared after it: members are destroyed
    // in reverse order, and the driver goes first even without cleanup().
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestScreenshots::init()
{
    // Emptied before the application comes up, so that files left by an earlier run cannot show in
    // the pictures.
    AppTest::clearDataFolder();
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
}

void TestScreenshots::cleanup()
{
    // The driver goes before the fixture it was made from, and the folder is emptied only when
    // both are gone.
    m_window.reset();
    m_fixture.reset();
    AppTest::clearDataFolder();
}

void TestScreenshots::mainPages_data()
{
    layoutRows();
}

void TestScreenshots::mainPages()
{
    QFETCH(bool, hdLayout);
    QFETCH(QSize, size);
    m_fixture->app().setUseHDReadyResolution(hdLayout);
    // The switch of the layout need not have reached the window yet, so its new size is awaited
    // before a page is measured.
    DRAVO_TRY_COMPARE(m_window->window()->size(), size);
    // For 800 by 480 this gives "-800x480", which keeps the pictures of the two rows apart.
    const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());

    // Key 0 marks the page that is already shown: the main menu is neither opened by a key nor
    // left with Escape.
    struct Page
    {
        int key;
        const char *name;
    };
    // The pages an operator reaches without a race open.
    for (const Page &page : {Page{0, "mainMenu"}, Page{Qt::Key_F1, "raceFilesForm"}, Page{Qt::Key_F8, "settingsForm"},
                             Page{Qt::Key_F9, "logForm"}}) {
        if (page.key != 0)
            m_window->press(page.key);
        // The page's name is the failure message, since all the pages run in one loop. A failure
        // returns from the function, so the pages after it get no picture.
        QVERIFY2(m_window->waitForPage(page.name), page.name);
        QQuickItem *shown = m_window->currentPage();
        DRAVO_TRY_COMPARE(shown->size(), QSizeF(size));
        QVERIFY2(m_window->window()->activeFocusItem(), page.name);
        m_window->grab(QString::fromLatin1(page.name) + suffix);
        // The keys in the table count from the main menu, so each round must end there before the
        // next key is pressed.
        if (page.key != 0)
            m_window->press(Qt::Key_Escape);
        QVERIFY(m_window->waitForPage("mainMenu"));
    }
}

// The pages of an open race.
class TestRaceScreenshots : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows of a test by its name with "_data" added, so the two names must
    // change together.
    void racePages_data() { layoutRows(); }
    void racePages();
    void resultsPage_data() { layoutRows(); }
    void resultsPage();
    void dualTimerPages_data() { layoutRows(); }
    void dualTimerPages();
};

void TestRaceScreenshots::racePages()
{
    using namespace Wenlo::Vek3::UI;
    QFETCH(bool, hdLayout);
    QFETCH(QSize, size);
    RaceTest::OpenRace open(QStringLiteral("SW_MA"));
    RunningRace &race = *open.race();
    // The board's type and columns are set before its page is opened further down.
    race.setEmulatorDisplayboardType(Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC);
    race.setEmulatorDisplayboardColumns(2);
    open.app().setUseHDReadyResolution(hdLayout);
    UiTest::WindowDriver window(open.fixture());
    DRAVO_TRY_COMPARE(window.window()->size(), size);
    const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());

    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F10);
    QVERIFY(window.waitForPage("displayboardsForm"));
    window.press(Qt::Key_F5);
    QVERIFY(window.waitForPage("nixelEmulatorForm"));
    QQuickItem *page = window.currentPage();
    // Read before the drawing, as the mark against which the page's change is measured.
    const int revision = page->property("revision").toInt();
    // Font 3 of the graphic boards: 32 dot rows, a board's height.
    race.displayboard.load()->device().drawText(13, 4, 0, QStringLiteral("12:34.56"), 0, 3, false);
    // A higher revision shows that the page has taken up the drawing; a picture taken earlier
    // could still show the board without the text.
    DRAVO_TRY_VERIFY(page->property("revision").toInt() > revision);
    DRAVO_TRY_COMPARE(page->size(), QSizeF(size));
    window.grab(QStringLiteral("nixelEmulatorForm") + suffix);
}

void TestRaceScreenshots::resultsPage()
{
    QFETCH(bool, hdLayout);
    QFETCH(QSize, size);
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    // The ranking calculated at the opening has to be finished before the athletes are added.
    QVERIFY(DravoTest::waitFor([&] { return open.race()->realTimeRankingModel->isRankingValid(); }));
    UiTest::addTimedAthletes(open);
    UiTest::WindowDriver window(open.fixture());
    open.app().setUseHDReadyResolution(hdLayout);
    DRAVO_TRY_COMPARE(window.window()->size(), size);
    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F11);
    QVERIFY(window.waitForPage("resultsForm"));
    DRAVO_TRY_COMPARE(window.currentPage()->size(), QSizeF(size));
    // The rows can come after the page itself, so the picture waits for all three athletes.
    DRAVO_TRY_COMPARE(window.item("rankingList")->property("count").toInt(), 3);
    QVERIFY(window.window()->activeFocusItem());
    window.grab(QStringLiteral("resultsForm-%1x%2").arg(size.width()).arg(size.height()));
}

// The dual timer's timing page, opened from the main menu's Timing entry,
// and its menu.
void TestRaceScreenshots::dualTimerPages()
{
    QFETCH(bool, hdLayout);
    QFETCH(QSize, size);
    RaceTest::OpenRace open(QStringLiteral("DT_SK"));
    open.app().setUseHDReadyResolution(hdLayout);
    UiTest::WindowDriver window(open.fixture());
    DRAVO_TRY_COMPARE(window.window()->size(), size);
    const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F7);
    QVERIFY(window.waitForPage("prgDualTimer"));
    DRAVO_TRY_COMPARE(window.currentPage()->size(), QSizeF(size));
    // The focus has to be in the first bib field before the picture, which then shows the page
    // ready for typing.
    DRAVO_TRY_VERIFY(window.item("txtBibNumber1")->hasActiveFocus());
    window.grab(QStringLiteral("prgDualTimer") + suffix);
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F12);
    QVERIFY(window.waitForPage("menuDualTimer"));
    QVERIFY(window.window()->activeFocusItem());
    window.grab(QStringLiteral("menuDualTimer") + suffix);
    // Its eighth entry, the starting list, and back.
    window.press(Qt::Key_F8);
    QVERIFY(window.waitForPage("startingListForm"));
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("menuDualTimer"));
}

// The timing page with a finish waiting for its bib.
class TestTimingScreenshots : public QObject
{
    Q_OBJECT

private slots:
    // A new session for each test function, so that no race or window is carried over.
    void init() { m_session = std::make_unique<UiTest::OperatorSession>(); }
    void cleanup() { m_session.reset(); }
    void finishWaitingForItsBib();

private:
    std::unique_ptr<UiTest::OperatorSession> m_session;
};

void TestTimingScreenshots::finishWaitingForItsBib()
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    run.prepareRace();
    // A failed check inside prepareRace() returns only from that helper, so the failure has to be
    // asked for here to stop the test.
    if (QTest::currentTestFailed())
        return;
    run.passTime(UiTest::IMPULSE_STEP_TICKS);
    // The start's line is awaited before the next impulse, so that F12 comes as the finish of a
    // run already started.
    QVERIFY(run.waitForStartLine());
    run.impulse(Qt::Key_F12);
    // No key opens the entry here: the field becomes active through the finish itself, which may
    // take longer than the default wait.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(window.item("txtStopNumber")->property("isEditActive").toBool(), 10000);
    // Looked up below the current page, because the main menu has an item named "keyHints" as
    // well.
    QQuickItem *hints = window.currentPage()->findChild<QQuickItem *>(QStringLiteral("keyHints"));
    QVERIFY(hints);
    DRAVO_TRY_VERIFY(hints->property("text").toString().startsWith(QStringLiteral("Finish waits")));
    window.grab(QStringLiteral("finish-waiting-800x480"));
    // The layout is switched while the finish still waits, so one run gives both pictures and no
    // data rows are needed.
    m_session->fixture().app().setUseHDReadyResolution(true);
    DRAVO_TRY_COMPARE(window.currentPage()->size(), QSizeF(1280, 720));
    window.grab(QStringLiteral("finish-waiting-1280x720"));
}

// Each test class has its own explicit instantiation, which also instantiates the template's
// static members although nothing here uses them; a further class needs its own line.
template struct DravoTest::Registration<TestScreenshots>;
template struct DravoTest::Registration<TestRaceScreenshots>;
template struct DravoTest::Registration<TestTimingScreenshots>;

#include "tst_screenshots.moc"
