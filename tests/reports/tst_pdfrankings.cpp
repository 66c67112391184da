// The PDF rankings report of a form's ranking list, read back with
// poppler-utils: an empty list, a table per challenge or per start group
// (a group split by other rows gives two tables), the TOTAL and GAP cells
// with their status texts, the judge's mark and the gap colours, no gaps in
// show jumping, the penalty column; a file that cannot be written.

#include "testmain.h"

#include "exportfixture.h"
#include "pdfrace.h"
#include "pdfreadback.h"

#include "entities/vek3enum.h"
#include "models/sortfilterproxymodel.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "reports/pdfprinter.h"
#include "reports/reportcell.h"

#include <QFileInfo>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace ReportsTest;

namespace {

// Net times and gaps count 50000 units to the second, so 61 s is stored as 3050000 and a gap of 1
// s as 50000.
constexpr qint64 SECOND = 50000;
// Compared through rgb(), which looks at the 8-bit channels alone and so ignores how the QColor
// was built.
const QColor TITLE_BAR(56, 56, 55);
// The table's first row when it has no title.
constexpr int UNTITLED_ROWS_TOP = 614 + 96;

// A role's number is Qt::UserRole plus its index here, so BibNumber is UserRole + 1. The
// constructor of RankingList and append() both derive the number from this list, so the order may
// change freely, but a name that append() sets must stay in it: indexOf() gives -1 for an unknown
// name and the value would land on UserRole - 1.
const QList<QByteArray> ROLES{"RankingPosition", "BibNumber", "Run",       "NetTime",     "Penalty",
                              "TimeGap",         "Name",      "Surname",   "GroupName",   "Challenge",
                              "RankingFlag",     "RankingGroup", "Flag"};

// One ranking row; an invalid value leaves the role empty.
struct Ranked
{
    QVariant position;
    // Left invalid, it makes the row one without a bib, which is expected to print neither time
    // nor gap.
    QVariant bib;
    QVariant run = 1;
    // In units of SECOND, as is a numeric gap.
    QVariant netTime;
    QVariant penalty;
    // Either a number or an empty text. The empty text is still a valid QVariant and is stored,
    // unlike the default value, which append() skips.
    QVariant gap;
    // The tests find a row's line in the PDF text by its surname, so surnames within one list must
    // differ.
    QString surname;
    QString group;
    QVariant challenge;
    // QRANK_ bits, which may be combined with |. Zero is stored too, so the role is present on
    // every row.
    qint64 flags = 0;
};

// A source model filled row by row and the proxy over it that the report prints. The list must
// stay alive while printing, because the proxy reads from m_source, a member of this object.
class RankingList
{
public:
    explicit RankingList(ExportFixture &fixture)
    {
        // Maps each number back to its name, so that a reader can look roles up by name as it
        // would on the application's own models.
        QHash<int, QByteArray> names;
        for (int i = 0; i < ROLES.size(); ++i)
            names.insert(Qt::UserRole + i, ROLES.at(i));
        m_source.setItemRoleNames(names);
        m_proxy = fixture.proxy("SortFilterProxyModel", &m_source);
    }

    void append(const Ranked &row)
    {
        // Belongs to the model once appendRow() has taken it, so it is not deleted here.
        auto *item = new QStandardItem;
        // Skipping an invalid value leaves the role unset, and reading it back gives an invalid
        // QVariant. That is how a missing bib, penalty or challenge is represented.
        const auto set = [item](const char *role, const QVariant &value) {
            if (value.isValid())
                item->setData(value, Qt::UserRole + ROLES.indexOf(role));
        };
        set("RankingPosition", row.position);
        set("BibNumber", row.bib);
        set("Run", row.run);
        set("NetTime", row.netTime);
        set("Penalty", row.penalty);
        set("TimeGap", row.gap);
        set("Surname", row.surname);
        set("Name", QStringLiteral("X"));
        set("GroupName", row.group);
        set("Challenge", row.challenge);
        set("RankingFlag", row.flags);
        m_source.appendRow(item);
    }

    SortFilterProxyModel *proxy() const { return m_proxy; }

private:
    QStandardItemModel m_source;
    // Obtained from the fixture and not deleted by this class.
    SortFilterProxyModel *m_proxy = nullptr;
};

// Builds a row from whole seconds: timed(2, 2, 61, 1, ...) gets a net time of 3050000 and a gap of
// 50000. A gap of 0 seconds is stored as the number 0, not as an empty text; leaderOf() covers
// that case. Penalty and challenge stay invalid and the group empty until a test sets them.
Ranked timed(int position, int bib, qint64 seconds, qint64 gapSeconds, const QString &surname, qint64 flags = 0)
{
    Ranked row;
    row.position = position;
    row.bib = bib;
    row.netTime = seconds * SECOND;
    row.gap = gapSeconds * SECOND;
    row.surname = surname;
    row.flags = flags;
    return row;
}

// The leader's gap as the ranking gives it: an empty text.
Ranked leaderOf(qint64 seconds)
{
    // The 0 passed as gap is only a placeholder and is replaced by the empty text on the next
    // line.
    Ranked row = timed(1, 1, seconds, 0, QStringLiteral("LEADER"));
    row.gap = QString();
    return row;
}

// The line of the text that holds part; empty for none.
QString lineWith(const QString &text, const QString &part)
{
    // Returns the first match and compares case, so a part that also occurs in a heading above the
    // rows would pick the wrong line.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(part))
            return line;
    }
    return QString();
}

} // namespace

// Lets QtTest carry the rows in a data column: addColumn() and QFETCH need the type known to the
// meta-object system. It has to stand outside the namespace.
Q_DECLARE_METATYPE(QVector<Ranked>)

class TestPdfRankings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyListGivesOnePage();
    // QtTest pairs this with sections() by name and runs that test once for each row added here.
    void sections_data();
    void sections();
    void totalCells();
    void gapColours();
    void noGapsInShowJumping();
    void penaltyColumn();
    void fileThatCannotBeWritten();

private:
    // Prints the list to name and reads it back.
    std::unique_ptr<PdfReadBack> print(const RankingList &list, int type, int rankGroup, const QString &name,
                                       bool showPenalty = false);

    // Declared before the fixture, so that even without cleanupTestCase() the fixture is destroyed
    // first.
    std::unique_ptr<RaceTest::SharedApplication> m_application;
    std::unique_ptr<ExportFixture> m_fixture;
};

void TestPdfRankings::initTestCase()
{
    // The application comes first and goes last; cleanupTestCase() resets the two in the opposite
    // order.
    m_application = std::make_unique<RaceTest::SharedApplication>();
    m_fixture = std::make_unique<ExportFixture>();
    m_fixture->addAthlete(1, QStringLiteral("ROSSI"), QStringLiteral("X"));
}

void TestPdfRankings::cleanupTestCase()
{
    m_fixture.reset();
    m_application.reset();
}

std::unique_ptr<PdfReadBack> TestPdfRankings::print(const RankingList &list, int type, int rankGroup,
                                                    const QString &name, bool showPenalty)
{
    const QString file = m_fixture->path(name);
    // A failed print becomes a null pointer, so each caller checks the pointer with QVERIFY before
    // reading from it.
    if (!PDFPrinter::printRankings(list.proxy(), type, false, showPenalty, rankGroup, file))
        return nullptr;
    return std::make_unique<PdfReadBack>(file);
}

void TestPdfRankings::emptyListGivesOnePage()
{
    RankingList list(*m_fixture);
    const auto pdf = print(list, Vek3Enum::RANK_RUN, 0, QStringLiteral("empty.pdf"));
    QVERIFY(pdf);
    QVERIFY2(pdf->error().isEmpty(), qPrintable(pdf->error()));
    QCOMPARE(pdf->pages(), 1);
    QVERIFY2(pdf->pageSize().contains(QLatin1String("A4")), qPrintable(pdf->pageSize()));
    const QString text = pdf->text();
    for (const char *part : {"Ranking", "Single Starts", "Alpine Ski", "FINISH", "Page"})
        QVERIFY2(text.contains(QLatin1String(part)), qPrintable(QLatin1String(part) + QStringLiteral(" in\n") + text));
    // The column header row alone, without a title bar.
    const QImage page = pdf->image(1);
    // Both points lie 2 pixels inside the left margin at 141. Their heights, 616 and 676, fall
    // between 614, the top of the table, and 710, where the rows of an untitled table start. A
    // title bar at the top of the table would colour at least the first of them.
    QVERIFY(page.pixelColor(143, 616).rgb() != TITLE_BAR.rgb());
    QVERIFY(page.pixelColor(143, 676).rgb() != TITLE_BAR.rgb());
    QVERIFY(m_fixture->overlayShownAndHidden());
}

// In titles the order counts and a text may come twice; notTitles must not occur anywhere on the
// page.
void TestPdfRankings::sections_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rankGroup");
    QTest::addColumn<QVector<Ranked>>("rows");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("notTitles");

    const auto row = [](int position, const QString &surname, const QString &group, int challenge) {
        // Position 2 gives bib 2, a time of 62 s and a gap of 1 s.
        Ranked r = timed(position, position, 60 + position, position - 1, surname);
        r.group = group;
        r.challenge = challenge;
        return r;
    };
    // The rows change group at every step but change challenge only once, before CCC. The same
    // three rows therefore give two, three or one table, depending on type and rankGroup.
    const QVector<Ranked> rows{row(1, "AAA", "Women", 1), row(2, "BBB", "Men", 1), row(3, "CCC", "Women", 2)};
    // With grouping off, the group names must not show up at all.
    QTest::newRow("a table per challenge") << int(Vek3Enum::RANK_CHALLENGE_RUN) << 0 << rows
                                           << QStringList{"Challenge: 1", "AAA", "BBB", "Challenge: 2", "CCC"}
                                           << QStringList{"Women", "Men"};
    // Grouping is on here, yet the tables are still split by challenge and no group name is
    // printed.
    QTest::newRow("a total over challenges") << int(Vek3Enum::RANK_CHALLENGE_TOTAL) << 1 << rows
                                             << QStringList{"Challenge: 1", "Challenge: 2", "TOTAL"}
                                             << QStringList{"Women"};
    // Women, Men, Women: the group split by a row of another gives two tables.
    QTest::newRow("a table per group as the rows come")
        << int(Vek3Enum::RANK_RUN) << 1 << rows << QStringList{"Women", "AAA", "Men", "BBB", "Women", "CCC"}
        << QStringList{"Challenge"};
    QTest::newRow("one untitled table") << int(Vek3Enum::RANK_RUN) << 0 << rows << QStringList{"AAA", "BBB", "CCC"}
                                        << QStringList{"Women", "Men", "Challenge"};
}

void TestPdfRankings::sections()
{
    QFETCH(int, type);
    QFETCH(int, rankGroup);
    QFETCH(QVector<Ranked>, rows);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, notTitles);

    RankingList list(*m_fixture);
    for (const Ranked &row : rows)
        list.append(row);
    const auto pdf = print(list, type, rankGroup, QStringLiteral("sections.pdf"));
    QVERIFY(pdf);
    QVERIFY2(pdf->error().isEmpty(), qPrintable(pdf->error()));
    const QString text = pdf->text();
    // The search resumes behind the previous match, which checks the order and lets a title
    // repeat. For the titles Women, AAA, Men, BBB, Women the last search starts after BBB, so only
    // a second Women heading can satisfy it. The comparison is case-sensitive, so Men is not found
    // inside Women.
    int from = 0;
    for (const QString &title : titles) {
        const int at = text.indexOf(title, from);
        QVERIFY2(at >= 0, qPrintable(title + QStringLiteral(" missing or out of order in\n") + text));
        from = at + title.size();
    }
    for (const QString &title : notTitles)
        QVERIFY2(!text.contains(title), qPrintable(title + QStringLiteral(" found in\n") + text));
}

void TestPdfRankings::totalCells()
{
    RankingList list(*m_fixture);
    list.append(leaderOf(60));
    list.append(timed(2, 2, 61, 1, QStringLiteral("SECOND")));
    list.append(timed(3, 3, 62, 2, QStringLiteral("JUDGED"), Vek3Enum::QRANK_JG));
    list.append(timed(4, 4, 63, 3, QStringLiteral("DISQUALIFIED"), Vek3Enum::QRANK_SQ));
    list.append(timed(5, 5, 64, 4, QStringLiteral("DELETED"), Vek3Enum::QRANK_EL));
    // With both bits set DNF is expected, while penaltyColumn() expects DNS for QRANK_NP alone.
    // The pair thus checks which of the two wins.
    list.append(timed(6, 6, 65, 5, QStringLiteral("NOTARRIVED"), Vek3Enum::QRANK_NA | Vek3Enum::QRANK_NP));
    Ranked unknown = timed(7, 7, 66, 6, QStringLiteral("NOBIB"));
    // Clears the bib that timed() has set, so append() leaves the role empty. Time and gap remain
    // in the row, and their absence from the page is the report's doing.
    unknown.bib = QVariant();
    list.append(unknown);
    const auto pdf = print(list, Vek3Enum::RANK_TOTAL, 0, QStringLiteral("total.pdf"));
    QVERIFY(pdf);
    const QString text = pdf->text();
    QVERIFY2(text.contains(QLatin1String("TOTAL")), qPrintable(text));

    // The leader's gap is 0.
    const QString leader = lineWith(text, QStringLiteral("LEADER"));
    // The stored gap is an empty text, yet the cell must show a gap of zero. The leading space
    // makes the match cover the whole cell and not just the tail of a longer value.
    QVERIFY2(leader.trimmed().endsWith(QLatin1Char(' ') + DateTime::displayTimeGap(0, 0, boost::none, true).trimmed()),
             qPrintable(leader));
    const QString second = lineWith(text, QStringLiteral("SECOND"));
    // The expected texts come from the same DateTime functions the application offers, so a change
    // of time format does not need a change here.
    QVERIFY2(second.contains(DateTime::displayNetTime(61 * SECOND, 0).trimmed()), qPrintable(second));
    QVERIFY2(second.contains(DateTime::displayTimeGap(SECOND, 0, boost::none, true).trimmed()), qPrintable(second));
    const QString judged = lineWith(text, QStringLiteral("JUDGED"));
    // The star has to stand directly before the time, with no space between them.
    QVERIFY2(judged.contains(QLatin1Char('*') + DateTime::displayNetTime(62 * SECOND, 0).trimmed()), qPrintable(judged));
    // A status in place of the time, and no gap.
    const struct
    {
        const char *surname;
        const char *status;
    } statuses[] = {{"DISQUALIFIED", "DSQ"}, {"DELETED", "DEL"}, {"NOTARRIVED", "DNF"}};
    for (const auto &status : statuses) {
        const QString line = lineWith(text, QLatin1String(status.surname));
        QVERIFY2(line.contains(QLatin1String(status.status)), qPrintable(line));
        // The plus sign stands for a gap, since these rows do have one of 3 to 5 s in the model.
        QVERIFY2(!line.contains(QLatin1Char('+')), qPrintable(line));
    }
    // A row without its bib has no time and no gap.
    const QString noBib = lineWith(text, QStringLiteral("NOBIB"));
    QVERIFY2(!noBib.contains(QLatin1Char('+')) && !noBib.contains(QLatin1Char(':')), qPrintable(noBib));
}

void TestPdfRankings::gapColours()
{
    RankingList list(*m_fixture);
    list.append(leaderOf(60));
    list.append(timed(2, 2, 61, 1, QStringLiteral("SECOND")));
    const auto pdf = print(list, Vek3Enum::RANK_TOTAL, 0, QStringLiteral("colours.pdf"));
    QVERIFY(pdf);
    const QImage page = pdf->image(1);
    // A page that could not be rendered must fail here, before its pixels are examined.
    QVERIFY(!page.isNull());
    // The GAP column of the name's layout B: right edge at 1006 + 650 from
    // the left margin.
    const int right = 141 + 1006 + 650;
    // Rows are taken as 100 pixels high. The leader's cell is searched from y 710 to 810 and the
    // next one from 810 to 910, both over the 200 pixels left of x 1797.
    const int rows = UNTITLED_ROWS_TOP;
    const QRect leaderGap(right - 200, rows, 200, 100);
    const QRect secondGap(right - 200, rows + 100, 200, 100);
    QVERIFY(PdfReadBack::hasColour(page, leaderGap, ReportColours::green()));
    QVERIFY(!PdfReadBack::hasColour(page, leaderGap, ReportColours::red()));
    QVERIFY(PdfReadBack::hasColour(page, secondGap, ReportColours::red()));
    QVERIFY(!PdfReadBack::hasColour(page, secondGap, ReportColours::green()));
}

void TestPdfRankings::noGapsInShowJumping()
{
    // A named object, so that it lives until the end of the test and is in place while the list is
    // printed.
    const RaceSwitches switches(m_fixture->race(), int(RunningRace::SHOW_JUMPING));
    RankingList list(*m_fixture);
    list.append(timed(1, 1, 60, 0, QStringLiteral("LEADER")));
    // This row carries a gap of 1 s, so the missing plus sign below is due to the program type and
    // not to the data.
    list.append(timed(2, 2, 61, 1, QStringLiteral("SECOND")));
    const auto pdf = print(list, Vek3Enum::RANK_TOTAL, 0, QStringLiteral("jumping.pdf"));
    QVERIFY(pdf);
    const QString text = pdf->text();
    QVERIFY2(text.contains(QLatin1String("FIRST PHASE")), qPrintable(text));
    const QString second = lineWith(text, QStringLiteral("SECOND"));
    QVERIFY2(second.contains(DateTime::displayNetTime(61 * SECOND, 0).trimmed()), qPrintable(second));
    QVERIFY2(!second.contains(QLatin1Char('+')), qPrintable(second));
}

void TestPdfRankings::penaltyColumn()
{
    RankingList list(*m_fixture);
    Ranked clean = timed(1, 1, 60, 0, QStringLiteral("CLEAN"));
    // The row keeps its net time of 60 s as well, which must give way to the penalty.
    clean.penalty = 2.5;
    list.append(clean);
    Ranked judged = timed(2, 2, 61, 1, QStringLiteral("JUDGED"), Vek3Enum::QRANK_JG);
    judged.penalty = 4.0;
    list.append(judged);
    Ranked out = timed(3, 3, 62, 2, QStringLiteral("OUT"), Vek3Enum::QRANK_NP);
    out.penalty = 1.0;
    list.append(out);
    const auto pdf = print(list, Vek3Enum::RANK_TOTAL, 0, QStringLiteral("penalty.pdf"), true);
    QVERIFY(pdf);
    const QString text = pdf->text();
    // The type is still RANK_TOTAL, but the penalty column takes the place of the TOTAL heading.
    QVERIFY2(text.contains(QLatin1String("PENALTY")) && !text.contains(QLatin1String("TOTAL")), qPrintable(text));
    const QString cleanLine = lineWith(text, QStringLiteral("CLEAN"));
    QVERIFY2(cleanLine.contains(DateTime::displayPenalty(2.5, Vek3Enum::QFMT_RUNNING).trimmed()), qPrintable(cleanLine));
    // No time and no gap beside the penalty.
    QVERIFY2(!cleanLine.contains(QLatin1Char('+')) && !cleanLine.contains(QLatin1Char(':')), qPrintable(cleanLine));
    const QString judgedLine = lineWith(text, QStringLiteral("JUDGED"));
    // The judge's star moves along to the penalty, again without a space.
    QVERIFY2(judgedLine.contains(QLatin1Char('*') + DateTime::displayPenalty(4.0, Vek3Enum::QFMT_RUNNING).trimmed()),
             qPrintable(judgedLine));
    // A status replaces the penalty just as it replaces a time: the row's 1.0 is not what this
    // cell shows.
    QVERIFY2(lineWith(text, QStringLiteral("OUT")).contains(QLatin1String("DNS")), qPrintable(text));
}

void TestPdfRankings::fileThatCannotBeWritten()
{
    RankingList list(*m_fixture);
    list.append(timed(1, 1, 60, 0, QStringLiteral("LEADER")));
    // The subdirectory is never created, so the file inside it cannot be opened.
    const QString file = m_fixture->path(QStringLiteral("missing/ranking.pdf"));
    // Must be announced before the call. QtTest also fails the test if the warning does not
    // arrive, so this checks that painting was really attempted.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!PDFPrinter::printRankings(list.proxy(), Vek3Enum::RANK_RUN, false, false, 0, file));
    QVERIFY(!QFileInfo::exists(file));
}

template struct DravoTest::Registration<TestPdfRankings>;

#include "tst_pdfrankings.moc"
