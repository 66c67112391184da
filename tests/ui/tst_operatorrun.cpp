// An operator's single-start race through the real main window, keys only:
// a new race file, three athletes, a starting list, the timing page with
// the event generator's keys, then the race closed and opened again.

#include "appfixture.h"
#include "operatorrace.h"
#include "qmldriver.h"
#include "windowdriver.h"

#include "app/application.h"
#include "devices/systemhw.h"
#include "app/infobarmessage.h"
#include "intake/keycontrol.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"
#include "testmain.h"
#include "trywait.h"

#include <QAbstractItemModel>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using UiTest::IMPULSE_STEP_TICKS;
using UiTest::columnOf;
using UiTest::finishWaitsForItsBib;
using UiTest::flaggedBibs;
using UiTest::shownRows;

namespace {

constexpr int WAIT_MS = 10000;
constexpr int QSTART = 0;
constexpr int QSTOP = 65535;
constexpr qint64 DID_NOT_START = 128;
constexpr qint64 DID_NOT_FINISH = 256;
constexpr qint64 SKIPPED = 32768;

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

} // namespace

class TestOperatorRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void singleStartRaceByKeys();
    void finishImpulsesShowTheRanking();
    void finishesWaitForTheirBibAfterTheOperatorCameBack();
    void latestEventsKeepTheNewestInSight();
    void rankingPagesByKeysAndNamesFollowTheAthletes();
    void startTimeFieldShowsTheLongestTimeOfItsPrecision();
    void finishWaitingForItsBibShowsItsKeys();
    void pcKeysDoWhatTheDeviceKeysDo_data();
    void pcKeysDoWhatTheDeviceKeysDo();
    void raceFilesByKeys();
    void configurationsGroupedByProgramAndFoundByKeys();
    void settingsRowsByArrowsAndTab();
    void pcOnlineTimingEntryOpensItsPage();
    void everyPageLeavesByEscape();
    void lastRaceIsOfferedAfterARestart();
    void aNewRaceIsOfferedTheUsualLines();

private:
    QAbstractItemModel *model(const char *name) { return m_run->model(name); }

    std::unique_ptr<UiTest::OperatorSession> m_session;
    AppTest::AppFixture *m_fixture = nullptr;
    UiTest::WindowDriver *m_window = nullptr;
    UiTest::OperatorRace *m_run = nullptr;
    // Points the members at the session's parts.
    void takeParts();
};

void TestOperatorRun::init()
{
    m_session = std::make_unique<UiTest::OperatorSession>();
    takeParts();
}

void TestOperatorRun::cleanup()
{
    m_session.reset();
}

void TestOperatorRun::takeParts()
{
    m_fixture = &m_session->fixture();
    m_window = &m_session->window();
    m_run = &m_session->run();
}



// The new race's configurations come grouped by program, single start first,
// and the keys move through them: Home/End, the pages, typed names.
void TestOperatorRun::configurationsGroupedByProgramAndFoundByKeys()
{
    m_run->openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window->press(Qt::Key_F1);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("newRaceNameEntry"));
    m_window->type(QStringLiteral("Choices"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("configurationList"));
    QQuickItem *list = m_window->item("configurationList");
    const auto current = [list] { return list->property("currentConfiguration").toString(); };
    const auto program = [list] { return list->property("currentProgram").toString(); };
    // The pause after the last letter, cut short once the letters are in: it
    // still takes the timer to start a new search.
    QObject *typedPause = list->findChild<QObject *>(QStringLiteral("typedPause"));
    QVERIFY(typedPause);
    const int pauseMs = typedPause->property("interval").toInt();
    const auto pauseEndsTheSearch = [&] {
        typedPause->setProperty("interval", 1);
        DRAVO_TRY_COMPARE(list->property("typed").toString(), QString());
        typedPause->setProperty("interval", pauseMs);
    };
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
    pauseEndsTheSearch();
    if (QTest::currentTestFailed())
        return;
    m_window->type(QStringLiteral("Baloon"));
    QCOMPARE(current(), QStringLiteral("SS_BA"));
    QCOMPARE(program(), QStringLiteral("Simple Stopwatch"));
    pauseEndsTheSearch();
    if (QTest::currentTestFailed())
        return;
    m_window->type(QStringLiteral("Show"));
    QCOMPARE(program(), QStringLiteral("Show Jumping"));
    m_window->grab(QStringLiteral("configurations-800x480"));
    m_window->press(Qt::Key_Escape);
}

void TestOperatorRun::settingsRowsByArrowsAndTab()
{
    m_run->openMenuEntry(Qt::Key_F8, "settingsForm");
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("languageChoice"));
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

void TestOperatorRun::pcOnlineTimingEntryOpensItsPage()
{
    m_run->createRace(QStringLiteral("Online"), QStringLiteral("PC-ONLINE with"), QStringLiteral("PC_BI"));
    if (QTest::currentTestFailed())
        return;
    m_window->press(Qt::Key_F7);
    DRAVO_TRY_COMPARE(m_window->currentPage()->objectName(), QStringLiteral("prgPcOnline"));
    m_window->press(Qt::Key_Escape);
    DRAVO_TRY_COMPARE(m_window->currentPage()->objectName(), QStringLiteral("mainMenu"));
    QCOMPARE(m_window->focusName(), QStringLiteral("menuEntry_timing"));
}

// No page traps the operator: each one the menu opens goes back to the menu
// on Escape, with a race open.
void TestOperatorRun::everyPageLeavesByEscape()
{
    m_run->createRace(QStringLiteral("Pages"));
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
                             Page{Qt::Key_F10, "displayboardsForm"}, Page{Qt::Key_F11, "resultsForm"}}) {
        m_run->openMenuEntry(page.key, page.name);
        m_window->press(Qt::Key_Escape);
        QVERIFY2(m_window->waitForPage("mainMenu"), page.name);
    }
}

// After a restart with no race open, the menu names the race opened last,
// and R opens it.
// A new race whose configuration leaves its lines without channels is
// offered the usual ones at once: taken with Enter, the race times its
// first start without a visit to the race parameters.
void TestOperatorRun::aNewRaceIsOfferedTheUsualLines()
{
    m_run->createRace(QStringLiteral("Lines"), QStringLiteral("Alpine"), QStringLiteral("SI_AS"), true);
    if (QTest::currentTestFailed())
        return;
    const QSharedPointer<Wenlo::Vek3::UI::RunningRace> race = m_fixture->app().getRunningRace();
    QVERIFY(race);
    QCOMPARE(race->getPhysic2Logic(Wenlo::Vek3::UI::Vek3Enum::QSTART_LINE), uint(Wenlo::Vek3::UI::Vek3Enum::QSTART));
    QCOMPARE(race->getPhysic2Logic(Wenlo::Vek3::UI::Vek3Enum::QLAP_LINE), uint(Wenlo::Vek3::UI::Vek3Enum::QLAP1));
    QCOMPARE(race->getPhysic2Logic(Wenlo::Vek3::UI::Vek3Enum::QSTOP_LINE), uint(Wenlo::Vek3::UI::Vek3Enum::QSTOP));
    m_run->openTimingPage();
    m_run->impulse(Qt::Key_F10);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(columnOf(model("EventsModel"), "LogicalChannel"), QStringList{QString::number(QSTART)},
                              WAIT_MS);
}

void TestOperatorRun::lastRaceIsOfferedAfterARestart()
{
    m_run->createRace(QStringLiteral("Again"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_window->item("lastRaceLine")->isVisible());
    m_run->openMenuEntry(Qt::Key_F1, "raceFilesForm");
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_fixture->app().isRaceExist(), WAIT_MS);

    // The same data folder and settings, a new application.
    m_session->restart();
    takeParts();
    QVERIFY(m_window->waitForPage("mainMenu"));
    QQuickItem *line = m_window->item("lastRaceLine");
    DRAVO_TRY_VERIFY(line->isVisible());
    QVERIFY2(line->property("text").toString().contains(QStringLiteral("Again")),
             qPrintable(line->property("text").toString()));
    m_window->grab(QStringLiteral("lastrace-800x480"));
    m_window->press(Qt::Key_R);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_fixture->app().isRaceExist(), WAIT_MS);
    DRAVO_TRY_VERIFY(!line->isVisible());
}









void TestOperatorRun::singleStartRaceByKeys()
{
    m_run->prepareRace();
    if (QTest::currentTestFailed())
        return;
    const QStringList starts = shownRows(m_window->item("eventsList"));
    m_window->grab(QStringLiteral("timing-800x480"));
    m_fixture->app().setUseHDReadyResolution(true);
    DRAVO_TRY_COMPARE(m_window->currentPage()->size(), QSizeF(1280, 720));
    m_window->grab(QStringLiteral("timing-1280x720"));
    m_fixture->app().setUseHDReadyResolution(false);

    // Back to the menu, the race closed and opened again from its file.
    m_run->passTime(IMPULSE_STEP_TICKS);
    QVERIFY(m_run->waitForStartLine());
    m_window->press(Qt::Key_Menu);
    m_run->openMenuEntry(Qt::Key_F1, "raceFilesForm");
    // A new race is dated the day it was made, shown in the date order.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    DRAVO_TRY_VERIFY(showsText(m_window->item("raceFilesTable"), today));
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_fixture->app().isRaceExist(), WAIT_MS);
    m_window->grab(QStringLiteral("racefiles-800x480"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_fixture->app().isRaceExist(), WAIT_MS);
    QVERIFY(m_window->waitForPage("mainMenu"));
    QCOMPARE(columnOf(model("AthletesModel"), "Surname"), (QStringList{"Alpha", "Bravo", "Charlie"}));

    m_run->openTimingPage();
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(shownRows(m_window->item("eventsList")), starts, WAIT_MS);
}

void TestOperatorRun::finishImpulsesShowTheRanking()
{
    m_run->prepareRace();
    if (QTest::currentTestFailed())
        return;
    // Each finish waits in the stop-number field until the operator takes it.
    // Starts 7 s apart, finishes 14 s apart: the net times grow with the bib.
    for (int athlete = 1; athlete <= 3; ++athlete) {
        m_run->passTime(IMPULSE_STEP_TICKS);
        m_run->impulse(Qt::Key_F12);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_window->item("txtStopNumber")->property("isEditActive").toBool(), WAIT_MS);
        m_window->press(Qt::Key_Return);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(columnOf(model("EventsModel"), "BibNumber").size(), 3 + athlete, WAIT_MS);
    }
    QQuickItem *ranking = m_window->item("rankingList");
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(shownRows(ranking).size(), 3, WAIT_MS);
    for (int athlete = 1; athlete <= 3; ++athlete)
        QVERIFY2(shownRows(ranking).at(athlete - 1).startsWith(QStringLiteral("%1.  %1  ").arg(athlete)),
                 qPrintable(shownRows(ranking).join(QLatin1Char('|'))));
    m_window->grab(QStringLiteral("ranking-800x480"));
}

// The lines keep the fields they found on the timing page when the race
// began: back from the menu, the same page shows again and a finish still
// waits in its field for Enter (a new page left the lines without fields,
// and finishes were taken unconfirmed).
void TestOperatorRun::finishesWaitForTheirBibAfterTheOperatorCameBack()
{
    m_run->prepareRace();
    if (QTest::currentTestFailed())
        return;
    QQuickItem *page = m_window->currentPage();
    m_run->passTime(IMPULSE_STEP_TICKS);
    QVERIFY(m_run->waitForStartLine());
    m_window->press(Qt::Key_Menu);
    QVERIFY(m_window->waitForPage("mainMenu"));
    m_run->openTimingPage();
    QCOMPARE(m_window->currentPage(), page);
    m_run->finishAll(3);
    if (QTest::currentTestFailed())
        return;
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(shownRows(m_window->item("rankingList")).size(), 3, WAIT_MS);
}

// A finish waits in its bib field until a bare Enter: the hint bar says so
// and where a second finish goes, the Memory shows that one waiting, and the
// bar is back to the finish line's keys once both are confirmed. The values
// of the lines' form each carry their label.
void TestOperatorRun::finishWaitingForItsBibShowsItsKeys()
{
    m_run->prepareRace();
    if (QTest::currentTestFailed())
        return;
    // The hint bar of the timing page; the menu beneath it has its own.
    QQuickItem *hints = m_window->currentPage()->findChild<QQuickItem *>(QStringLiteral("keyHints"));
    QVERIFY(hints);
    const auto hint = [hints] { return hints->property("text").toString(); };
    m_run->passTime(IMPULSE_STEP_TICKS);
    QVERIFY(m_run->waitForStartLine());
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(hint().contains(QStringLiteral("Shift+F12: DNF")), qPrintable(hint()), WAIT_MS);
    const QString idle = hint();

    m_run->impulse(Qt::Key_F12);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(finishWaitsForItsBib(m_run->program()), WAIT_MS);
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(hint().startsWith(QStringLiteral("Finish waits")), qPrintable(hint()), WAIT_MS);
    QVERIFY2(hint().contains(QStringLiteral("Enter: confirm")), qPrintable(hint()));
    QVERIFY2(hint().contains(QStringLiteral("F12: next finish to Memory")), qPrintable(hint()));

    // The page's refresh shows the Memory as the clock goes on.
    QQuickItem *memory = m_window->item("stopMemory");
    const auto memoryShows = [&](const QString &count) {
        return DravoTest::waitFor(
            [&] {
                if (memory->property("text").toString() == count)
                    return true;
                m_run->passTime(UiTest::TICKS_PER_SECOND / 10);
                return false;
            },
            WAIT_MS);
    };
    m_run->impulse(Qt::Key_F12);
    QVERIFY2(memoryShows(QStringLiteral("1")), qPrintable(memory->property("text").toString()));
    // The first finish is confirmed; the one from the Memory waits next.
    m_window->press(Qt::Key_Return);
    QVERIFY2(memoryShows(QStringLiteral("0")), qPrintable(memory->property("text").toString()));
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(finishWaitsForItsBib(m_run->program()), WAIT_MS);
    QVERIFY2(hint().startsWith(QStringLiteral("Finish waits")), qPrintable(hint()));
    m_window->press(Qt::Key_Return);
    // Back to the finish line's own keys: idle, or the bib entry its field
    // opens when it keeps the focus.
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(!hint().startsWith(QStringLiteral("Finish waits")), qPrintable(hint()), WAIT_MS);
    QVERIFY2(hint() == idle || hint().startsWith(QStringLiteral("Bib without finish")), qPrintable(hint()));
    QCOMPARE(columnOf(model("EventsModel"), "LogicalChannel").count(QString::number(QSTOP)), 2);

    for (const char *label : {"memoryCaption", "startGaugeLabel", "lapGaugeLabel", "stopGaugeLabel",
                              "boardNumberLabel", "boardStatusLabel", "boardGaugeLabel"}) {
        QQuickItem *item = m_window->item(label);
        QVERIFY2(item && item->isVisible() && !item->property("text").toString().isEmpty(), label);
    }
}

void TestOperatorRun::pcKeysDoWhatTheDeviceKeysDo_data()
{
    QTest::addColumn<int>("pcKey");
    QTest::addColumn<int>("pcModifiers");
    QTest::addColumn<int>("deviceKey");
    QTest::addColumn<bool>("deviceAlt");
    QTest::addColumn<int>("channel");
    // The key acts on an impulse that waits for its bib, else on the bib the
    // line shows.
    QTest::addColumn<bool>("onImpulse");
    QTest::addColumn<qint64>("flag");

    QTest::newRow("Ctrl+F12 skips the finish as F15")
        << int(Qt::Key_F12) << int(Qt::ControlModifier) << int(Qt::Key_F15) << false << QSTOP << true << SKIPPED;
    QTest::newRow("Shift+F12 declares DNF as Alt+F15")
        << int(Qt::Key_F12) << int(Qt::ShiftModifier) << int(Qt::Key_F15) << true << QSTOP << false << DID_NOT_FINISH;
    QTest::newRow("Ctrl+F10 skips the start as F13")
        << int(Qt::Key_F10) << int(Qt::ControlModifier) << int(Qt::Key_F13) << false << QSTART << true << SKIPPED;
    QTest::newRow("Shift+F10 declares DNS as Alt+F13")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier) << int(Qt::Key_F13) << true << QSTART << false << DID_NOT_START;
}

// The PC key into the window, then the device key as the device's keyboard
// gives it to the program (with its own Alt): both act alike.
void TestOperatorRun::pcKeysDoWhatTheDeviceKeysDo()
{
    QFETCH(int, pcKey);
    QFETCH(int, pcModifiers);
    QFETCH(int, deviceKey);
    QFETCH(bool, deviceAlt);
    QFETCH(int, channel);
    QFETCH(bool, onImpulse);
    QFETCH(qint64, flag);

    // The finish line's athletes must have started; the start line's must not.
    m_run->prepareRace(channel == QSTOP);
    if (QTest::currentTestFailed())
        return;
    m_run->passTime(IMPULSE_STEP_TICKS);
    QVERIFY(m_run->waitForStartLine());
    Wenlo::Vek3::UI::PrgSingleStart *program = m_run->program();
    QVERIFY(program);
    QQuickItem *field = m_window->item(channel == QSTOP ? "txtStopNumber" : "txtStartNumber");
    QVERIFY(field);
    // A finish waits in its bib entry; a start, while the finish line has the
    // edit, waits out its edit time.
    const auto impulseWaits = [&] {
        return channel == QSTART ? program->startThread->step() == 15 : finishWaitsForItsBib(program);
    };
    const auto deviceKeyPress = [&] {
        Wenlo::Vek3::UI::SystemHw &hardware = *m_fixture->app().systemHw();
        hardware.setIsAltPressed(deviceAlt);
        program->onKeyPressed(deviceKey, 0);
        hardware.setIsAltPressed(false);
    };
    const auto pcKeyPress = [&] { m_window->press(pcKey, Qt::KeyboardModifiers(pcModifiers)); };
    const QVector<std::function<void()>> presses{pcKeyPress, deviceKeyPress};
    for (int press = 0; press < presses.size(); ++press) {
        if (onImpulse) {
            m_run->impulse(channel == QSTOP ? Qt::Key_F12 : Qt::Key_F10);
            DRAVO_TRY_VERIFY_WITH_TIMEOUT(impulseWaits(), WAIT_MS);
        } else {
            // A bib the line shows that no key has acted on yet.
            const auto shown = [&] { return field->property("text").toString(); };
            DRAVO_TRY_VERIFY2_WITH_TIMEOUT(!shown().isEmpty() && shown() != QStringLiteral("0")
                                          && !flaggedBibs(model("EventsModel"), channel, flag).contains(shown()),
                                      qPrintable(shown()), WAIT_MS);
        }
        presses.at(press)();
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(flaggedBibs(model("EventsModel"), channel, flag).size(), press + 1, WAIT_MS);
    }
}

// More events than the list has room for: each new one comes into sight
// whole, at the bottom.
void TestOperatorRun::latestEventsKeepTheNewestInSight()
{
    constexpr int athletes = 5;
    m_run->prepareRace(true, athletes);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *events = m_window->item("eventsList");
    const int pageRows = events->property("pageRows").toInt();
    QVERIFY2(pageRows < 2 * athletes, qPrintable(QString::number(pageRows)));
    m_run->finishAll(athletes, [&](int athlete) {
        const int newest = athletes + athlete - 1;
        DRAVO_TRY_VERIFY2(rowsInSight(events).contains(newest), qPrintable(rowsText(rowsInSight(events))));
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
    m_run->prepareRace(true, athletes);
    if (QTest::currentTestFailed())
        return;
    m_run->finishAll(athletes);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *ranking = m_window->item("rankingList");
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(shownRows(ranking).size(), athletes, WAIT_MS);
    for (int athlete = 1; athlete <= athletes; ++athlete) {
        const QString row = shownRows(ranking).at(athlete - 1);
        QVERIFY2(row.startsWith(QStringLiteral("%1.  %1  %2  ").arg(athlete).arg(UiTest::surnameOf(athlete))),
                 qPrintable(row));
    }

    // As many rows as fit, from the top.
    const auto *view = qvariant_cast<QQuickItem *>(ranking->property("listView"));
    const int pageRows = int(view->height()) / ranking->property("rowHeight").toInt();
    QVERIFY2(pageRows >= 4 && pageRows < athletes, qPrintable(QString::number(pageRows)));
    QList<int> firstPage;
    for (int row = 0; row < pageRows; ++row)
        firstPage << row;
    // The view lays out the rows the model took on the window's next polish.
    DRAVO_TRY_COMPARE(rowsInSight(ranking), firstPage);
    m_window->grab(QStringLiteral("ranking-top-800x480"));

    // PgDn: the next page, no further than the last row; PgUp: back.
    const QString focus = m_window->focusName();
    m_window->press(Qt::Key_PageDown);
    DRAVO_TRY_VERIFY2(rowsInSight(ranking).contains(athletes - 1), qPrintable(rowsText(rowsInSight(ranking))));
    QCOMPARE(rowsInSight(ranking).size(), pageRows);
    m_window->grab(QStringLiteral("ranking-paged-800x480"));
    m_window->press(Qt::Key_PageDown);
    QCOMPARE(rowsInSight(ranking).last(), athletes - 1);
    m_window->press(Qt::Key_PageUp);
    DRAVO_TRY_COMPARE(rowsInSight(ranking), firstPage);
    // Paging leaves the focus where the timing keys find it.
    QCOMPARE(m_window->focusName(), focus);

    // An athlete renamed while ranked.
    QAbstractItemModel *athletesModel = model("AthletesModel");
    const int surnameRole = athletesModel->roleNames().key("Surname");
    QVERIFY(athletesModel->setData(athletesModel->index(1, 0), QStringLiteral("Zulu"), surnameRole));
    DRAVO_TRY_VERIFY2(shownRows(ranking).at(1).startsWith(QStringLiteral("2.  2  Zulu  ")),
                 qPrintable(shownRows(ranking).at(1)));
}

// At 800 x 480, whatever the race's precision, the start-time field is wide
// enough for the last time of a day: none of its digits is cut off, and the
// lines still fit in the window.
void TestOperatorRun::startTimeFieldShowsTheLongestTimeOfItsPrecision()
{
    m_run->createRace(QStringLiteral("Precise"));
    if (QTest::currentTestFailed())
        return;
    m_run->openTimingPage();
    DRAVO_TRY_COMPARE(m_window->window()->size(), QSize(800, 480));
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
        DRAVO_TRY_VERIFY2(input->property("contentWidth").toReal() <= input->width(),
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
    m_run->createRace(QStringLiteral("Giant"));
    if (QTest::currentTestFailed())
        return;
    m_run->openMenuEntry(Qt::Key_F1, "raceFilesForm");
    // A new race is dated the day it was made, shown in the date order.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    DRAVO_TRY_VERIFY(showsText(m_window->item("raceFilesTable"), today));
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_fixture->app().isRaceExist(), WAIT_MS);
    QCOMPARE(AppTest::raceFilesOfDataFolder().size(), 1);

    // Export: the proposed path is beside the file, "export_" before its name.
    m_window->press(Qt::Key_F3);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("transferPathEntry"));
    const QString exported = AppTest::dataFolder() + QStringLiteral("/export_") + AppTest::raceFilesOfDataFolder().first();
    QCOMPARE(m_window->item("transferPathEntry")->property("text").toString(), exported);
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_VERIFY(QFile::exists(exported));

    // Import: the exported copy becomes a second race file of the folder.
    m_window->press(Qt::Key_F4);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("transferPathEntry"));
    m_window->press(Qt::Key_A, Qt::ControlModifier);
    m_window->type(exported);
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(AppTest::raceFilesOfDataFolder().size(), 2);
    DRAVO_TRY_COMPARE(m_window->item("raceFilesTable")->property("count").toInt(), 2);

    // Delete: a wrong PIN keeps the file, the right one removes it.
    m_window->press(Qt::Key_Delete);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("pinEntry"));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("Wrong PIN"));
    m_window->type(QStringLiteral("1111"));
    m_window->press(Qt::Key_Return);
    QCOMPARE(AppTest::raceFilesOfDataFolder().size(), 2);
    QCOMPARE(m_window->focusName(), QStringLiteral("pinEntry"));
    m_window->type(QStringLiteral("2468"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(AppTest::raceFilesOfDataFolder().size(), 1);
    DRAVO_TRY_COMPARE(m_window->item("raceFilesTable")->property("count").toInt(), 1);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("tableList"));
}

template struct DravoTest::Registration<TestOperatorRun>;

#include "tst_operatorrun.moc"
