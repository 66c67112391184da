// The cells of a PDF result row: position, number, name and information,
// the lap blocks with their split, gap and rank lines and the status of a
// run, compared with the other rows of the printed list; and the row
// always ending where the table's own columns begin.

#include "testmain.h"

#include "pdfrace.h"

#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "reports/laptimescache.h"
#include "reports/pdfprinter.h"
#include "reports/reportcell.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// A lap record whose texts name the lap: " S2 ", " L2 " ("F" the finish).
QVariantMap record(int lap, const QVariant &split, const QVariant &lapTime = QVariant())
{
    // The finish is stored as a lap too, under the value QSTOP, so one builder serves the laps and
    // the finish block.
    QVariantMap record{{"LapValue", lap}};
    const QString suffix = lap == Vek3Enum::QSTOP ? QStringLiteral("F") : QString::number(lap);
    // The blanks around the texts are deliberate: the expected cells show which lines the row
    // trims ("S2", "V2") and which it prints as stored (" A2 ").
    record.insert("SplitTime", QStringLiteral(" S%1 ").arg(suffix));
    // An invalid value leaves its key out altogether, so the record reads as having no such time
    // rather than a time of 0.
    if (split.isValid())
        record.insert("SplitTimeValue", split);
    record.insert("LapTime", QStringLiteral(" L%1 ").arg(suffix));
    if (lapTime.isValid())
        record.insert("LapTimeValue", lapTime);
    record.insert("AverageSpeed", QStringLiteral(" A%1 ").arg(suffix));
    record.insert("LapAverageSpeed", QStringLiteral(" V%1 ").arg(suffix));
    record.insert("RadioSpeed", QStringLiteral(" %1kmh ").arg(suffix));
    return record;
}

// Keys each record by its lap value as decimal text, which is why the cases can replace or drop a
// lap with "1" or "2". Of two records with the same lap value the later one wins.
QVariantMap records(std::initializer_list<QVariantMap> list)
{
    QVariantMap map;
    for (const QVariantMap &entry : list)
        map.insert(QString::number(entry.value("LapValue").toInt()), entry);
    return map;
}

// The printed row 12 in run 1 and one more row, 13, of the list.
QVariantMap printedLaps()
{
    // Splits run on from the start and each lap time is the difference to the split before: lap 3
    // is 2500 - 2000 = 500, the finish 3000 - 2800 = 200.
    return records({record(1, 1000, 1000), record(2, 2000, 1000), record(3, 2500, 500), record(4, 2800, 300),
                    record(Vek3Enum::QSTOP, 3000, 200)});
}

QVariantMap otherLaps()
{
    // Chosen so that row 12 both leads and trails. At lap 1 it leads, 1000 to 1500; at lap 2 it is
    // second by 2000 - 1800 = 200 on the split and 1000 - 300 = 700 on the lap; at the finish it
    // leads again, 3000 to 3500.
    return records({record(1, 1500, 1500), record(2, 1800, 300), record(3, 2600, 800), record(4, 2700, 100),
                    record(Vek3Enum::QSTOP, 3500, 800)});
}

QString colourTag(const QColor &colour)
{
    if (colour == ReportColours::green())
        return QStringLiteral("{g}");
    if (colour == ReportColours::red())
        return QStringLiteral("{r}");
    if (colour == ReportColours::magenta())
        return QStringLiteral("{m}");
    if (colour == ReportColours::grey())
        return QStringLiteral("{x}");
    // Black is the untagged default. An unexpected colour becomes "{?}", which no expectation
    // contains, so it fails the comparison instead of passing unnoticed.
    return colour == QColor(Qt::black) ? QString() : QStringLiteral("{?}");
}

// "column:line|line ..." of one row; a line is its text and colour tag.
QString render(const ReportCells &cells, int row)
{
    QStringList columns;
    // No column has this number, so the first line found always opens a new entry, even in column
    // 0.
    int column = -1;
    for (const auto &line : cells) {
        if (line.first.first != row)
            continue;
        const QString text = line.second.text + colourTag(line.second.colour);
        // Relies on the cells being iterated with all lines of one column together. An entry is
        // opened even for an empty text, so "1:" is a cell with one empty line and "2:|" one with
        // two, while a column never written does not appear at all.
        if (line.first.second != column) {
            column = line.first.second;
            columns << QString::number(column) + QLatin1Char(':') + text;
        } else {
            columns.last() += QLatin1Char('|') + text;
        }
    }
    return columns.join(QLatin1Char(' '));
}

// "<gap N>" and "<pen N>" of the expectation as the race prints them.
QString expand(QString text)
{
    // A gap is read as a whole number and a penalty as a decimal, so "<gap 1.5>" would match here
    // but convert to 0.
    const QRegularExpression token(QStringLiteral("<(gap|pen) (-?[0-9.]+)>"));
    // Each replacement changes the length of the text, so the search starts afresh instead of
    // using offsets from before it.
    for (QRegularExpressionMatch match = token.match(text); match.hasMatch(); match = token.match(text)) {
        const QString value =
            match.captured(1) == QLatin1String("gap")
                ? DateTime::displayTimeGap(match.captured(2).toLongLong(), 0, boost::none, true).trimmed()
                : DateTime::displayPenaltyWithPrecision(match.captured(2).toDouble(), Vek3Enum::QFMT_RUNNING);
        text.replace(match.capturedStart(), match.capturedLength(), value);
    }
    return text;
}

// The arguments of one fillResultRow call. The defaults give bib 12 in run 1 with no laps, only
// the finish block, so a case sets just what it is about.
struct RowCase
{
    bool showName = false;
    bool showInfo = false;
    bool bibWithRun = false;
    bool vintage = false;
    bool penaltyColumn = false;
    bool totalRanking = false;
    int lapCount = 0;
    bool perAthlete = false;
    int programType = RunningRace::SINGLE_START;
    bool averageSpeeds = false;
    bool radioSpeeds = false;
    QVariant info;
    QVariant surname;
    QVariant name;
    QVariant run = 1;
    QVariant bib = 12;
    qint64 rankFlags = 0;
    QVariant referenceTime;
    QVariantMap printed = printedLaps();
};

} // namespace

// Lets QtTest carry the struct through its data table as a QVariant. The macro has to stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(RowCase)

class TestPdfResultRow : public QObject
{
    Q_OBJECT

private slots:
    // One race serves all the cases; each test sets the program type and speed switches it needs
    // on it.
    void initTestCase() { m_race = std::make_unique<ReportsTest::PdfRace>(); }
    void cleanupTestCase() { m_race.reset(); }
    void cells_data();
    void cells();
    void endsWhereTheTotalBeginsWithFourLaps_data();
    void endsWhereTheTotalBeginsWithFourLaps();
    void addCellKeepsTheLinesInOrder();

private:
    std::unique_ptr<ReportsTest::PdfRace> m_race;
};

void TestPdfResultRow::cells_data()
{
    QTest::addColumn<RowCase>("rowCase");
    QTest::addColumn<QString>("cells");
    // The column after the row's last one. Position and bib take two columns, the name one more,
    // and each lap and the finish take three: two laps without a name end at 2 + 3 * 3 = 11.
    QTest::addColumn<int>("endColumn");

    RowCase noBib;
    noBib.showName = true;
    noBib.surname = "Rossi";
    noBib.name = "Anna";
    // Without a bib the lap blocks are not even skipped over: the row ends right after the name,
    // at 3, although two laps are asked for.
    noBib.bib = QVariant();
    noBib.lapCount = 2;
    QTest::newRow("no bib: no laps") << noBib << "0:1 1: 2:Rossi Anna" << 3;
    RowCase noRun;
    noRun.run = QVariant();
    noRun.lapCount = 2;
    QTest::newRow("no run: no laps") << noRun << "0:1 1:12" << 2;

    // Each block is split, gap and rank, with the lap time's line in grey below. Lap 1 has no such
    // second line, since its lap time would only repeat the split.
    const QString twoLaps = "0:1 1:12 2:S1 3:<gap 0>{g} 4:(1) 5:S2|L2{x} 6:<gap 200>{r}|<gap 700>{x} 7:(2)|(2){x}";
    RowCase plain;
    plain.lapCount = 2;
    QTest::newRow("two laps, finish leads")
        << plain << twoLaps + " 8:SF|LF{x} 9:<gap 0>{g}|<gap 0>{x} 10:(1)|(1){x}" << 11;
    RowCase disqualified = plain;
    // The status takes the place of the finish split in column 8 and leaves the gap and rank
    // unwritten, yet the end column still counts the whole block.
    disqualified.rankFlags = Vek3Enum::QRANK_SQ;
    QTest::newRow("DSQ with two laps") << disqualified << twoLaps + " 8:DSQ" << 11;
    RowCase notArrived = plain;
    // With both flags set the row reads DNF, so QRANK_NA has to be tested before QRANK_NP, which
    // alone gives DNS.
    notArrived.rankFlags = Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP;
    QTest::newRow("NA and NP: DNF") << notArrived << twoLaps + " 8:DNF" << 11;
    RowCase notStarted = plain;
    notStarted.rankFlags = Vek3Enum::QRANK_NP;
    QTest::newRow("NP: DNS") << notStarted << twoLaps + " 8:DNS" << 11;
    RowCase judged = plain;
    judged.lapCount = 1;
    // The star goes before the split texts only; the lap time below stays "LF".
    judged.rankFlags = Vek3Enum::QRANK_JG;
    QTest::newRow("judged: starred splits")
        << judged << "0:1 1:12 2:*S1 3:<gap 0>{g} 4:(1) 5:*SF|LF{x} 6:<gap 0>{g}|<gap 0>{x} 7:(1)|(1){x}" << 8;

    RowCase perAthlete;
    // The bib is still 12 here but is not printed in this mode, and the null run leaves the cell
    // empty.
    perAthlete.perAthlete = true;
    perAthlete.run = QVariant();
    QTest::newRow("per athlete, no run") << perAthlete << "0:1 1:" << 2;
    RowCase withRun;
    withRun.bibWithRun = true;
    // The cache holds an empty map for run 2, so the finish block has no cells but still moves the
    // end from 2 to 5.
    withRun.run = 2;
    QTest::newRow("bib with run") << withRun << "0:1 1:12/R2" << 5;
    RowCase firstName;
    firstName.showName = true;
    firstName.showInfo = true;
    firstName.name = "Anna";
    // The blanks around the information are trimmed, and a missing surname leaves no space before
    // the first name.
    firstName.info = " Club ";
    firstName.bib = QVariant();
    QTest::newRow("first name alone, information") << firstName << "0:1 1: 2:Anna|Club" << 3;
    RowCase nameless = firstName;
    nameless.name = QVariant();
    nameless.info = QVariant();
    QTest::newRow("no name, no information: empty lines") << nameless << "0:1 1: 2:|" << 3;

    RowCase leader;
    QTest::newRow("leader's gap 0 in green") << leader << "0:1 1:12 2:SF 3:<gap 0>{g} 4:(1)" << 5;
    RowCase atReference;
    // Equal to the finish split of 3000. The next case is one unit off, which pins the magenta to
    // an exact match.
    atReference.referenceTime = 3000;
    QTest::newRow("magenta at the reference time") << atReference << "0:1 1:12 2:SF 3:<gap 0>{m} 4:(1)" << 5;
    RowCase besideReference;
    besideReference.referenceTime = 2999;
    QTest::newRow("green beside the reference time") << besideReference << "0:1 1:12 2:SF 3:<gap 0>{g} 4:(1)" << 5;

    RowCase penalty = plain;
    // The split's rank becomes an empty line rather than no line; otherwise the lap's rank would
    // move up beside the split.
    penalty.penaltyColumn = true;
    QTest::newRow("penalty column: no split marks, lap marks stay")
        << penalty
        << "0:1 1:12 2:S1 3:<gap 0>{g} 4: 5:S2|L2{x} 6:<gap 200>{r}|<gap 700>{x} 7:|(2){x} 8:SF|LF{x} "
           "9:<gap 0>{g}|<gap 0>{x} 10:|(1){x}"
        << 11;

    RowCase noSplit = plain;
    // Replaces lap 1 with a record that has a split text but no SplitTimeValue. The value decides:
    // columns 2 to 4 stay empty and lap 2 still starts at 5.
    noSplit.printed.insert("1", QVariantMap{{"LapValue", 1}, {"SplitTime", "S1"}, {"LapTimeValue", 1000}});
    QTest::newRow("lap without its split value: empty block")
        << noSplit << "0:1 1:12 5:S2|L2{x} 6:<gap 200>{r}|<gap 700>{x} 7:(2)|(2){x} 8:SF|LF{x} "
                      "9:<gap 0>{g}|<gap 0>{x} 10:(1)|(1){x}"
        << 11;
    RowCase missingLap = plain;
    missingLap.printed.remove("2");
    QTest::newRow("lap missing from the run: empty block")
        << missingLap << "0:1 1:12 2:S1 3:<gap 0>{g} 4:(1) 8:SF|LF{x} 9:<gap 0>{g}|<gap 0>{x} 10:(1)|(1){x}" << 11;

    RowCase speeds = plain;
    // The gap and rank cells carry empty lines beside the speeds, so that the lap's gap and rank
    // stay level with the lap time on the third line.
    speeds.averageSpeeds = true;
    QTest::newRow("average speeds: four lines from lap 2")
        << speeds
        << "0:1 1:12 2:S1| A1  3:<gap 0>{g}| 4:(1)| 5:S2| A2 |L2{x}|V2{x} 6:<gap 200>{r}||<gap 700>{x}| "
           "7:(2)||(2){x}| 8:SF| AF |LF{x}|VF{x} 9:<gap 0>{g}||<gap 0>{x}| 10:(1)||(1){x}|"
        << 11;
    RowCase radio;
    // The radio text " Fkmh " is trimmed and prefixed with "SR". No empty line is added to the gap
    // and rank cells for it.
    radio.radioSpeeds = true;
    QTest::newRow("radio speed in the first column only")
        << radio << "0:1 1:12 2:SF|SRFkmh{x} 3:<gap 0>{g} 4:(1)" << 5;

    RowCase vintage = plain;
    vintage.vintage = true;
    vintage.programType = RunningRace::VINTAGE_CARS_TRAINING;
    // The stored penalty is negative and printed without its sign, as 1.5, where the gap would
    // stand. Laps without a penalty keep two empty lines there.
    vintage.printed.insert("1", QVariantMap{{"LapValue", 1}, {"SplitTime", "S1"}, {"SplitTimeValue", 1000},
                                            {"EventPenaltyValue", -1.5}});
    QTest::newRow("vintage cars: penalty, no standing")
        << vintage << "0:1 1:12 2:S1 3:<pen 1.5> 4: 5:S2|L2{x} 6:| 7:| 8:SF|LF{x} 9:| 10:|" << 11;
    RowCase jumping = plain;
    jumping.programType = RunningRace::SHOW_JUMPING;
    QTest::newRow("show jumping: no standing")
        << jumping << "0:1 1:12 2:S1 3: 4: 5:S2|L2{x} 6:| 7:| 8:SF|LF{x} 9:| 10:|" << 11;
}

void TestPdfResultRow::cells()
{
    QFETCH(RowCase, rowCase);
    QFETCH(QString, cells);
    QFETCH(int, endColumn);
    ReportsTest::RaceSwitches race(m_race->race(), rowCase.programType, rowCase.averageSpeeds, rowCase.radioSpeeds);
    ReportsTest::ReportRows rows;
    rows.append(12, 1);
    rows.append(13, 1);
    // Filled for both rows and both runs the cases use, so that no lap times have to be fetched;
    // the last check of this test holds the row to that.
    LapTimesCache cache;
    cache.insert(LapTimesCache::key(12, 1), rowCase.printed);
    cache.insert(LapTimesCache::key(13, 1), otherLaps());
    cache.insert(LapTimesCache::key(12, 2), QVariantMap());

    ReportCells written;
    // Advanced by fillResultRow to the column after the row, where the caller would go on writing.
    int column = 0;
    PDFPrinter::fillResultRow(rows.proxy(), written, 0, column, cache, 0, rowCase.showName, rowCase.showInfo,
                              rowCase.bibWithRun, rowCase.vintage, rowCase.penaltyColumn, rowCase.totalRanking,
                              rowCase.lapCount, 1, rowCase.info, rowCase.surname, rowCase.name, rowCase.run,
                              rowCase.bib, rowCase.rankFlags, boost::none, rowCase.perAthlete, rowCase.referenceTime);
    QCOMPARE(render(written, 0), expand(cells));
    QCOMPARE(column, endColumn);
    QCOMPARE(cache.fetches(), 0);
}

void TestPdfResultRow::endsWhereTheTotalBeginsWithFourLaps_data()
{
    QTest::addColumn<bool>("penaltyColumn");
    QTest::addColumn<bool>("totalRanking");
    QTest::addColumn<QString>("after");
    QTest::newRow("TOTAL") << false << true << "TOTAL";
    QTest::newRow("PENALTY") << true << false << "PENALTY";
    QTest::newRow("no TOTAL: LAP4 shown") << false << false << QString();
}

// Four laps beside a TOTAL or penalty column: the table holds three lap
// groups, and so does the row; the finish stays under FINISH.
void TestPdfResultRow::endsWhereTheTotalBeginsWithFourLaps()
{
    QFETCH(bool, penaltyColumn);
    QFETCH(bool, totalRanking);
    QFETCH(QString, after);
    ReportsTest::RaceSwitches race(m_race->race(), int(RunningRace::SINGLE_START));
    ReportsTest::ReportRows rows;
    rows.append(12, 1);
    LapTimesCache cache;
    cache.insert(LapTimesCache::key(12, 1), printedLaps());
    QList<ReportColumn> columns;
    // The penalty, total and lap count arguments must match those given to fillResultRow below, as
    // the test compares the two layouts column by column.
    PDFPrinter::buildResultColumns(columns, penaltyColumn, true, false, 4, totalRanking, false);

    ReportCells cells;
    int column = 0;
    PDFPrinter::fillResultRow(rows.proxy(), cells, 0, column, cache, 0, true, false, false, false, penaltyColumn,
                              totalRanking, 4, 1, QVariant(), "Rossi", "Anna", 1, 12, 0, boost::none, false,
                              QVariant());
    // Finds the first column with the header. GAP stands in more than one block, so it is checked
    // by its place after FINISH instead of being looked up.
    const auto columnOf = [&](const QString &header) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).header == header)
                return i;
        return -1;
    };
    const int finish = columnOf(QStringLiteral("FINISH"));
    // Rules out both a missing header, -1, and the first column before the index is used below.
    QVERIFY(finish > 0);
    QCOMPARE(cells.lines(0, finish).value(0).text, QStringLiteral("SF"));
    QCOMPARE(columns.at(finish + 1).header, QStringLiteral("GAP"));
    // One line for the gap of the finish split and one for the gap of the last lap.
    QCOMPARE(cells.lines(0, finish + 1).size(), 2);
    QCOMPARE(column, finish + 3);
    if (after.isEmpty()) {
        // With nothing after the finish block the row must end exactly at the table's last column.
        QCOMPARE(column, columns.size());
        QCOMPARE(cells.lines(0, columnOf(QStringLiteral("LAP4"))).value(0).text, QStringLiteral("S4"));
    } else {
        // The row has to stop on this column and leave it empty: one lap group too many would
        // write lap texts under TOTAL or PENALTY.
        QCOMPARE(columns.at(column).header, after);
        QVERIFY(cells.lines(0, column).isEmpty());
    }
}

void TestPdfResultRow::addCellKeepsTheLinesInOrder()
{
    ReportCells cells;
    PDFPrinter::addCell(cells, 2, 1, QStringLiteral("first"));
    // Written between two lines of the same cell, to show that another row neither breaks up the
    // cell nor changes the order of its lines.
    PDFPrinter::addCell(cells, 1, 5, QStringLiteral("other row"));
    PDFPrinter::addCell(cells, 2, 1, QStringLiteral("second"), ReportColours::grey());
    PDFPrinter::addCell(cells, 2, 1, QStringLiteral("third"));
    QCOMPARE(render(cells, 2), QStringLiteral("1:first|second{x}|third"));
    QCOMPARE(render(cells, 1), QStringLiteral("5:other row"));
    // Asking for a cell that was never written gives an empty list.
    QVERIFY(cells.lines(2, 2).isEmpty());
}

template struct DravoTest::Registration<TestPdfResultRow>;

#include "tst_pdfresultrow.moc"
