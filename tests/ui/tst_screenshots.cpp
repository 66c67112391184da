// Pictures of the main pages, taken from the real window at 800 x 480 and in
// the larger layout, written to <build folder>/screenshots for a look; each
// page shows its title, its key line and an item with the focus. The timing
// page is taken with a finish waiting for its bib.

#include "appfixture.h"
#include "operatorrace.h"
#include "qmldriver.h"
#include "windowdriver.h"

#include "app/application.h"
#include "race/steppedtickclock.h"
#include "testmain.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mainPages_data();
    void mainPages();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestScreenshots::init()
{
    AppTest::clearDataFolder();
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
}

void TestScreenshots::cleanup()
{
    m_window.reset();
    m_fixture.reset();
    AppTest::clearDataFolder();
}

void TestScreenshots::mainPages_data()
{
    QTest::addColumn<bool>("hdLayout");
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x480") << false << QSize(800, 480);
    QTest::newRow("1280x720") << true << QSize(1280, 720);
}

void TestScreenshots::mainPages()
{
    QFETCH(bool, hdLayout);
    QFETCH(QSize, size);
    m_fixture->app().setUseHDReadyResolution(hdLayout);
    QTRY_COMPARE(m_window->window()->size(), size);
    const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());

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
        QVERIFY2(m_window->waitForPage(page.name), page.name);
        QQuickItem *shown = m_window->currentPage();
        QTRY_COMPARE(shown->size(), QSizeF(size));
        QVERIFY2(m_window->window()->activeFocusItem(), page.name);
        m_window->grab(QString::fromLatin1(page.name) + suffix);
        if (page.key != 0)
            m_window->press(Qt::Key_Escape);
        QVERIFY(m_window->waitForPage("mainMenu"));
    }
}

class TestTimingScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void finishWaitingForItsBib();

private:
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<UiTest::WindowDriver> m_window;
    std::unique_ptr<UiTest::OperatorRace> m_run;
};

void TestTimingScreenshots::init()
{
    AppTest::clearDataFolder();
    m_clock = std::make_unique<Wenlo::Vek3::UI::SteppedTickClock>(QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    m_fixture->app().startWorkers();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
    m_run = std::make_unique<UiTest::OperatorRace>(*m_fixture, *m_window, *m_clock);
}

void TestTimingScreenshots::cleanup()
{
    m_run.reset();
    m_window.reset();
    m_fixture.reset();
    m_clock.reset();
    AppTest::clearDataFolder();
}

void TestTimingScreenshots::finishWaitingForItsBib()
{
    m_run->prepareRace();
    if (QTest::currentTestFailed())
        return;
    m_run->passTime(UiTest::IMPULSE_STEP_TICKS);
    QVERIFY(m_run->waitForStartLine());
    m_run->impulse(Qt::Key_F12);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->item("txtStopNumber")->property("isEditActive").toBool(), 10000);
    QQuickItem *hints = m_window->currentPage()->findChild<QQuickItem *>(QStringLiteral("keyHints"));
    QVERIFY(hints);
    QTRY_VERIFY(hints->property("text").toString().startsWith(QStringLiteral("Finish waits")));
    m_window->grab(QStringLiteral("finish-waiting-800x480"));
    m_fixture->app().setUseHDReadyResolution(true);
    QTRY_COMPARE(m_window->currentPage()->size(), QSizeF(1280, 720));
    m_window->grab(QStringLiteral("finish-waiting-1280x720"));
}

template struct DravoTest::Registration<TestScreenshots>;
template struct DravoTest::Registration<TestTimingScreenshots>;

#include "tst_screenshots.moc"
