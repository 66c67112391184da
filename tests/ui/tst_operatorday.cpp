// An operator's whole race through the real main window, keys only: a race
// made from the window with five athletes, their starting list and lines, a
// graphic board, four starts and a DNS, a DNF and three finishes confirmed,
// the ranking read on the results page with names and printed, and the
// graphic board's picture changed and lit on the emulator page after the
// finishes.
#include "appfixture.h"
#include "operatorrace.h"
#include "programwindow.h"
#include "printedtext.h"
#include "windowdriver.h"

#include "app/application.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using UiTest::columnOf;
using UiTest::flaggedBibs;
using UiTest::rendered;
using UiTest::shownRows;

namespace {

constexpr int WAIT_MS = 10000;
constexpr int QSTART = 0;
constexpr int QSTOP = 65535;
constexpr qint64 DID_NOT_START = 128;
constexpr qint64 DID_NOT_FINISH = 256;
constexpr int ATHLETES = 5;
// A graphic layout of the running time and the last finish.
constexpr int GRAPHIC_LAYOUT = 8;

// Pixels of the emulator's lit red in a picture of its boards.
int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            lit += colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
        }
    return lit;
}

} // namespace

class TestOperatorDay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aRaceFromTheWindowToTheRankingPrintoutAndTheBoard();
    void theGraphicBoardShowsAthletesRunning();

private:
    QAbstractItemModel *model(const char *name) { return m_session->run().model(name); }
    // The board settings page: board 1 gets the graphic layout and the
    // emulator draws the graphic boards.
    void showTheGraphicBoard();
    // The emulator page's picture of board 1, the page left again. lit:
    // taken again until the board shows something, the clock moved by a
    // refresh period between tries: the board's frames come from its own
    // threads, and the running time is redrawn only as the clock moves.
    void boardPicture(QImage &picture, bool lit);
    // A race of that many athletes with the graphic board, its picture
    // before any start, then the timing page.
    void raceWithTheGraphicBoard(int athletes, QImage &before);
    // Bibs 1 to count start, each start's entry shown.
    void start(int count);

    std::unique_ptr<UiTest::OperatorSession> m_session;
};

void TestOperatorDay::init()
{
    m_session = std::make_unique<UiTest::OperatorSession>();
}

void TestOperatorDay::cleanup()
{
    m_session.reset();
}

void TestOperatorDay::showTheGraphicBoard()
{
    UiTest::WindowDriver &window = m_session->window();
    m_session->run().openMenuEntry(Qt::Key_F10, "displayboardsForm");
    // No swimming race: the page starts on the board, not the swimming
    // presets.
    DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("boardChoice"));
    window.press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("layoutField"));
    window.type(QString::number(GRAPHIC_LAYOUT));
    window.press(Qt::Key_Return);
    for (const char *row : {"stopPauseChoice", "lapPauseChoice", "blockChoice", "emulatorChoice"}) {
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QLatin1String(row));
    }
    window.press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(m_session->fixture().app().getRunningRace()->emulatorDisplayboardType(),
                 Wenlo::Vek3::UI::Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC);
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
}

void TestOperatorDay::boardPicture(QImage &picture, bool lit)
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    run.openMenuEntry(Qt::Key_F10, "displayboardsForm");
    window.press(Qt::Key_F5);
    QVERIFY(window.waitForPage("nixelEmulatorForm"));
    DRAVO_TRY_VERIFY(window.item("emulatorBoardNumber")->property("text").toString().startsWith(QStringLiteral("Board 1")));
    QQuickItem *board = window.item("emulatorBoard");
    picture = rendered(board);
    if (lit)
        (void)DravoTest::waitFor(
            [&] {
                if (litPixels(picture) > 0)
                    return true;
                run.passTime(UiTest::TICKS_PER_SECOND / 10);
                picture = rendered(board);
                return false;
            },
            WAIT_MS);
    QVERIFY(!picture.isNull());
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("displayboardsForm"));
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
}

void TestOperatorDay::raceWithTheGraphicBoard(int athletes, QImage &before)
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    run.prepareRace(false, athletes);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(run.waitForStartLine());
    window.press(Qt::Key_Menu);
    QVERIFY(window.waitForPage("mainMenu"));
    showTheGraphicBoard();
    if (QTest::currentTestFailed())
        return;
    boardPicture(before, false);
    if (QTest::currentTestFailed())
        return;
    run.openTimingPage();
}

void TestOperatorDay::start(int count)
{
    UiTest::OperatorRace &run = m_session->run();
    QQuickItem *events = m_session->window().item("eventsList");
    for (int athlete = 1; athlete <= count; ++athlete) {
        run.impulse(Qt::Key_F10);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(shownRows(events).size(), athlete, WAIT_MS);
        QVERIFY(run.waitForStartEdit());
    }
}

void TestOperatorDay::aRaceFromTheWindowToTheRankingPrintoutAndTheBoard()
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    QImage before;
    raceWithTheGraphicBoard(ATHLETES, before);
    if (QTest::currentTestFailed())
        return;

    // Four athletes start; the fifth, shown next on the start line, does not.
    QQuickItem *events = window.item("eventsList");
    start(ATHLETES - 1);
    if (QTest::currentTestFailed())
        return;
    // The last start's edit time passes.
    run.passTime(UiTest::IMPULSE_STEP_TICKS);
    QVERIFY(run.waitForStartLine());
    QQuickItem *startField = window.item("txtStartNumber");
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(startField->property("text").toString(), QString::number(ATHLETES), WAIT_MS);
    window.press(Qt::Key_F10, Qt::ShiftModifier);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(flaggedBibs(model("EventsModel"), QSTART, DID_NOT_START), QStringList{"5"}, WAIT_MS);

    // The first does not finish; the other three finish in order, each
    // confirmed with Enter.
    QQuickItem *stopField = window.item("txtStopNumber");
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(stopField->property("text").toString(), QStringLiteral("1"), WAIT_MS);
    window.press(Qt::Key_F12, Qt::ShiftModifier);
    DRAVO_TRY_COMPARE_WITH_TIMEOUT(flaggedBibs(model("EventsModel"), QSTOP, DID_NOT_FINISH), QStringList{"1"}, WAIT_MS);
    // The latest events say what was declared, not the line.
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(shownRows(events).last().startsWith(QStringLiteral("1  DNF  ")),
                                   qPrintable(shownRows(events).join(QLatin1Char('|'))), WAIT_MS);
    const auto stops = [this] { return columnOf(model("EventsModel"), "LogicalChannel").count(QString::number(QSTOP)); };
    for (int athlete = 2; athlete < ATHLETES; ++athlete) {
        run.passTime(UiTest::IMPULSE_STEP_TICKS);
        run.impulse(Qt::Key_F12);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(UiTest::finishWaitsForItsBib(run.program()), WAIT_MS);
        // Enter once the page shows the finish's entry, as the operator sees it.
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(stopField->property("isEditActive").toBool(), WAIT_MS);
        QCOMPARE(stopField->property("text").toString(), QString::number(athlete));
        window.press(Qt::Key_Return);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(!UiTest::finishWaitsForItsBib(run.program()), WAIT_MS);
        DRAVO_TRY_COMPARE_WITH_TIMEOUT(stops(), athlete, WAIT_MS);
        // No bib entry opened behind the confirmed finish.
        QVERIFY(run.waitForFinishLine());
    }

    // Every line settled, the operator leaves for the results: no entry
    // opened behind the confirmed finishes holds the Menu key back.
    run.passTime(UiTest::IMPULSE_STEP_TICKS);
    QVERIFY(run.waitForStartLine());
    QVERIFY(run.waitForFinishLine());
    window.press(Qt::Key_Menu);
    const auto focusChain = [&window] {
        QStringList names;
        for (QQuickItem *item = window.window()->activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty())
                names << item->objectName();
        }
        return names.join(QLatin1Char('<'));
    };
    QVERIFY2(window.waitForPage("mainMenu"), qPrintable(focusChain()));
    run.openMenuEntry(Qt::Key_F11, "resultsForm");
    QQuickItem *results = window.currentPage();
    const QStringList ranked{QStringLiteral("1|2|%1").arg(UiTest::surnameOf(2)),
                             QStringLiteral("2|3|%1").arg(UiTest::surnameOf(3)),
                             QStringLiteral("3|4|%1").arg(UiTest::surnameOf(4))};
    DRAVO_TRY_VERIFY2_WITH_TIMEOUT(UiTest::rankingRowsShown(results).size() >= 3,
                              qPrintable(UiTest::rankingRowsShown(results).join(QLatin1Char(' '))), WAIT_MS);
    const QStringList shown = UiTest::rankingRowsShown(results);
    for (int row = 0; row < ranked.size(); ++row)
        QVERIFY2(shown.value(row).startsWith(ranked.at(row)), qPrintable(shown.join(QLatin1Char(' '))));
    window.grab(QStringLiteral("operator-results-800x480"));

    // The printer's roll moves on the application's clock.
    QSignalSpy pieces(m_session->fixture().app().printer(), &Wenlo::Vek3::UI::Printer::newText);
    window.press(Qt::Key_F4);
    QVERIFY2(DravoTest::waitFor(
                 [&] {
                     if (UiTest::printedText(pieces).contains(QStringLiteral("Hour: ")))
                         return true;
                     run.passTime(UiTest::TICKS_PER_SECOND / 10);
                     return false;
                 },
                 // The ranking printout is a pool job: a busy machine starts it late.
                 3 * WAIT_MS),
             qPrintable(UiTest::printedText(pieces)));
    const QString printed = UiTest::printedText(pieces);
    QVERIFY2(printed.contains(QStringLiteral("RANKING")), qPrintable(printed));
    const int first = printed.indexOf(QStringLiteral("1    2    "));
    const int third = printed.indexOf(QStringLiteral("3    4    "));
    QVERIFY2(first >= 0 && third > first, qPrintable(printed));
    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));

    QImage after;
    boardPicture(after, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(after != before);
    QVERIFY(litPixels(after) > 0);
}

// Before any finish the graphic board's running time shows on the emulator.
void TestOperatorDay::theGraphicBoardShowsAthletesRunning()
{
    UiTest::OperatorRace &run = m_session->run();
    UiTest::WindowDriver &window = m_session->window();
    QImage before;
    raceWithTheGraphicBoard(2, before);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(litPixels(before), 0);
    start(2);
    if (QTest::currentTestFailed())
        return;
    // The running time moves on while the last start's edit time passes.
    run.passTime(UiTest::IMPULSE_STEP_TICKS);
    QVERIFY(run.waitForLinesSettled());
    window.press(Qt::Key_Menu);
    QVERIFY(window.waitForPage("mainMenu"));

    QImage running;
    boardPicture(running, true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(litPixels(running) > 0);
}

template struct DravoTest::Registration<TestOperatorDay>;

#include "tst_operatorday.moc"
