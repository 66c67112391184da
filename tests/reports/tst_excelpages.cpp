// "Export Excel" and "Import Excel" on the pages, by keys in the real window
// of an open race: F6 on the athletes and starting-list pages asks the path
// in the shared file-path field (".xlsx" added), writes the list the page
// shows and says so in the info bar; a path that cannot be written says the
// export failed. F8 asks the path the same way, asks whether the sheet has a
// header row, reads the workbook into the race and says so; a missing file
// says the import failed.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "racefile.h"
#include "workbookmaker.h"
#include "exportfixture.h"
#include "workbookreadback.h"

#include "app/infobarmessage.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

namespace {

// Looks the stack up by object name on each call and reads its current item afresh, so the answer
// follows every page change. The result is null when the window has no such stack, or when the
// property holds no QQuickItem.
QQuickItem *currentPage(QQuickWindow &window)
{
    QObject *stack = window.findChild<QQuickItem *>(QStringLiteral("pageStack"));
    return stack ? qvariant_cast<QQuickItem *>(stack->property("currentItem")) : nullptr;
}

// Gives an empty string instead of touching a null page, so the waiting compares can call it while
// the stack has nothing to show.
QString currentPageName(QQuickWindow &window)
{
    QQuickItem *page = currentPage(window);
    return page ? page->objectName() : QString();
}

// Tells which field has the keyboard. With no focus item the name is empty and matches none of the
// expected fields, so a test that gets past the compare can use activeFocusItem() without a null
// check.
QString focusName(QQuickWindow &window)
{
    QQuickItem *focus = window.activeFocusItem();
    return focus ? focus->objectName() : QString();
}

} // namespace

// Drives one shared application by key presses. Each test makes its own ExportFixture and
// BoxDriver and expects the main menu first. From there it opens a page, waits for the path field
// to take the focus, sets the text and presses Return. Results are judged outside the page:
// exports by reading the workbook back, imports by counting rows in the race file.
class TestExcelPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsByKeys_data();
    void exportsByKeys();
    void singleStartListsByKeys();
    void importsByKeys_data();
    void importsByKeys();

private:
    // Made in initTestCase() and released in cleanupTestCase(), so it outlives every fixture and
    // driver, which are locals of the tests.
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestExcelPages::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestExcelPages::cleanupTestCase()
{
    m_shared.reset();
}

void TestExcelPages::exportsByKeys_data()
{
    // The key is stored as int because QTest checks that a value has exactly its column's type; a
    // bare Qt::Key would not match, hence the casts in the rows.
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("firstRow");
    QTest::newRow("athletes") << int(Qt::Key_F2) << "athletesForm" << "athletesExportPathEntry"
                              << QStringList{"Bib", "Surname", "Name", "Aux. name", "Nation"}
                              << QStringList{"5", "Rossi", "Mario", "", ""};
    QTest::newRow("starting list") << int(Qt::Key_F3) << "startingListForm" << "startingListExportPathEntry"
                                   << QStringList{"Bib", "Run", "Order", "Start time", "Notes"}
                                   << QStringList{"1", "5", "", "", "1"};
}

// Runs once for each data row and exports twice in the same window: first to a path that can be
// written, then to one in a folder that does not exist.
void TestExcelPages::exportsByKeys()
{
    QFETCH(int, menuKey);
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QStringList, header);
    QFETCH(QStringList, firstRow);
    ExportFixture fixture;
    fixture.addAthlete(qint64(5), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    // Both pages get their data whichever data row runs: the athletes page lists bib 5, and the
    // starting list has a row for the same bib.
    fixture.addStartingRow(5, 1, 1);
    AppTest::BoxDriver driver(m_shared->fixture());
    QQuickWindow &window = *driver.window();
    auto *info = qobject_cast<InfoBarMessage *>(m_shared->fixture().contextObject("infoBarMessage"));
    QVERIFY(info);
    // The spy is connected before the first key, so no notice is missed. Its count only grows: 1
    // after the good export, 2 after the failed one.
    QSignalSpy notices(info, &InfoBarMessage::showInfoMessage);

    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("mainMenu"));
    driver.press(menuKey);
    DRAVO_TRY_COMPARE(currentPageName(window), page);
    driver.press(Qt::Key_F6);
    DRAVO_TRY_COMPARE(focusName(window), field);
    QQuickItem *entry = window.activeFocusItem();
    // The path has no suffix, so "list" must come out as "list.xlsx" both on disk and in the
    // notice.
    const QString path = fixture.path(QStringLiteral("list"));
    entry->setProperty("text", path);
    driver.press(Qt::Key_Return);
    DRAVO_TRY_VERIFY(QFile::exists(path + QStringLiteral(".xlsx")));
    // The file can exist before it is completely written, so the notice is awaited as well before
    // the workbook is opened.
    DRAVO_TRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Export excel file done: ") + path + QStringLiteral(".xlsx"));
    const WorkbookReadBack back(path + QStringLiteral(".xlsx"));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), header);
    // Only as many cells as firstRow holds are compared; columns further right are left open. The
    // header row above must match in full.
    QCOMPARE(back.row(2).mid(0, firstRow.size()), firstRow);

    // A folder that is missing: the page says the export failed.
    driver.press(Qt::Key_F6);
    DRAVO_TRY_COMPARE(focusName(window), field);
    window.activeFocusItem()->setProperty("text", fixture.path(QStringLiteral("missing/list.xlsx")));
    // Announced before Return, since the critical message comes while the export is being handled.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("exportToExcel"));
    driver.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(notices.size(), 2);
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Error to export excel file"));
    QVERIFY(driver.qmlWarnings().isEmpty());
    // Leaves the window on the main menu, where the next data row expects to begin.
    driver.press(Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("mainMenu"));
}

// Exports three lists from one page without leaving it. All three use the same path field, so only
// the shortcut decides which list is written.
void TestExcelPages::singleStartListsByKeys()
{
    ExportFixture fixture;
    fixture.addEvents({{0, 5, 1, 0, 1, 1, 100 * 50000, {}}, {1, 6, 1, 0, 1, 1, 110 * 50000, {}}});
    AppTest::BoxDriver driver(m_shared->fixture());
    QQuickWindow &window = *driver.window();
    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("mainMenu"));
    driver.press(Qt::Key_F7);
    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("prgSingleStart"));

    // An empty header stands for a list written without captions; the loop then checks the data
    // rows instead.
    const struct
    {
        Qt::Key key;
        const char *file;
        QStringList header;
    } lists[] = {{Qt::Key_E, "events", {}},
                 {Qt::Key_R, "ranking", {"Rank", "Bib", "Time", "Gap", "Name"}},
                 {Qt::Key_T, "results",
                  {"Rank", "Bib", "Run", "Surame", "Name", "Info", "Group Name", "Missed Gate", "Time", "Gap"}}};
    for (const auto &list : lists) {
        QTest::keyClick(&window, list.key, Qt::ControlModifier);
        DRAVO_TRY_COMPARE(focusName(window), QStringLiteral("singleStartExportPathEntry"));
        // Each list gets its own file name. With a shared name, the wait for the file would be met
        // at once by the previous list's workbook.
        const QString path = fixture.path(QString::fromLatin1(list.file) + QStringLiteral(".xlsx"));
        window.activeFocusItem()->setProperty("text", path);
        driver.press(Qt::Key_Return);
        DRAVO_TRY_VERIFY(QFile::exists(path));
        const WorkbookReadBack back(path);
        QVERIFY2(back.ok(), qPrintable(back.error()));
        if (list.header.isEmpty()) {
            // Two events were added, so exactly two rows prove that no caption row was written,
            // and row 1 is already data.
            QCOMPARE(back.rowCount(), 2);
            QCOMPARE(back.row(1).mid(0, 2), (QStringList{"1", "5"}));
        } else {
            QCOMPARE(back.row(1), list.header);
        }
    }
    QVERIFY2(driver.qmlWarnings().isEmpty(), qPrintable(driver.qmlWarningText()));
}

// The rows column is Python source, the inside of a list of lists, and count is the query that
// finds the imported rows. Both workbooks hold one header row and two data rows, and both queries
// should give 2.
void TestExcelPages::importsByKeys_data()
{
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("count");
    QTest::newRow("athletes") << int(Qt::Key_F2) << "athletesForm" << "athletesImportPathEntry"
                              << "['Bib', 'Surname'], [5, 'Rossi', 'Mario', 'RM', 'ITA'], [6, 'Bianchi']"
                              << "SELECT COUNT(*) FROM Athletes WHERE Surname IN ('Rossi', 'Bianchi')";
    // The second row stops after the bib, so a starting row without a start time is imported too.
    QTest::newRow("starting list") << int(Qt::Key_F3) << "startingListForm" << "startingListImportPathEntry"
                                   << "['#', 'Bib'], [1, 5, '10:00:00'], [2, 6]"
                                   << "SELECT COUNT(*) FROM StartingLists WHERE Run = 1 AND BibNumber IN (5, 6)";
}

void TestExcelPages::importsByKeys()
{
    QFETCH(int, menuKey);
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, rows);
    QFETCH(QString, count);
    ExportFixture fixture;
    const QString path = fixture.path(QStringLiteral("list"));
    // The rows text replaces %1 inside the brackets, so the athletes' case loops three times and
    // appends three sheet rows. The path arrives as sys.argv[1]. The returned text is the error,
    // empty when the script succeeded.
    const QString failed = writeWithOpenpyxl(QStringLiteral("book = openpyxl.Workbook()\n"
                                                            "for row in [%1]:\n"
                                                            "    book.active.append(row)\n"
                                                            "book.save(sys.argv[1])\n")
                                                 .arg(rows),
                                             path + QStringLiteral(".xlsx"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    AppTest::BoxDriver driver(m_shared->fixture());
    QQuickWindow &window = *driver.window();
    auto *info = qobject_cast<InfoBarMessage *>(m_shared->fixture().contextObject("infoBarMessage"));
    QVERIFY(info);
    QSignalSpy notices(info, &InfoBarMessage::showInfoMessage);

    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("mainMenu"));
    driver.press(menuKey);
    DRAVO_TRY_COMPARE(currentPageName(window), page);
    driver.press(Qt::Key_F8);
    DRAVO_TRY_COMPARE(focusName(window), field);
    window.activeFocusItem()->setProperty("text", path);
    // Lined up before Return, because Return brings up the header-row question. The lambda holds
    // the driver by reference, so it must not run after this test ends.
    driver.answerWhenOpen([&driver](QQuickItem *) { driver.press(Qt::Key_F2); });
    driver.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Import excel file done: ") + path + QStringLiteral(".xlsx"));
    // The sheet has three rows and the race gains two: the header row was not taken as data.
    QCOMPARE(DravoTest::RaceFile::scalar(count).toInt(), 2);

    // A file that is missing: the page says the import failed.
    driver.press(Qt::Key_F8);
    DRAVO_TRY_COMPARE(focusName(window), field);
    window.activeFocusItem()->setProperty("text", fixture.path(QStringLiteral("missing")));
    // The expected text is the same for both data rows, so it has to fit the message of either
    // page's import.
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("FromExcel"));
    // The question comes up for the second import too, so it needs an answer of its own.
    driver.answerWhenOpen([&driver](QQuickItem *) { driver.press(Qt::Key_F3); });
    driver.press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(notices.size(), 2);
    QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Error to import excel file"));
    // Still 2: the failed import neither removed the rows read before nor added to them.
    QCOMPARE(DravoTest::RaceFile::scalar(count).toInt(), 2);
    QVERIFY2(driver.qmlWarnings().isEmpty(), qPrintable(driver.qmlWarningText()));
    driver.press(Qt::Key_Escape);
    DRAVO_TRY_COMPARE(currentPageName(window), QStringLiteral("mainMenu"));
}

template struct DravoTest::Registration<TestExcelPages>;

#include "tst_excelpages.moc"
