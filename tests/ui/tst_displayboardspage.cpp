// The displayboards page of the main window, keys only: reached from the
// menu with a swimming race open, a preset applied, the boards cleared and
// re-enabled, one board's layout changed.
#include "openrace.h"
#include "windowdriver.h"

#include "boards/runningdisplayboard.h"
#include "models/displayboardslistmodelex.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// The menu entry of the page: its place in the main menu's list.
constexpr int DISPLAYBOARDS_ENTRY = 9;

} // namespace

class TestDisplayboardsPage : public QObject
{
    Q_OBJECT

private slots:
    void presetsClearAndLayoutsByKeys()
    {
        RaceTest::OpenRace open(QStringLiteral("SW_MA"));
        RunningDisplayboard &board = *open.race()->displayboard.load();
        DisplayboardsListModelEx &rows = *open.race()->displayboardModel;
        UiTest::WindowDriver window(open.fixture());
        QVERIFY(window.waitForPage("mainMenu"));
        for (int i = 0; i < DISPLAYBOARDS_ENTRY; ++i)
            window.press(Qt::Key_Down);
        window.press(Qt::Key_Return);
        QVERIFY(window.waitForPage("displayboardsForm"));
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("presetChoice"));

        // The second preset: ten boards by rank from board index 1.
        window.press(Qt::Key_Right);
        window.press(Qt::Key_Return);
        DRAVO_TRY_COMPARE(rows.rowCount(), 10);
        QCOMPARE(board.layoutTable().activeLayoutId(0), -1);
        QCOMPARE(board.layoutTable().activeLayoutId(1), 50);

        window.press(Qt::Key_F2);
        DRAVO_TRY_VERIFY(board.isDisplayboardCleared());
        QQuickItem *status = window.item("boardStatus");
        QVERIFY(status);
        QVERIFY(status->property("text").toString().contains(QStringLiteral("cleared")));
        window.press(Qt::Key_F3);
        DRAVO_TRY_VERIFY(!board.isDisplayboardCleared());

        // Board 2 (index 1) gets layout 47.
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("boardChoice"));
        window.press(Qt::Key_Right);
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("layoutField"));
        window.type(QStringLiteral("47"));
        window.press(Qt::Key_Return);
        DRAVO_TRY_COMPARE(board.layoutTable().activeLayoutId(1), 47);
        QCOMPARE(rows.getByRowIndex(1)->getDisplayboardIndex(), 47);

        // The stop result's hold: one step right of what the race's
        // configuration set (the choices go by one second up to 10 s).
        const unsigned configuredPause = board.readStopPause();
        QVERIFY(configuredPause < 10);
        window.press(Qt::Key_Down);
        DRAVO_TRY_COMPARE(window.focusName(), QStringLiteral("stopPauseChoice"));
        window.press(Qt::Key_Right);
        DRAVO_TRY_COMPARE(board.readStopPause(), configuredPause + 1);
        window.grab(QStringLiteral("displayboards"));

        // Once the graphic boards are chosen, F5 shows their picture.
        QCOMPARE(open.race()->emulatorDisplayboardType(), Vek3Enum::EMULATOR_DISP_TYPE_ALPHA);
        for (const char *row : {"lapPauseChoice", "blockChoice", "emulatorChoice"}) {
            window.press(Qt::Key_Down);
            DRAVO_TRY_COMPARE(window.focusName(), QLatin1String(row));
        }
        window.press(Qt::Key_Right);
        DRAVO_TRY_COMPARE(open.race()->emulatorDisplayboardType(), Vek3Enum::EMULATOR_DISP_TYPE_GRAPHIC);
        window.press(Qt::Key_F5);
        QVERIFY(window.waitForPage("nixelEmulatorForm"));
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("displayboardsForm"));

        // The menu labels the entry F10, and F10 opens it.
        window.press(Qt::Key_Escape);
        QVERIFY(window.waitForPage("mainMenu"));
        window.press(Qt::Key_F10);
        QVERIFY(window.waitForPage("displayboardsForm"));
    }
};

template struct DravoTest::Registration<TestDisplayboardsPage>;

#include "tst_displayboardspage.moc"
