// The columns of the PDF result tables: the three layouts with their lap
// groups, the name column's width and shift, and the show-jumping and
// vintage-car variants, as the page and the row filler read them.

#include "testmain.h"

#include "pdfrace.h"

#include "race/runningrace.h"
#include "reports/pdfprinter.h"
#include "reports/reportcolumn.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// "header@x", with "/width" when the width is set.
QString describe(const QList<ReportColumn> &columns)
{
    // A column at 239 that is 650 wide reads "Name@239/650". One without a heading starts with the
    // @ sign, as in "@572". A width of 0 that was set still prints "/0", which keeps it apart from
    // a width that was not set.
    QStringList parts;
    for (const ReportColumn &column : columns)
        parts << column.header + QLatin1Char('@') + QString::number(column.x) +
                     (column.width ? QLatin1Char('/') + QString::number(*column.width) : QString());
    return parts.join(QLatin1Char(' '));
}

// The data rows fill this by position, so Switches{false, false, false, 3} means three laps.
// Reordering the fields or inserting one would change the meaning of those rows.
struct Switches
{
    // Selects layout C and outranks total. Without it total selects layout B, and with neither set
    // layout A applies.
    bool penalty = false;
    bool name = false;
    bool info = false;
    // May exceed what the page holds: layout A shows at most four lap groups, B and C at most
    // three.
    int laps = 0;
    bool total = false;
    // Puts a Run column in the place of No.
    bool perAthlete = false;
};

} // namespace

// Needed for the Switches column of layouts_data() and for fetching it in layouts().
Q_DECLARE_METATYPE(Switches)

class TestPdfResultColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_race = std::make_unique<ReportsTest::PdfRace>(); }
    void cleanupTestCase() { m_race.reset(); }
    void layouts_data();
    void layouts();
    void kindsAndAlignments();
    void lapGroupsOfTheRowFiller_data();
    void lapGroupsOfTheRowFiller();

private:
    // Shared by the tests in this class; those that need a certain program type set it through
    // RaceSwitches.
    std::unique_ptr<ReportsTest::PdfRace> m_race;
};

void TestPdfResultColumns::layouts_data()
{
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<int>("programType");
    QTest::addColumn<bool>("points");
    QTest::addColumn<QString>("columns");
    const int single = RunningRace::SINGLE_START;
    const int jumping = RunningRace::SHOW_JUMPING;
    const int vintage = RunningRace::VINTAGE_CARS_TRAINING;
    // Each lap group is a time, a gap and an unnamed column for marks: 400, 509 and 572 for the
    // first. Four and five laps share this text because the fifth lap is dropped.
    const QString laps4 = "LAP1@400 GAP1@509 @572 LAP2@748 GAP2@857 @919 LAP3@1096 GAP3@1205 @1267 "
                          "LAP4@1446 GAP4@1555 @1618 FINISH@1766 GAP@1875 @1923";
    // Uses the same positions as laps4, with FINISH in the slot of the fourth lap at 1446 and
    // TOTAL in the slot of the finish at 1766. The last gap has no column for marks after it.
    const QString total3 = "LAP1@400 GAP1@509 @572 LAP2@748 GAP2@857 @919 LAP3@1096 GAP3@1205 @1267 "
                           "FINISH@1446 GAP@1555 @1618 TOTAL@1766 GAP@1875";

    // Layout A.
    QTest::newRow("all off") << Switches{} << single << false << "#@35 No@127 FINISH@451 GAP@678";
    Switches perAthlete;
    perAthlete.perAthlete = true;
    // Only the heading at 127 differs from the row above; the positions stay.
    QTest::newRow("per athlete") << perAthlete << single << false << "#@35 Run@127 FINISH@451 GAP@678";
    QTest::newRow("A one lap") << Switches{false, false, false, 1} << single << false
                               << "#@35 No@127 LAP1@451 GAP1@578 @610 FINISH@887 GAP@1006 @1035";
    QTest::newRow("A two laps") << Switches{false, false, false, 2} << single << false
                                << "#@35 No@127 LAP1@451 GAP1@578 @610 LAP2@887 GAP2@1006 @1035 "
                                   "FINISH@1320 GAP@1446 @1477";
    QTest::newRow("A three laps") << Switches{false, false, false, 3} << single << false
                                  << "#@35 No@127 LAP1@397 GAP1@524 @586 LAP2@799 GAP2@925 @988 "
                                     "LAP3@1198 GAP3@1324 @1387 FINISH@1570 GAP@1710 @1760";
    QTest::newRow("A four laps") << Switches{false, false, false, 4} << single << false << "#@35 No@127 " + laps4;
    // The upper limit of layout A: a fifth lap changes nothing.
    QTest::newRow("A five laps as four") << Switches{false, false, false, 5} << single << false
                                         << "#@35 No@127 " + laps4;
    // Without total or penalty, show jumping keeps the ordinary FINISH and GAP headings.
    QTest::newRow("A show jumping") << Switches{} << jumping << false << "#@35 No@127 FINISH@451 GAP@678";
    // The gap column stays in the list but is moved to 0 with a width of 0, so the number of
    // columns does not change.
    QTest::newRow("A vintage: no GAP") << Switches{} << vintage << false << "#@35 No@127 FINISH@451 GAP@0/0";

    // The name column by layout index.
    QTest::newRow("name, index 0") << Switches{false, true} << single << false
                                   << "#@35 No@127 Name@239/650 FINISH@1101 GAP@1328";
    // Width and shift are separate values. The info column is 350 wide but moves the rest by 300,
    // from 451 to 751, whereas the name column above is 650 wide and also moves it by 650, to
    // 1101.
    QTest::newRow("info only, index 0") << Switches{false, false, true} << single << false
                                        << "#@35 No@127 Info@239/350 FINISH@751 GAP@978";
    // At three laps the name gets 400, and the first lap moves from 397 to 797 by the same amount.
    QTest::newRow("name, index 3") << Switches{false, true, false, 3} << single << false
                                   << "#@35 No@127 Name@239/400 LAP1@797 GAP1@924 @986 LAP2@1199 GAP2@1325 "
                                      "@1388 LAP3@1598 GAP3@1724 @1787 FINISH@1970 GAP@2110 @2160";
    // The layout index counts the laps plus one for the total: two laps with a total make 3, the
    // same as three laps without one. Width and shift are both 200 here, from 397 to 597.
    QTest::newRow("info only, index 3") << Switches{false, false, true, 2, true} << single << false
                                        << "#@35 No@127 Info@239/200 LAP1@597 GAP1@724 @786 LAP2@999 GAP2@1125 "
                                           "@1188 FINISH@1398 GAP@1524 @1587 TOTAL@1770 GAP@1910";
    // Name and info share a single column. Three laps and a total make index 4, where width and
    // shift are 203, so LAP1 goes from 400 to 603.
    QTest::newRow("name and info, three laps, total")
        << Switches{false, true, true, 3, true} << single << false
        << "#@35 No@127 Name/Info@239/203 LAP1@603 GAP1@712 @775 LAP2@951 GAP2@1060 @1122 LAP3@1299 GAP3@1408 "
           "@1470 FINISH@1649 GAP@1758 @1821 TOTAL@1969 GAP@2078";

    // Layout B.
    QTest::newRow("B no laps") << Switches{false, false, false, 0, true} << single << false
                               << "#@35 No@127 FINISH@451 GAP@578 @610 TOTAL@887 GAP@1006";
    // Same positions as two laps in layout A, with the total standing where the finish was.
    QTest::newRow("B one lap") << Switches{false, false, false, 1, true} << single << false
                               << "#@35 No@127 LAP1@451 GAP1@578 @610 FINISH@887 GAP@1006 @1035 TOTAL@1320 GAP@1446";
    QTest::newRow("B two laps") << Switches{false, false, false, 2, true} << single << false
                                << "#@35 No@127 LAP1@397 GAP1@524 @586 LAP2@799 GAP2@925 @988 FINISH@1198 "
                                   "GAP@1324 @1387 TOTAL@1570 GAP@1710";
    QTest::newRow("B three laps") << Switches{false, false, false, 3, true} << single << false
                                  << "#@35 No@127 " + total3;
    // The limit is one lap lower than in layout A, since TOTAL needs a slot of its own.
    QTest::newRow("B five laps as three") << Switches{false, false, false, 5, true} << single << false
                                          << "#@35 No@127 " + total3;
    // The gap headings become blank while their columns remain, and TOTAL moves left from 887 to
    // 650.
    QTest::newRow("B show jumping: first phase")
        << Switches{false, false, false, 0, true} << jumping << false
        << "#@35 No@127 FIRST PHASE@451 @578 @610 TOTAL@650 @1006";

    // Layout C.
    QTest::newRow("C no laps, penalty") << Switches{true} << single << false
                                        << "#@35 No@127 FINISH@451 GAP@578 @610 PENALTY@887";
    // The points switch of the race changes just the heading of the last column.
    QTest::newRow("C no laps, points") << Switches{true} << single << true
                                       << "#@35 No@127 FINISH@451 GAP@578 @610 POINTS@887";
    // Both switches are on and the penalty wins, taking the position 1320 that TOTAL has in layout
    // B.
    QTest::newRow("C with total: no TOTAL") << Switches{true, false, false, 1, true} << single << false
                                            << "#@35 No@127 LAP1@451 GAP1@578 @610 FINISH@887 GAP@1006 @1035 "
                                               "PENALTY@1320";
    QTest::newRow("C two laps") << Switches{true, false, false, 2} << single << false
                                << "#@35 No@127 LAP1@397 GAP1@524 @586 LAP2@799 GAP2@925 @988 FINISH@1198 "
                                   "GAP@1324 @1387 PENALTY@1570";
    // The limit of three groups applies to the penalty column as well, which then stands at 1766.
    QTest::newRow("C four laps as three") << Switches{true, false, false, 4} << single << false
                                          << "#@35 No@127 LAP1@400 GAP1@509 @572 LAP2@748 GAP2@857 @919 LAP3@1096 "
                                             "GAP3@1205 @1267 FINISH@1446 GAP@1555 @1618 PENALTY@1766";
    // Unlike TOTAL in layout B, the penalty column keeps its place at 887.
    QTest::newRow("C show jumping: first phase") << Switches{true} << jumping << false
                                                 << "#@35 No@127 FIRST PHASE@451 @578 @610 PENALTY@887";
    // The gap headings turn into PEN and the columns for marks shrink to nothing at 0, yet remain
    // in the list.
    QTest::newRow("C vintage: PEN, no marks") << Switches{true, false, false, 1} << vintage << true
                                              << "#@35 No@127 LAP1@451 PEN@578 @0/0 FINISH@887 PEN@1006 @0/0 "
                                                 "POINTS@1320";
}

void TestPdfResultColumns::layouts()
{
    QFETCH(Switches, switches);
    QFETCH(int, programType);
    QFETCH(bool, points);
    QFETCH(QString, columns);
    // Program type and points reach the builder through the race, not as arguments, so they have
    // to be set before the call.
    ReportsTest::RaceSwitches race(m_race->race(), programType, false, false, points);
    // The list starts with a foreign column to check that the builder replaces old contents
    // instead of appending to them. If it stayed, describe() would put it first and the comparison
    // would fail.
    QList<ReportColumn> built{ReportColumn(QStringLiteral("left over"), ReportColumn::Text, 1)};
    PDFPrinter::buildResultColumns(built, switches.penalty, switches.name, switches.info, switches.laps,
                                   switches.total, switches.perAthlete);
    QCOMPARE(describe(built), columns);
}

void TestPdfResultColumns::kindsAndAlignments()
{
    ReportsTest::RaceSwitches race(m_race->race(), int(RunningRace::SINGLE_START));
    QList<ReportColumn> columns;
    PDFPrinter::buildResultColumns(columns, false, true, false, 1, true, false);
    QString kinds;
    QString alignments;
    for (const ReportColumn &column : columns) {
        // The kind serves as an index into the four letters, so this depends on the order of the
        // enum. A kind added or moved there needs the same change here.
        kinds += QStringLiteral("VGTM").at(column.kind);
        // Left must come with AlignTop and right must come alone. Any other combination gives a
        // question mark, which the expected text never contains.
        alignments += column.alignment == (Qt::AlignLeft | Qt::AlignTop) ? QLatin1Char('L')
                      : column.alignment == Qt::AlignRight                ? QLatin1Char('R')
                                                                          : QLatin1Char('?');
        QCOMPARE(column.colour, QColor(Qt::black));
    }
    // #, No, Name, LAP1 group, finish group, TOTAL, GAP.
    QCOMPARE(kinds, QStringLiteral("TMTVGMVGMVG"));
    // Texts and marks are left-aligned, times and gaps right-aligned, so each full group reads RRL
    // and the closing TOTAL and GAP read RR.
    QCOMPARE(alignments, QStringLiteral("LLLRRLRRLRR"));
}

// The expected number is the smaller of the laps and the limit, which is 3 with a penalty or a
// total and 4 otherwise. Six plain laps give 4, two laps with a total stay 2.
void TestPdfResultColumns::lapGroupsOfTheRowFiller_data()
{
    QTest::addColumn<int>("laps");
    QTest::addColumn<bool>("penalty");
    QTest::addColumn<bool>("total");
    QTest::addColumn<int>("groups");
    QTest::newRow("four laps, plain") << 4 << false << false << 4;
    QTest::newRow("four laps, total") << 4 << false << true << 3;
    QTest::newRow("four laps, penalty") << 4 << true << false << 3;
    QTest::newRow("six laps, plain") << 6 << false << false << 4;
    QTest::newRow("two laps, total") << 2 << false << true << 2;
    QTest::newRow("no laps") << 0 << true << true << 0;
}

void TestPdfResultColumns::lapGroupsOfTheRowFiller()
{
    QFETCH(int, laps);
    QFETCH(bool, penalty);
    QFETCH(bool, total);
    QFETCH(int, groups);
    QCOMPARE(PDFPrinter::lapGroupCount(laps, penalty, total), groups);
    // The columns hold as many LAP groups.
    QList<ReportColumn> columns;
    // The same three inputs go to the builder, because its own limit must agree with
    // lapGroupCount(); a change to one of them alone is caught here.
    PDFPrinter::buildResultColumns(columns, penalty, false, false, laps, total, false);
    // Counts one column per group, since the gap heading starts with GAP and the column for marks
    // has none.
    const auto lapColumns = std::count_if(columns.begin(), columns.end(), [](const ReportColumn &column) {
        return column.header.startsWith(QStringLiteral("LAP"));
    });
    QCOMPARE(int(lapColumns), groups);
}

template struct DravoTest::Registration<TestPdfResultColumns>;

#include "tst_pdfresultcolumns.moc"
