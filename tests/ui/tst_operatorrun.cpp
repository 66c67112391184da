// An operator's single-start race through the real main window, keys only:
// a new race file, its athletes, a starting list, the timing page with the
// event generator's keys and its lists, then the race closed and opened
// again.

#include "appfixture.h"
#include "qmldriver.h"
#include "windowdriver.h"

#include "app/application.h"
#include "intake/infobarmessage.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"
#include "testmain.h"

#include <QAbstractItemModel>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <iterator>
#include <memory>

namespace {

constexpr int WAIT_MS = 10000;
constexpr qint64 TICKS_PER_SECOND = 50000;
// The software timers count down once per tick of the cyclic handler.
constexpr qint64 TICKS_PER_TIMER_TICK = TICKS_PER_SECOND / 100;
// Between two impulses: past the lines' hold-off and the start's edit time
// (6 s).
constexpr qint64 IMPULSE_STEP_TICKS = 7 * TICKS_PER_SECOND;

// The values of one role in every row of a list model.
QStringList columnOf(QAbstractItemModel *model, const QByteArray &role)
{
    QStringList values;
    if (!model)
        return values;
    const int roleNumber = model->roleNames().key(role, -1);
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->data(model->index(row, 0), roleNumber).toString();
    return values;
}

// Whether an item under root shows exactly text.
bool showsText(QQuickItem *root, const QString &text)
{
    if (!root)
        return false;
    if (root->property("text").toString() == text && root->isVisible())
        return true;
    for (QQuickItem *child : root->childItems()) {
        if (showsText(child, text))
            return true;
    }
    return false;
}

// The row texts that a short list of the timing page shows.
QStringList shownRows(QQuickItem *list)
{
    QVariant texts;
    if (!list || !QMetaObject::invokeMethod(list, "texts", Q_RETURN_ARG(QVariant, texts)))
        return {};
    return texts.value<QJSValue>().toVariant().toStringList();
}

// The rows of a short list that its view shows whole, first to last.
QList<int> rowsInSight(QQuickItem *list)
{
    QList<int> rows;
    auto *view = list ? qvariant_cast<QQuickItem *>(list->property("listView")) : nullptr;
    if (!view)
        return rows;
    const qreal top = view->property("contentY").toReal();
    const qreal bottom = top + view->height();
    const int count = view->property("count").toInt();
    for (int row = 0; row < count; ++row) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
        if (item && item->y() >= top - 0.5 && item->y() + item->height() <= bottom + 0.5)
            rows << row;
    }
    return rows;
}

QString rowsText(const QList<int> &rows)
{
    QStringList texts;
    for (int row : rows)
        texts << QString::number(row);
    return texts.join(QLatin1Char(' '));
}

const char *const SURNAMES[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};

} // namespace

class TestOperatorRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void singleStartRaceByKeys();
    void finishImpulsesShowTheRanking();
    void latestEventsKeepTheNewestInSight();
    void rankingPagesByKeysAndNamesFollowTheAthletes();
    void startTimeFieldShowsTheLongestTimeOfItsPrecision();
    void raceFilesByKeys();
    void configurationsGroupedByProgramAndFoundByKeys();
    void settingsRowsByArrowsAndTab();
    void timingEntryOfAProgramWithoutItsPageStaysInTheMenu();
    void everyPageLeavesByEscape();
    void lastRaceIsOfferedAfterARestart();

private:
    QAbstractItemModel *model(const char *name) { return qobject_cast<QAbstractItemModel *>(m_fixture->contextObject(name)); }
    void openMenuEntry(int key, const char *page);
    // Makes a race from the window: the configuration found by typing its name.
    void createRace(const QString &name, const QString &typed = QStringLiteral("Alpine"),
                    const QString &configuration = QStringLiteral("SI_AS"));
    void addAthlete(const QString &surname);
    void makeStartingList(int athletes);
    void openTimingPage();
    // A new race with athletes (SURNAMES, bibs from 1), their starting list
    // and its lines, then a start of each on the timing page.
    void prepareRace(int athletes = 3);
    // A finish of each athlete, in bib order, each 14 s after the one
    // before; afterEach runs once each finish is stored.
    void finishAll(int athletes, const std::function<void(int)> &afterEach = {});
    void assignLines();

    // Time passes: the clock moves on, and the software timers (the start
    // line's edit window among them) count the same time down at once
    // instead of in real 10 ms ticks.
    void passTime(qint64 ticks);
    // An impulse of the event generator's key, IMPULSE_STEP_TICKS after the
    // one before.
    void impulse(int key);
    // Until the start line waits for its next impulse (its edit time over):
    // the program lets the operator leave only then.
    bool waitForStartLine();

    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestOperatorRun::init()
{
    AppTest::clearDataFolder();
    m_clock = std::make_unique<Wenlo::Vek3::UI::SteppedTickClock>(QDateTime(QDate(2026, 1, 10), QTime(10, 0)));
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    // The cyclic scheduler and the intake, as main starts them.
    m_fixture->app().startWorkers();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
}

void TestOperatorRun::cleanup()
{
    m_window.reset();
    m_fixture.reset();
    m_clock.reset();
    AppTest::clearDataFolder();
}

void TestOperatorRun::openMenuEntry(int key, const char *page)
{
    QVERIFY2(m_window->waitForPage("mainMenu"), qPrintable(m_window->focusName()));
    m_window->press(key);
    QVERIFY2(m_window->waitForPage(page), page);
}

void TestOperatorRun::createRace(const QString &name, const QString &typed, const QString &configuration)
{
    openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window->press(Qt::Key_F1);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("newRaceNameEntry"));
    m_window->type(name);
    m_window->press(Qt::Key_Return);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("configurationList"));
    m_window->type(typed);
    QCOMPARE(m_window->item("configurationList")->property("currentConfiguration").toString(), configuration);
    m_window->press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture->app().isRaceExist(), WAIT_MS);
    QVERIFY(m_window->waitForPage("mainMenu"));
}

// The new race's configurations come grouped by program, single start first,
// and the keys move through them: Home/End, the pages, typed names.
void TestOperatorRun::configurationsGroupedByProgramAndFoundByKeys()
{
    openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window->press(Qt::Key_F1);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("newRaceNameEntry"));
    m_window->type(QStringLiteral("Choices"));
    m_window->press(Qt::Key_Return);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("configurationList"));
    QQuickItem *list = m_window->item("configurationList");
    const auto current = [list] { return list->property("currentConfiguration").toString(); };
    const auto program = [list] { return list->property("currentProgram").toString(); };
    QCOMPARE(list->property("count").toInt(), model("ConfigurationsModel")->rowCount());
    QCOMPARE(current(), QStringLiteral("SI_AS"));
    QCOMPARE(program(), QStringLiteral("Single Start"));
    m_window->press(Qt::Key_End);
    QCOMPARE(current(), QStringLiteral("VT_RA"));
    m_window->press(Qt::Key_Home);
    QCOMPARE(current(), QStringLiteral("SI_AS"));
    m_window->press(Qt::Key_PageDown);
    const int paged = list->property("currentIndex").toInt();
    QVERIFY2(paged >= 3, qPrintable(QString::number(paged)));
    m_window->press(Qt::Key_PageUp);
    QCOMPARE(current(), QStringLiteral("SI_AS"));
    // By name, and by program when no name starts so.
    m_window->type(QStringLiteral("Rowing n"));
    QCOMPARE(current(), QStringLiteral("SW_RN"));
    QTRY_COMPARE(list->property("typed").toString(), QString());
    m_window->type(QStringLiteral("Baloon"));
    QCOMPARE(current(), QStringLiteral("SS_BA"));
    QCOMPARE(program(), QStringLiteral("Simple Stopwatch"));
    QTRY_COMPARE(list->property("typed").toString(), QString());
    m_window->type(QStringLiteral("Show"));
    QCOMPARE(program(), QStringLiteral("Show Jumping"));
    m_window->grab(QStringLiteral("configurations-800x480"));
    m_window->press(Qt::Key_Escape);
}

void TestOperatorRun::settingsRowsByArrowsAndTab()
{
    openMenuEntry(Qt::Key_F8, "settingsForm");
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("languageChoice"));
    m_window->press(Qt::Key_Down);
    QCOMPARE(m_window->focusName(), QStringLiteral("layoutChoice"));
    m_window->press(Qt::Key_Tab);
    QCOMPARE(m_window->focusName(), QStringLiteral("dateChoice"));
    // Left/Right choose within the row.
    const int format = m_fixture->app().dateFormat();
    m_window->press(format == 0 ? Qt::Key_Right : Qt::Key_Left);
    QVERIFY(m_fixture->app().dateFormat() != format);
    m_window->press(format == 0 ? Qt::Key_Left : Qt::Key_Right);
    QCOMPARE(m_fixture->app().dateFormat(), format);
    m_window->press(Qt::Key_Up);
    QCOMPARE(m_window->focusName(), QStringLiteral("layoutChoice"));
    m_window->press(Qt::Key_Backtab);
    QCOMPARE(m_window->focusName(), QStringLiteral("languageChoice"));
    m_window->press(Qt::Key_Escape);
}

void TestOperatorRun::timingEntryOfAProgramWithoutItsPageStaysInTheMenu()
{
    createRace(QStringLiteral("Pool"), QStringLiteral("Manual"), QStringLiteral("SW_MA"));
    if (QTest::currentTestFailed())
        return;
    QSignalSpy shown(&m_fixture->app().infoBarMessage(), &Wenlo::Vek3::UI::InfoBarMessage::showInfoMessage);
    m_window->press(Qt::Key_F7);
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toString(), QStringLiteral("The program of this race has no timing page yet"));
    QCOMPARE(m_window->currentPage()->objectName(), QStringLiteral("mainMenu"));
    QCOMPARE(m_window->focusName(), QStringLiteral("menuEntry_timing"));
}

// No page traps the operator: each one the menu opens goes back to the menu
// on Escape, with a race open.
void TestOperatorRun::everyPageLeavesByEscape()
{
    createRace(QStringLiteral("Pages"));
    if (QTest::currentTestFailed())
        return;
    struct Page
    {
        int key;
        const char *name;
    };
    for (const Page &page : {Page{Qt::Key_F1, "raceFilesForm"}, Page{Qt::Key_F2, "athletesForm"},
                             Page{Qt::Key_F3, "startingListForm"}, Page{Qt::Key_F4, "groupsForm"},
                             Page{Qt::Key_F5, "runDefinitionsForm"}, Page{Qt::Key_F6, "raceParametersForm"},
                             Page{Qt::Key_F8, "settingsForm"}, Page{Qt::Key_F9, "logForm"},
                             Page{Qt::Key_F10, "displayboardsForm"}}) {
        openMenuEntry(page.key, page.name);
        m_window->press(Qt::Key_Escape);
        QVERIFY2(m_window->waitForPage("mainMenu"), page.name);
    }
}

// After a restart with no race open, the menu names the race opened last,
// and R opens it.
void TestOperatorRun::lastRaceIsOfferedAfterARestart()
{
    createRace(QStringLiteral("Again"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_window->item("lastRaceLine")->isVisible());
    openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window->press(Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->app().isRaceExist(), WAIT_MS);

    // The same data folder and settings, a new application.
    m_window.reset();
    m_fixture.reset();
    m_fixture = std::make_unique<AppTest::AppFixture>(true);
    m_fixture->init();
    m_fixture->app().startWorkers();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
    QVERIFY(m_window->waitForPage("mainMenu"));
    QQuickItem *line = m_window->item("lastRaceLine");
    QTRY_VERIFY(line->isVisible());
    QVERIFY2(line->property("text").toString().contains(QStringLiteral("Again")),
             qPrintable(line->property("text").toString()));
    m_window->grab(QStringLiteral("lastrace-800x480"));
    m_window->press(Qt::Key_R);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture->app().isRaceExist(), WAIT_MS);
    QTRY_VERIFY(!line->isVisible());
}

void TestOperatorRun::addAthlete(const QString &surname)
{
    m_window->press(Qt::Key_Insert);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("cellEditor"));
    m_window->type(surname);
    m_window->press(Qt::Key_Return);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("tableList"));
}

void TestOperatorRun::makeStartingList(int athletes)
{
    m_window->press(Qt::Key_F2);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("autoFromEntry"));
    m_window->type(QStringLiteral("1"));
    m_window->press(Qt::Key_Tab);
    QCOMPARE(m_window->focusName(), QStringLiteral("autoToEntry"));
    m_window->type(QString::number(athletes));
    m_window->press(Qt::Key_Return);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("tableList"));
}

void TestOperatorRun::assignLines()
{
    openMenuEntry(Qt::Key_F6, "raceParametersForm");
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("raceNameEntry"));
    for (int field = 0; field < 5; ++field)
        m_window->press(Qt::Key_Tab);
    // Start, intermediate and finish line: the first, second and third
    // channel after "not assigned".
    for (int line = 1; line <= 3; ++line) {
        QCOMPARE(m_window->focusName(), QStringLiteral("line%1").arg(line));
        for (int step = 0; step < line; ++step)
            m_window->press(Qt::Key_Right);
        m_window->press(Qt::Key_Tab);
    }
    m_window->press(Qt::Key_F2);
    m_window->grab(QStringLiteral("raceparameters-800x480"));
    m_window->press(Qt::Key_Escape);
}

void TestOperatorRun::openTimingPage()
{
    openMenuEntry(Qt::Key_F7, "prgSingleStart");
}

void TestOperatorRun::passTime(qint64 ticks)
{
    m_clock->advance(ticks);
    // The ticks run on the handler's thread, as its own ones do.
    Wenlo::Vek3::UI::CyclicHandlerEx *handler = m_fixture->app().cyclicHandler();
    QVERIFY(handler);
    const qint64 timerTicks = ticks / TICKS_PER_TIMER_TICK;
    QVERIFY(QMetaObject::invokeMethod(
        handler,
        [handler, timerTicks] {
            for (qint64 tick = 0; tick < timerTicks; ++tick)
                handler->handleCyclicEvents();
        },
        Qt::BlockingQueuedConnection));
}

void TestOperatorRun::impulse(int key)
{
    passTime(IMPULSE_STEP_TICKS);
    m_window->press(key);
}

bool TestOperatorRun::waitForStartLine()
{
    auto *program = qobject_cast<Wenlo::Vek3::UI::PrgSingleStart *>(m_fixture->contextObject("prgPsegStart"));
    return program && program->startThread && QTest::qWaitFor(
        [program] { return program->startThread->step() == 0 && program->startThread->isWaitingForMessage(); },
        WAIT_MS);
}

void TestOperatorRun::prepareRace(int athletes)
{
    QVERIFY(athletes <= int(std::size(SURNAMES)));
    createRace(QStringLiteral("Slalom"));
    if (QTest::currentTestFailed())
        return;

    openMenuEntry(Qt::Key_F2, "athletesForm");
    QStringList bibs;
    QStringList surnames;
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        bibs << QString::number(athlete);
        surnames << QString::fromLatin1(SURNAMES[athlete - 1]);
        addAthlete(surnames.last());
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(columnOf(model("AthletesModel"), "BibNumber"), bibs);
    QCOMPARE(columnOf(model("AthletesModel"), "Surname"), surnames);
    m_window->grab(QStringLiteral("athletes-800x480"));
    m_window->press(Qt::Key_Escape);

    openMenuEntry(Qt::Key_F3, "startingListForm");
    makeStartingList(athletes);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(columnOf(model("StartingListModel"), "BibNumber"), bibs);
    m_window->grab(QStringLiteral("startinglist-800x480"));
    m_window->press(Qt::Key_Escape);

    assignLines();
    if (QTest::currentTestFailed())
        return;

    openTimingPage();
    QQuickItem *events = m_window->item("eventsList");
    QVERIFY(events);
    // Each start impulse times the next athlete of the starting list.
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        impulse(Qt::Key_F10);
        QTRY_COMPARE_WITH_TIMEOUT(shownRows(events).size(), athlete, WAIT_MS);
        QVERIFY2(shownRows(events).last().startsWith(QStringLiteral("%1  Start  ").arg(athlete)),
                 qPrintable(shownRows(events).join(QLatin1Char('|'))));
    }
    QCOMPARE(columnOf(model("EventsModel"), "BibNumber"), bibs);
}

void TestOperatorRun::finishAll(int athletes, const std::function<void(int)> &afterEach)
{
    // Each finish waits in the stop-number field until the operator takes it.
    // Starts 7 s apart, finishes 14 s apart: the net times grow with the bib.
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        passTime(IMPULSE_STEP_TICKS);
        impulse(Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->item("txtStopNumber")->property("isEditActive").toBool(), WAIT_MS);
        m_window->press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(columnOf(model("EventsModel"), "BibNumber").size(), athletes + athlete, WAIT_MS);
        if (afterEach)
            afterEach(athlete);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestOperatorRun::singleStartRaceByKeys()
{
    prepareRace();
    if (QTest::currentTestFailed())
        return;
    const QStringList starts = shownRows(m_window->item("eventsList"));
    m_window->grab(QStringLiteral("timing-800x480"));
    m_fixture->app().setUseHDReadyResolution(true);
    QTRY_COMPARE(m_window->currentPage()->size(), QSizeF(1280, 720));
    m_window->grab(QStringLiteral("timing-1280x720"));
    m_fixture->app().setUseHDReadyResolution(false);

    // Back to the menu, the race closed and opened again from its file.
    passTime(IMPULSE_STEP_TICKS);
    QVERIFY(waitForStartLine());
    m_window->press(Qt::Key_Menu);
    openMenuEntry(Qt::Key_F1, "raceFilesForm");
    // A new race is dated the day it was made, shown in the date order.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QTRY_VERIFY(showsText(m_window->item("raceFilesTable"), today));
    m_window->press(Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->app().isRaceExist(), WAIT_MS);
    m_window->grab(QStringLiteral("racefiles-800x480"));
    m_window->press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture->app().isRaceExist(), WAIT_MS);
    QVERIFY(m_window->waitForPage("mainMenu"));
    QCOMPARE(columnOf(model("AthletesModel"), "Surname"), (QStringList{"Alpha", "Bravo", "Charlie"}));

    openTimingPage();
    QTRY_COMPARE_WITH_TIMEOUT(shownRows(m_window->item("eventsList")), starts, WAIT_MS);
}

void TestOperatorRun::finishImpulsesShowTheRanking()
{
    prepareRace();
    if (QTest::currentTestFailed())
        return;
    finishAll(3);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *ranking = m_window->item("rankingList");
    QTRY_COMPARE_WITH_TIMEOUT(shownRows(ranking).size(), 3, WAIT_MS);
    for (int athlete = 1; athlete <= 3; ++athlete)
        QVERIFY2(shownRows(ranking).at(athlete - 1).startsWith(QStringLiteral("%1.  %1  ").arg(athlete)),
                 qPrintable(shownRows(ranking).join(QLatin1Char('|'))));
    m_window->grab(QStringLiteral("ranking-800x480"));
}

// More events than the list has room for: each new one comes into sight
// whole, at the bottom.
void TestOperatorRun::latestEventsKeepTheNewestInSight()
{
    constexpr int athletes = 5;
    prepareRace(athletes);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *events = m_window->item("eventsList");
    const int pageRows = events->property("pageRows").toInt();
    QVERIFY2(pageRows < 2 * athletes, qPrintable(QString::number(pageRows)));
    finishAll(athletes, [&](int athlete) {
        const int newest = athletes + athlete - 1;
        QTRY_VERIFY2(rowsInSight(events).contains(newest), qPrintable(rowsText(rowsInSight(events))));
        QCOMPARE(rowsInSight(events).last(), newest);
        QVERIFY2(shownRows(events).at(newest).startsWith(QStringLiteral("%1  Finish  ").arg(athlete)),
                 qPrintable(shownRows(events).at(newest)));
    });
    m_window->grab(QStringLiteral("events-800x480"));
}

// The ranking of more finishers than it shows at once: every row it has room
// for is used, PgDn and PgUp page through the rest, and each row names its
// athlete (added while the race was open) and follows an edit of the name.
void TestOperatorRun::rankingPagesByKeysAndNamesFollowTheAthletes()
{
    constexpr int athletes = 8;
    prepareRace(athletes);
    if (QTest::currentTestFailed())
        return;
    finishAll(athletes);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *ranking = m_window->item("rankingList");
    QTRY_COMPARE_WITH_TIMEOUT(shownRows(ranking).size(), athletes, WAIT_MS);
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        const QString row = shownRows(ranking).at(athlete - 1);
        QVERIFY2(row.startsWith(QStringLiteral("%1.  %1  %2  ").arg(athlete).arg(QLatin1String(SURNAMES[athlete - 1]))),
                 qPrintable(row));
    }

    // As many rows as fit, from the top.
    const auto *view = qvariant_cast<QQuickItem *>(ranking->property("listView"));
    const int pageRows = int(view->height()) / ranking->property("rowHeight").toInt();
    QVERIFY2(pageRows >= 4 && pageRows < athletes, qPrintable(QString::number(pageRows)));
    QList<int> firstPage;
    for (int row = 0; row < pageRows; ++row)
        firstPage << row;
    QCOMPARE(rowsInSight(ranking), firstPage);
    m_window->grab(QStringLiteral("ranking-top-800x480"));

    // PgDn: the next page, no further than the last row; PgUp: back.
    const QString focus = m_window->focusName();
    m_window->press(Qt::Key_PageDown);
    QTRY_VERIFY2(rowsInSight(ranking).contains(athletes - 1), qPrintable(rowsText(rowsInSight(ranking))));
    QCOMPARE(rowsInSight(ranking).size(), pageRows);
    m_window->grab(QStringLiteral("ranking-paged-800x480"));
    m_window->press(Qt::Key_PageDown);
    QCOMPARE(rowsInSight(ranking).last(), athletes - 1);
    m_window->press(Qt::Key_PageUp);
    QTRY_COMPARE(rowsInSight(ranking), firstPage);
    // Paging leaves the focus where the timing keys find it.
    QCOMPARE(m_window->focusName(), focus);

    // An athlete renamed while ranked.
    QAbstractItemModel *athletesModel = model("AthletesModel");
    const int surnameRole = athletesModel->roleNames().key("Surname");
    QVERIFY(athletesModel->setData(athletesModel->index(1, 0), QStringLiteral("Zulu"), surnameRole));
    QTRY_VERIFY2(shownRows(ranking).at(1).startsWith(QStringLiteral("2.  2  Zulu  ")),
                 qPrintable(shownRows(ranking).at(1)));
}

// At 800 x 480, whatever the race's precision, the start-time field is wide
// enough for the last time of a day: none of its digits is cut off, and the
// lines still fit in the window.
void TestOperatorRun::startTimeFieldShowsTheLongestTimeOfItsPrecision()
{
    createRace(QStringLiteral("Precise"));
    if (QTest::currentTestFailed())
        return;
    openTimingPage();
    QTRY_COMPARE(m_window->window()->size(), QSize(800, 480));
    QObject *race = m_fixture->contextObject("currentRace");
    QQuickItem *field = m_window->item("txtStartTime");
    QVERIFY(race && field);
    auto *input = field->findChild<QQuickItem *>(QStringLiteral("lineInputText"));
    // The wider field leaves the lines whole: their last column still ends
    // inside the window.
    QQuickItem *lastColumn = m_window->item("boardGauge");
    QVERIFY(input && lastColumn);
    const auto lastColumnEnd = [lastColumn] { return lastColumn->mapToScene(QPointF(lastColumn->width(), 0)).x(); };
    using Wenlo::Vek3::UI::DateTime;
    using Wenlo::Vek3::UI::Vek3Enum;
    for (const uint precision : {Vek3Enum::TIME_PRECISION_DMIL, Vek3Enum::TIME_PRECISION_MIL,
                                 Vek3Enum::TIME_PRECISION_CEN, Vek3Enum::TIME_PRECISION_DEC,
                                 Vek3Enum::TIME_PRECISION_SEC}) {
        race->setProperty("timePrecision", precision);
        const QString longest =
            DateTime::displayTime(DateTime::QH24 - DateTime::QDMIL1, precision | Vek3Enum::QFMT_CRONO);
        field->setProperty("text", longest);
        QTRY_VERIFY2(input->property("contentWidth").toReal() <= input->width(),
                     qPrintable(QStringLiteral("%1: %2 in %3")
                                    .arg(longest)
                                    .arg(input->property("contentWidth").toReal())
                                    .arg(input->width())));
        QVERIFY2(lastColumnEnd() <= m_window->window()->width(), qPrintable(QString::number(lastColumnEnd())));
    }
    m_window->grab(QStringLiteral("starttime-800x480"));
}

void TestOperatorRun::raceFilesByKeys()
{
    m_fixture->app().setPIN(2468);
    createRace(QStringLiteral("Giant"));
    if (QTest::currentTestFailed())
        return;
    openMenuEntry(Qt::Key_F1, "raceFilesForm");
    // A new race is dated the day it was made, shown in the date order.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QTRY_VERIFY(showsText(m_window->item("raceFilesTable"), today));
    m_window->press(Qt::Key_F2);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->app().isRaceExist(), WAIT_MS);
    QCOMPARE(AppTest::raceFilesOfDataFolder().size(), 1);

    // Export: the proposed path is beside the file, "export_" before its name.
    m_window->press(Qt::Key_F3);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("transferPathEntry"));
    const QString exported = AppTest::dataFolder() + QStringLiteral("/export_") + AppTest::raceFilesOfDataFolder().first();
    QCOMPARE(m_window->item("transferPathEntry")->property("text").toString(), exported);
    m_window->press(Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(exported));

    // Import: the exported copy becomes a second race file of the folder.
    m_window->press(Qt::Key_F4);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("transferPathEntry"));
    m_window->press(Qt::Key_A, Qt::ControlModifier);
    m_window->type(exported);
    m_window->press(Qt::Key_Return);
    QTRY_COMPARE(AppTest::raceFilesOfDataFolder().size(), 2);
    QTRY_COMPARE(m_window->item("raceFilesTable")->property("count").toInt(), 2);

    // Delete: a wrong PIN keeps the file, the right one removes it.
    m_window->press(Qt::Key_Delete);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("pinEntry"));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN"));
    m_window->type(QStringLiteral("1111"));
    m_window->press(Qt::Key_Return);
    QCOMPARE(AppTest::raceFilesOfDataFolder().size(), 2);
    QCOMPARE(m_window->focusName(), QStringLiteral("pinEntry"));
    m_window->type(QStringLiteral("2468"));
    m_window->press(Qt::Key_Return);
    QTRY_COMPARE(AppTest::raceFilesOfDataFolder().size(), 1);
    QTRY_COMPARE(m_window->item("raceFilesTable")->property("count").toInt(), 1);
    QTRY_COMPARE(m_window->focusName(), QStringLiteral("tableList"));
}

template struct DravoTest::Registration<TestOperatorRun>;

#include "tst_operatorrun.moc"
