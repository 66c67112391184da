// The page layer of the PDF reports, read back from the files with
// poppler-utils: A4 pages and their count (pdfinfo), the header and footer
// texts and page numbers (pdftotext), where the title bars, rules and shaded
// rows fall (pdftoppm at 300 dpi, so one pixel is one dot of the page), and
// where a cell's text sits and how an over-long one is shortened (pdftotext
// word boxes).

#include "testmain.h"

#include "toolrun.h"

#include "reports/reportprinter.h"

#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// The page in dots: A4 is 595 by 842 points, so 2479 by 3508 dots.
constexpr int LEFT = 141;
// 2479 - 141 - 142 = 2196 dots between the side margins, so the last dot inside them is x = 141 +
// 2196 - 1 = 2336. The pixel probes near the right edge are counted from this value.
constexpr int USABLE_WIDTH = 2479 - 141 - 142;
// Where a table starts on a page when there is no gap above it: an untitled table, or one that
// moves or continues onto a new page. A titled table on the first page starts TITLE_GAP lower, at
// 674.
constexpr int TABLE_TOP = 614;
// 3508 - 227 = 3281: table rows have to end above this line. The tests divide the space between
// the column headers and this line by the row height to work out how many rows a page holds.
constexpr int ROWS_BOTTOM = 3508 - 227;
constexpr int TITLE_GAP = 60;
constexpr int TITLE_BAR = 72;
constexpr int HEADER_ROW = 96;

// The three greys lie far enough apart for the tolerance of hasColour(): shade and white differ by
// 23 in each channel.
const QColor BAR(56, 56, 55);
const QColor SHADE(232, 232, 232);
const QColor WHITE(255, 255, 255);

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    // A tool that fails gives an empty result and a warning rather than ending the test here. The
    // helpers below pass that on as no match, a count of -1 or an empty list, and the calling
    // test's own checks then fail on it.
    const ReportsTest::ToolRun run = ReportsTest::runTool(program, arguments, 30000);
    if (!run.ok) {
        qWarning().noquote() << "failed:" << run.error;
        return QByteArray();
    }
    return run.output;
}

int pageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    // MultilineOption lets ^ and $ match at each line of pdfinfo's output; without it the pattern
    // would have to cover the whole output.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    // -1 can't equal a real page count, so a missing or unreadable file fails the comparison in
    // the test.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList pageSizes(const QString &pdf)
{
    // Given a page range, pdfinfo prints one numbered size line for each page, which the pattern
    // below relies on. Without -f and -l it prints a single "Page size:" line that has no number
    // and would not match.
    const QString info = QString::fromUtf8(
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QString::number(pageCount(pdf)), pdf}));
    QStringList sizes;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("^Page\\s+\\d+ size:\\s+(.*)$"), QRegularExpression::MultilineOption)
            .globalMatch(info);
    while (it.hasNext())
        sizes << it.next().captured(1).trimmed();
    return sizes;
}

// The text of one page, as laid out.
QString pageText(const QString &pdf, int page)
{
    // -layout keeps the cells of a table row on one line, which lets tests look for a row as "r1
    // 1.00" after squeezed(). The final "-" sends the text to standard output, where runTool()
    // picks it up.
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
}

// The text with every run of blanks made one blank and no empty lines, so
// that tests need not know the spacing.
QString squeezed(const QString &text)
{
    // "Bib        Time" becomes "Bib Time". The form feed that pdftotext puts after a page counts
    // as a blank too, and since simplified() also strips the ends of a line, a pattern such as
    // "Page 1$" can rely on the line end.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    }
    return lines.join(QLatin1Char('\n'));
}

// A word as pdftotext splits the page, which need not be a whole cell: a cell with a blank in it
// gives several.
struct Word
{
    QString text;
    QRectF box; // dots
};

// The words of page 1 with their boxes in dots.
QVector<Word> pageWords(const QString &pdf)
{
    // -bbox gives each word's box in points, measured from the top left corner with y growing
    // downwards. That is the direction of the page's dots as well, so scaling is enough and
    // nothing has to be flipped.
    const QString html = QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
    const QRegularExpression pattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // 300 dots to the inch over 72 points to the inch, about 4.17: the page width of 595 points
    // comes to 2479 dots.
    constexpr qreal dotsPerPoint = 300.0 / 72.0;
    QVector<Word> words;
    QRegularExpressionMatchIterator it = pattern.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        // Only the ampersand is turned back from its entity; other entities stay as pdftotext
        // writes them, so keep such characters out of the texts looked up by word.
        words.append({match.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                      QRectF(topLeft * dotsPerPoint, bottomRight * dotsPerPoint)});
    }
    return words;
}

// One page at 300 dpi: its pixels are the dots of the page. As a plain
// pixmap (PPM): the same pixels as a PNG without the time compressing them.
QImage renderPage(const QString &pdf, int page, const QString &folder)
{
    // With -singlefile, pdftoppm adds only the extension to the prefix and no page number, so the
    // name read back below is known beforehand. Rendering the same page number again in the same
    // folder overwrites the file; images returned earlier are already in memory.
    const QString prefix = folder + QStringLiteral("/page%1").arg(page);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}

// Each channel may be off by up to 3, so BAR's red of 56 is accepted from 53 to 59. x and y must
// lie inside the image.
bool hasColour(const QImage &image, int x, int y, const QColor &colour)
{
    const QColor found = image.pixelColor(x, y);
    return qAbs(found.red() - colour.red()) <= 3 && qAbs(found.green() - colour.green()) <= 3
           && qAbs(found.blue() - colour.blue()) <= 3;
}

QString describePixel(const QImage &image, int x, int y)
{
    const QColor found = image.pixelColor(x, y);
    return QStringLiteral("(%1,%2) is %3,%4,%5").arg(x).arg(y).arg(found.red()).arg(found.green()).arg(found.blue());
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in: here that
// ends the test and reports the line of the probe. In a helper function the test would carry on
// after a failure. The arguments are expanded twice, so they must have no side effects.
#define CHECK_PIXEL(image, x, y, colour) QVERIFY2(hasColour(image, x, y, colour), qPrintable(describePixel(image, x, y)))

// For a right-aligned column the position is its right edge, so the times end 900 dots from the
// left margin. That leaves the right part of each row free of text, where the tests probe the
// background colour.
QList<ReportColumn> twoColumns()
{
    return {ReportColumn(QStringLiteral("Bib"), ReportColumn::Mark, 0),
            ReportColumn(QStringLiteral("Time"), ReportColumn::Value, 900, boost::none, ReportColumn::ALIGN_RIGHT)};
}

// Rows "r<n>" with the time "<n>.00".
ReportCells numberedRows(int count)
{
    // Rows and columns are counted from 0 but the texts from 1: row 0 holds "r1" and "1.00". The
    // tests use the number to tell which rows landed on which page.
    ReportCells cells;
    for (int row = 0; row < count; ++row) {
        cells.add(row, 0, {QStringLiteral("r%1").arg(row + 1), Qt::black});
        cells.add(row, 1, {QStringLiteral("%1.00").arg(row + 1), Qt::black});
    }
    return cells;
}

// Defaults for a complete header and footer; a test overrides just the texts it is about. The
// expected strings in the tests repeat these values, so a change here has to be made there too.
struct PageTexts
{
    QString title = QStringLiteral("Results Report");
    QString caption = QStringLiteral("Category");
    QString subtitle = QStringLiteral("Juniors");
    QString raceName = QStringLiteral("Valley Cup");
    QString raceDate = QStringLiteral("14/02/2026");
    QString deviceName = QStringLiteral("Dravo");
    QString serialNumber = QStringLiteral("SN4711");
    QString version = QStringLiteral("3.2.1");
};

// The tests keep the returned printer in a block of its own and run the tools after the block: the
// file is read back only once the printer is destroyed.
std::unique_ptr<ReportPrinter> openReport(const QString &path, const PageTexts &texts = PageTexts())
{
    return std::make_unique<ReportPrinter>(path, texts.title, texts.caption, texts.subtitle, texts.raceName,
                                           texts.raceDate, texts.deviceName, texts.serialNumber, texts.version);
}

} // namespace

// Lets overLongTexts_data() use the kind as a test data column. It has to stand outside the
// namespaces and before the first such use.
Q_DECLARE_METATYPE(ReportColumn::Kind)

class TestReportPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the tests, and a slot named with _data before the test of
    // the same name, once for its whole table of rows.
    void initTestCase();
    void headerAndFooter_data();
    void headerAndFooter();
    void pageNumbersAndSubtitle();
    void tableAcrossPages();
    void tablePlacement_data();
    void tablePlacement();
    void rightAlignedColumnWithoutWidth();
    void cellLinesAndRowHeight();
    void overLongTexts_data();
    void overLongTexts();
    void unwritablePath();

private:
    // The rows of a data-driven test share one name, so each overwrites the PDF of the row before.
    QString pdfPath(const QString &name) const { return m_folder.filePath(name + QStringLiteral(".pdf")); }
    // The height of a row of linesPerRow text lines.
    int rowHeight(int linesPerRow) const { return (m_lineHeight + 18) * (linesPerRow - 1) + 70 + m_lineHeight; }

    // The PDFs and page images all go here; the folder is deleted together with the test object.
    QTemporaryDir m_folder;
    QFont m_bodyFont;
    int m_lineHeight = 0;
};

void TestReportPage::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Has to come before the font is measured, so that "Droid Sans" resolves here as it does for
    // the report. The row heights and column widths the tests expect are computed from these
    // metrics.
    ReportPrinter::substituteFonts();
    m_bodyFont = QFont(QStringLiteral("Droid Sans"));
    m_bodyFont.setPixelSize(33);
    m_lineHeight = QFontMetrics(m_bodyFont).height();
    QVERIFY(m_lineHeight > 0);
}

void TestReportPage::headerAndFooter_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("serialNumber");
    // "shown" and "absent" list what sets a case apart; the texts common to all cases are checked
    // in the test itself.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("device with serial number")
        << QStringLiteral("Category") << QStringLiteral("Dravo") << QStringLiteral("SN4711")
        << QStringList{QStringLiteral("Category"), QStringLiteral("Juniors"), QStringLiteral("Device Dravo / SN4711 Ver. 3.2.1")}
        << QStringList();
    QTest::newRow("no serial number: no separator")
        << QStringLiteral("Category") << QStringLiteral("Dravo") << QString()
        << QStringList{QStringLiteral("Device Dravo Ver. 3.2.1")} << QStringList{QStringLiteral(" / ")};
    // Without a device name the serial number and version must go as well, although both are still
    // passed in.
    QTest::newRow("no device: no device block")
        << QStringLiteral("Category") << QString() << QStringLiteral("SN4711") << QStringList()
        << QStringList{QStringLiteral("Device"), QStringLiteral("Ver."), QStringLiteral("SN4711"),
                       QStringLiteral("3.2.1")};
    // The subtitle "Juniors" is still passed in, from the defaults of PageTexts; the empty caption
    // alone has to suppress it.
    QTest::newRow("no caption: no subtitle") << QString() << QStringLiteral("Dravo") << QString() << QStringList()
                                             << QStringList{QStringLiteral("Juniors")};
}

void TestReportPage::headerAndFooter()
{
    QFETCH(QString, caption);
    QFETCH(QString, deviceName);
    QFETCH(QString, serialNumber);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);

    PageTexts texts;
    texts.caption = caption;
    texts.deviceName = deviceName;
    texts.serialNumber = serialNumber;
    const QString path = pdfPath(QStringLiteral("header"));
    {
        auto report = openReport(path, texts);
        QVERIFY(!report->failed);
    }
    // Nothing was drawn and newPage() wasn't called, yet the file must have one page with its
    // header and footer.
    QCOMPARE(pageCount(path), 1);
    const QStringList sizes = pageSizes(path);
    // value(0) gives an empty string when no size was found, so the check fails with a message
    // where at(0) would be out of range.
    QVERIFY2(sizes.value(0).endsWith(QStringLiteral("(A4)")), qPrintable(sizes.join(',')));

    const QString text = squeezed(pageText(path, 1));
    // Always there, whatever the case.
    for (const QString &expected :
         {QStringLiteral("Results Report"), QStringLiteral("Race Name"), QStringLiteral("Valley Cup"),
          QStringLiteral("14/02/2026"), QStringLiteral("dravo-timing.example")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    // Exactly two, so that a label lost or printed twice is noticed; none of the texts passed in
    // contains the word.
    QVERIFY2(text.count(QStringLiteral("Date")) == 2, qPrintable(text));
    QVERIFY2(QRegularExpression(QStringLiteral("Page 1$"), QRegularExpression::MultilineOption).match(text).hasMatch(),
             qPrintable(text));
    for (const QString &expected : shown)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + QStringLiteral(" in:\n") + text));
}

void TestReportPage::pageNumbersAndSubtitle()
{
    const QString path = pdfPath(QStringLiteral("pages"));
    {
        auto report = openReport(path);
        report->newPage();
        // Page 2 is already open here with its header drawn, so "Juniors" must stay on pages 1 and
        // 2 and "Seniors" appear on page 3 alone.
        report->setSubtitle(QStringLiteral("Seniors"));
        report->newPage();
    }
    QCOMPARE(pageCount(path), 3);
    const QStringList sizes = pageSizes(path);
    QCOMPARE(sizes.size(), 3);
    for (const QString &size : sizes)
        QVERIFY2(size.endsWith(QStringLiteral("(A4)")), qPrintable(size));
    const QRegularExpression pageNumber(QStringLiteral("Page (\\d+)$"), QRegularExpression::MultilineOption);
    for (int page = 1; page <= 3; ++page) {
        const QString text = squeezed(pageText(path, page));
        // Without a match captured(1) is empty, which equals no page number, so a missing footer
        // fails as well.
        QCOMPARE(pageNumber.match(text).captured(1), QString::number(page));
        // The subtitle set on page 2 shows from the next page on.
        QCOMPARE(text.contains(QStringLiteral("Juniors")), page < 3);
        QCOMPARE(text.contains(QStringLiteral("Seniors")), page == 3);
    }
}

void TestReportPage::tableAcrossPages()
{
    const int row = rowHeight(1);
    // The rows have 3281 - (614 + 60 + 72 + 96) = 2439 dots on the first page. At a row height of
    // 110 that makes 22 whole rows; the three more drawn below must then go to page 2.
    const int firstPageRows = (ROWS_BOTTOM - (TABLE_TOP + TITLE_GAP + TITLE_BAR + HEADER_ROW)) / row;
    const QString path = pdfPath(QStringLiteral("long"));
    {
        auto report = openReport(path);
        report->drawTable(QStringLiteral("General"), numberedRows(firstPageRows + 3), firstPageRows + 3,
                          twoColumns(), 1);
    }
    QCOMPARE(pageCount(path), 2);

    // Page 1: the title bar 60 dots below the header, its rule, then a
    // plain row, a shaded row and a plain one.
    const QImage first = renderPage(path, 1, m_folder.path());
    // 614 + 60 = 674, and the bar's last line is 674 + 71 = 745. The white probes around it sit
    // two dots outside its edges, the last one at x = 2338 against the bar's last dot at 2336.
    const int barTop = TABLE_TOP + TITLE_GAP;
    CHECK_PIXEL(first, LEFT, barTop, BAR);
    CHECK_PIXEL(first, LEFT + USABLE_WIDTH - 1, barTop + TITLE_BAR - 1, BAR);
    CHECK_PIXEL(first, LEFT, barTop - 2, WHITE);
    CHECK_PIXEL(first, LEFT - 2, barTop, WHITE);
    CHECK_PIXEL(first, LEFT + USABLE_WIDTH + 1, barTop, WHITE);
    const int rowsTop = barTop + TITLE_BAR + HEADER_ROW;
    // x = 2317, well right of the times, which end at 141 + 900 = 1041, so no letter can fall
    // under a probe of the background.
    const int probeX = LEFT + USABLE_WIDTH - 20;
    CHECK_PIXEL(first, probeX, rowsTop, Qt::black); // the rule under the column headers
    // The probes lie two dots on either side of each row boundary. They check the alternating
    // shade and also pin the row height: a row a few dots too high or too low would put the wrong
    // colour under one of them.
    CHECK_PIXEL(first, probeX, rowsTop + row - 2, WHITE);
    CHECK_PIXEL(first, probeX, rowsTop + row + 2, SHADE);
    CHECK_PIXEL(first, probeX, rowsTop + 2 * row - 2, SHADE);
    CHECK_PIXEL(first, probeX, rowsTop + 2 * row + 2, WHITE);
    // The blank after the number, left by the gap between the columns, keeps "r2 " from being
    // found in "r22 ".
    QVERIFY(pageText(path, 1).contains(QStringLiteral("r%1 ").arg(firstPageRows)));
    QVERIFY(!pageText(path, 1).contains(QStringLiteral("r%1 ").arg(firstPageRows + 1)));

    // Page 2: the table goes on under the page header with no gap, title bar
    // and column headers repeated, and the shading starts plain again.
    const QImage second = renderPage(path, 2, m_folder.path());
    CHECK_PIXEL(second, LEFT, TABLE_TOP, BAR);
    CHECK_PIXEL(second, LEFT, TABLE_TOP - 2, WHITE);
    const int continuedTop = TABLE_TOP + TITLE_BAR + HEADER_ROW;
    CHECK_PIXEL(second, probeX, continuedTop, Qt::black);
    // On this page the probes lie in the middle of the rows, as only the shading is in question:
    // the first row here must be plain whatever the last row of page 1 was.
    CHECK_PIXEL(second, probeX, continuedTop + row / 2, WHITE);
    CHECK_PIXEL(second, probeX, continuedTop + row + row / 2, SHADE);
    const QString text = squeezed(pageText(path, 2));
    // Both %1 are filled by the one arg(): with 22 rows on page 1 this looks for "General", "Bib
    // Time" and "r23 23.00" on consecutive lines, so no row is lost or repeated at the page break.
    QVERIFY2(text.contains(QStringLiteral("General\nBib Time\nr%1 %1.00").arg(firstPageRows + 1)), qPrintable(text));
    QVERIFY2(QRegularExpression(QStringLiteral("Page 2$"), QRegularExpression::MultilineOption).match(text).hasMatch(),
             qPrintable(text));
}

void TestReportPage::tablePlacement_data()
{
    // 0 stands for a full first page; the test replaces it with the number of rows that fit.
    QTest::addColumn<int>("rowsBefore");     // rows of an untitled table drawn first; -1 none
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("page");           // the page the table is on
    QTest::addColumn<int>("barTop");         // -1: no title bar
    QTest::addColumn<int>("ruleY");          // the rule under the column headers

    // The rule is at 614 + 96 = 710 without a title, at 674 + 72 + 96 = 842 with one, and at 614 +
    // 72 + 96 = 782 for a titled table at the top of a new page.
    QTest::newRow("untitled: no gap, no bar") << -1 << QString() << 2 << 1 << -1 << TABLE_TOP + HEADER_ROW;
    QTest::newRow("titled: 60 dots below") << -1 << QStringLiteral("Run 1") << 2 << 1 << TABLE_TOP + TITLE_GAP
                                           << TABLE_TOP + TITLE_GAP + TITLE_BAR + HEADER_ROW;
    QTest::newRow("titled, no rows: bar and headers only")
        << -1 << QStringLiteral("Run 1") << 0 << 1 << TABLE_TOP + TITLE_GAP
        << TABLE_TOP + TITLE_GAP + TITLE_BAR + HEADER_ROW;
    // A full page before: title bar, headers and a first row no longer fit.
    QTest::newRow("titled, not fitting: next page, no gap")
        << 0 << QStringLiteral("Run 1") << 1 << 2 << TABLE_TOP << TABLE_TOP + TITLE_BAR + HEADER_ROW;
}

void TestReportPage::tablePlacement()
{
    QFETCH(int, rowsBefore);
    QFETCH(QString, title);
    QFETCH(int, rowCount);
    QFETCH(int, page);
    QFETCH(int, barTop);
    QFETCH(int, ruleY);

    // For a full page, (3281 - 710) / 110 would give 23 rows. What remains is less than one row,
    // so the bar, headers and first row of the next table can't fit whatever the font's height.
    const int row = rowHeight(1);
    // As many rows as fit on the first page under an untitled header.
    if (rowsBefore == 0)
        rowsBefore = (ROWS_BOTTOM - (TABLE_TOP + HEADER_ROW)) / row;
    const QString path = pdfPath(QStringLiteral("placement"));
    {
        auto report = openReport(path);
        if (rowsBefore > 0) {
            report->drawTable(QString(), numberedRows(rowsBefore), rowsBefore, twoColumns(), 1);
        }
        // There are cells for three rows in each case while rowCount is at most 2: the count
        // passed to drawTable() decides what is drawn, and the cells beyond it must not show.
        ReportCells cells = numberedRows(3);
        report->drawTable(title, cells, rowCount, twoColumns(), 1);
    }
    // The table under test is the last thing drawn, so its page is also the page count.
    QCOMPARE(pageCount(path), page);
    // The title must move together with its table and not stay behind at the foot of page 1.
    if (page > 1 && !title.isEmpty())
        QVERIFY(!pageText(path, 1).contains(title));

    const QImage image = renderPage(path, page, m_folder.path());
    const int probeX = LEFT + USABLE_WIDTH - 20;
    if (barTop >= 0) {
        CHECK_PIXEL(image, LEFT, barTop, BAR);
        CHECK_PIXEL(image, LEFT, barTop - 2, WHITE);
        CHECK_PIXEL(image, LEFT, barTop + TITLE_BAR - 1, BAR);
    } else {
        // Steps of 8 dots can't miss a title bar, which is 72 dots high.
        for (int y = TABLE_TOP; y < ruleY - 1; y += 8)
            CHECK_PIXEL(image, probeX, y, WHITE);
    }
    CHECK_PIXEL(image, probeX, ruleY, Qt::black);
    CHECK_PIXEL(image, probeX, ruleY - 3, WHITE);

    // The rows drawn, nothing beyond them.
    const QString text = squeezed(pageText(path, page));
    QVERIFY2(text.contains(QStringLiteral("Bib Time")), qPrintable(text));
    // Rows up to rowCount must be there and the others must not. The line break in front ties the
    // match to the start of a line.
    for (int number = 1; number <= 3; ++number)
        QCOMPARE(text.contains(QStringLiteral("\nr%1 %1.00").arg(number)),
                 number <= rowCount && (rowsBefore < 0 || page > 1));
    // The rule takes one dot and the rows follow: two rows of 110 dots under a rule at 710 end at
    // 931. The scan below finds shading or rules drawn further down; a surplus plain row has the
    // page's own colour and is caught by the text check above.
    const int rowsBottom = ruleY + 1 + rowCount * row;
    for (int y = rowsBottom + 2; y < ROWS_BOTTOM - 2; y += 16)
        CHECK_PIXEL(image, probeX, y, WHITE);
}

void TestReportPage::rightAlignedColumnWithoutWidth()
{
    // boost::none gives the column no width of its own, and with right alignment 678 is the right
    // edge of its text.
    const QList<ReportColumn> columns = {
        ReportColumn(QStringLiteral("Name"), ReportColumn::Text, 678, boost::none, ReportColumn::ALIGN_RIGHT)};
    ReportCells cells;
    cells.add(0, 0, {QStringLiteral("Wolfeschlegelsteinhausenbergerdorff"), Qt::black});
    cells.add(1, 0, {QStringLiteral("Ivo"), Qt::black});
    const QString path = pdfPath(QStringLiteral("right"));
    {
        auto report = openReport(path);
        report->drawTable(QString(), cells, 2, columns, 1);
    }
    QVector<Word> words;
    for (const Word &word : pageWords(path)) {
        if (word.text.startsWith(QStringLiteral("Wolf")) || word.text == QStringLiteral("Ivo"))
            words << word;
    }
    // Both must be found, and in the order of the rows, since the long name is taken as the first
    // word below.
    QCOMPARE(words.size(), 2);
    const qreal right = LEFT + 678;
    for (const Word &word : words) {
        QVERIFY2(qAbs(word.box.right() - right) < 6, qPrintable(word.text + QString::number(word.box.right())));
    }
    // The long name is cut to the 200 dots left of the edge.
    const Word &name = words.first();
    QVERIFY2(name.text.endsWith(QChar(0x2026)), qPrintable(name.text));
    // The right edge is at 141 + 678 = 819, so the left end has to lie from 618 up to 659: not
    // beyond the 200 dots, but using more than 160 of them, so a name cut far too short fails too.
    QVERIFY2(name.box.left() >= right - 200 - 1 && name.box.left() < right - 160, qPrintable(QString::number(name.box.left())));
}

void TestReportPage::cellLinesAndRowHeight()
{
    ReportCells cells;
    // Two cells added at the same row and column become two lines of one cell, one below the
    // other.
    cells.add(0, 0, {QStringLiteral("upper"), Qt::black});
    cells.add(0, 0, {QStringLiteral("lower"), Qt::black});
    cells.add(1, 0, {QStringLiteral("next"), Qt::black});
    // A cell under a column left out draws nothing.
    cells.add(0, 1, {QStringLiteral("hidden"), Qt::black});
    // A width of 0 leaves the column out, header included, unlike boost::none, which only leaves
    // the width open.
    const QList<ReportColumn> columns = {ReportColumn(QStringLiteral("Name"), ReportColumn::Text, 0),
                                         ReportColumn(QStringLiteral("Off"), ReportColumn::Text, 600, 0)};
    const QString path = pdfPath(QStringLiteral("lines"));
    {
        auto report = openReport(path);
        report->drawTable(QString(), cells, 2, columns, 2);
    }
    QMap<QString, QRectF> boxes;
    // Keyed by the text, so a word that occurs twice would keep only its last box; the texts
    // looked up below are each used once.
    for (const Word &word : pageWords(path))
        boxes.insert(word.text, word.box);
    QVERIFY(!boxes.contains(QStringLiteral("hidden")));
    QVERIFY(!boxes.contains(QStringLiteral("Off")));
    QVERIFY(boxes.contains(QStringLiteral("upper")) && boxes.contains(QStringLiteral("lower"))
            && boxes.contains(QStringLiteral("next")));
    const qreal upper = boxes.value(QStringLiteral("upper")).top();
    // Only differences between tops are compared, so the distance from a row's edge to its text
    // doesn't matter. With a line height of 40, "lower" is 58 dots below "upper" and "next" 168: a
    // row has room for two lines even if it holds one.
    QCOMPARE(qRound(boxes.value(QStringLiteral("lower")).top() - upper), m_lineHeight + 18);
    QCOMPARE(qRound(boxes.value(QStringLiteral("next")).top() - upper), rowHeight(2));
}

void TestReportPage::overLongTexts_data()
{
    QTest::addColumn<ReportColumn::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitting"); // the width is this text's and a little more
    QTest::addColumn<QString>("drawn");   // empty: the text cut before an ellipsis

    const QString time = QStringLiteral("12:34.56");
    // Room for the cut text and the ellipsis it replaces.
    const QString upToPoint = QStringLiteral("12:34.") + QChar(0x2026);
    // The width takes "12:34." plus an ellipsis, so the time is cut after the point; a value then
    // loses the point left at its end, where the mark below keeps it.
    QTest::newRow("value: cut, point dropped") << ReportColumn::Value << time << upToPoint << QStringLiteral("12:34");
    // A gap is drawn smaller before it is cut: it keeps its digits.
    QTest::newRow("gap: smaller, whole") << ReportColumn::Gap << time << upToPoint << time;
    QTest::newRow("gap: too wide even smaller: cut, point dropped")
        << ReportColumn::Gap << QStringLiteral("12:34.5678901") << upToPoint << QStringLiteral("12:34");
    QTest::newRow("mark: cut, point kept") << ReportColumn::Mark << time << upToPoint << QStringLiteral("12:34.");
    QTest::newRow("text: ellipsis") << ReportColumn::Text << time << upToPoint << QString();
    // The point at the end goes even when nothing had to be cut, for values and gaps but not for
    // marks.
    QTest::newRow("value: fits, point dropped") << ReportColumn::Value << QStringLiteral("45.") << QStringLiteral("45.")
                                                << QStringLiteral("45");
    QTest::newRow("gap: fits, point dropped") << ReportColumn::Gap << QStringLiteral("45.") << QStringLiteral("45.")
                                              << QStringLiteral("45");
    QTest::newRow("mark: fits, point kept") << ReportColumn::Mark << QStringLiteral("45.") << QStringLiteral("45.")
                                            << QStringLiteral("45.");
    QTest::newRow("value: fits") << ReportColumn::Value << time << time << time;
}

void TestReportPage::overLongTexts()
{
    QFETCH(ReportColumn::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, fitting);
    QFETCH(QString, drawn);

    // Four dots to spare, so that rounding doesn't decide whether the text fits.
    const int width = QFontMetrics(m_bodyFont).horizontalAdvance(fitting) + 4;
    // The gap takes its width from the value column before it.
    const QList<ReportColumn> columns =
        kind == ReportColumn::Gap
            ? QList<ReportColumn>{ReportColumn(QStringLiteral("Time"), ReportColumn::Value, 400, boost::none,
                                               ReportColumn::ALIGN_RIGHT),
                                  ReportColumn(QStringLiteral("Gap"), ReportColumn::Gap, 400 + width, boost::none,
                                               ReportColumn::ALIGN_RIGHT)}
            : QList<ReportColumn>{ReportColumn(QStringLiteral("Time"), kind, 400, width)};
    ReportCells cells;
    // The text goes into the last column, the one under test: index 1 for a gap, whose Time column
    // stays empty, otherwise index 0.
    cells.add(0, columns.size() - 1, {text, Qt::black});
    const QString path = pdfPath(QStringLiteral("elision"));
    {
        auto report = openReport(path);
        report->drawTable(QString(), cells, 1, columns, 1);
    }
    QString found;
    for (const Word &word : pageWords(path)) {
        // Keeps only words of the cell under test: from 10 dots left of its start to its right
        // edge, below the column headers and above the footer. The pieces are joined because
        // pdftotext may split the text into several words.
        if (word.box.left() > LEFT + 390 && word.box.left() < LEFT + 400 + width && word.box.top() > TABLE_TOP + HEADER_ROW
            && word.box.bottom() < ROWS_BOTTOM)
            found += word.text;
    }
    if (drawn.isEmpty()) {
        // Where the cut falls isn't fixed: what stands before the ellipsis only has to be the
        // beginning of the text. An empty result fails at endsWith().
        QVERIFY2(found.endsWith(QChar(0x2026)) && text.startsWith(found.chopped(1)), qPrintable(found));
    } else {
        QCOMPARE(found, drawn);
    }
}

void TestReportPage::unwritablePath()
{
    const QString path = m_folder.filePath(QStringLiteral("missing/folder/report.pdf"));
    // Announced before the report is opened, because the warning comes while the printer is being
    // constructed.
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("QPainter::begin"));
    {
        auto report = openReport(path);
        QVERIFY(report->failed);
        // A caller that draws on anyway does no harm.
        report->drawTable(QStringLiteral("General"), numberedRows(2), 2, twoColumns(), 1);
        report->newPage();
    }
    // Neither the file nor its missing parent folder may have been created along the way.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(m_folder.filePath(QStringLiteral("missing"))));
}

template struct DravoTest::Registration<TestReportPage>;

#include "tst_reportpage.moc"
