// The parallel slalom's settings page and menu load offscreen with their
// rows; a setting changed on the page is stored with the race parameters
// when the page is left. The timing page shows both tracks, takes bibs and
// function keys from the keyboard and leaves on Escape.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "slalomloop.h"
#include "testpage.h"

#include "app/application.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Sends one click per character to the window, not to a field, so the characters land in whichever
// item has focus; the caller must have put the focus there first. The loop ends at the terminating
// zero, so text must not be null.
void type(QQuickWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

// The class has no fields: each slot opens its own race as a local, so a slot must set up what it
// checks and cannot lean on an earlier one.
class TestParallelSlalomPages : public QObject
{
    Q_OBJECT

private slots:
    void settingsPageStoresWhenLeft();
    void menuListsTheProgramsEntries();
    void timingPageIsDrivenByKeys();
};

void TestParallelSlalomPages::settingsPageStoresWhenLeft()
{
    RaceTest::OpenRace open(QStringLiteral("PS_RA"));
    PrgParallelSlalom &program = *open.race()->prgParallelSlalom;
    // Set before the page is created, so the index read from the chooser further down shows what
    // the page took from the program while loading.
    program.setStartMode(PSEnum::START_NON_PRESENTE);
    QQuickWindow *window = open.app().getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(),
                           QByteArray("import QtQuick 2.15\nimport \"qrc:/prgs/PrgParallelSlalom\"\n"
                                      "SettingsParallelSlalom {}\n"));
    QQuickItem *root = page.root();
    QVERIFY(root);
    QObject *startMode = root->findChild<QObject *>(QStringLiteral("startModeChoice"));
    QVERIFY(startMode);
    // The chooser's index is compared with the enum value itself, so its entries must stay in the
    // order of the enum's numbers.
    QCOMPARE(startMode->property("currentIndex").toInt(), int(PSEnum::START_NON_PRESENTE));
    // The lookup goes by objectName, so renaming one in the QML fails here. QVERIFY2 prints the
    // name that was not found.
    for (const char *name : {"displayModeChoice", "maxGapField", "autoMaxGapToggle", "leftSideChoice",
                             "leftSideBoardChoice", "breakLineToggle", "lapToBeStopField", "phaseToggle",
                             "challengesToggle", "printAllToggle", "printCronoToggle", "startLikeStopToggle",
                             "bestRunsField", "tieModeChoice", "lockedPopupToggle"})
        QVERIFY2(root->findChild<QObject *>(QLatin1String(name)), name);

    QObject *phases = root->findChild<QObject *>(QStringLiteral("phaseToggle"));
    // Calling toggled by name stands in for the user's click. The next check shows that the
    // program takes the change at once, before the page is left.
    QVERIFY(QMetaObject::invokeMethod(phases, "toggled", Q_ARG(bool, true)));
    QVERIFY(program.getIsUsePhaseBracket());
    QVERIFY(QMetaObject::invokeMethod(root, "leave"));
    // Turned off in memory only, after leave has stored it. The load that follows is then the one
    // thing that can bring true back; without this line the last check would pass even if nothing
    // had been stored.
    program.setIsUsePhaseBracket(false);
    QVERIFY(open.race()->loadRaceParameters(QString()));
    QVERIFY(program.getIsUsePhaseBracket());
}

void TestParallelSlalomPages::menuListsTheProgramsEntries()
{
    RaceTest::OpenRace open(QStringLiteral("PS_SN"));
    QCOMPARE(open.race()->program()->menuPageUrl(), QStringLiteral("qrc:/prgs/PrgParallelSlalom/MenuParallelSlalom.qml"));
    QQuickWindow *window = open.app().getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(),
                           QByteArray("import QtQuick 2.15\nimport \"qrc:/prgs/PrgParallelSlalom\"\n"
                                      "MenuParallelSlalom {}\n"));
    QQuickItem *root = page.root();
    QVERIFY(root);
    QObject *list = root->findChild<QObject *>(QStringLiteral("parallelSlalomMenuList"));
    QVERIFY(list);
    // A fixed count, so an entry added to or removed from the menu needs a new number here.
    QCOMPARE(list->property("count").toInt(), 10);
}

// The steps build on each other: each key goes where the previous one left the focus, and bib 12,
// typed early, is looked for again after the F1 presses.
void TestParallelSlalomPages::timingPageIsDrivenByKeys()
{
    SlalomTest::SlalomLoop race(
        SlalomTest::SlalomLoop::Page{"import QtQuick 2.15\nimport \"qrc:/prgs/PrgParallelSlalom\"\n"
                                     "PrgParallelSlalom { width: 800; height: 480 }\n"},
        [](PrgParallelSlalom &program, RunningRace &open) {
            // Track B on the left is the reason track2 must have the smaller x in the check below.
            program.setLeftTrackSide(uint(ParallelSlalomThread::TRACK_B));
            open.restoreCurrentRun(1);
        });
    QVERIFY(race.isRunning());
    PrgParallelSlalom &program = race.program();
    QCOMPARE(program.timingPageUrl(), QStringLiteral("qrc:/prgs/PrgParallelSlalom/PrgParallelSlalom.qml"));
    QQuickWindow *window = race.open().app().getMainWindow();
    QVERIFY(window);
    // Activation is only requested and may come later, while active focus needs an active window.
    // That is why the first focus check retries.
    window->requestActivate();
    AppTest::TestPage &page = race.page();
    for (const char *name : {"txtRun", "txtRun1", "txtRun2", "time1", "time2", "gap1", "gap2", "status1", "status2",
                             "nextBib1", "nextBib2", "laps", "redLamp", "yellowLamp", "greenLamp", "keysPanel"})
        QVERIFY2(page.item(name), name);
    QQuickItem *bib1 = page.item("txtBibNumber1");
    QQuickItem *bib2 = page.item("txtBibNumber2");
    QVERIFY(bib1 && bib2);
    ParallelSlalomThread &worker = race.worker();
    // Blue on the left.
    QVERIFY(page.item("track2")->x() < page.item("track1")->x());

    // A race just opened starts from a cleared pair, the run field first;
    // Tab goes to the bib fields.
    DRAVO_TRY_VERIFY(page.item("txtRun")->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(bib1->hasActiveFocus());
    type(window, "12");
    QTest::keyClick(window, Qt::Key_Return);
    // The worker takes the bib on its own thread, so its value is waited for. Return has also
    // moved the focus on, which is why the next number goes to the second field.
    DRAVO_TRY_COMPARE(worker.bibNumber1.load(), 12);
    DRAVO_TRY_COMPARE(bib1->property("text").toString(), QStringLiteral("12"));
    QVERIFY(bib2->hasActiveFocus());
    // No bib: put back and marked, and the worker never hears of it.
    type(window, "70000");
    QTest::keyClick(window, Qt::Key_Return);
    // Compared without waiting: the page itself refuses 70000 while handling Return.
    QCOMPARE(bib2->property("text").toString(), QString());
    QVERIFY(bib2->property("hasError").toBool());
    QCOMPARE(worker.bibNumber2.load(), ParallelSlalomThread::NO_BIB);

    // The side panel follows the program's menu mode.
    program.setRightMenuMode(PSEnum::START_LIST);
    QVERIFY(page.item("startingListDual")->isVisible());
    QVERIFY(!page.item("keysPanel")->isVisible());
    // Puts the side panel back to fast editing before the function keys are tried.
    program.setRightMenuMode(PSEnum::FAST_EDIT);

    // F1 with both tracks ready goes to the worker: forerunners.
    const bool forerunner = race.race().isForerunnerEnabled();
    QTest::keyClick(window, Qt::Key_F1);
    DRAVO_TRY_COMPARE(race.race().isForerunnerEnabled(), !forerunner);
    QTest::keyClick(window, Qt::Key_F1);
    // Waiting for each switch before going on keeps the two presses apart; the second must bring
    // back the value read at the start.
    DRAVO_TRY_COMPARE(race.race().isForerunnerEnabled(), forerunner);
    DRAVO_TRY_COMPARE(worker.bibNumber1.load(), 12);

    // The spy has to be connected before Escape is sent, or the signal could be missed.
    QSignalSpy closing(&program, &PrgParallelSlalom::closing);
    QTest::keyClick(window, Qt::Key_Escape);
    DRAVO_TRY_COMPARE(closing.count(), 1);
}

template struct DravoTest::Registration<TestParallelSlalomPages>;

#include "tst_parallelslalompages.moc"
