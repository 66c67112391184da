// The PC-online settings page and menu load offscreen with their rows; the
// confirm time's label follows the configuration; numbers typed on the
// settings page reach the program, the race's hold-offs and the race
// parameters; the menu lists the entries of the race's configuration code.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "testpage.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QAbstractItemModel>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// Loads the settings and menu components in the main window of an open race and checks what they
// show and what they write. Each test opens a race by its code, builds a page from one of these
// QML snippets on the race's engine, and looks items up by name. The settings tests type through
// key events, then read the result from the program, from the race's saved values and from its
// hold-off table. The menu test compares the page's own model with the entries expected for the
// code. The shared application must exist before a race is opened.
const QByteArray SETTINGS_PAGE("import QtQuick 2.15\nimport \"qrc:/prgs/PrgPcOnline\"\nSettingsPcOnline {}\n");
const QByteArray MENU_PAGE("import QtQuick 2.15\nimport \"qrc:/prgs/PrgPcOnline\"\nMenuPcOnline {}\n");

// Types a number into the page's field and presses Enter.
void enterNumber(QQuickWindow &window, QQuickItem &field, const QString &number)
{
    // A failed check here returns from this helper alone; the calling test is marked failed but
    // runs on.
    QVERIFY(QMetaObject::invokeMethod(&field, "focusEntry"));
    // Minus needs its own branch because digitValue() gives -1 for it, which would land on the key
    // before 0. "-2" is sent as Key_Minus, then Key_2. Other characters are not supported.
    for (const QChar c : number)
        QTest::keyClick(&window, c == QLatin1Char('-') ? Qt::Key_Minus : Qt::Key(Qt::Key_0 + c.digitValue()));
    // The callers compare stored values straight after this key without waiting, so the entry has
    // to take effect while the key event is handled.
    QTest::keyClick(&window, Qt::Key_Return);
}

// A race of the code with the settings page shown over its window.
struct ShownSettings
{
    // A constructor cannot end the calling test, so a missing window just leaves the page null and
    // ready() reports it.
    explicit ShownSettings(const QString &code)
        : open(code)
        , window(open.app().getMainWindow())
    {
        if (!window)
            return;
        page = std::make_unique<AppTest::TestPage>(open.engine(), window->contentItem(), SETTINGS_PAGE);
        window->requestActivate();
    }
    // Check this before using the struct: the tests dereference window and page without further
    // tests, and a page whose QML failed to load has no root.
    bool ready() const { return page && page->root(); }
    RunningRace &race() { return *open.race(); }
    PrgPcOnline &program() { return *open.race()->prgPcOnline; }

    // The order of these members matters. The window is obtained from open, so open is initialised
    // first; destruction runs backwards, so the page goes before the engine and window it was
    // built on. The window is a plain pointer that this struct does not delete.
    RaceTest::OpenRace open;
    QQuickWindow *window;
    std::unique_ptr<AppTest::TestPage> page;
};

} // namespace

class TestPcOnlinePages : public QObject
{
    Q_OBJECT

private slots:
    // Made once for the whole class and dropped after the last test; the races of the single tests
    // live and die in between.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void settingsPageLabelsTheConfirmTime_data();
    void settingsPageLabelsTheConfirmTime();
    void settingsPageStoresTypedNumbers();
    void vintageCarsAskTheTubesNumber();
    void menuListsTheEntriesOfTheCode_data();
    void menuListsTheEntriesOfTheCode();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestPcOnlinePages::settingsPageLabelsTheConfirmTime_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("standard") << "PC_ST" << "Confirm time [s]";
    QTest::newRow("vintage cars") << "AS_AS" << "Max passage time [s]";
}

void TestPcOnlinePages::settingsPageLabelsTheConfirmTime()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);

    RaceTest::OpenRace open(code);
    QQuickWindow *window = open.app().getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(), SETTINGS_PAGE);
    QVERIFY(page.root());
    // Each name doubles as the failure message, so a renamed or missing item is reported by name.
    for (const char *name : {"holdoffTubeField", "holdoffManualField", "fastTubeField", "confirmField",
                             "insertNumberField", "printSkippedToggle", "resendField", "checkEventsToggle",
                             "sendOnlyToggle", "alwaysInEditToggle", "printImmediatelyToggle", "bibModeChoice"})
        QVERIFY2(page.item(name), name);
    QCOMPARE(page.item("confirmField")->property("caption").toString(), caption);
    // The confirm time is shown as the program holds it, without the conversion to ticks that the
    // hold-off fields go through.
    QCOMPARE(page.item("confirmField")->property("text").toString(),
             QString::number(open.race()->prgPcOnline->timeToConfirm));
    // The label follows a configuration chosen later.
    open.race()->prgPcOnline->configAutostoriche(false);
    // Only the standard row proves a change here, from "Confirm time [s]" to this text; the
    // vintage row already had this caption. The page is not reloaded, so the label has to follow
    // the program while it is shown.
    QCOMPARE(page.item("confirmField")->property("caption").toString(), QStringLiteral("Max passage time [s]"));
}

void TestPcOnlinePages::settingsPageStoresTypedNumbers()
{
    ShownSettings shown(QStringLiteral("PC_ST"));
    QVERIFY(shown.ready());
    RunningRace &race = shown.race();
    PrgPcOnline &program = shown.program();
    QQuickWindow *window = shown.window;
    AppTest::TestPage &page = *shown.page;

    QQuickItem *confirm = page.item("confirmField");
    confirm->setProperty("text", QString());
    enterNumber(*window, *confirm, QStringLiteral("9"));
    QCOMPARE(program.timeToConfirm.load(), 9);
    // The fallback of -1 differs from the typed 9, so a value that was never saved cannot pass.
    QCOMPARE(race.loadLongLongValue(race.getIdRace(), QStringLiteral("TimeToConfirm"), -1), qint64(9));

    QQuickItem *fastTube = page.item("fastTubeField");
    fastTube->setProperty("text", QString());
    enterNumber(*window, *fastTube, QStringLiteral("150"));
    // The field takes milliseconds while the program keeps ticks, 50 to the millisecond: 150 * 50
    // = 7500. The saved value checked next is in ticks too.
    QCOMPARE(program.holdHoffTimeFastTube.load(), qint64(7500));
    QCOMPARE(race.loadLongLongValue(race.getIdRace(), QStringLiteral("HoldHoffTimeFastTube"), -1), qint64(7500));

    // The start line gives channel 0, a tube; the stop line 65535, a manual.
    enterNumber(*window, *page.item("holdoffTubeField"), QStringLiteral("80"));
    // Same conversion as the fast tube: 80 * 50 = 4000 ticks, and 30 * 50 = 1500 for the manual
    // lines below.
    QCOMPARE(race.holdoffTimes.value(Vek3Enum::QSTART_LINE), qint64(4000));
    enterNumber(*window, *page.item("holdoffManualField"), QStringLiteral("30"));
    QCOMPARE(race.holdoffTimes.value(Vek3Enum::QSTOP_LINE), qint64(1500));
    // Read again to show that typing the manual hold-off left the tube's value alone.
    QCOMPARE(race.holdoffTimes.value(Vek3Enum::QSTART_LINE), qint64(4000));
}

// The stage's tubes number: asked only in the vintage-car configuration,
// stored with the race at once; -1 is a single tube.
void TestPcOnlinePages::vintageCarsAskTheTubesNumber()
{
    ShownSettings shown(QStringLiteral("AS_AS"));
    QVERIFY(shown.ready());
    RunningRace &race = shown.race();
    PrgPcOnline &program = shown.program();

    QQuickItem *tubes = shown.page->item("tubesCountField");
    QVERIFY(tubes && tubes->isVisible());
    QCOMPARE(tubes->property("caption").toString(), QStringLiteral("Insert the tubes number"));
    QCOMPARE(tubes->property("text").toString(), QString::number(program.tubesCount));
    // The order counts: -1 comes last, and the refused -2 below is recognised by the program still
    // holding that -1.
    for (const int count : {3, -1}) {
        tubes->setProperty("text", QString());
        enterNumber(*shown.window, *tubes, QString::number(count));
        QCOMPARE(program.tubesCount.load(), count);
        // The fallback is 99 because -1 is a valid tubes number here and could not be told from a
        // missing value.
        QCOMPARE(race.loadLongLongValue(race.getIdRace(), QStringLiteral("TubesCount"), 99), qint64(count));
    }
    // Below a single tube: refused.
    tubes->setProperty("text", QString());
    enterNumber(*shown.window, *tubes, QStringLiteral("-2"));
    QCOMPARE(program.tubesCount.load(), -1);

    // Another configuration does not ask.
    program.configNoBibNumberAssignment();
    DRAVO_TRY_VERIFY(!tubes->isVisible());
}

void TestPcOnlinePages::menuListsTheEntriesOfTheCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("entries");

    // Entries are in menu order. The codes with a sixth entry have it between
    // computerCommunication and calculator: referenceTimes for PC_A1 and AS_AS, startingLists for
    // PC_SA.
    const QStringList common = {"timing", "printouts", "computerCommunication", "calculator", "configuration"};
    QTest::newRow("PC_ST") << "PC_ST" << common;
    QTest::newRow("PC_BI") << "PC_BI" << common;
    QTest::newRow("PC_A1") << "PC_A1"
                           << QStringList{"timing",     "printouts",    "computerCommunication", "referenceTimes",
                                          "calculator", "configuration"};
    QTest::newRow("AS_AS") << "AS_AS"
                           << QStringList{"timing",     "printouts",    "computerCommunication", "referenceTimes",
                                          "calculator", "configuration"};
    QTest::newRow("PC_SA") << "PC_SA"
                           << QStringList{"timing",     "printouts",    "computerCommunication", "startingLists",
                                          "calculator", "configuration"};
}

void TestPcOnlinePages::menuListsTheEntriesOfTheCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, entries);

    RaceTest::OpenRace open(code);
    // The page below is loaded through the snippet, not from this address, so this check ties the
    // component under test to the one the program names as its menu.
    QCOMPARE(open.race()->program()->menuPageUrl(), QStringLiteral("qrc:/prgs/PrgPcOnline/MenuPcOnline.qml"));
    QQuickWindow *window = open.app().getMainWindow();
    QVERIFY(window);
    AppTest::TestPage page(open.engine(), window->contentItem(), MENU_PAGE);
    QVERIFY(page.root());
    QQuickItem *list = page.item("pcOnlineMenuList");
    QVERIFY(list);
    // This is the count of the list item on the page; the rows read below come from the model, so
    // both view and model are covered.
    QCOMPARE(list->property("count").toInt(), entries.size());
    const auto *model = qobject_cast<QAbstractItemModel *>(page.root()->property("entries").value<QObject *>());
    QVERIFY(model);
    // Role numbers are looked up by name so that the test does not depend on their values. key()
    // gives 0, the display role, when no role has this name, and the comparison at the end then
    // has to catch it.
    const int nameRole = model->roleNames().key("entryName");
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data(nameRole).toString();
    QCOMPARE(shown, entries);
}

template struct DravoTest::Registration<TestPcOnlinePages>;

#include "tst_pconlinepages.moc"
