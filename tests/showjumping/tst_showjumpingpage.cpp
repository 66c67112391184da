// The show-jumping pages load without a QML warning in an open race: the
// timing page with the fields the worker finds, and the settings page with
// an entry per setting that writes the program.

#include "testmain.h"

#include "jumpingrace.h"
#include "testpage.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

// Loads the show-jumping QML pages into the main window of an open race and drives them by item
// name. Each test gets a new JumpingRace, while one SharedApplication serves the whole class. The
// load helper wraps a page type in a small QML document; the tests then read properties, emit
// button clicks or call page functions, and compare the outcome with the program and the race's
// runs.
class TestShowJumpingPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init() { m_race = std::make_unique<JumpingRace>(); }
    void cleanup()
    {
        // The threads work on the race, so they are closed while it still exists.
        m_race->program().closeThreads();
        m_race.reset();
    }
    void cleanupTestCase() { m_shared.reset(); }

    void timingPageLoads();
    void buttonsGiveTheAvailableValues();
    void settingsPageWritesTheProgram();

private:
    PrgShowJumping &program() { return m_race->program(); }
    std::unique_ptr<AppTest::TestPage> load(const QByteArray &type)
    {
        QQuickWindow *window = m_race->app().getMainWindow();
        // Without a main window the result is null, which is why callers test page before
        // page->root().
        if (!window)
            return nullptr;
        return std::make_unique<AppTest::TestPage>(
            m_race->open().engine(), window->contentItem(),
            "import QtQuick 2.15\nimport \"qrc:/prgs/PrgShowJumping\"\n" + type + " {}\n");
    }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
};

void TestShowJumpingPage::timingPageLoads()
{
    m_race->race().setIsNewRace(Vek3Enum::NEW_RACE);
    const auto page = load("PrgShowJumping");
    QVERIFY(page && page->root());
    for (const char *name : {"txtBibNumber", "txtRun", "txtTime", "status", "maxTime", "runnerStatus", "lamps",
                             "semaTime", "trialList", "penalty1", "penalty3", "refusal", "correction1",
                             "correction3", "memoValue", "memoSetPenalty", "memoSetTimeCorrection", "nextList",
                             "keyCaption4", "print", "reprint", "resend"})
        QVERIFY2(page->item(name), name);
    // The worker and its first bib number need not be there right after the load, so both checks
    // poll while events are processed.
    QTRY_VERIFY(m_race->program().worker);
    QTRY_COMPARE(page->item("txtBibNumber")->property("text").toString(), QStringLiteral("1"));
    // The fields the worker drives say when they take the focus.
    for (const char *name : {"txtBibNumber", "txtRun", "txtTime"})
        QVERIFY2(page->item(name)->metaObject()->indexOfSignal("checkFocus()") >= 0, name);
}

// The buttons give the program's available values; a refusal is the first
// penalty marked refused.
void TestShowJumpingPage::buttonsGiveTheAvailableValues()
{
    m_race->race().setIsNewRace(Vek3Enum::NEW_RACE);
    program().setAvailablePenalty2(8);
    program().setAvailableTimeCorrection3(-2);
    const auto page = load("PrgShowJumping");
    QVERIFY(page && page->root());
    // These signals are declared in QML and have no C++ member pointer, hence the string form of
    // the spy.
    QSignalSpy penaltySpy(page->root(), SIGNAL(addPenalty(double, bool)));
    QSignalSpy correctionSpy(page->root(), SIGNAL(addTimeCorrection(int, bool)));
    // Two of the three buttons add penalties and one a correction, which gives the sizes 2 and 1
    // below.
    for (const char *name : {"penalty2", "refusal", "correction3"})
        QVERIFY(QMetaObject::invokeMethod(page->item(name), "clicked"));
    QCOMPARE(penaltySpy.size(), 2);
    QCOMPARE(penaltySpy.at(0), (QVariantList{8.0, false}));
    QCOMPARE(penaltySpy.at(1), (QVariantList{program().availablePenalty1, true}));
    QCOMPARE(correctionSpy.size(), 1);
    QCOMPARE(correctionSpy.at(0), (QVariantList{-2, false}));
}

void TestShowJumpingPage::settingsPageWritesTheProgram()
{
    const auto page = load("SettingsShowJumping");
    QVERIFY(page && page->root());
    QQuickItem *list = page->item("settingsList");
    QVERIFY(list);
    // An exact count: adding or removing a settings entry means changing this number too.
    QCOMPARE(list->property("count").toInt(), 44);
    // Untyped parameters of a QML function are QVariants, so the arguments must be passed as such
    // for the call to be found.
    QVERIFY(QMetaObject::invokeMethod(page->root(), "write", Q_ARG(QVariant, QStringLiteral("maxTime")),
                                      Q_ARG(QVariant, 75)));
    QCOMPARE(m_race->program().maxTime, qint64(75));
    QVERIFY(QMetaObject::invokeMethod(page->root(), "store"));
    // Index 0 of the current run holds the maximum time once the page has stored it.
    QCOMPARE(m_race->runs().getTMax(int(m_race->race().currentRun()), 0), qint64(75));
}

template struct DravoTest::Registration<TestShowJumpingPage>;

#include "tst_showjumpingpage.moc"
