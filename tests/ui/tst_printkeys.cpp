// The short printouts asked for from the pages, keys only: F4 on the groups,
// starting lists, race parameters and displayboards pages prints the groups
// structure, the automatic start sequences, the main lines and the
// displayboard settings; F4 on the settings page prints the whole
// configuration; F4 on the runs-for-total page prints the runs left out.
#include "openrace.h"
#include "printedtext.h"
#include "windowdriver.h"

#include "app/application.h"
#include "printouts/printer.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestPrintKeys : public QObject
{
    Q_OBJECT

private slots:
    void f4PrintsThePagesPrintout_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");

        // The menu entry is reached by its place in the main menu's list.
        QTest::newRow("groups") << 3 << "groupsForm" << "Groups not defined    \r\n";
        QTest::newRow("starting lists") << 2 << "startingListForm" << "No sequence defined !!";
        QTest::newRow("race parameters") << 5 << "raceParametersForm" << "MAIN LINES:\r\n";
        QTest::newRow("displayboards") << 9 << "displayboardsForm" << "DISPLAYB. CONFIGURATION\r\n";
        QTest::newRow("settings: Print setup") << 7 << "settingsForm" << "END RIVIZI CONFIG.\r\n";
    }

    void f4PrintsThePagesPrintout()
    {
        QFETCH(int, downs);
        QFETCH(QString, page);
        QFETCH(QString, text);
        RaceTest::OpenRace open(QStringLiteral("SI_AS"));
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        for (int i = 0; i < downs; ++i)
            window.press(Qt::Key_Down);
        window.press(Qt::Key_Return);
        QVERIFY(window.waitForPage(page.toLatin1().constData()));
        QSignalSpy pieces(open.app().printer(), &Printer::newText);
        window.press(Qt::Key_F4);
        DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(text), qPrintable(UiTest::printedText(pieces)));
    }

    // Race parameters, F5: the runs page; Space on run 3 leaves it out of
    // the total, F4 prints it as left out.
    void runsPageLeavesOutAndPrints()
    {
        RaceTest::OpenRace open(QStringLiteral("SI_AS"));
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        for (int i = 0; i < 5; ++i)
            window.press(Qt::Key_Down);
        window.press(Qt::Key_Return);
        QVERIFY(window.waitForPage("raceParametersForm"));
        window.press(Qt::Key_F5);
        QVERIFY(window.waitForPage("runsForTotalForm"));
        window.press(Qt::Key_Down);
        window.press(Qt::Key_Down);
        window.press(Qt::Key_Space);
        DRAVO_TRY_VERIFY(!open.race()->getRunsForTotal(3));
        QVERIFY(open.race()->getRunsForTotal(2));
        QSignalSpy pieces(open.app().printer(), &Printer::newText);
        window.press(Qt::Key_F4);
        DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(QStringLiteral("Runs excluded for\r\n")), qPrintable(UiTest::printedText(pieces)));
        QVERIFY2(UiTest::printedText(pieces).contains(QStringLiteral("Run 3\r\n")), qPrintable(UiTest::printedText(pieces)));
        QVERIFY(!UiTest::printedText(pieces).contains(QStringLiteral("Run 2\r\n")));
    }
};

template struct DravoTest::Registration<TestPrintKeys>;

#include "tst_printkeys.moc"
