// The rankings page through the real window, keys only: opened from the main
// menu by its F-key, it shows the ranking of the chosen run in order with the
// athletes' names; Left/Right change the run, F2 switches to the total, F3
// cycles the start-group filter, PgUp/PgDn move by a page, F4 prints the
// list shown and Escape leaves.
// F5 on the starting lists page prints the run's starting list.

#include "openrace.h"
#include "operatorrace.h"
#include "printedtext.h"
#include "timedrace.h"
#include "windowdriver.h"

#include "app/application.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

QString labelText(UiTest::WindowDriver &window, const char *name)
{
    QQuickItem *label = window.item(name);
    return label ? label->property("text").toString() : QString();
}

// The opening's calculation of the live ranking (no events yet) ends first,
// so that the race's models are settled before the athletes come.
bool openingSettled(RaceTest::OpenRace &open)
{
    return DravoTest::waitFor([&] { return open.race()->realTimeRankingModel->isRankingValid(); });
}

} // namespace

class TestResultsPage : public QObject
{
    Q_OBJECT

private slots:
    void rankingsByKeys();
    void f5PrintsTheStartingList();
};

void TestResultsPage::rankingsByKeys()
{
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    QVERIFY(openingSettled(open));
    UiTest::addTimedAthletes(open);
    UiTest::WindowDriver window(open.fixture());
    QVERIFY(window.waitForPage("mainMenu"));
    // The menu's key line reaches the last entry's key, past the rankings'.
    QVERIFY2(labelText(window, "keyHints").contains(QStringLiteral("F1-F12")), qPrintable(labelText(window, "keyHints")));

    window.press(Qt::Key_F11);
    QVERIFY(window.waitForPage("resultsForm"));
    QQuickItem *page = window.currentPage();
    QCOMPARE(window.focusName(), QStringLiteral("rankingList"));
    QCOMPARE(labelText(window, "resultsRun"), QStringLiteral("Run 1"));
    DRAVO_TRY_COMPARE(UiTest::rankingRowsShown(page), (QStringList{"1|2|Bravo Ben", "2|1|Alpha Anna", "3|3|Charlie Carl"}));

    // A page down reaches the last row here, a page up the first.
    QQuickItem *list = window.item("rankingList");
    window.press(Qt::Key_PageDown);
    QCOMPARE(list->property("currentIndex").toInt(), 2);
    window.press(Qt::Key_PageUp);
    QCOMPARE(list->property("currentIndex").toInt(), 0);

    window.press(Qt::Key_Right);
    QCOMPARE(labelText(window, "resultsRun"), QStringLiteral("Run 2"));
    DRAVO_TRY_COMPARE(UiTest::rankingRowsShown(page), (QStringList{"1|1|Alpha Anna", "2|3|Charlie Carl", "3|2|Bravo Ben"}));
    QCOMPARE(open.race()->rankingFormRun(), 2);

    window.press(Qt::Key_F2);
    QCOMPARE(labelText(window, "resultsMode"), QStringLiteral("Total time"));
    DRAVO_TRY_COMPARE(UiTest::rankingRowsShown(page), (QStringList{"1|1|Alpha Anna", "2|2|Bravo Ben", "3|3|Charlie Carl"}));
    window.press(Qt::Key_F2);
    QCOMPARE(labelText(window, "resultsMode"), QStringLiteral("Run Time"));
    window.press(Qt::Key_Left);
    DRAVO_TRY_COMPARE(UiTest::rankingRowsShown(page), (QStringList{"1|2|Bravo Ben", "2|1|Alpha Anna", "3|3|Charlie Carl"}));

    // Each group apart, positions restarting in each; then the men alone.
    window.press(Qt::Key_F3);
    QCOMPARE(labelText(window, "resultsGroup"), QStringLiteral("Each group"));
    DRAVO_TRY_COMPARE(UiTest::rankingRowsShown(page), (QStringList{"1|1|Alpha Anna", "1|2|Bravo Ben", "2|3|Charlie Carl"}));
    window.press(Qt::Key_F3);
    window.press(Qt::Key_F3);
    QCOMPARE(labelText(window, "resultsGroup"), QStringLiteral("Men"));
    DRAVO_TRY_COMPARE(UiTest::rankingRowsShown(page), (QStringList{"1|2|Bravo Ben", "2|3|Charlie Carl"}));

    // The printout has the rows shown, in their order, under the selector's text.
    QSignalSpy pieces(open.app().printer(), &Printer::newText);
    window.press(Qt::Key_F4);
    DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(QStringLiteral("Hour: ")), qPrintable(UiTest::printedText(pieces)));
    const QString text = UiTest::printedText(pieces);
    QVERIFY2(text.contains(QStringLiteral("RANKING")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Run Time\r\n")), qPrintable(text));
    const int first = text.indexOf(QStringLiteral("1    2    "));
    const int second = text.indexOf(QStringLiteral("2    3    "));
    QVERIFY2(first >= 0 && second > first, qPrintable(text));
    // No row of bib 1, who is not in the group.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("(^|\\n)[0-9]+ +1 "))), qPrintable(text));

    window.press(Qt::Key_Escape);
    QVERIFY(window.waitForPage("mainMenu"));
}

void TestResultsPage::f5PrintsTheStartingList()
{
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    QVERIFY(openingSettled(open));
    UiTest::addTimedAthletes(open);
    QVERIFY(open.race()->startingListModel->insertAutoStart(3, 1, 1, 1));
    open.race()->startingListModel->refreshAthleteList();
    UiTest::WindowDriver window(open.fixture());
    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F3);
    QVERIFY(window.waitForPage("startingListForm"));
    QSignalSpy pieces(open.app().printer(), &Printer::newText);
    window.press(Qt::Key_F5);
    DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(QStringLiteral("Starting List\r\n")), qPrintable(UiTest::printedText(pieces)));
    const QString text = UiTest::printedText(pieces);
    // In the running order of the run: 3, 2, 1.
    const int third = text.indexOf(QStringLiteral("1    3"));
    const int second = text.indexOf(QStringLiteral("2    2"));
    const int first = text.indexOf(QStringLiteral("3    1"));
    QVERIFY2(third >= 0 && second > third && first > second, qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("No sequence defined")));
}

template struct DravoTest::Registration<TestResultsPage>;

#include "tst_resultspage.moc"
