// The program menus' pages, keys only: in every program whose menu lists
// them, the printouts, the declarations, the PC-to-PC link, the calculator
// and the race's configuration open by their F-keys (with the program's
// further pages: the stopwatch's memo, the dual timer's settings), and each
// page does its work as an operator uses it.
#include "openrace.h"
#include "printedtext.h"
#include "raceevents.h"
#include "racefile.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "links/veknet.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "race/runningrace.h"
#include "testmain.h"
#include "trywait.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// One step of a program menu: the key to press and the object name of the page it must open. The
// page is held as a bare pointer, so it has to point at a string literal: the data function fills
// the rows and has returned by the time the test function reads them.
struct Entry
{
    int key;
    const char *page;
};

using Entries = QVector<Entry>;

// Reads a single value straight from the race file, so a test can tell what was stored from what
// the objects in memory hold. Bind names carry their colon, as in ":race".
QVariant stored(const QString &sql, const QVariantMap &binds = {})
{
    return DravoTest::RaceFile::scalar(sql, binds);
}

// A start of bib in run 1, through the race's events model as a line's is.
void addStart(RunningRace &race, qint64 bib)
{
    // The time follows from the bib, one QSEC1 apart: bib 1 gets 36001 * QSEC1 and bib 3 gets
    // 36003 * QSEC1. Starts of different bibs therefore never share a time and stand in bib order.
    race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, (36000 + bib) * qint64(DateTime::QSEC1),
                                              EventBits::START_BIT_FLAG));
}

} // namespace

// QTest::addColumn and QFETCH pass the column through Qt's metatype system, which must know
// Entries by name. The macro specialises a Qt template, so it stands at global scope, after the
// namespace closes and before the data function uses the type.
Q_DECLARE_METATYPE(Entries)

class TestProgramMenuPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase()
    {
        // The window was built on the fixture of the open race, so it goes first, then the race,
        // and the application both ran in goes last.
        m_window.reset();
        m_open.reset();
        m_shared.reset();
    }

    void entriesOpenTheirPagesByKeys_data();
    void entriesOpenTheirPagesByKeys();
    void calculatorShowsDifferenceAndSum();
    void declarationsAreMadeAndTakenBack();
    void printoutsPrintAndLimitsExport();
    void linkIsSwitchedFromItsPage();
    void configurationIsChosenFromItsPage();
    void passagesAreExportedFromThePcOnlinePrintouts();
    void dualTimerSettingsAreStoredOnLeaving();

private:
    // The race of code, its window at the program's menu page.
    bool openMenu(const QString &code, const char *menuPage);
    // Reads the item's text as it is now, without waiting, so callers wrap it in a retrying check
    // where the page needs time to update. The item must exist, since the result of the lookup is
    // used directly.
    QString text(const char *item) const { return m_window->item(item)->property("text").toString(); }
    // An item of the page on top (a page left may still be there).
    QQuickItem *pageItem(const char *name) const
    {
        return m_window->currentPage()->findChild<QQuickItem *>(QLatin1String(name));
    }
    // Types path into the path field of the export panel named panel, then Enter.
    void exportTo(const char *panel, const QString &path);

    // Declared in the order they depend on each other. Members are destroyed in reverse, so the
    // window goes before its race and the race before the application even if the cleanup slot did
    // not run.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

// Reports failure through its result, so that each caller's QVERIFY stops the test at its own
// line. It may be called again within one test to change to another race; pointers and references
// taken from the earlier window or race are invalid from then on.
bool TestProgramMenuPages::openMenu(const QString &code, const char *menuPage)
{
    // Both old objects are released before the new race is made. A plain assignment to m_open
    // would build the second race while the first was still open and its window still referred to
    // it.
    m_window.reset();
    m_open.reset();
    m_open = std::make_unique<RaceTest::OpenRace>(code);
    m_window = std::make_unique<UiTest::WindowDriver>(m_open->fixture());
    if (!m_window->waitForPage("mainMenu"))
        return false;
    // The program menu is the main menu's last entry.
    m_window->press(Qt::Key_F12);
    return m_window->waitForPageFocus(menuPage);
}

void TestProgramMenuPages::exportTo(const char *panel, const QString &path)
{
    // The field's name is the panel's name with a suffix: "pcOnlineExport" gives
    // "pcOnlineExportPathEntry". The panel opens in answer to a key pressed just before, so the
    // field is awaited with its focus; otherwise Enter could reach the page underneath. The path
    // is set as a property in one go, not keyed in.
    const QByteArray field = QByteArray(panel) + "PathEntry";
    DRAVO_TRY_VERIFY(m_window->item(field.constData()) && m_window->item(field.constData())->hasActiveFocus());
    m_window->item(field.constData())->setProperty("text", path);
    m_window->press(Qt::Key_Return);
}

void TestProgramMenuPages::entriesOpenTheirPagesByKeys_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("menuPage");
    QTest::addColumn<Entries>("entries");

    // The same page sits on different keys from program to program: the calculator is on F9 in
    // parallel slalom, F4 in PC online and F10 in training light. A change to a program's menu has
    // to be followed in its row here.
    const char *printouts = "printoutsPage";
    const char *disqualified = "disqualifiedPage";
    const char *link = "computerCommunicationPage";
    const char *calculator = "calculatorPage";
    const char *configuration = "raceConfigurationPage";
    QTest::newRow("parallel slalom") << "PS_SN" << QByteArray("menuParallelSlalom")
                                     << Entries{{Qt::Key_F5, printouts}, {Qt::Key_F7, disqualified}, {Qt::Key_F8, link},
                                                {Qt::Key_F9, calculator}, {Qt::Key_F10, configuration}};
    QTest::newRow("PC online") << "PC_ST" << QByteArray("menuPcOnline")
                               << Entries{{Qt::Key_F2, printouts}, {Qt::Key_F3, link}, {Qt::Key_F4, calculator},
                                          {Qt::Key_F5, configuration}};
    QTest::newRow("simple stopwatch")
        << "SS_AT" << QByteArray("menuSimpleStopwatch")
        << Entries{{Qt::Key_F5, printouts},     {Qt::Key_F7, disqualified},   {Qt::Key_F8, link},
                   {Qt::Key_F9, calculator},    {Qt::Key_F10, configuration}, {Qt::Key_F12, "memoSimpleStopwatch"}};
    QTest::newRow("training light") << "TL_TR" << QByteArray("menuTrainingLight")
                                    << Entries{{Qt::Key_F5, printouts}, {Qt::Key_F8, disqualified}, {Qt::Key_F9, link},
                                               {Qt::Key_F10, calculator}, {Qt::Key_F11, configuration}};
    QTest::newRow("vintage cars training") << "VT_TR" << QByteArray("menuVintageCarsTraining")
                                           << Entries{{Qt::Key_F5, printouts}, {Qt::Key_F8, disqualified},
                                                      {Qt::Key_F9, link}, {Qt::Key_F10, calculator},
                                                      {Qt::Key_F11, configuration}};
    QTest::newRow("dual timer") << "DT_CY" << QByteArray("menuDualTimer")
                                << Entries{{Qt::Key_F10, "settingsDualTimer"}};
}

void TestProgramMenuPages::entriesOpenTheirPagesByKeys()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, menuPage);
    QFETCH(Entries, entries);
    QVERIFY(openMenu(code, menuPage.constData()));
    // Each entry is a round trip from the menu to the page and back. The menu must have the focus
    // again before the next key, or that key would go to the page being left. Both checks carry
    // the entry's page as their message, so a failure on the way back also names the page.
    // qAsConst keeps the loop from detaching the shared vector.
    for (const Entry &entry : qAsConst(entries)) {
        m_window->press(entry.key);
        QVERIFY2(m_window->waitForPageFocus(entry.page), entry.page);
        m_window->grab(QStringLiteral("programmenu_%1_%2").arg(code, QLatin1String(entry.page)));
        m_window->press(Qt::Key_Escape);
        QVERIFY2(m_window->waitForPageFocus(menuPage.constData()), entry.page);
    }
    // A page can open and take the focus while its QML still raises warnings; this check makes the
    // row fail for those too.
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
}

// At the race's precision (hundredths here); A less B below zero keeps its sign.
void TestProgramMenuPages::calculatorShowsDifferenceAndSum()
{
    QVERIFY(openMenu(QStringLiteral("TL_TR"), "menuTrainingLight"));
    // Set before the calculator opens, since the results expected below have two decimals.
    m_open->race()->setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    m_window->press(Qt::Key_F10);
    QVERIFY(m_window->waitForPageFocus("calculatorPage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("firstTimeFieldEntry"));
    m_window->type(QStringLiteral("1:30.25"));
    m_window->press(Qt::Key_Tab);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("secondTimeFieldEntry"));
    m_window->type(QStringLiteral("45.5"));
    // 1:30.25 is 90.25 s: less 45.5 s it leaves 44.75, and with it makes 135.75 s, which is
    // 2:15.75. Only the end of the trimmed text is compared, so padding in front does not matter.
    DRAVO_TRY_VERIFY2(text("timeDifference").trimmed().endsWith(QStringLiteral("44.75")), qPrintable(text("timeDifference")));
    QVERIFY2(text("timeSum").trimmed().endsWith(QStringLiteral("2:15.75")), qPrintable(text("timeSum")));
    QCOMPARE(text("calculatorNotice"), QString());

    // B beyond A: the difference below zero.
    m_window->press(Qt::Key_A, Qt::ControlModifier);
    // The second field was selected whole, so this replaces 45.5: 90.25 s less 120 s is -29.75.
    // The sign and the digits are checked apart, which leaves open what stands between them.
    m_window->type(QStringLiteral("2:00"));
    DRAVO_TRY_VERIFY2(text("timeDifference").contains(QLatin1Char('-')), qPrintable(text("timeDifference")));
    QVERIFY2(text("timeDifference").trimmed().endsWith(QStringLiteral("29.75")), qPrintable(text("timeDifference")));
    // A time that is none: no result, a notice.
    m_window->type(QStringLiteral("x"));
    // Nothing was selected when the x was typed, so it joined the 2:00 already there and spoiled a
    // valid time.
    DRAVO_TRY_COMPARE(text("timeSum"), QString());
    QCOMPARE(text("calculatorNotice"), QStringLiteral("Time not valid"));
}

// Did not start: stored as the race's DNS of the bib; Delete on its row
// takes it back (the event annulled). The kind chosen stays with the race.
void TestProgramMenuPages::declarationsAreMadeAndTakenBack()
{
    QVERIFY(openMenu(QStringLiteral("SS_AT"), "menuSimpleStopwatch"));
    m_window->press(Qt::Key_F7);
    QVERIFY(m_window->waitForPageFocus("disqualifiedPage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("declarationKind"));
    m_window->press(Qt::Key_Right);
    // The form's kind has the same value as the bit that the query below looks for in the event's
    // Flag.
    DRAVO_TRY_COMPARE(m_open->race()->disqualifiedFormType(), 128);
    m_window->press(Qt::Key_Tab);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("declarationBibEntry"));
    m_window->type(QStringLiteral("7"));
    m_window->press(Qt::Key_Return);
    // Counts the declarations still in force: bit 128 set and bit 32 clear. A Flag of 128 counts,
    // one of 160 (128 + 32) does not, so the count can fall back to 0 while the row stays in the
    // table.
    const QString dns = QStringLiteral("SELECT COUNT(*) FROM Events WHERE BibNumber = 7 AND Run = 1 AND (Flag & 128) <> 0 "
                                       "AND (Flag & 32) = 0");
    DRAVO_TRY_COMPARE(stored(dns).toInt(), 1);
    DRAVO_TRY_VERIFY(m_window->item("declared_7_1"));
    m_window->grab(QStringLiteral("programmenu_declarations"));

    // Bib, run, then the list.
    m_window->press(Qt::Key_Tab);
    m_window->press(Qt::Key_Tab);
    // The list's current row takes the focus.
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("declared_7_1"));
    m_window->press(Qt::Key_Delete);
    DRAVO_TRY_COMPARE(stored(dns).toInt(), 0);
    // The row's name is made of bib and run, and the disqualification further down brings the same
    // name back. Its absence is awaited here so that the later check cannot be met by the old row.
    DRAVO_TRY_VERIFY(!m_window->item("declared_7_1"));

    // Disqualified: the athlete's events carry the mark.
    addStart(*m_open->race(), 7);
    m_window->press(Qt::Key_Tab);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("declarationKind"));
    m_window->press(Qt::Key_Left);
    DRAVO_TRY_COMPARE(m_open->race()->disqualifiedFormType(), 512);
    m_window->press(Qt::Key_Tab);
    m_window->type(QStringLiteral("7"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_VERIFY(m_window->item("declared_7_1"));
    // The start added above gives the bib an event to carry the mark. More than zero is enough,
    // since the number of marked events is not the point here.
    QVERIFY(stored(QStringLiteral("SELECT COUNT(*) FROM Events WHERE BibNumber = 7 AND (Flag & 512) <> 0")).toInt() > 0);
}

// F1 the configuration; the printout limits' events, F2 their workbook.
void TestProgramMenuPages::printoutsPrintAndLimitsExport()
{
    QVERIFY(openMenu(QStringLiteral("PC_ST"), "menuPcOnline"));
    m_window->press(Qt::Key_F2);
    QVERIFY(m_window->waitForPageFocus("printoutsPage"));
    // A signal spy records only what is emitted after it is made, so it has to exist before the
    // first printout is asked for. The text arrives in pieces, and the checks search all of them
    // joined until the awaited line is in.
    QSignalSpy pieces(m_open->app().printer(), &Printer::newText);
    m_window->press(Qt::Key_F1);
    DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(QStringLiteral("END RIVIZI CONFIG.\r\n")),
                      qPrintable(UiTest::printedText(pieces)));
    m_window->press(Qt::Key_F2);
    DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(QStringLiteral("MAIN LINES:\r\n")),
                      qPrintable(UiTest::printedText(pieces)));

    // Three events against a limit of 2, so that the count of 2 below can only come from the
    // limit.
    for (qint64 bib = 1; bib <= 3; ++bib)
        addStart(*m_open->race(), bib);
    m_window->press(Qt::Key_F12);
    QVERIFY(m_window->waitForPageFocus("printoutLimitsPage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("lastEventsFieldEntry"));
    m_window->press(Qt::Key_A, Qt::ControlModifier);
    m_window->type(QStringLiteral("2"));
    m_window->press(Qt::Key_Return);
    QQuickItem *events = m_window->item("limitedEventList");
    DRAVO_TRY_COMPARE(events->property("count").toInt(), 2);

    QTemporaryDir folder;
    m_window->press(Qt::Key_F2);
    exportTo("printoutLimitsExport", folder.filePath(QStringLiteral("limits")));
    // QFile::size gives 0 for a file that does not exist, so this one check waits both for the
    // workbook to appear and for it to have content. The path was given without its extension,
    // which the export adds.
    DRAVO_TRY_VERIFY(QFile(folder.filePath(QStringLiteral("limits.xlsx"))).size() > 0);
}

// Master, then on: the link listens (on a port of the system's choice in
// the tests), the page says so; off again.
void TestProgramMenuPages::linkIsSwitchedFromItsPage()
{
    QVERIFY(openMenu(QStringLiteral("VT_TR"), "menuVintageCarsTraining"));
    VekNet &link = *m_open->race()->net.load();
    m_window->press(Qt::Key_F9);
    QVERIFY(m_window->waitForPageFocus("computerCommunicationPage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("netRow_isActive"));
    QCOMPARE(text("netLinkState"), QStringLiteral("Link off"));
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("netRow_isMaster"));
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_VERIFY(link.isMaster());
    // Choosing the role must not switch the link on by itself; that takes the Space on the first
    // row, reached again with Up.
    QVERIFY(!link.isActive());
    m_window->press(Qt::Key_Up);
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_VERIFY(link.isActive());
    DRAVO_TRY_COMPARE(text("netLinkState"), QStringLiteral("Master: no peer connected"));
    m_window->grab(QStringLiteral("programmenu_link"));
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_VERIFY(!link.isActive());
    DRAVO_TRY_COMPARE(text("netLinkState"), QStringLiteral("Link off"));
}

// A stopwatch race made a countdown race: after the question, its row in
// the file and its program's setting.
void TestProgramMenuPages::configurationIsChosenFromItsPage()
{
    QVERIFY(openMenu(QStringLiteral("SS_AT"), "menuSimpleStopwatch"));
    PrgSimpleStopwatch &program = *m_open->race()->prgSimpleStopwatch;
    m_window->press(Qt::Key_F10);
    QVERIFY(m_window->waitForPageFocus("raceConfigurationPage"));
    QVERIFY(m_window->item("configuration_SS_AT"));
    QVERIFY(!m_window->item("configuration_SS_BA"));
    m_window->grab(QStringLiteral("programmenu_configuration"));
    const QString configurationOf = QStringLiteral("SELECT idConfiguration FROM Races WHERE idRace = :race");
    const QVariantMap race{{QStringLiteral(":race"), m_open->idRace()}};

    // No: nothing changes.
    bool asked = false;
    // The answer is set up before F5 brings the question, so it is ready whenever the box opens.
    // F3 is no and F2, further down, is yes.
    m_window->boxes().answerWhenOpen([&](QQuickItem *) {
        asked = true;
        m_window->press(Qt::Key_F3);
    });
    m_window->press(Qt::Key_F5);
    DRAVO_TRY_VERIFY(asked);
    // The file is read only once the box has closed. An unchanged configuration read while the
    // question still stood would prove nothing.
    DRAVO_TRY_VERIFY(!m_window->boxes().openBox());
    QCOMPARE(stored(configurationOf, race).toString(), QStringLiteral("SS_AT"));

    m_window->boxes().answerWhenOpen([&](QQuickItem *) { m_window->press(Qt::Key_F2); });
    m_window->press(Qt::Key_F5);
    // The change has to arrive in three places: the race's row in the file, the program's own
    // setting and the configuration held by the race in memory.
    DRAVO_TRY_COMPARE(stored(configurationOf, race).toString(), QStringLiteral("SS_CO"));
    DRAVO_TRY_COMPARE(program.getConfiguration(), SSEnum::COUNTDOWN);
    QCOMPARE(m_open->race()->race()->getidConfiguration()->getidConfiguration(), QStringLiteral("SS_CO"));
}

// In a PC-online race the printouts end with its passages, which F2 writes
// as a workbook.
void TestProgramMenuPages::passagesAreExportedFromThePcOnlinePrintouts()
{
    QVERIFY(openMenu(QStringLiteral("PC_ST"), "menuPcOnline"));
    for (qint64 bib = 1; bib <= 3; ++bib)
        addStart(*m_open->race(), bib);
    m_window->press(Qt::Key_F2);
    QVERIFY(m_window->waitForPageFocus("printoutsPage"));
    QQuickItem *printouts = pageItem("printoutsList");
    QCOMPARE(printouts->property("count").toInt(), 13);
    // The passages are the last of 13 rows, index 12. The limit of 20 presses lets a list that
    // does not move end in the failed comparison below and not in an endless loop.
    for (int n = 0; n < 20 && printouts->property("currentIndex").toInt() != 12; ++n)
        m_window->press(Qt::Key_Down);
    QCOMPARE(printouts->property("currentIndex").toInt(), 12);
    m_window->press(Qt::Key_Return);
    QVERIFY(m_window->waitForPageFocus("pcOnlinePassages"));
    DRAVO_TRY_COMPARE(m_window->item("pcOnlinePassageList")->property("count").toInt(), 3);
    QTemporaryDir folder;
    m_window->press(Qt::Key_F2);
    exportTo("pcOnlineExport", folder.filePath(QStringLiteral("passages")));
    DRAVO_TRY_VERIFY(QFile(folder.filePath(QStringLiteral("passages.xlsx"))).size() > 0);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPageFocus("printoutsPage"));

    // Another program's printouts have no passages.
    QVERIFY(openMenu(QStringLiteral("TL_TR"), "menuTrainingLight"));
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPageFocus("printoutsPage"));
    // One row fewer than the 13 of the PC-online race.
    QCOMPARE(pageItem("printoutsList")->property("count").toInt(), 12);
}

// Reversed tracks and the colour of track 2, stored with the race when the
// page is left.
void TestProgramMenuPages::dualTimerSettingsAreStoredOnLeaving()
{
    QVERIFY(openMenu(QStringLiteral("DT_CY"), "menuDualTimer"));
    PrgDualTimer &program = *m_open->race()->prgDualTimer;
    const bool reversed = program.getIsReverseTrack();
    m_window->press(Qt::Key_F10);
    QVERIFY(m_window->waitForPageFocus("settingsDualTimer"));
    for (int n = 0; n < 20 && m_window->focusName() != QLatin1String("dualTimerRow_isReverseTrack"); ++n)
        m_window->press(Qt::Key_Down);
    QCOMPARE(m_window->focusName(), QStringLiteral("dualTimerRow_isReverseTrack"));
    m_window->press(Qt::Key_Space);
    DRAVO_TRY_COMPARE(program.getIsReverseTrack(), !reversed);
    for (int n = 0; n < 20 && m_window->focusName() != QLatin1String("dualTimerRow_trackColor1"); ++n)
        m_window->press(Qt::Key_Down);
    QCOMPARE(m_window->focusName(), QStringLiteral("dualTimerRow_trackColor1"));
    const int color = program.getTrackColor().value(QStringLiteral("1")).toInt();
    // The step goes down from 5 upwards and up from below it: 5 becomes 4, 0 becomes 1. Whatever
    // colour the race begins with, the key therefore has a neighbouring value to move to, and the
    // expected one is worked out by the same rule.
    m_window->press(color >= 5 ? Qt::Key_Left : Qt::Key_Right);
    const int chosen = color >= 5 ? color - 1 : color + 1;
    DRAVO_TRY_COMPARE(program.getTrackColor().value(QStringLiteral("1")).toInt(), chosen);
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPageFocus("menuDualTimer"));
    const QVariantMap race{{QStringLiteral(":race"), m_open->idRace()}};
    // The setting is stored as text, so the expected value is "1" or "0": a race that began
    // unreversed must now hold "1". It is awaited after the menu is back, as leaving the page is
    // what stores it.
    DRAVO_TRY_COMPARE(stored(QStringLiteral("SELECT DataValue FROM Settings WHERE idRace = :race AND "
                                            "ParameterName = 'IsReverseTrack'"),
                             race)
                          .toString(),
                      QString::number(int(!reversed)));
}

// The explicit instantiation has the compiler emit the template's members for this class, though
// no other code here refers to them.
template struct DravoTest::Registration<TestProgramMenuPages>;

#include "tst_programmenupages.moc"
