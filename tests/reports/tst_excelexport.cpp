// What every export shares, on the real lists of an open race read back
// with openpyxl: an empty list gives the blank A1 and the header, a role
// the list lacks leaves its cells empty in their columns, a text that looks
// like a formula stays text, and every failure (a row that cannot be read,
// a save that cannot be written, no list) answers false without a file and
// with the wait overlay hidden again.

#include "testmain.h"

#include "exportfixture.h"
#include "workbookreadback.h"

#include "models/athleteslistmodelex.h"
#include "models/athleteslistsproxymodel.h"
#include "models/eventslistmodelex.h"
#include "models/sortfilterproxymodel.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

// Calls an exporter on a list of the open race, or on something that is no list, with a path in
// the fixture's folder, and holds its answer against what is there: a workbook read back cell by
// cell after true, no file after false. initTestCase() makes the application, init() readies the
// race that the class shares, and cleanup() puts it back, so a case may add rows without removing
// them. Where a failure is meant, the expected critical message is announced before the call that
// logs it.
class TestExcelExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void emptyListGivesBlankA1AndHeader_data();
    void emptyListGivesBlankA1AndHeader();
    void roleTheListLacksLeavesItsCellsEmpty();
    void formulaTextStaysText();
    void unreadableRowAnswersFalse();
    void failedSaveAnswersFalse_data();
    void failedSaveAnswersFalse();
    void noListAnswersFalse();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<ExportFixture> m_fixture;
};

void TestExcelExport::initTestCase()
{
    m_shared = std::make_unique<RaceTest::SharedApplication>();
}

void TestExcelExport::init()
{
    // One race for the class, put back after each case.
    raceForCases(m_fixture);
}

void TestExcelExport::cleanup()
{
    // A non-empty difference fails the case that has just run, so what it left behind is reported
    // there and not as an odd failure of the next one.
    const QString difference = putBackAfterCase(m_fixture);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestExcelExport::cleanupTestCase()
{
    // The fixture goes first because its race was opened under the shared application.
    m_fixture.reset();
    m_shared.reset();
}

void TestExcelExport::emptyListGivesBlankA1AndHeader_data()
{
    QTest::addColumn<bool>("withHeader");
    QTest::newRow("athletes, with their header") << true;
    QTest::newRow("events, without a header") << false;
}

void TestExcelExport::emptyListGivesBlankA1AndHeader()
{
    QFETCH(bool, withHeader);
    ExportFixture &fixture = *m_fixture;
    const QString path = fixture.path(QStringLiteral("empty.xlsx"));
    if (withHeader) {
        SortFilterProxyModel *athletes = fixture.proxy("AthletesListsProxyModel", fixture.race().athletesModel);
        QVERIFY(athletes);
        QVERIFY(fixture.excel().exportToExcelAthlete({"Bib", "Surname"}, athletes, path));
    } else {
        SortFilterProxyModel *events = fixture.proxy("EventsListsProxyModel", fixture.race().eventsModel);
        QVERIFY(events);
        QVERIFY(fixture.excel().exportToExcelEditEvents(events, path));
    }
    QVERIFY(fixture.overlayShownAndHidden());
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.sheetNames(), QStringList{"Sheet1"});
    if (withHeader) {
        // Comparing the whole key list, not only the two cells, also shows that nothing else was
        // written, such as a data row or a third column.
        QCOMPARE(back.cells().keys(), (QStringList{"A1", "B1"}));
        QCOMPARE(back.row(1), (QStringList{"Bib", "Surname"}));
    } else {
        QCOMPARE(back.cells().keys(), QStringList{"A1"});
        // A1 is among the keys but holds no value: a blank cell that was written, unlike a cell
        // that is missing.
        QVERIFY(back.cell("A1").value("value").isNull());
    }
}

void TestExcelExport::roleTheListLacksLeavesItsCellsEmpty()
{
    // A starting list has the row index, the bib and the run, but no time,
    // channel or flags: the printout-limits columns of those stay empty.
    ExportFixture &fixture = *m_fixture;
    fixture.addStartingRow(7, 2, 4);
    SortFilterProxyModel *list = fixture.proxy("StartingListsProxyModel", fixture.race().startingListModel);
    QVERIFY(list);
    QCOMPARE(list->count(), 1);
    const QString path = fixture.path(QStringLiteral("lacking.xlsx"));
    QVERIFY(fixture.excel().exportToExcelPrintoutLimits(list, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // The arguments were bib 7, run 2, order 4. The first cell is one above the order, hence 5;
    // the bib and the run stand in columns 2 and 6, and the time, date and channel between them
    // are absent without moving the run to the left.
    QCOMPARE(back.row(1), (QStringList{"5", "7", ABSENT, ABSENT, ABSENT, "2"}));
    QCOMPARE(back.rowCount(), 1);
}

void TestExcelExport::formulaTextStaysText()
{
    ExportFixture &fixture = *m_fixture;
    fixture.addAthlete(qint64(3), QStringLiteral("=1+1"), QStringLiteral("=SUM(A1:A2)"));
    SortFilterProxyModel *athletes = fixture.proxy("AthletesListsProxyModel", fixture.race().athletesModel);
    QVERIFY(athletes);
    const QString path = fixture.path(QStringLiteral("formula.xlsx"));
    // The header names one column only, yet the surname and the name are written below in B2 and
    // C2: the titles do not limit the data columns.
    QVERIFY(fixture.excel().exportToExcelAthlete({"Bib"}, athletes, path));
    const WorkbookReadBack back(path);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // The type has to be checked besides the value: openpyxl by default gives a formula cell's own
    // text as its value, so "=1+1" alone would not tell text from a formula.
    QCOMPARE(back.cell("B2").value("type").toString(), QStringLiteral("s"));
    QCOMPARE(back.cell("B2").value("value").toString(), QStringLiteral("=1+1"));
    QCOMPARE(back.cell("C2").value("type").toString(), QStringLiteral("s"));
}

void TestExcelExport::unreadableRowAnswersFalse()
{
    // A list made without a QML engine cannot give its rows as script
    // objects: the first row fails.
    ExportFixture &fixture = *m_fixture;
    fixture.addAthlete(qint64(3), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    AthletesListsProxyModel athletes;
    athletes.setSource(fixture.race().athletesModel);
    // Called by hand, as no QML engine completes this list. The count that follows shows that the
    // row is there, so the export fails on reading it and not for want of rows.
    athletes.componentComplete();
    QCOMPARE(athletes.count(), 1);
    const QString path = fixture.path(QStringLiteral("unreadable.xlsx"));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("exportToExcelAthlete"));
    QVERIFY(!fixture.excel().exportToExcelAthlete({"Bib"}, &athletes, path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(fixture.overlayShownAndHidden());
    // Hidden files are listed too, so a temporary file left beside the target would fail the case
    // as well.
    QCOMPARE(QDir(fixture.path(QString())).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestExcelExport::failedSaveAnswersFalse_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder that is missing") << "missing/athletes.xlsx";
    QTest::newRow("a folder in place of the file") << "folder";
}

void TestExcelExport::failedSaveAnswersFalse()
{
    QFETCH(QString, name);
    ExportFixture &fixture = *m_fixture;
    // Made for both data rows, though only the second uses it; "missing" is never created, so the
    // first row's path has no parent folder.
    QVERIFY(QDir(fixture.path(QString())).mkpath(QStringLiteral("folder")));
    fixture.addAthlete(qint64(3), QStringLiteral("Rossi"), QStringLiteral("Mario"));
    SortFilterProxyModel *athletes = fixture.proxy("AthletesListsProxyModel", fixture.race().athletesModel);
    QVERIFY(athletes);
    const QString path = fixture.path(name);
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("exportToExcelAthlete"));
    QVERIFY(!fixture.excel().exportToExcelAthlete({"Bib"}, athletes, path));
    // Not exists(): in the second data row the path does exist, as the folder made above.
    QVERIFY(!QFileInfo(path).isFile());
    QVERIFY(fixture.overlayShownAndHidden());
}

void TestExcelExport::noListAnswersFalse()
{
    ExportFixture &fixture = *m_fixture;
    // A live object of the wrong type, while the second call passes null. Both use the same path,
    // so the one check at the end covers them.
    QObject notAList;
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("exportToExcelEditEvents"));
    QVERIFY(!fixture.excel().exportToExcelEditEvents(&notAList, fixture.path(QStringLiteral("a.xlsx"))));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("exportToExcelPcOnline"));
    QVERIFY(!fixture.excel().exportToExcelPcOnline(nullptr, fixture.path(QStringLiteral("a.xlsx"))));
    QVERIFY(!QFile::exists(fixture.path(QStringLiteral("a.xlsx"))));
}

template struct DravoTest::Registration<TestExcelExport>;

#include "tst_excelexport.moc"
