// The PDF results report of an open race, answered through the real
// report-type dialog and read back with poppler-utils: the sections of each
// report type and their tables, athletes in ascending bibs, one run without
// the runs section, the start groups, the page geometry as pixels; the
// cancelled dialog, no data, a file that cannot be written, a race closed
// under the report, a race without a date; the race's own results list
// left alone; the text lines a row holds.

#include "testmain.h"

#include "boxdriver.h"
#include "exportfixture.h"
#include "pdfrace.h"
#include "pdfreadback.h"

#include "app/application.h"
#include "models/eventflagbits.h"
#include "models/groupslistmodelex.h"
#include "models/resultslistmodel.h"
#include "race/runningrace.h"
#include "reports/pdfprinter.h"
#include "reports/pdfreport.h"
#include "racefile.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace ReportsTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 T = 3000000000LL;
const QColor TITLE_BAR(56, 56, 55);
const QColor SHADE(232, 232, 232);
// Where tables start on every page, and the first table's title bar below
// its gap.
constexpr int TABLE_TOP = 614;
constexpr int FIRST_TITLE_BAR = 674;
constexpr int LEFT = 141;
// Title bar and column header row.
constexpr int TABLE_HEAD = 72 + 96;
constexpr int ROW_PADDING = 70;

struct Run
{
    qint64 bib;
    qint64 run;
    qint64 seconds;
};

// A start and a stop of every run, in this order.
void seedRuns(ExportFixture &fixture, const QVector<Run> &runs)
{
    QVector<SeededEvent> events;
    for (const Run &run : runs)
        appendRun(events, run.bib, run.run, T + events.size() * 100 * SECOND, run.seconds * SECOND, STOP_BIT_FLAG);
    fixture.addEvents(events);
}

// The operator's keys in the report-type dialog, once it opens.
void answerDialog(AppTest::BoxDriver &boxes, const QList<int> &keys)
{
    boxes.answerWhenOpen([&boxes, keys](QQuickItem *box) { boxes.pressKeepingOpen(box, keys); });
}

// Where each text first stands in text, in order; false when one is missing
// or out of order.
bool inOrder(const QString &text, const QStringList &parts)
{
    int from = 0;
    for (const QString &part : parts) {
        const int at = text.indexOf(part, from);
        if (at < 0)
            return false;
        from = at + part.size();
    }
    return true;
}

} // namespace

class TestPdfResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_application = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase();
    void init();
    // On the shared race.
    void sections_data();
    void sections();
    void cancelledDialogWritesNothing_data();
    void cancelledDialogWritesNothing();
    void fileThatCannotBeWrittenKeepsTheType();
    void liveResultsListLeftAlone();
    void linesPerRow_data();
    void linesPerRow();
    // Each on a race of its own.
    void raceClosedDuringTheReport();
    void oneRun_data();
    void oneRun();
    void startGroups();
    void noDataWritesNoFile();
    void raceDate_data();
    void raceDate();
    void pagesAndShading();

private:
    // The shared race, opened on first use; a test on a race of its own
    // closes it first (the application holds one race at a time).
    ExportFixture &shared();
    void dropShared();
    AppTest::BoxDriver &boxes()
    {
        shared();
        return *m_boxes;
    }
    QString path(const QString &name) { return shared().path(name); }

    std::unique_ptr<RaceTest::SharedApplication> m_application;
    // Two runs of three athletes, no groups: bib 12 the fastest.
    std::unique_ptr<ExportFixture> m_shared;
    std::unique_ptr<AppTest::BoxDriver> m_boxes;
};

ExportFixture &TestPdfResults::shared()
{
    if (!m_shared) {
        m_shared = std::make_unique<ExportFixture>();
        m_shared->addAthlete(1, QStringLiteral("ROSSI"), QStringLiteral("Anna"));
        m_shared->addAthlete(2, QStringLiteral("BIANCHI"), QStringLiteral("Luca"));
        m_shared->addAthlete(12, QStringLiteral("NERI"), QStringLiteral("Marco"));
        seedRuns(*m_shared, {{12, 1, 60}, {1, 1, 62}, {2, 1, 65}, {1, 2, 61}, {12, 2, 64}});
        m_boxes = std::make_unique<AppTest::BoxDriver>(m_shared->open().fixture());
    }
    return *m_shared;
}

void TestPdfResults::dropShared()
{
    m_boxes.reset();
    m_shared.reset();
}

void TestPdfResults::init()
{
    m_application->fixture().app().setPDFResultType(0);
}

void TestPdfResults::cleanupTestCase()
{
    dropShared();
    m_application.reset();
}

void TestPdfResults::sections_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");

    const QList<int> ok{Qt::Key_F2};
    QTest::newRow("combined: each section on pages of its own")
        << 0 << ok << 0 << 3
        << QStringList{"General", "Run 1", "Run 2", "By runs", "By athletes", "#1 ROSSI Anna", "#12 NERI Marco"}
        << QStringList{"No group", "By groups"};
    QTest::newRow("only general") << 1 << ok << 1 << 1 << QStringList{"General", "NERI Marco", "12/R1"}
                                  << QStringList{"Run 1", "#1 ", "By runs"};
    QTest::newRow("only by runs, chosen with the arrows and Enter")
        << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 2 << 1
        << QStringList{"By runs", "Run 1", "Run 2"} << QStringList{"General", "#1 "};
    QTest::newRow("only by athletes") << 3 << ok << 3 << 1
                                      << QStringList{"By athletes", "#1 ROSSI Anna", "#2 BIANCHI Luca", "#12 NERI Marco"}
                                      << QStringList{"General", "Run 1"};
}

void TestPdfResults::sections()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, keys);
    QFETCH(int, type);
    QFETCH(int, pages);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);

    Application &app = shared().open().app();
    app.setPDFResultType(stored);
    const QString file = path(QStringLiteral("sections%1.pdf").arg(type));
    answerDialog(boxes(), keys);
    QVERIFY(PDFPrinter::printResults(file));
    QCOMPARE(app.getPDFResultType(), type);

    const PdfReadBack pdf(file);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pages(), pages);
    QVERIFY2(pdf.pageSize().contains(QLatin1String("A4")), qPrintable(pdf.pageSize()));
    const QString text = pdf.text();
    // The page header and footer on every page.
    for (int page = 1; page <= pages; ++page) {
        const QString onPage = pdf.pageText(page);
        for (const char *label : {"Results", "Race Name", "Timed", "Device", "Page"})
            QVERIFY2(onPage.contains(QLatin1String(label)), qPrintable(QStringLiteral("page %1: %2").arg(page).arg(onPage)));
    }
    for (const QString &part : shown)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in\n") + text));
    for (const QString &part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" found in\n") + text));
    // Athletes by ascending bib, whatever their times.
    if (type == 0 || type == 3)
        QVERIFY2(inOrder(text, {"#1 ", "#2 ", "#12 "}), qPrintable(text));
    // The general table by time: bib 12 first.
    if (type <= 1)
        QVERIFY2(inOrder(text, {"NERI Marco", "ROSSI Anna", "BIANCHI Luca"}), qPrintable(text));
    QVERIFY(shared().overlayShownAndHidden());
}

void TestPdfResults::cancelledDialogWritesNothing_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("F3") << QList<int>{Qt::Key_F3};
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape};
    QTest::newRow("Menu") << QList<int>{Qt::Key_Menu};
    // F5 names no button of the box: it stays open for an answer.
    QTest::newRow("F5, then Escape") << QList<int>{Qt::Key_F5, Qt::Key_Escape};
}

void TestPdfResults::cancelledDialogWritesNothing()
{
    QFETCH(QList<int>, keys);
    Application &app = shared().open().app();
    app.setPDFResultType(2);
    QSignalSpy overlay(&app, &Application::waitPleaseChanged);
    const QString file = path(QStringLiteral("cancelled.pdf"));
    // The type moved in the box is not taken.
    answerDialog(boxes(), QList<int>{Qt::Key_Down} + keys);
    QVERIFY(PDFPrinter::printResults(file));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(app.getPDFResultType(), 2);
    QCOMPARE(overlay.count(), 0);
}

void TestPdfResults::fileThatCannotBeWrittenKeepsTheType()
{
    Application &app = shared().open().app();
    const QString file = path(QStringLiteral("missing/folder/results.pdf"));
    answerDialog(boxes(), {Qt::Key_Down, Qt::Key_F2});
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!PDFPrinter::printResults(file));
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(app.getPDFResultType(), 1);
    QVERIFY(shared().overlayShownAndHidden());
}

void TestPdfResults::raceClosedDuringTheReport()
{
    dropShared();
    ExportFixture fixture;
    fixture.addAthlete(1, QStringLiteral("ROSSI"), QStringLiteral("Anna"));
    seedRuns(fixture, {{1, 1, 60}});
    AppTest::BoxDriver boxes(fixture.open().fixture());
    const QString file = fixture.path(QStringLiteral("closed.pdf"));
    QObject context;
    // Closed by the first events the report lets through after the answer.
    boxes.answerWhenOpen([&](QQuickItem *box) {
        boxes.pressKeepingOpen(box, {Qt::Key_F2});
        QTimer::singleShot(0, &context, [&] { fixture.closeRace(); });
    });
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("closed during the report")));
    QVERIFY(!PDFPrinter::printResults(file));
    QVERIFY(!currentRunningRace());
    QVERIFY(!QFileInfo::exists(file));
}

void TestPdfResults::liveResultsListLeftAlone()
{
    ResultsListModel &live = *shared().race().resultsModel;
    live.resetModel(false);
    const int rows = live.rowCount();
    QVERIFY(rows > 0);
    QSignalSpy reset(&live, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&live, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&live, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&live, &QAbstractItemModel::dataChanged);
    answerDialog(boxes(), {Qt::Key_F2});
    QVERIFY(PDFPrinter::printResults(path(QStringLiteral("live.pdf"))));
    QCOMPARE(live.rowCount(), rows);
    QCOMPARE(reset.count() + removed.count() + inserted.count() + changed.count(), 0);
    live.clear();
}

void TestPdfResults::oneRun_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    // No runs section: the page has its header and footer and no table.
    QTest::newRow("only by runs") << 2 << 1 << QStringList{"By runs", "Results", "Page"}
                                  << QStringList{"Run 1", "FINISH", "ROSSI"};
    QTest::newRow("combined") << 0 << 2 << QStringList{"General", "#1 ROSSI Anna", "By athletes"}
                              << QStringList{"Run 1", "By runs", "1/R1"};
}

void TestPdfResults::oneRun()
{
    dropShared();
    QFETCH(int, type);
    QFETCH(int, pages);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);

    ExportFixture fixture;
    fixture.addAthlete(1, QStringLiteral("ROSSI"), QStringLiteral("Anna"));
    fixture.addAthlete(2, QStringLiteral("BIANCHI"), QStringLiteral("Luca"));
    seedRuns(fixture, {{2, 1, 60}, {1, 1, 62}});
    AppTest::BoxDriver boxes(fixture.open().fixture());
    fixture.open().app().setPDFResultType(type);
    const QString file = fixture.path(QStringLiteral("one.pdf"));
    answerDialog(boxes, {Qt::Key_F2});
    QVERIFY(PDFPrinter::printResults(file));
    const PdfReadBack pdf(file);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pages(), pages);
    for (const QString &part : shown)
        QVERIFY2(pdf.text().contains(part), qPrintable(part + QStringLiteral(" missing in\n") + pdf.text()));
    for (const QString &part : absent)
        QVERIFY2(!pdf.text().contains(part), qPrintable(part + QStringLiteral(" found in\n") + pdf.text()));
}

void TestPdfResults::startGroups()
{
    dropShared();
    ExportFixture fixture;
    fixture.addAthlete(1, QStringLiteral("ROSSI"), QStringLiteral("Anna"));
    fixture.addAthlete(2, QStringLiteral("BIANCHI"), QStringLiteral("Luca"));
    fixture.addAthlete(3, QStringLiteral("VERDI"), QStringLiteral("Carlo"));
    fixture.addAthlete(40, QStringLiteral("NERI"), QStringLiteral("Marco"));
    const QVariant idRace = fixture.open().idRace();
    using DravoTest::RaceFile;
    for (qint64 run : {1, 2}) {
        RaceFile::addGroupBib(RaceFile::addGroup(idRace, run, 0, QStringLiteral("Women")), 1, 1);
        RaceFile::addGroupBib(RaceFile::addGroup(idRace, run, 1, QStringLiteral("Men")), 2, 3);
    }
    fixture.race().groupsModel->refresh();
    seedRuns(fixture, {{40, 1, 58}, {3, 1, 60}, {1, 1, 62}, {2, 1, 65}, {2, 2, 61}});
    AppTest::BoxDriver boxes(fixture.open().fixture());
    fixture.open().app().setPDFResultType(0);
    const QString file = fixture.path(QStringLiteral("groups.pdf"));
    answerDialog(boxes, {Qt::Key_F2});
    QVERIFY(PDFPrinter::printResults(file));
    const PdfReadBack pdf(file);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    const QString general = pdf.pageText(1);
    QVERIFY2(general.contains(QLatin1String("By groups")), qPrintable(general));
    QVERIFY2(!general.contains(QLatin1String("General")), qPrintable(general));
    // A table per group in the rows' order (by group, then time: the bib
    // without a group sorts with the first group); that bib in "No group".
    QVERIFY2(inOrder(general, {"No group", "NERI", "Women", "ROSSI", "Men", "VERDI", "BIANCHI"}), qPrintable(general));
    // Each group's positions start at 1.
    QCOMPARE(general.count(QRegularExpression(QStringLiteral("(^|\\n) *1 +(1|3|40)/R1 "))), 3);
    QVERIFY2(pdf.text().contains(QLatin1String("Run 2 - Men")), qPrintable(pdf.text()));
}

void TestPdfResults::noDataWritesNoFile()
{
    dropShared();
    ExportFixture fixture;
    AppTest::BoxDriver boxes(fixture.open().fixture());
    fixture.open().app().setPDFResultType(0);
    const QString file = fixture.path(QStringLiteral("empty.pdf"));
    // The type, then the message read and closed.
    QString told;
    boxes.answerWhenOpen([&boxes, &told](QQuickItem *box) {
        boxes.pressKeepingOpen(box, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_F2});
        boxes.answerWhenOpen([&boxes, &told](QQuickItem *message) {
            told = message->property("headerText").toString();
            boxes.press(Qt::Key_Escape);
        });
    });
    QVERIFY(PDFPrinter::printResults(file));
    QCOMPARE(told, QStringLiteral("No data"));
    QVERIFY(!QFileInfo::exists(file));
    // The choice is kept though nothing was printed.
    QCOMPARE(fixture.open().app().getPDFResultType(), 3);
    QVERIFY(fixture.overlayShownAndHidden());
}

void TestPdfResults::raceDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::newRow("dated") << QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    QTest::newRow("without a date") << QDateTime();
}

void TestPdfResults::raceDate()
{
    dropShared();
    QFETCH(QDateTime, date);
    RaceTest::RaceSpec spec;
    spec.name = QStringLiteral("Spring cup");
    spec.date = date;
    ExportFixture fixture(spec);
    seedRuns(fixture, {{1, 1, 60}});
    AppTest::BoxDriver boxes(fixture.open().fixture());
    const QString file = fixture.path(QStringLiteral("dated.pdf"));
    answerDialog(boxes, {Qt::Key_F2});
    QVERIFY(PDFPrinter::printResults(file));
    const PdfReadBack pdf(file);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    const QString header = pdf.pageText(1);
    QVERIFY2(header.contains(QLatin1String("Spring cup")), qPrintable(header));
    const QString day = QDate(2026, 3, 14).toString(fixture.open().app().dateFormatString());
    QCOMPARE(header.contains(day), date.isValid());
}

void TestPdfResults::pagesAndShading()
{
    dropShared();
    ExportFixture fixture;
    QVector<Run> runs;
    for (qint64 bib = 1; bib <= 40; ++bib)
        runs.append({bib, 1, 60 + bib});
    seedRuns(fixture, runs);
    AppTest::BoxDriver boxes(fixture.open().fixture());
    fixture.open().app().setPDFResultType(1);
    const QString file = fixture.path(QStringLiteral("long.pdf"));
    answerDialog(boxes, {Qt::Key_F2});
    QVERIFY(PDFPrinter::printResults(file));
    const PdfReadBack pdf(file);
    QVERIFY2(pdf.error().isEmpty(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pages(), 2);
    // The table goes on with its title bar and column headers repeated.
    QVERIFY2(pdf.pageText(2).contains(QLatin1String("General")), qPrintable(pdf.pageText(2)));
    QVERIFY2(pdf.pageText(2).contains(QLatin1String("FINISH")), qPrintable(pdf.pageText(2)));

    const QImage first = pdf.image(1);
    QVERIFY(!first.isNull());
    // A4 at 300 dpi, within poppler's rounding.
    QCOMPARE(first.width(), 2480);
    QVERIFY2(qAbs(first.height() - 3508) <= 1, qPrintable(QString::number(first.height())));
    // The title bar below the 60-dot gap, from the left margin.
    QCOMPARE(first.pixelColor(LEFT + 2, FIRST_TITLE_BAR + 2).rgb(), TITLE_BAR.rgb());
    QVERIFY(first.pixelColor(LEFT + 2, FIRST_TITLE_BAR - 3).rgb() != TITLE_BAR.rgb());
    QVERIFY(first.pixelColor(LEFT - 3, FIRST_TITLE_BAR + 2).rgb() != TITLE_BAR.rgb());
    // The first row plain, the second shaded.
    const int rowsTop = FIRST_TITLE_BAR + TABLE_HEAD;
    const int shaded = PdfReadBack::firstRowOf(first, LEFT + 2, rowsTop, SHADE);
    QVERIFY2(shaded > rowsTop + ROW_PADDING, qPrintable(QString::number(shaded)));

    // The next page's table starts right under the page header, no gap.
    const QImage second = pdf.image(2);
    QCOMPARE(second.pixelColor(LEFT + 2, TABLE_TOP + 2).rgb(), TITLE_BAR.rgb());
    QVERIFY(second.pixelColor(LEFT + 2, TABLE_TOP - 3).rgb() != TITLE_BAR.rgb());
    const int nextShaded = PdfReadBack::firstRowOf(second, LEFT + 2, TABLE_TOP + TABLE_HEAD, SHADE);
    QCOMPARE(nextShaded - (TABLE_TOP + TABLE_HEAD), shaded - rowsTop);
}

void TestPdfResults::linesPerRow_data()
{
    QTest::addColumn<int>("laps");
    QTest::addColumn<bool>("averageSpeeds");
    QTest::addColumn<bool>("radioSpeeds");
    QTest::addColumn<bool>("infoLine");
    QTest::addColumn<int>("lines");

    QTest::newRow("finish only") << 0 << false << false << false << 1;
    QTest::newRow("laps: split and lap time") << 2 << false << false << false << 2;
    QTest::newRow("information under the name") << 0 << false << false << true << 2;
    QTest::newRow("finish and its average speed") << 0 << true << false << false << 2;
    QTest::newRow("laps with both average speeds") << 2 << true << false << false << 4;
    QTest::newRow("the radio speed's line") << 0 << false << true << false << 2;
    QTest::newRow("every line of a lap block") << 3 << true << true << false << 5;
}

void TestPdfResults::linesPerRow()
{
    QFETCH(int, laps);
    QFETCH(bool, averageSpeeds);
    QFETCH(bool, radioSpeeds);
    QFETCH(bool, infoLine);
    QFETCH(int, lines);
    const RaceSwitches switches(shared().race(), boost::none, averageSpeeds, radioSpeeds);
    QCOMPARE(PdfReport::linesPerRow(shared().race(), laps, infoLine), lines);
}

template struct DravoTest::Registration<TestPdfResults>;

#include "tst_pdfresults.moc"
