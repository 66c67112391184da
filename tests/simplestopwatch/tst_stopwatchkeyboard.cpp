// The operator reaches the simple stopwatch's pages from the main window by
// keys alone: the timing page (F7), its bib entry ended and the page left
// (Escape), the program's menu (F12), its settings page, a setting switched
// and stored on leaving.

#include "testmain.h"
#include "windowreads.h"
#include "trywait.h"

#include "stopwatchloop.h"
#include "stopwatchrace.h"

#include "app/application.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using StopwatchTest::StopwatchRace;

namespace {

QString focusName(QQuickWindow &window)
{
    return DravoTest::namedFocusOf(window);
}

QString currentPage(QQuickWindow &window)
{
    QQuickItem *page = DravoTest::currentPageOf(window);
    return page ? page->objectName() : QString();
}

} // namespace

class TestStopwatchKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = StopwatchTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void pagesAreReachedByKeys();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestStopwatchKeyboard::pagesAreReachedByKeys()
{
    StopwatchRace open(QStringLiteral("SS_AT"));
    PrgSimpleStopwatch &program = open.program();
    QQuickWindow &window = *open.app().getMainWindow();
    window.requestActivate();
    QCOMPARE(currentPage(window), QStringLiteral("mainMenu"));
    auto *menu = window.findChild<QQuickItem *>(QStringLiteral("menuList"));
    QVERIFY(menu);
    menu->forceActiveFocus();

    // Timing: the page's bib field has the focus, the worker runs.
    QTest::keyClick(&window, Qt::Key_F7);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("prgSimpleStopwatch"));
    DRAVO_TRY_COMPARE(focusName(window), QStringLiteral("lineInputText"));
    QCOMPARE(window.activeFocusItem()->parentItem()->objectName(), QStringLiteral("txtBibNumber"));
    QVERIFY(program.worker);
    DRAVO_TRY_VERIFY(!program.worker->isWaiting());
    // At reset that focus opens the bib entry, which Escape ends; once the
    // page shows it ended, the next Escape leaves the page and the worker
    // waits at its gate.
    QVERIFY(StopwatchTest::entryOpens(program, &window, "txtBibNumber"));
    QQuickItem *bibField = window.activeFocusItem()->parentItem();
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_VERIFY(program.worker->getUiStatus() == SSEnum::STATUS_DEFAULT
                     && !program.worker->getKeyControl().isBusy() && !bibField->property("isEditActive").toBool());
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("mainMenu"));
    DRAVO_TRY_VERIFY(program.worker->isWaiting());

    // The program's menu, then its settings (F11 without the hippodrome
    // sequences).
    window.findChild<QQuickItem *>(QStringLiteral("menuList"))->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_F12);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("menuSimpleStopwatch"));
    QTest::keyClick(&window, Qt::Key_F11);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("settingsSimpleStopwatch"));
    DRAVO_TRY_COMPARE(focusName(window), QStringLiteral("newRaceAfterStop"));
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(program.isNewRaceAfterStop);
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(focusName(window), QStringLiteral("lapHoldoffEntry"));
    // Seconds on the page, hundredths in the program.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    for (const char typed : {'1', '2', '.', '5'})
        QTest::keyClick(&window, typed);
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(program.timeLapBlocked.load(), 1250);
    // Leaving stores the race parameters.
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("menuSimpleStopwatch"));
    RunningRace &race = open.race();
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("IsNewRaceAfterStop"), -1), 1);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("TimeLapBlocked"), -1), 1250);
    QTest::keyClick(&window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPage(window), QStringLiteral("mainMenu"));
}

template struct DravoTest::Registration<TestStopwatchKeyboard>;

#include "tst_stopwatchkeyboard.moc"
