// A race timed to the hundredth with three intermediates and a DNF, through
// the rankings page's keys: the printed ranking (F4), the ranking PDF (F5),
// the results PDF (F6) and the ranking workbook (F7), and the results
// workbook, each read back as a reader sees it. A gap keeps the race's
// precision (+10.24, and +1:10.24 in the narrow gap column of a table with
// lap groups); the DNF, which the rankings leave out, shows as DNF in the
// results and keeps no rank.

#include "testmain.h"

#include "openrace.h"
#include "pdfreadback.h"
#include "printedtext.h"
#include "raceevents.h"
#include "racefile.h"
#include "trywait.h"
#include "windowdriver.h"
#include "workbookreadback.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "entities/vek3enum.h"
#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "race/runningrace.h"
#include "reports/excel.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 HUNDREDTH = SECOND / 100;
// 10:00 on the race's clock.
constexpr qint64 T0 = 36000 * SECOND;
const QString GAP = QStringLiteral("+10.24");
// A gap of more than a minute: wider than a lap table's gap column in the
// body font.
const QString MINUTE_GAP = QStringLiteral("+1:10.24");

// Bib 1 in 30.00 s, bib 2 in 40.24 s, bib 4 in 1:40.24, bib 3 started and
// declared DNF.
void timeTheRace(RunningRace &race)
{
    using namespace EventBits;
    const struct
    {
        int bib;
        const char *surname;
    } athletes[] = {{1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}, {4, "Delta"}};
    for (const auto &athlete : athletes)
        race.athletesModel->addQmlObject({{"idAthlete", DravoTest::RaceFile::newKey()},
                                          {"idRace", race.getIdRace()},
                                          {"BibNumber", athlete.bib},
                                          {"Surname", QString::fromLatin1(athlete.surname)},
                                          {"Name", QStringLiteral("Ann")}});
    // Three intermediates on the way: the reports' tables get their lap
    // groups, and the gap columns are narrow.
    const auto run = [&race](qint64 bib, qint64 start, boost::optional<qint64> time) {
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, start, START_BIT_FLAG));
        if (!time)
            return;
        for (qint64 lap = 1; lap <= 3; ++lap)
            race.eventsModel->add(
                RaceTest::makeEvent(race, bib, 1, lap, start + *time * lap / 4, LAP_BIT_FLAG));
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTOP, start + *time, STOP_BIT_FLAG));
    };
    run(1, T0, 30 * SECOND);
    run(2, T0 + 60 * SECOND, 40 * SECOND + 24 * HUNDREDTH);
    run(3, T0 + 120 * SECOND, boost::none);
    run(4, T0 + 180 * SECOND, 100 * SECOND + 24 * HUNDREDTH);
    race.eventsModel->setDNF(3, 1);
}

// The line of text that holds needle; empty for none.
QString lineWith(const QString &text, const QString &needle)
{
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n\f]+"))))
        if (line.contains(needle))
            return line;
    return QString();
}

} // namespace

class TestRankedExports : public QObject
{
    Q_OBJECT

private slots:
    void gapsAndDnfInEveryExport();

private:
    // Asks through key, types the file's path, enters it; waits for the notice.
    static bool exportByKey(UiTest::WindowDriver &window, QSignalSpy &notices, int key, const char *field,
                            const QString &path);
};

bool TestRankedExports::exportByKey(UiTest::WindowDriver &window, QSignalSpy &notices, int key, const char *field,
                                    const QString &path)
{
    const int before = notices.size();
    window.press(key);
    if (!DravoTest::waitFor([&] { return window.focusName() == QLatin1String(field); }))
        return false;
    window.window()->activeFocusItem()->setProperty("text", path);
    window.press(Qt::Key_Return);
    return DravoTest::waitFor([&] { return notices.size() > before; })
           && notices.last().at(0).toString().endsWith(path);
}

void TestRankedExports::gapsAndDnfInEveryExport()
{
    RaceTest::OpenRace open(QStringLiteral("SI_AS"));
    RunningRace &race = *open.race();
    QVERIFY(DravoTest::waitFor([&] { return race.realTimeRankingModel->isRankingValid(); }));
    race.setTimePrecision(Vek3Enum::TIME_PRECISION_CEN);
    timeTheRace(race);
    QTemporaryDir dir;
    QSignalSpy notices(&open.app().infoBarMessage(), &InfoBarMessage::showInfoMessage);

    UiTest::WindowDriver window(open.fixture());
    QVERIFY(window.waitForPage("mainMenu"));
    window.press(Qt::Key_F11);
    QVERIFY(window.waitForPageFocus("resultsForm"));
    QQuickItem *bar = window.currentPage()->findChild<QQuickItem *>(QStringLiteral("keyHints"));
    QVERIFY(bar);
    const QString keyHints = bar->property("text").toString();
    QVERIFY2(keyHints.contains(QStringLiteral("F7: export Excel")), qPrintable(keyHints));

    // The page ranks again as it opens: the three finishers, not the DNF.
    QObject *shown = window.currentPage()->findChild<QObject *>(QStringLiteral("rankingProxy"));
    QVERIFY(shown);
    DRAVO_TRY_COMPARE(shown->property("count").toInt(), 3);

    // The printout's gap line of the second.
    QSignalSpy pieces(open.app().printer(), &Printer::newText);
    window.press(Qt::Key_F4);
    DRAVO_TRY_VERIFY2(UiTest::printedText(pieces).contains(GAP), qPrintable(UiTest::printedText(pieces)));

    QVERIFY(exportByKey(window, notices, Qt::Key_F5, "resultsPdfPathEntry", dir.filePath("ranking.pdf")));
    const PdfReadBack ranking(dir.filePath("ranking.pdf"));
    QVERIFY2(ranking.error().isEmpty(), qPrintable(ranking.error()));
    const QString bravo = lineWith(ranking.text(), QStringLiteral("Bravo"));
    QVERIFY2(bravo.contains(GAP), qPrintable(ranking.text()));
    QVERIFY2(bravo.trimmed().startsWith(QStringLiteral("2 ")), qPrintable(bravo));
    const QString delta = lineWith(ranking.text(), QStringLiteral("Delta"));
    QVERIFY2(delta.contains(MINUTE_GAP), qPrintable(delta));

    AppTest::BoxDriver &boxes = window.boxes();
    boxes.answerWhenOpen([&boxes](QQuickItem *box) { boxes.pressKeepingOpen(box, {Qt::Key_F2}); });
    QVERIFY(exportByKey(window, notices, Qt::Key_F6, "resultsPdfPathEntry", dir.filePath("results.pdf")));
    const PdfReadBack results(dir.filePath("results.pdf"));
    QVERIFY2(results.error().isEmpty(), qPrintable(results.error()));
    QVERIFY2(lineWith(results.text(), QStringLiteral("Bravo")).contains(GAP), qPrintable(results.text()));
    QVERIFY2(lineWith(results.text(), QStringLiteral("Delta")).contains(MINUTE_GAP),
             qPrintable(lineWith(results.text(), QStringLiteral("Delta"))));
    QVERIFY2(lineWith(results.text(), QStringLiteral("Charlie")).contains(QStringLiteral("DNF")),
             qPrintable(results.text()));

    QVERIFY(exportByKey(window, notices, Qt::Key_F7, "resultsExportPathEntry", dir.filePath("ranking.xlsx")));
    const WorkbookReadBack sheet(dir.filePath("ranking.xlsx"));
    QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
    QCOMPARE(sheet.row(1), (QStringList{"Rank", "Bib", "Time", "Gap", "Name"}));
    QCOMPARE(sheet.row(3).mid(0, 2), (QStringList{"2", "2"}));
    QCOMPARE(sheet.row(3).at(3).trimmed(), GAP); // the text as the ranking pads it

    Excel excel;
    QVERIFY(excel.exportToExcelResults(dir.filePath("results.xlsx")));
    const WorkbookReadBack book(dir.filePath("results.xlsx"));
    QVERIFY2(book.ok(), qPrintable(book.error()));
    // Every sheet that lists them: the second's row has the gap, the DNF's
    // row DNF and no rank.
    for (int s = 0; s < book.sheetNames().size(); ++s) {
        bool bravoSeen = false;
        bool charlieSeen = false;
        for (int r = 1; r <= book.rowCount(s); ++r) {
            const QStringList row = book.row(r, s);
            // The name in a cell of its own or after the surname.
            const auto names = [&row](const QString &surname) {
                return row.contains(surname) || row.contains(surname + QStringLiteral(" Ann"));
            };
            if (names(QStringLiteral("Bravo"))) {
                bravoSeen = true;
                QVERIFY2(row.join('|').contains(GAP), qPrintable(row.join('|')));
            } else if (names(QStringLiteral("Charlie"))) {
                charlieSeen = true;
                QVERIFY2(row.join('|').contains(QStringLiteral("\"DNF\"")), qPrintable(row.join('|')));
                QVERIFY2(row.first() == ABSENT, qPrintable(row.join('|')));
            }
        }
        // The athletes' sheet names them in its block titles.
        QVERIFY2((bravoSeen && charlieSeen) || book.sheetNames().at(s) == QLatin1String("Athletes"),
                 qPrintable(book.sheetNames().at(s)));
    }
}

template struct DravoTest::Registration<TestRankedExports>;

#include "tst_rankedexports.moc"
