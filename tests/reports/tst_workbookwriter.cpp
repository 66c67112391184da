// The workbook writer read back by another program (openpyxl): text that
// stays text, formulas with their cached value, the blank cell, sheets named
// and chosen late, formats, column widths, references, and a save that
// leaves either the whole new file or the old one.

#include "testmain.h"

#include "workbookreadback.h"

#include "reports/workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

class TestWorkbookWriter : public QObject
{
    Q_OBJECT

private slots:
    void textStaysText_data();
    void textStaysText();
    void formulaKeepsItsResult();
    void blankCellsAreStored();
    void sheetsAreNamedAndChosenLate();
    void formats();
    void columnWidths();
    void references_data();
    void references();
    void cellsOutsideTheSheetThrow();
    void saveLeavesWholeFileOrOldOne();

private:
    QString saved(const WorkbookWriter &book, const QString &name = QStringLiteral("book.xlsx"));
    // Shared by the tests, which mostly save under the default name, so each save replaces the
    // file of the one before.
    QTemporaryDir m_dir;
};

// Gives an empty path when the save fails. The tests don't check for that themselves but pass the
// path on to WorkbookReadBack and look at its ok().
QString TestWorkbookWriter::saved(const WorkbookWriter &book, const QString &name)
{
    const QString path = m_dir.filePath(name);
    if (!book.saveAs(path))
        return QString();
    return path;
}

void TestWorkbookWriter::textStaysText_data()
{
    QTest::addColumn<QString>("text");
    // Texts that a spreadsheet would turn into a formula or a number if they were typed in. "0005"
    // would lose its zeros and "+5" its sign.
    QTest::newRow("a formula's text") << "=1+1";
    QTest::newRow("a number's text") << "1.5";
    QTest::newRow("leading zeros") << "0005";
    QTest::newRow("a sign") << "+5";
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("Šćž 東京");
}

void TestWorkbookWriter::textStaysText()
{
    QFETCH(QString, text);
    WorkbookWriter book;
    book.writeText(2, 3, text);
    const WorkbookReadBack back(saved(book));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    // Row 2, column 3 is C2. The type is checked besides the value, because a formula "=1+1" would
    // read back with the same value as the text "=1+1"; "s" is openpyxl's type for a string, "f"
    // the one for a formula.
    QCOMPARE(back.cell("C2").value("type").toString(), QStringLiteral("s"));
    QCOMPARE(back.cell("C2").value("value").toString(), text);
}

void TestWorkbookWriter::formulaKeepsItsResult()
{
    WorkbookWriter book;
    // A formula may be given with or without its "=". Both read back with exactly one, as the
    // checks of B1 and B2 show.
    book.writeFormula("B1", "SUM(A2:A3)", 7.5);
    book.writeFormula(2, 2, "=1+1", 2);
    book.writeFormula(3, 2, "=\"1:02\"&\".34\"", QStringLiteral("1:02.34"));
    const WorkbookReadBack back(saved(book));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.cell("B1").value("type").toString(), QStringLiteral("f"));
    QCOMPARE(back.cell("B1").value("value").toString(), QStringLiteral("=SUM(A2:A3)"));
    // Column A is empty, so the sum would come to 0. Reading 7.5 proves that the given result was
    // stored and not one worked out on the way.
    QCOMPARE(back.cell("B1").value("cached").toString(), QStringLiteral("7.5"));
    QCOMPARE(back.cell("B2").value("value").toString(), QStringLiteral("=1+1"));
    QCOMPARE(back.cell("B2").value("cached").toString(), QStringLiteral("2"));
    QCOMPARE(back.cell("B3").value("type").toString(), QStringLiteral("f"));
    QCOMPARE(back.cell("B3").value("cached").toString(), QStringLiteral("1:02.34"));
}

void TestWorkbookWriter::blankCellsAreStored()
{
    WorkbookWriter book;
    // A null text still makes a cell, one without a value. That differs from a cell never written,
    // and the checks below keep the two apart.
    book.writeText("A1", QString());
    book.writeText(3, 2, QStringLiteral("x"));
    book.writeText(3, 4, QString());
    const WorkbookReadBack back(saved(book));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QVERIFY(back.cells().contains("A1"));
    QVERIFY(back.cell("A1").value("value").isNull());
    // A3 and C3 were never written and read as ABSENT, while the blank D3 reads as an empty text.
    QCOMPARE(back.row(3), (QStringList{ABSENT, "x", ABSENT, ""}));
    // A1, B3 and D3: storing blanks must not fill the gaps between them.
    QCOMPARE(back.cells().size(), 3);
}

void TestWorkbookWriter::sheetsAreNamedAndChosenLate()
{
    WorkbookWriter book;
    QCOMPARE(book.currentSheetName(), QStringLiteral("Sheet1"));
    book.writeText(1, 1, QStringLiteral("first"));
    QVERIFY(book.addSheet(QStringLiteral("Times")));
    book.writeText(1, 1, QStringLiteral("second"));
    // An unnamed sheet is numbered by its place: it is the third, so it becomes Sheet3 although no
    // Sheet2 exists.
    QVERIFY(book.addSheet());
    QCOMPARE(book.currentSheetName(), QStringLiteral("Sheet3"));
    // Sheet names are compared without regard to case, so "times" clashes with "Times". A refused
    // name must not add a sheet either, which the list of three names below confirms.
    QVERIFY(!book.addSheet(QStringLiteral("times")));
    QVERIFY(book.renameSheet(QStringLiteral("Sheet1"), QStringLiteral("Athletes")));
    QVERIFY(!book.renameSheet(QStringLiteral("Athletes"), QStringLiteral("Times")));
    QVERIFY(!book.renameSheet(QStringLiteral("Missing"), QStringLiteral("Other")));
    QVERIFY(!book.selectSheet(QStringLiteral("Missing")));
    // The selected sheet receives the writes that follow and is also the one shown when the file
    // is opened, hence the check of activeSheet().
    QVERIFY(book.selectSheet(QStringLiteral("Times")));
    book.writeText(2, 1, QStringLiteral("again"));

    const WorkbookReadBack back(saved(book));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.sheetNames(), (QStringList{"Athletes", "Times", "Sheet3"}));
    QCOMPARE(back.activeSheet(), QStringLiteral("Times"));
    // The second argument is the sheet's index from 0. Sheet 0 keeps its text through the
    // renaming.
    QCOMPARE(back.row(1, 0), QStringList{"first"});
    QCOMPARE(back.row(1, 1), QStringList{"second"});
    QCOMPARE(back.row(2, 1), QStringList{"again"});
    // Sheet3 was current until Times was selected, so a write that ignored the selection would
    // show up here.
    QVERIFY(back.cells(2).isEmpty());
}

void TestWorkbookWriter::formats()
{
    WorkbookWriter book;
    CellFormat bold;
    bold.bold = true;
    CellFormat large;
    large.fontSize = 14;
    large.align = CellFormat::Align::Center;
    CellFormat right;
    right.align = CellFormat::Align::Right;
    book.writeText(1, 1, QStringLiteral("Title"), bold);
    book.writeText(1, 2, QStringLiteral("Big"), large);
    book.writeNumber(1, 3, 2.5, right);
    book.writeText(1, 4, QStringLiteral("plain"));
    const WorkbookReadBack back(saved(book));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.cell("A1").value("bold").toBool(), true);
    // A format belongs to its own cell: the bold of A1 must not carry over to its neighbour.
    QCOMPARE(back.cell("B1").value("bold").toBool(), false);
    QCOMPARE(back.cell("B1").value("size").toDouble(), 14.0);
    QCOMPARE(back.cell("B1").value("align").toString(), QStringLiteral("center"));
    QCOMPARE(back.cell("C1").value("type").toString(), QStringLiteral("n"));
    QCOMPARE(back.cell("C1").value("value").toString(), QStringLiteral("2.5"));
    QCOMPARE(back.cell("C1").value("align").toString(), QStringLiteral("right"));
    // D1 was written without a format, so it shows the defaults: size 11 and no alignment of its
    // own.
    QCOMPARE(back.cell("D1").value("size").toDouble(), 11.0);
    QVERIFY(back.cell("D1").value("align").isNull());
}

void TestWorkbookWriter::columnWidths()
{
    WorkbookWriter book;
    book.writeText(1, 1, QStringLiteral("a rather long text, 31 letters"));
    // The shorter text comes second on purpose: the longest text of a column sets its width, not
    // the last one.
    book.writeText(2, 1, QStringLiteral("short"));
    book.writeText(1, 2, QStringLiteral("ab"));
    book.writeText(1, 3, QStringLiteral("set by hand"));
    QVERIFY(book.addSheet());
    book.writeText(1, 1, QStringLiteral("a rather long text, 31 letters"));
    QVERIFY(book.selectSheet(QStringLiteral("Sheet1")));
    book.autosizeColumns();
    // The arguments are first column, last column and width. Set after the automatic sizing, this
    // width has to replace the one measured for column 3.
    book.setColumnWidth(3, 3, 30);
    const WorkbookReadBack back(saved(book));
    QVERIFY2(back.ok(), qPrintable(back.error()));
    const QJsonObject widths = back.widths();
    QVERIFY2(widths.value("A").toDouble() >= 30, qPrintable(QString::number(widths.value("A").toDouble())));
    // A short column keeps at least the default width.
    QVERIFY(widths.value("B").toDouble() >= 8.43 && widths.value("B").toDouble() < 10);
    // Excel's files keep a width with its cell margin (0.71 characters).
    QVERIFY(qAbs(widths.value("C").toDouble() - 30.71) < 0.01);
    // Sizing is the sheet's own.
    QVERIFY(back.widths(1).isEmpty());
}

void TestWorkbookWriter::references_data()
{
    // Row 0 in the data marks a reference that must be refused, since real rows start at 1.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("A1") << "A1" << 1 << 1;
    QTest::newRow("lower case") << "c12" << 12 << 3;
    // Column letters count in base 26 without a zero: AA is 1 * 26 + 1 = 27.
    QTest::newRow("two letters") << "AA10" << 10 << 27;
    QTest::newRow("absolute") << "$B$2" << 2 << 2;
    // The last cell that is accepted: XFD is 24 * 676 + 6 * 26 + 4 = 16384. XFE1 and A1048577
    // below are each one step past it.
    QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
    QTest::newRow("row 0") << "A0" << 0 << 0;
    QTest::newRow("no row") << "AB" << 0 << 0;
    QTest::newRow("beyond the columns") << "XFE1" << 0 << 0;
    QTest::newRow("beyond the rows") << "A1048577" << 0 << 0;
    QTest::newRow("text") << "=A1" << 0 << 0;
}

void TestWorkbookWriter::references()
{
    QFETCH(QString, reference);
    QFETCH(int, row);
    QFETCH(int, column);
    if (row == 0) {
        QVERIFY_EXCEPTION_THROWN(WorkbookWriter::cellOf(reference), std::invalid_argument);
        return;
    }
    QCOMPARE(WorkbookWriter::cellOf(reference), std::make_pair(row, column));
}

void TestWorkbookWriter::cellsOutsideTheSheetThrow()
{
    WorkbookWriter book;
    // The bad position is reported by the write itself, not left for the save. Rows and columns
    // start at 1, and 16385 is one past the last column.
    QVERIFY_EXCEPTION_THROWN(book.writeText(0, 1, QStringLiteral("x")), std::out_of_range);
    QVERIFY_EXCEPTION_THROWN(book.writeNumber(1, 16385, 1), std::out_of_range);
    QVERIFY_EXCEPTION_THROWN(book.setColumnWidth(0, 2, 10), std::out_of_range);
    QVERIFY(book.cell(1, 1) == nullptr);
}

void TestWorkbookWriter::saveLeavesWholeFileOrOldOne()
{
    // A directory of its own, because the listings below must show this test's files and no
    // others.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("list.xlsx"));
    {
        // The block closes the file before any save, so that "old" is on disk and no handle is
        // open on the target.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    WorkbookWriter book;
    book.writeText(1, 1, QStringLiteral("new"));
    // A missing directory is not created, and a path that is itself a directory is refused. Both
    // fail without an exception.
    QVERIFY(!book.saveAs(dir.filePath(QStringLiteral("missing/list.xlsx"))));
    QVERIFY(!book.saveAs(dir.path()));

    // The library refuses the sheet's name only while writing it.
    WorkbookWriter refused;
    refused.writeText(1, 1, QStringLiteral("new"));
    // The rename accepts this name, so the failure comes in the middle of saving, the moment at
    // which the old file could be lost.
    QVERIFY(refused.renameSheet(QStringLiteral("Sheet1"), QStringLiteral("a/b")));
    QVERIFY(!refused.saveAs(target));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    kept.close();
    // Hidden files are listed too, so a temporary file left by the failed save would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});

    // The same book failed to save twice above, and must still be able to write its whole content.
    QVERIFY(book.saveAs(target));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});
    const WorkbookReadBack back(target);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back.row(1), QStringList{"new"});
    // Temporary files are commonly created readable by their owner alone, so a file moved into
    // place from one could keep other users out.
    QVERIFY(QFileInfo(target).permissions() & QFileDevice::ReadOther);
}

template struct DravoTest::Registration<TestWorkbookWriter>;

#include "tst_workbookwriter.moc"
