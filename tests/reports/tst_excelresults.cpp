// The results workbook of an open race, read back with openpyxl: its three
// sheets with "Times" active, the headers, ranks, time formulas, gaps and
// climate values of the rows, the run and athlete blocks and the column
// widths; an empty race; a target that cannot be replaced, which stays as
// it was while the race's own results list is left alone; a race closed
// under the export. The lap standing of a block as a table, and the lap
// lists read once per bib and run.

#include "testmain.h"

#include "exportfixture.h"
#include "workbookreadback.h"

#include "app/application.h"
#include "devices/clima.h"
#include "models/eventflagbits.h"
#include "models/resultslistmodel.h"
#include "race/runningrace.h"
#include "reports/resultsworkbook.h"
#include "reports/workbooklapstanding.h"
#include "models/sortfilterproxymodel.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using namespace ReportsTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 T = 3000000000LL;
constexpr qint64 STOP = 65535;
const QString CLIMATE = QStringLiteral(
    R"({"Temperature":12.3,"SnowTemperature":-3.5,"Dewpoint":4.6,"WindSpeed":3.3,"WindDirection":180,)"
    R"("Humidity":55,"Pressure":1013})");

QString formulaOf(const QString &time)
{
    return QStringLiteral("=SUBSTITUTE(SUBSTITUTE(\"%1\",\",\",MID(1/2,2,1)),\".\",MID(1/2,2,1))").arg(time);
}

QString valueAt(const WorkbookReadBack &book, const QString &reference, int sheet)
{
    const QJsonObject cell = book.cell(reference, sheet);
    return cell.isEmpty() ? ABSENT : cell.value(QStringLiteral("value")).toVariant().toString();
}

// Files keep a width with its cell margin of 0.71 characters.
bool hasWidth(const WorkbookReadBack &book, int sheet, const char *column, double width)
{
    return qAbs(book.widths(sheet).value(QLatin1String(column)).toDouble() - (width + 0.71)) < 0.01;
}

// A lap record with the values given; an invalid one leaves its key out.
QVariantMap lapRecord(qint64 lap, const QVariant &split, const QVariant &lapTime, const QVariant &penalty = QVariant())
{
    QVariantMap record{{QStringLiteral("LapValue"), lap}};
    if (split.isValid())
        record.insert(QStringLiteral("SplitTimeValue"), split);
    if (lapTime.isValid())
        record.insert(QStringLiteral("LapTimeValue"), lapTime);
    if (penalty.isValid())
        record.insert(QStringLiteral("EventPenaltyValue"), penalty);
    return record;
}

} // namespace

class TestExcelResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void timeFormula_data();
    void timeFormula();
    void sheetsBlocksAndClimate();
    void rowsOutOfTheRace();
    void lapAndSplitColumns();
    void vintageRaceRanksByPenalty();
    void equalTimesRankConsecutively();
    void emptyRaceGivesTheHeaderOnly();
    void raceClosedDuringTheExport();
    void lapStanding_data();
    void lapStanding();
    void lapListsReadOncePerBibAndRun();
    void targetThatCannotBeReplacedStays();

private:
    // Bib 1 in runs 1 and 2, bib 2 in run 1, each a start and a stop; the
    // stops of run 1 carry climate values.
    static void seedRuns(ExportFixture &fixture);
    // One start and one stop of bib in run 1, the stop with flags and extra.
    static void seedRun(QVector<SeededEvent> &events, qint64 bib, qint64 start, qint64 time, qint64 stopFlags,
                        const QString &extra);

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestExcelResults::timeFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("result");

    QTest::newRow("a time") << "1:02.34" << formulaOf("1:02.34") << "1:02.34";
    QTest::newRow("trimmed") << "  +2.66 " << formulaOf("+2.66") << "+2.66";
    QTest::newRow("a decimal comma") << "1:02,34" << formulaOf("1:02,34") << "1:02.34";
    // A translated word with quotes stays inside the string literal.
    QTest::newRow("quotes doubled") << "1 \"Day\" 0:00.10" << formulaOf("1 \"\"Day\"\" 0:00.10")
                                    << "1 \"Day\" 0:00.10";
}

void TestExcelResults::timeFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, formula);
    QFETCH(QString, result);
    QCOMPARE(Wenlo::Vek3::UI::timeFormula(text), formula);
    QCOMPARE(Wenlo::Vek3::UI::timeFormulaResult(text), result);
}

void TestExcelResults::seedRuns(ExportFixture &fixture)
{
    fixture.addAthlete(1, QStringLiteral("ROSSI"), QStringLiteral("Anna"));
    fixture.addAthlete(2, QStringLiteral("BIANCHI"), QStringLiteral("Luca"));
    QVector<SeededEvent> events;
    const auto run = [&](qint64 bib, qint64 runNumber, qint64 start, qint64 time, const QString &extra) {
        appendRun(events, bib, runNumber, start, time, STOP_BIT_FLAG,
                  extra.isEmpty() ? boost::none : boost::optional<QString>(extra));
    };
    run(1, 1, T, 62 * SECOND + 34 * SECOND / 100, CLIMATE);
    run(2, 1, T + 60 * SECOND, 65 * SECOND, QStringLiteral(R"({"Temperature":-1.2})"));
    run(1, 2, T + 600 * SECOND, 61 * SECOND, QString());
    fixture.addEvents(events);
}

void TestExcelResults::sheetsBlocksAndClimate()
{
    ExportFixture fixture;
    Clima &clima = *applicationPointer->clima();
    clima.setIsUsingClimaProbe(true);
    seedRuns(fixture);
    const QString path = fixture.path(QStringLiteral("results.xlsx"));
    const bool written = fixture.excel().exportToExcelResults(path);
    clima.setIsUsingClimaProbe(false);
    QVERIFY(written);
    QVERIFY(fixture.overlayShownAndHidden());

    const WorkbookReadBack book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.sheetNames(), (QStringList{"Times", "Runs", "Athletes"}));
    QCOMPARE(book.activeSheet(), QStringLiteral("Times"));

    // "Times": every row over all runs, by run time.
    QCOMPARE(book.row(1, 0), (QStringList{"Rank", "Bib", "Run", "Surame", "Name", "Info", "Group Name", "Missed Gate",
                                          "Time", "Gap", "Air temperature", "Snow temperature", "Dewpoint",
                                          "Wind speed", "Wind direction", "Humidity", "Pressure"}));
    QCOMPARE(valueAt(book, "A2", 0), QStringLiteral("1"));
    QCOMPARE(valueAt(book, "B2", 0), QStringLiteral("1"));
    QCOMPARE(valueAt(book, "C2", 0), QStringLiteral("2"));
    QCOMPARE(valueAt(book, "B3", 0), QStringLiteral("1"));
    QCOMPARE(valueAt(book, "C3", 0), QStringLiteral("1"));
    QCOMPARE(valueAt(book, "D3", 0), QStringLiteral("ROSSI"));
    QCOMPARE(valueAt(book, "B4", 0), QStringLiteral("2"));
    const QJsonObject time = book.cell(QStringLiteral("I3"), 0);
    QCOMPARE(time.value("type").toString(), QStringLiteral("f"));
    QCOMPARE(time.value("value").toString(), formulaOf(QStringLiteral("1:02.34")));
    // Its result stored with it, for readers that do not recalculate.
    QCOMPARE(time.value("cached").toString(), QStringLiteral("1:02.34"));
    QCOMPARE(time.value("align").toString(), QStringLiteral("right"));
    // The leader has no gap; the others theirs.
    QCOMPARE(valueAt(book, "J2", 0), ABSENT);
    QVERIFY2(valueAt(book, "J3", 0).contains(QLatin1String("1.34")), qPrintable(valueAt(book, "J3", 0)));
    QVERIFY2(valueAt(book, "J4", 0).contains(QLatin1String("4.00")), qPrintable(valueAt(book, "J4", 0)));
    // The climate values of the row's finish; a run without them none.
    QCOMPARE(book.row(3, 0).mid(10).join(QLatin1Char('|')), QStringLiteral("12.3|-3.5|4.6|3.3|180|55|1013"));
    QCOMPARE(book.row(4, 0).mid(10).join(QLatin1Char('|')), QStringLiteral("-1.2"));
    QCOMPARE(valueAt(book, "K2", 0), ABSENT);
    QVERIFY(hasWidth(book, 0, "I", 12.0));
    QVERIFY(hasWidth(book, 0, "J", 12.0));

    // "Runs": a block per run, two empty rows between them.
    QCOMPARE(valueAt(book, "A1", 1), QStringLiteral("Run 1"));
    QCOMPARE(book.cell(QStringLiteral("A1"), 1).value("bold").toBool(), true);
    QCOMPARE(valueAt(book, "A3", 1), QStringLiteral("Rank"));
    QCOMPARE(valueAt(book, "B4", 1), QStringLiteral("1"));
    QCOMPARE(valueAt(book, "B5", 1), QStringLiteral("2"));
    QCOMPARE(valueAt(book, "H4", 1), formulaOf(QStringLiteral("1:02.34")));
    QCOMPARE(valueAt(book, "A8", 1), QStringLiteral("Run 2"));
    QCOMPARE(valueAt(book, "A11", 1), QStringLiteral("1"));
    QCOMPARE(valueAt(book, "I11", 1), ABSENT); // the run's leader

    // "Athletes": last row, two empty rows, title, one empty row, header.
    QVERIFY2(valueAt(book, "A1", 2).startsWith(QLatin1String("#1 ")), qPrintable(valueAt(book, "A1", 2)));
    QCOMPARE(valueAt(book, "A3", 2), QStringLiteral("Rank"));
    QCOMPARE(valueAt(book, "B4", 2), QStringLiteral("2"));
    QCOMPARE(valueAt(book, "B5", 2), QStringLiteral("1"));
    QCOMPARE(book.rowCount(2), 11);
    QVERIFY2(valueAt(book, "A8", 2).startsWith(QLatin1String("#2 ")), qPrintable(valueAt(book, "A8", 2)));
    QCOMPARE(valueAt(book, "A10", 2), QStringLiteral("Rank"));
    QVERIFY(hasWidth(book, 2, "A", 5.0));
}

void TestExcelResults::seedRun(QVector<SeededEvent> &events, qint64 bib, qint64 start, qint64 time,
                               qint64 stopFlags, const QString &extra)
{
    appendRun(events, bib, 1, start, time, stopFlags, extra);
}

void TestExcelResults::rowsOutOfTheRace()
{
    ExportFixture fixture;
    Clima &clima = *applicationPointer->clima();
    clima.setIsUsingClimaProbe(true);
    // The leader has no gap; the rows out of the race none either.
    QVector<SeededEvent> events;
    seedRun(events, 5, T, 50 * SECOND, STOP_BIT_FLAG | SQ_FLAG, CLIMATE);
    seedRun(events, 4, T + 10 * SECOND, 60 * SECOND, STOP_BIT_FLAG, CLIMATE);
    seedRun(events, 6, T + 20 * SECOND, 70 * SECOND, STOP_BIT_FLAG | NA_FLAG, CLIMATE);
    fixture.addEvents(events);
    const QString path = fixture.path(QStringLiteral("out.xlsx"));
    const bool written = fixture.excel().exportToExcelResults(path);
    clima.setIsUsingClimaProbe(false);
    QVERIFY(written);

    const WorkbookReadBack book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.rowCount(0), 4);
    QMap<QString, int> rowOfBib;
    for (int row = 2; row <= 4; ++row)
        rowOfBib.insert(valueAt(book, QStringLiteral("B%1").arg(row), 0), row);
    QCOMPARE(rowOfBib.size(), 3);
    for (int row = 2; row <= 4; ++row)
        QCOMPARE(valueAt(book, QStringLiteral("J%1").arg(row), 0), ABSENT);
    // The disqualified row keeps its fixed cells but gets no climate; the
    // row that did not arrive keeps its climate.
    QCOMPARE(valueAt(book, QStringLiteral("D%1").arg(rowOfBib.value("5")), 0), QString());
    QCOMPARE(book.cell(QStringLiteral("I%1").arg(rowOfBib.value("5")), 0).value("type").toString(),
             QStringLiteral("f"));
    QCOMPARE(valueAt(book, QStringLiteral("K%1").arg(rowOfBib.value("5")), 0), ABSENT);
    QCOMPARE(valueAt(book, QStringLiteral("K%1").arg(rowOfBib.value("6")), 0), QStringLiteral("12.3"));
    QCOMPARE(valueAt(book, QStringLiteral("K%1").arg(rowOfBib.value("4")), 0), QStringLiteral("12.3"));
}

void TestExcelResults::lapAndSplitColumns()
{
    ExportFixture fixture;
    // Bibs 1 and 2 with a lap each; bib 3 without lap 1.
    QVector<SeededEvent> events;
    const auto add = [&](qint64 bib, qint64 channel, qint64 flags, qint64 ticks) {
        appendEvent(events, bib, 1, channel, flags, ticks);
    };
    add(1, 0, START_BIT_FLAG, T);
    add(1, 1, LAP_BIT_FLAG, T + 20 * SECOND);
    add(1, STOP, STOP_BIT_FLAG, T + 62 * SECOND + 34 * SECOND / 100);
    add(2, 0, START_BIT_FLAG, T + 100 * SECOND);
    add(2, 1, LAP_BIT_FLAG, T + 121 * SECOND);
    add(2, STOP, STOP_BIT_FLAG, T + 165 * SECOND);
    add(3, 0, START_BIT_FLAG, T + 200 * SECOND);
    add(3, STOP, STOP_BIT_FLAG, T + 270 * SECOND);
    fixture.addEvents(events);
    const QString path = fixture.path(QStringLiteral("laps.xlsx"));
    QVERIFY(fixture.excel().exportToExcelResults(path));
    const WorkbookReadBack book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));

    // Lap 1 from column K (no split), then the finish as group 2: split
    // from N, lap from Q.
    QCOMPARE(book.row(1, 0).mid(10).join(QLatin1Char('|')),
             QStringLiteral("Lap 1|Lap Rank 1|Lap Gap 1|Split 2|Split Rank 2|Split Gap 2|Lap 2|Lap Rank 2|Lap Gap 2"));
    const auto at = [&](const char *column, int row) {
        return valueAt(book, QLatin1String(column) + QString::number(row), 0);
    };
    // Row 2, the leader: ranks 1 and no gaps.
    QCOMPARE(at("B", 2), QStringLiteral("1"));
    QCOMPARE(book.cell(QStringLiteral("K2"), 0).value("type").toString(), QStringLiteral("f"));
    QCOMPARE(at("L", 2), QStringLiteral("1"));
    QCOMPARE(at("M", 2), ABSENT);
    QCOMPARE(at("N", 2), formulaOf(QStringLiteral("1:02.34")));
    QCOMPARE(at("O", 2), QStringLiteral("1"));
    QCOMPARE(at("P", 2), ABSENT);
    QCOMPARE(at("R", 2), QStringLiteral("1"));
    // Row 3, bib 2: second everywhere, with the gaps to the best.
    QCOMPARE(at("B", 3), QStringLiteral("2"));
    QCOMPARE(at("L", 3), QStringLiteral("2"));
    QVERIFY2(at("M", 3).contains(QLatin1String("1.00")), qPrintable(at("M", 3)));
    QCOMPARE(at("O", 3), QStringLiteral("2"));
    QVERIFY2(at("P", 3).contains(QLatin1String("2.66")), qPrintable(at("P", 3)));
    QCOMPARE(at("R", 3), QStringLiteral("2"));
    QVERIFY2(at("S", 3).contains(QLatin1String("1.66")), qPrintable(at("S", 3)));
    // Row 4, bib 3: no lap 1, so its finish is its first record: no split
    // cells.
    QCOMPARE(at("B", 4), QStringLiteral("3"));
    QCOMPARE(at("K", 4), ABSENT);
    QCOMPARE(at("N", 4), ABSENT);
    QCOMPARE(at("O", 4), ABSENT);
}

void TestExcelResults::vintageRaceRanksByPenalty()
{
    ExportFixture fixture(QStringLiteral("VT_RA"));
    QVERIFY(fixture.race().isVintageCarsRace());
    QVector<SeededEvent> events;
    seedRun(events, 7, T, 60 * SECOND, STOP_BIT_FLAG, QString());
    fixture.addEvents(events);
    const QString path = fixture.path(QStringLiteral("vintage.xlsx"));
    QVERIFY(fixture.excel().exportToExcelResults(path));
    const WorkbookReadBack book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.row(1, 0).mid(0, 9).join(QLatin1Char('|')),
             QStringLiteral("Rank|Num|Run|Surame|Name|Group Name|Penalty|Time|Gap"));
    QCOMPARE(valueAt(book, "B2", 0), QStringLiteral("7"));
    // The leader's penalty gap is 0, written.
    QCOMPARE(valueAt(book, "I2", 0), QStringLiteral("0"));
    QCOMPARE(book.cell(QStringLiteral("H2"), 0).value("type").toString(), QStringLiteral("f"));
}

void TestExcelResults::emptyRaceGivesTheHeaderOnly()
{
    ExportFixture fixture;
    const QString path = fixture.path(QStringLiteral("empty.xlsx"));
    QVERIFY(fixture.excel().exportToExcelResults(path));
    const WorkbookReadBack book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE(book.rowCount(0), 1);
    QCOMPARE(book.row(1, 0).size(), 10);
    QCOMPARE(book.rowCount(1), 0);
    QCOMPARE(book.rowCount(2), 0);
    QVERIFY(hasWidth(book, 2, "A", 5.0));
}

void TestExcelResults::targetThatCannotBeReplacedStays()
{
    ExportFixture fixture;
    seedRuns(fixture);
    ResultsListModel &live = *fixture.race().resultsModel;
    live.resetModel(true);
    const int rows = live.rowCount();
    QSignalSpy resets(&live, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&live, &QAbstractItemModel::rowsRemoved);

    // A folder where the file should go.
    const QString path = fixture.path(QStringLiteral("taken.xlsx"));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/kept")));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to remove .*taken.xlsx")));
    QVERIFY(!fixture.excel().exportToExcelResults(path));
    QVERIFY(QFileInfo(path + QStringLiteral("/kept")).isDir());
    QVERIFY(fixture.overlayShownAndHidden());

    // The race's own list was neither rebuilt nor emptied.
    QCOMPARE(live.rowCount(), rows);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removals.count(), 0);
}

void TestExcelResults::equalTimesRankConsecutively()
{
    ExportFixture fixture;
    // Bibs 1 and 2 with the same run time and the same lap; bib 3 slower.
    QVector<SeededEvent> events;
    const auto add = [&](qint64 bib, qint64 channel, qint64 flags, qint64 ticks) {
        appendEvent(events, bib, 1, channel, flags, ticks);
    };
    for (const qint64 bib : {1, 2, 3}) {
        const qint64 start = T + bib * 100 * SECOND;
        const qint64 slower = bib == 3 ? 2 * SECOND : 0;
        add(bib, 0, START_BIT_FLAG, start);
        add(bib, 1, LAP_BIT_FLAG, start + 20 * SECOND + slower);
        add(bib, STOP, STOP_BIT_FLAG, start + 60 * SECOND + 2 * slower);
    }
    fixture.addEvents(events);
    const QString path = fixture.path(QStringLiteral("equal.xlsx"));
    QVERIFY(fixture.excel().exportToExcelResults(path));
    const WorkbookReadBack book(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    const auto at = [&](const char *column, int row) {
        return valueAt(book, QLatin1String(column) + QString::number(row), 0);
    };
    QCOMPARE(at("B", 4), QStringLiteral("3"));
    // The rows take consecutive ranks; the one tied with the leader has no
    // gap, while its lap and split share the leader's rank.
    for (int row = 2; row <= 4; ++row)
        QCOMPARE(at("A", row), QString::number(row - 1));
    QCOMPARE(at("J", 3), ABSENT);
    QVERIFY2(at("J", 4).contains(QLatin1String("4.00")), qPrintable(at("J", 4)));
    for (const char *rank : {"L", "O", "R"}) {
        QCOMPARE(at(rank, 2), QStringLiteral("1"));
        QCOMPARE(at(rank, 3), QStringLiteral("1"));
        QCOMPARE(at(rank, 4), QStringLiteral("3"));
    }
    QCOMPARE(at("M", 3), ABSENT);
    QVERIFY2(at("M", 4).contains(QLatin1String("2.00")), qPrintable(at("M", 4)));
}

void TestExcelResults::raceClosedDuringTheExport()
{
    ExportFixture fixture;
    seedRuns(fixture);
    const QString path = fixture.path(QStringLiteral("closed.xlsx"));
    // Closed by the first events the export lets through.
    QObject context;
    QTimer::singleShot(0, &context, [&] { fixture.closeRace(); });
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("closed during the export")));
    QVERIFY(!fixture.excel().exportToExcelResults(path));
    QVERIFY(!currentRunningRace());
    QVERIFY(!QFileInfo::exists(path));
}

void TestExcelResults::lapStanding_data()
{
    QTest::addColumn<bool>("vintage");
    QTest::addColumn<QVector<QVariantList>>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("lap");
    // Split rank and gap, lap rank and gap (the penalty gap in vintage-car
    // races).
    QTest::addColumn<QVector<qint64>>("standing");

    const QVector<QVariantList> tied{{lapRecord(1, 10, 10), lapRecord(2, 100, 50)},
                                     {lapRecord(1, 12, 12), lapRecord(2, 100, 60)},
                                     {lapRecord(1, 11, 11), lapRecord(2, 120, 40)}};
    QTest::newRow("equal splits share a rank") << false << tied << 1 << 2 << QVector<qint64>{1, 0, 3, 20};
    QTest::newRow("the other equal split") << false << tied << 0 << 2 << QVector<qint64>{1, 0, 2, 10};
    QTest::newRow("both equal splits count against a slower one")
        << false << tied << 2 << 2 << QVector<qint64>{3, 20, 1, 0};
    QTest::newRow("the best of lap 1") << false << tied << 0 << 1 << QVector<qint64>{1, 0, 1, 0};
    QTest::newRow("the gap to the best of the others") << false << tied << 1 << 1 << QVector<qint64>{3, 2, 3, 2};

    // The finish is ranked only against finishes: lap 1's quicker time of
    // the other row does not count.
    const QVector<QVariantList> finishes{{lapRecord(1, 5, 5), lapRecord(STOP, 50, 45)},
                                         {lapRecord(STOP, 40, 40)}};
    QTest::newRow("finish against finishes") << false << finishes << 1 << int(STOP) << QVector<qint64>{1, 0, 1, 0};
    QTest::newRow("finish behind a finish") << false << finishes << 0 << int(STOP) << QVector<qint64>{2, 10, 2, 5};

    // Values that do not convert, or are missing, take no part.
    const QVector<QVariantList> unreadable{{lapRecord(1, QStringLiteral("x"), QStringLiteral("x"))},
                                           {lapRecord(1, QVariant(), 30)}};
    QTest::newRow("unreadable others") << false << unreadable << 1 << 1 << QVector<qint64>{1, 0, 1, 0};

    // Vintage-car races: the lap ranked by its absolute penalty, not by its
    // time; the best row's penalty gap 0.
    const QVector<QVariantList> penalties{{lapRecord(1, 10, 10, 3)}, {lapRecord(1, 20, 20, -1)},
                                          {lapRecord(1, 30, 30, 5)}, {lapRecord(1, 40, 40, 1)}};
    QTest::newRow("vintage best penalty") << true << penalties << 1 << 1 << QVector<qint64>{2, 10, 1, 0};
    QTest::newRow("vintage penalty gap") << true << penalties << 2 << 1 << QVector<qint64>{3, 20, 4, 4};
}

void TestExcelResults::lapStanding()
{
    QFETCH(bool, vintage);
    QFETCH(QVector<QVariantList>, rows);
    QFETCH(int, row);
    QFETCH(int, lap);
    QFETCH(QVector<qint64>, standing);

    // The row's own values, as its lap cells hand them in.
    QVariantMap own;
    for (const QVariant &entry : rows.at(row)) {
        if (entry.toMap().value(QStringLiteral("LapValue")).toInt() == lap)
            own = entry.toMap();
    }
    QVERIFY(!own.isEmpty());
    boost::optional<double> penalty = lapRecordNumber(own, "EventPenaltyValue");
    if (penalty)
        *penalty = qAbs(*penalty);
    const BlockLapStandings block(rows, vintage);
    const LapStanding got = block.computeLapStanding(row, lap, lapRecordTicks(own, "SplitTimeValue"),
                                                     lapRecordTicks(own, "LapTimeValue"), penalty);
    QCOMPARE(got.splitRank, int(standing.at(0)));
    QCOMPARE(got.splitGap, standing.at(1));
    QCOMPARE(got.lapRank, int(standing.at(2)));
    if (vintage) {
        QCOMPARE(got.penaltyGap, double(standing.at(3)));
        QCOMPARE(got.lapGap, qint64(0));
    } else {
        QCOMPARE(got.lapGap, standing.at(3));
        QCOMPARE(got.penaltyGap, 0.0);
    }
}

void TestExcelResults::lapListsReadOncePerBibAndRun()
{
    QStandardItemModel rows;
    rows.setItemRoleNames({{Qt::UserRole + 1, "BibNumber"}, {Qt::UserRole + 2, "Run"}, {Qt::UserRole + 3, "Laps"}});
    const auto add = [&](int bib, int run, qint64 split) {
        auto *item = new QStandardItem;
        item->setData(bib, Qt::UserRole + 1);
        item->setData(run, Qt::UserRole + 2);
        item->setData(QVariantList{lapRecord(1, split, split)}, Qt::UserRole + 3);
        rows.appendRow(item);
    };
    add(4, 1, 10);
    add(4, 1, 20);
    add(4, 2, 30);
    SortFilterProxyModel proxy;
    proxy.setSourceModel(&rows);
    const auto split = [](const QVariantList &laps) {
        return laps.value(0).toMap().value(QStringLiteral("SplitTimeValue")).toLongLong();
    };

    LapCache cache;
    QCOMPARE(split(cachedLapTimes(proxy, 1, 4, 1, cache)), qint64(20));
    // The other row of bib 4 in run 1 gets the list read first, even after
    // the model changed.
    rows.item(1)->setData(QVariantList{lapRecord(1, 99, 99)}, Qt::UserRole + 3);
    QCOMPARE(split(cachedLapTimes(proxy, 0, 4, 1, cache)), qint64(20));
    QCOMPARE(split(cachedLapTimes(proxy, 1, 4, 1, cache)), qint64(20));
    QCOMPARE(split(cachedLapTimes(proxy, 2, 4, 2, cache)), qint64(30));
    QCOMPARE(cache.value(QStringLiteral("4_1")), cachedLapTimes(proxy, 0, 4, 1, cache));
}

template struct DravoTest::Registration<TestExcelResults>;

#include "tst_excelresults.moc"
