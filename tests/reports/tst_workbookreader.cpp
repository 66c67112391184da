// The workbook reader on workbooks other programs write: openpyxl's shared
// strings, numbers, booleans and date-times told by their number formats; a
// hand-made sheet of inline strings and cells without references; and the
// archives it must refuse at once (no zip, an entry inflating past its cap,
// a shared-strings part past it, a sheet past the row, column or text caps,
// a cell naming a text that is not there).

#include "testmain.h"

#include "processmemory.h"
#include "workbookmaker.h"

#include "reports/workbookreader.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

class TestWorkbookReader : public QObject
{
    Q_OBJECT

private slots:
    void openpyxlWorkbook();
    void inlineStrings();
    void refused_data();
    void refused();
    void aDeeplyNestedWorkbookIsRefusedWithinBoundedMemory();
    void dateTimeFormats_data();
    void dateTimeFormats();

private:
    // Shared by all tests of the class and removed with it, so the tests use different file names.
    // The rows of refused() share one name and clear it themselves.
    QTemporaryDir m_dir;
};

void TestWorkbookReader::openpyxlWorkbook()
{
    // The script receives this path as sys.argv[1] and saves there. An empty result means the file
    // was written, otherwise the text says what failed.
    const QString path = m_dir.filePath(QStringLiteral("openpyxl.xlsx"));
    const QString failed = writeWithOpenpyxl(QStringLiteral(R"(
book = openpyxl.Workbook()
sheet = book.active
sheet.append(["Bib", "Surname", "When", "Time", "Day", "Flag", "Speed"])
sheet.append([7, "Rossi", datetime.datetime(2026, 5, 17, 10, 30, 15), datetime.time(9, 5, 0),
              datetime.date(2026, 5, 18), True, 2.5])
sheet["H2"] = 45000
sheet["H2"].number_format = 'dd"."mm"."yyyy'
sheet["I2"] = 12
sheet["I2"].number_format = '[Red]0.00'
sheet["A4"] = "after a gap"
sheet.title = "Athletes"
book.create_sheet("Second")["A1"] = "not read"
book.save(sys.argv[1])
)"),
                                             path);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    WorkbookReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.error()));
    // cell() takes the row, then the column, both counted from 1. This text also shows that the
    // first sheet is the one read, as A1 of the second holds "not read".
    QCOMPARE(reader.cell(1, 1)->value, QVariant(QStringLiteral("Bib")));
    QCOMPARE(reader.cell(2, 1)->value.toInt(), 7);
    // A whole number must turn into text without a decimal part: "7", not "7.0".
    QCOMPARE(reader.cell(2, 1)->value.toString(), QStringLiteral("7"));
    QVERIFY(!reader.cell(2, 1)->isDateTime);
    QCOMPARE(reader.cell(2, 2)->value.toString(), QStringLiteral("Rossi"));
    QVERIFY(reader.cell(2, 3)->isDateTime);
    QCOMPARE(reader.cell(2, 3)->dateTime, QDateTime(QDate(2026, 5, 17), QTime(10, 30, 15)));
    QVERIFY(reader.cell(2, 4)->isDateTime);
    // A bare time is stored as a fraction of a day, with no date of its own, so only the time part
    // is compared.
    QCOMPARE(reader.cell(2, 4)->dateTime.time(), QTime(9, 5, 0));
    QVERIFY(reader.cell(2, 5)->isDateTime);
    QCOMPARE(reader.cell(2, 5)->dateTime.date(), QDate(2026, 5, 18));
    QCOMPARE(reader.cell(2, 6)->value, QVariant(true));
    QCOMPARE(reader.cell(2, 7)->value.toDouble(), 2.5);
    QVERIFY(!reader.cell(2, 7)->isDateTime);
    // H2 is a plain 45000 that only its number format makes a date. The dots in that format are
    // quoted, and the letters around them must still count. Day 45000 is 15 March 2023.
    QVERIFY(reader.cell(2, 8)->isDateTime);
    QCOMPARE(reader.cell(2, 8)->dateTime.date(), QDate(2023, 3, 15));
    // The format [Red]0.00 has a "d" inside its brackets, which must not be taken for a day.
    QVERIFY(!reader.cell(2, 9)->isDateTime);
    // Nothing was written to row 3, so the reader gives no cell there, yet the row still counts:
    // the text after the gap stays in row 4 and lastRow() is 4.
    QVERIFY(!reader.cell(3, 1));
    QCOMPARE(reader.cell(4, 1)->value.toString(), QStringLiteral("after a gap"));
    QCOMPARE(reader.lastRow(), 4);
}

void TestWorkbookReader::inlineStrings()
{
    const QString path = m_dir.filePath(QStringLiteral("inline.xlsx"));
    // The first row and its cells carry no reference, so their place follows from their order: row
    // 1, columns 1 and 2. In row 3 the cell after A3 has none either and must land in column 2,
    // before E3 jumps to column 5.
    QVERIFY(writeZip(path, minimalWorkbook(R"(
<row><c t="inlineStr"><is><t>Bib</t></is></c><c t="inlineStr"><is><r><t>Ro</t></r><r><t xml:space="preserve">ssi </t></r><rPh><t>x</t></rPh></is></c></row>
<row r="3"><c r="A3"><v>5</v></c><c t="b"><v>1</v></c><c r="E3" t="s"><v>0</v></c><c r="F3"/></row>)",
                                           "<si><t>shared</t></si>")));
    WorkbookReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.error()));
    QCOMPARE(reader.cell(1, 1)->value.toString(), QStringLiteral("Bib"));
    // The text runs "Ro" and "ssi " are joined with the trailing blank kept, while the "x" of the
    // phonetic run (rPh) is left out.
    QCOMPARE(reader.cell(1, 2)->value.toString(), QStringLiteral("Rossi "));
    QCOMPARE(reader.cell(3, 1)->value.toInt(), 5);
    QCOMPARE(reader.cell(3, 2)->value, QVariant(true));
    QCOMPARE(reader.cell(3, 5)->value.toString(), QStringLiteral("shared"));
    // Stored without a value: there, but holding none.
    QVERIFY(reader.cell(3, 6));
    QVERIFY(!reader.cell(3, 6)->value.isValid());
    // The second row element says r="3", so row 2 must stay empty rather than take its cells.
    QVERIFY(!reader.cell(2, 1));
}

// The kind tells refused() how to build the file; sheet and strings are used by the kind "sheet"
// alone. The last column is a piece of the expected error, so each row proves that its own rule
// refused the file and not some other one.
void TestWorkbookReader::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("strings");
    QTest::addColumn<QString>("why");
    // One character over the limit, used once as an inline text and once as a shared one, because
    // the two reach the cell by different routes.
    const QByteArray longText(WorkbookReader::MAX_TEXT_LENGTH + 1, 'x');
    // No branch of refused() handles this kind, so no file is made at all.
    QTest::newRow("missing file") << "missing" << QByteArray() << QByteArray() << "cannot be read";
    QTest::newRow("no zip") << "text" << QByteArray() << QByteArray() << "no workbook";
    QTest::newRow("zip without workbook") << "empty zip" << QByteArray() << QByteArray() << "no part";
    QTest::newRow("entry inflating past the cap") << "bomb" << QByteArray() << QByteArray() << "inflates past";
    QTest::newRow("shared strings past the cap") << "strings bomb" << QByteArray() << QByteArray() << "inflates past";
    // The sheet holds a single row, so it is the row's number that must trip the limit, not a
    // count of the rows read.
    QTest::newRow("row past the cap") << "sheet" << QByteArray(R"(<row r="100001"><c r="A100001"><v>1</v></c></row>)")
                                      << QByteArray() << "rows";
    // AMK is column 1 * 676 + 13 * 26 + 11 = 1025. As above, a single cell is enough to pass the
    // limit.
    QTest::newRow("column past the cap") << "sheet" << QByteArray(R"(<row r="1"><c r="AMK1"><v>1</v></c></row>)")
                                         << QByteArray() << "columns";
    QTest::newRow("text past the cap") << "sheet"
                                       << QByteArray("<row><c t=\"inlineStr\"><is><t>" + longText + "</t></is></c></row>")
                                       << QByteArray() << "longer than";
    QTest::newRow("shared text past the cap") << "sheet" << QByteArray(R"(<row><c t="s"><v>0</v></c></row>)")
                                              << QByteArray("<si><t>" + longText + "</t></si>") << "longer than";
    // Shared texts are counted from 0, so with one text held only index 0 exists and index 3
    // points past the end.
    QTest::newRow("text not held") << "sheet" << QByteArray(R"(<row><c t="s"><v>3</v></c></row>)")
                                   << QByteArray("<si><t>a</t></si>") << "does not hold";
    QTest::newRow("broken XML") << "sheet" << QByteArray(R"(<row><c><v>1</v></row>)") << QByteArray() << "XML";
    // The sheet's own elements (worksheet, sheetData, row, c) come on top of these, so the nesting
    // ends four levels past MAX_DEPTH. The <x> elements are never closed, but the first wrong end
    // tag comes after them all, so the depth limit is met before the XML error.
    QTest::newRow("elements nested past the cap")
        << "sheet" << QByteArray("<row><c>" + QByteArray("<x>").repeated(WorkbookReader::MAX_DEPTH) + "</c></row>")
        << QByteArray() << "nests elements deeper than";
    QTest::newRow("a value holding an element") << "sheet" << QByteArray(R"(<row><c><v>1<x/></v></c></row>)")
                                                << QByteArray() << "element inside a value";
    // A cell without a type attribute is a number cell, so the text "x" in it is an error and not
    // a text value.
    QTest::newRow("number cell without number") << "sheet" << QByteArray(R"(<row><c><v>x</v></c></row>)")
                                                 << QByteArray() << "no number";
}

void TestWorkbookReader::refused()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, strings);
    QFETCH(QString, why);
    const QString path = m_dir.filePath(QStringLiteral("refused.xlsx"));
    // The rows share this path. Without the removal, the missing-file row could meet a file left
    // behind by another row.
    QFile::remove(path);
    // The smallest size that breaks the limit. writeZipWithFill() rounds it up to whole chunks, so
    // the entry is never smaller than this.
    const qint64 pastCap = WorkbookReader::MAX_ENTRY_BYTES + 1;
    if (kind == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Bib;Name\n5;Rossi\n");
    } else if (kind == QLatin1String("empty zip")) {
        QVERIFY(writeZip(path, {{"readme.txt", "no workbook here"}}));
    } else if (kind == QLatin1String("bomb")) {
        // The opening tag is never closed, so a reader that went on to the end would find
        // unfinished XML. The expected message therefore shows that it stopped at the size limit.
        QVERIFY(writeZipWithFill(path, {}, QStringLiteral("xl/workbook.xml"), pastCap, ' ', "<workbook>"));
    } else if (kind == QLatin1String("strings bomb")) {
        QVector<ZipPart> parts = minimalWorkbook(R"(<row><c t="s"><v>0</v></c></row>)", "<si><t>a</t></si>");
        // minimalWorkbook() puts the shared strings last, so this drops exactly that part. The
        // relation pointing to it stays, and the oversized entry written under the same name takes
        // its place.
        parts.removeLast();
        QVERIFY(writeZipWithFill(path, parts, QStringLiteral("xl/sharedStrings.xml"), pastCap, ' ', "<sst>"));
    } else if (kind == QLatin1String("sheet")) {
        QVERIFY(writeZip(path, minimalWorkbook(sheet, strings)));
    }
    WorkbookReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY2(reader.error().contains(why), qPrintable(reader.error()));
    // A refused workbook must leave nothing behind, not even cells read before the error was met.
    QCOMPARE(reader.cellCount(), 0);
    QVERIFY(!reader.cell(1, 1));
}

// A small workbook whose sheet nests fifteen million elements (45 MB once
// inflated): refused at the depth cap as soon as it passes it, without
// inflating the rest or growing with the nesting.
void TestWorkbookReader::aDeeplyNestedWorkbookIsRefusedWithinBoundedMemory()
{
    const QString path = m_dir.filePath(QStringLiteral("nested.xlsx"));
    QVERIFY(writeZip(path, minimalWorkbook("<row><c>" + QByteArray("<a>").repeated(15000000))));
    qInfo("the workbook holds %lld bytes", QFileInfo(path).size());
    // Building the workbook above took far more memory than the limit tested here, so the peak is
    // reset after it. The growth is then the highest resident size during open() less the size
    // just before it.
    DravoTest::resetPeakResident();
    const qint64 before = qint64(DravoTest::processStatusKb("VmRSS")) * 1024;
    WorkbookReader reader;
    QVERIFY(!reader.open(path));
    // Read straight after open(), before the checks and messages below can add to the peak.
    const qint64 grown = qint64(DravoTest::processStatusKb("VmHWM")) * 1024 - before;
    QVERIFY2(reader.error().contains(QStringLiteral("nests elements deeper than")), qPrintable(reader.error()));
    qInfo("peak %lld MB above the start", grown >> 20);
    QVERIFY2(grown < 64LL * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 MB").arg(grown >> 20)));
}

void TestWorkbookReader::dateTimeFormats_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("dateTime");
    // Rows with an empty code are built-in formats, where the id alone must decide. In the others
    // the code does.
    QTest::newRow("general") << 0 << QString() << false;
    QTest::newRow("built-in date") << 14 << QString() << true;
    QTest::newRow("built-in time") << 21 << QString() << true;
    QTest::newRow("built-in elapsed") << 46 << QString() << true;
    QTest::newRow("built-in text") << 49 << QString() << false;
    QTest::newRow("custom date-time") << 164 << "yyyy-mm-dd h:mm:ss" << true;
    // The next rows hold date letters that do not count: the "d" of a colour in brackets, letters
    // in quotes and a letter after a backslash.
    QTest::newRow("custom number") << 165 << "#,##0.00;[Red]-#,##0.00" << false;
    QTest::newRow("quoted letters") << 166 << "0\" days\"" << false;
    QTest::newRow("escaped letter") << 167 << "0\\h" << false;
    // Brackets alone do not rule a letter out: [h] is a count of hours, unlike the colour [Red]
    // above.
    QTest::newRow("elapsed hours") << 168 << "[h]:mm" << true;
    QTest::newRow("scientific") << 169 << "0.00E+00" << false;
}

void TestWorkbookReader::dateTimeFormats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, dateTime);
    QCOMPARE(isDateTimeFormat(id, code), dateTime);
}

template struct DravoTest::Registration<TestWorkbookReader>;

#include "tst_workbookreader.moc"
