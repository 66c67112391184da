// The parallel slalom's settings page and menu load offscreen with their
// rows; a setting changed on the page is stored with the race parameters
// when the page is left.

#include "testmain.h"

#include "openrace.h"
#include "testpage.h"

#include "app/application.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

class TestParallelSlalomPages : public QObject
{
    Q_OBJECT

private slots:
    void settingsPageStoresWhenLeft();
    void menuListsTheProgramsEntries();
};

void TestParallelSlalomPages::settingsPageStoresWhenLeft()
{
    RaceTest::OpenRace open(QStringLiteral("PS_RA"));
    PrgParallelSlalom &program = *open.race()->prgParallelSlalom;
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
    QCOMPARE(startMode->property("currentIndex").toInt(), int(PSEnum::START_NON_PRESENTE));
    for (const char *name : {"displayModeChoice", "maxGapField", "autoMaxGapToggle", "leftSideChoice",
                             "leftSideBoardChoice", "breakLineToggle", "lapToBeStopField", "phaseToggle",
                             "challengesToggle", "printAllToggle", "printCronoToggle", "startLikeStopToggle",
                             "bestRunsField", "tieModeChoice", "lockedPopupToggle"})
        QVERIFY2(root->findChild<QObject *>(QLatin1String(name)), name);

    QObject *phases = root->findChild<QObject *>(QStringLiteral("phaseToggle"));
    QVERIFY(QMetaObject::invokeMethod(phases, "toggled", Q_ARG(bool, true)));
    QVERIFY(program.getIsUsePhaseBracket());
    QVERIFY(QMetaObject::invokeMethod(root, "leave"));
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
    QCOMPARE(list->property("count").toInt(), 10);
}

template struct DravoTest::Registration<TestParallelSlalomPages>;

#include "tst_parallelslalompages.moc"
