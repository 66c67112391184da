// What each proxy shows of its source: the subclass filters, the free-text
// filter of the base after them, and the two proxies with an order of their
// own. Each case is a proxy declared in QML over a small source with the
// roles that proxy reads; the expected rows are listed by "Key", in order.

#include "testmain.h"

#include "proxyfixture.h"

#include <QDateTime>
#include <QtTest>

using ModelsTest::ProxyFixture;
using ModelsTest::RowsModel;

namespace {

// Pairs role names with values by position: with the roles Key, Name and Bib, the values "p2",
// "Kipchoge" and 7 become one map from name to value. A row shorter than the role list leaves its
// last roles unset, and values beyond the roles are dropped.
QVariantList rowsOf(const QList<QByteArray> &roles, const QList<QVariantList> &values)
{
    QVariantList rows;
    for (const QVariantList &row : values) {
        QVariantMap map;
        for (int i = 0; i < roles.size() && i < row.size(); ++i)
            map.insert(QString::fromUtf8(roles.at(i)), row.at(i));
        rows.append(map);
    }
    return rows;
}

// Builds a new model at each call, owned by the caller. The name is the one in the "source" column
// of the test data; an unknown name gives a null pointer, which the test checks for.
std::unique_ptr<RowsModel> sourceNamed(const QString &name)
{
    if (name == QLatin1String("plain")) {
        const QList<QByteArray> roles = {"Key", "Name", "Bib"};
        // Two names differ in the case of their first letter, for the case-sensitivity rows, and
        // the digit 7 occurs in a single bib.
        return std::make_unique<RowsModel>(
            roles, rowsOf(roles, {{"p1", "Bolt", 101}, {"p2", "Kipchoge", 7}, {"p3", "bolton", 33}}));
    }
    if (name == QLatin1String("starting")) {
        // Rows 0 to 11; row 4 belongs to another race.
        const QList<QByteArray> roles = {"Key", "idRace", "Run", "Heat", "RowIndex"};
        // One row stands out for each filter: s2 is alone in heat 2, s3 in run 2 and s4 in race B.
        // RowIndex equals the position in the source.
        QList<QVariantList> values = {{"s0", "A", 1, 1, 0}, {"s1", "A", 1, 1, 1}, {"s2", "A", 1, 2, 2},
                                      {"s3", "A", 2, 1, 3}, {"s4", "B", 1, 1, 4}};
        // Fills up to twelve rows, so that a limit of 10 has something to cut off.
        for (int row = 5; row < 12; ++row)
            values.append({QStringLiteral("s%1").arg(row), "A", 1, 1, row});
        return std::make_unique<RowsModel>(roles, rowsOf(roles, values));
    }
    if (name == QLatin1String("athletes")) {
        const QList<QByteArray> roles = {"Key", "idRace", "BibNumber"};
        return std::make_unique<RowsModel>(roles, rowsOf(roles, {{"a1", "A", 7}, {"a2", "B", 8}, {"a3", "A", 9}}));
    }
    if (name == QLatin1String("rankings")) {
        const QList<QByteArray> roles = {"Key", "idRankingSet", "Run", "LogicalChannel"};
        return std::make_unique<RowsModel>(
            roles, rowsOf(roles, {{"r1", "X", 1, 65535}, {"r2", "X", 2, 65535}, {"r3", "Y", 1, 1}}));
    }
    if (name == QLatin1String("groups")) {
        const QList<QByteArray> roles = {"Key", "idRace", "Run", "Index"};
        return std::make_unique<RowsModel>(
            roles, rowsOf(roles, {{"g1", "A", 1, 1}, {"g2", "A", 1, 2}, {"g3", "A", 2, 3}, {"g4", "B", 1, 4}}));
    }
    if (name == QLatin1String("groupBibs")) {
        const QList<QByteArray> roles = {"Key", "idGroup"};
        return std::make_unique<RowsModel>(roles, rowsOf(roles, {{"b1", "G1"}, {"b2", "G2"}, {"b3", "G1"}}));
    }
    if (name == QLatin1String("races")) {
        const QList<QByteArray> roles = {"Key", "idProgram", "RaceDate", "Path"};
        // k1 and k2 share a date, and the source lists them against the order of their paths, so
        // an unsorted tie would be noticed. k4 has the lowest path but the latest date, and k3 the
        // highest path but the earliest date: the date has to count before the path.
        const QDateTime may(QDate(2024, 5, 1), QTime(10, 0));
        return std::make_unique<RowsModel>(
            roles, rowsOf(roles, {{"k1", "SI", may, "/races/b.hdb"},
                                  {"k2", "SI", may, "/races/a.hdb"},
                                  {"k3", "PS", may.addMonths(-1), "/races/z.hdb"},
                                  {"k4", "SI", may.addDays(1), "/races/0.hdb"}}));
    }
    if (name == QLatin1String("results")) {
        const QList<QByteArray> roles = {"Key", "EventTime", "EventIndex"};
        // Too large for 32 bits, so the comparison must work on the full 64-bit value. Three
        // results share this time and are told apart by EventIndex, where -1 comes before 1.
        const qint64 late = Q_INT64_C(5000000000);
        return std::make_unique<RowsModel>(
            roles, rowsOf(roles, {{"t1", late, 2}, {"t2", late, 1}, {"t3", 100, 3}, {"t4", late, -1}}));
    }
    return nullptr;
}

} // namespace

class TestProxyFilters : public QObject
{
    Q_OBJECT

private slots:
    void showsTheRowsItsFiltersPass_data();
    void showsTheRowsItsFiltersPass();

private:
    // Lives as long as the test object and so serves every data row, while the source and the
    // proxy are made anew for each.
    ProxyFixture m_fixture;
};

void TestProxyFilters::showsTheRowsItsFiltersPass_data()
{
    // Values are streamed into a row in the order of these columns, and QFETCH asks for them by
    // the same names and types. "properties" is QML text set on the proxy, so an empty one leaves
    // its defaults in force.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("properties");
    QTest::addColumn<QStringList>("expected");

    const QStringList allStarting = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11"};

    // The free-text filter of the base.
    QTest::newRow("no filter") << "SortFilterProxyModel"
                               << "plain"
                               << "" << QStringList({"p1", "p2", "p3"});
    // A role the source doesn't have reads as empty text. It neither switches the filter off nor
    // widens it to the other roles, so "Bolt" matches nothing here, while "^$" in the next row
    // matches everything.
    QTest::newRow("role the source lacks, pattern") << "SortFilterProxyModel"
                                                    << "plain"
                                                    << "filterRole: \"Missing\"; filterString: \"Bolt\""
                                                    << QStringList();
    QTest::newRow("role the source lacks, pattern matching empty text")
        << "SortFilterProxyModel"
        << "plain"
        << "filterRole: \"Missing\"; filterString: \"^$\"" << QStringList({"p1", "p2", "p3"});
    QTest::newRow("empty filterString") << "SortFilterProxyModel"
                                        << "plain"
                                        << "filterRole: \"Name\"; filterString: \"\""
                                        << QStringList({"p1", "p2", "p3"});
    // With no filterRole, a match in one role is enough. Numbers are compared as text, which is
    // how the bib 7 is found.
    QTest::newRow("pattern in any role") << "SortFilterProxyModel"
                                         << "plain"
                                         << "filterString: \"7\"" << QStringList({"p2"});
    QTest::newRow("pattern anywhere in one role, case-sensitive") << "SortFilterProxyModel"
                                                                  << "plain"
                                                                  << "filterRole: \"Name\"; filterString: \"olt\""
                                                                  << QStringList({"p1", "p3"});
    QTest::newRow("case-sensitive") << "SortFilterProxyModel"
                                    << "plain"
                                    << "filterRole: \"Name\"; filterString: \"^Bolt\"" << QStringList({"p1"});
    QTest::newRow("case-insensitive") << "SortFilterProxyModel"
                                      << "plain"
                                      << "filterRole: \"Name\"; filterString: \"^bolt\"; "
                                         "filterCaseSensitivity: Qt.CaseInsensitive"
                                      << QStringList({"p1", "p3"});
    // The wildcard pattern need not cover the whole text: "Kipchoge" ends in e, yet K*g matches
    // its part "Kipchog".
    QTest::newRow("wildcard") << "SortFilterProxyModel"
                              << "plain"
                              << "filterRole: \"Name\"; filterString: \"K*g\"; "
                                 "filterSyntax: SortFilterProxyModel.Wildcard"
                              << QStringList({"p2"});
    // Regular expressions are the default syntax, so the dot stands for the 0 in 101. Taken
    // literally in the next row, "1.1" occurs nowhere.
    QTest::newRow("regular expression") << "SortFilterProxyModel"
                                         << "plain"
                                         << "filterString: \"1.1\"" << QStringList({"p1"});
    QTest::newRow("fixed string") << "SortFilterProxyModel"
                                   << "plain"
                                   << "filterString: \"1.1\"; filterSyntax: SortFilterProxyModel.FixedString"
                                   << QStringList();
    // The pattern matches s3 and s4, but s4 belongs to race B, so a row has to pass both filters.
    QTest::newRow("own filter before the free text") << "StartingListsProxyModel"
                                                     << "starting"
                                                     << "idRace: \"A\"; filterRole: \"Key\"; filterString: \"s[34]\""
                                                     << QStringList({"s3"});

    // Starting lists.
    QTest::newRow("track 1: odd RowIndex") << "StartingListsProxyModel"
                                           << "starting"
                                           << "track: \"1\"" << QStringList({"s1", "s3", "s5", "s7", "s9", "s11"});
    // RowIndex counts from 0, so the first entry of the list, s0, falls to track 2 and the second
    // to track 1.
    QTest::newRow("track 2: even RowIndex") << "StartingListsProxyModel"
                                            << "starting"
                                            << "track: \"2\""
                                            << QStringList({"s0", "s2", "s4", "s6", "s8", "s10"});
    QTest::newRow("track unset") << "StartingListsProxyModel"
                                 << "starting"
                                 << "" << allStarting;
    QTest::newRow("track empty text") << "StartingListsProxyModel"
                                      << "starting"
                                      << "track: \"\"" << allStarting;
    QTest::newRow("limit 10") << "StartingListsProxyModel"
                              << "starting"
                              << "limit: 10" << QStringList(allStarting.mid(0, 10));
    // The limit goes by the position in the source, not by the number of rows shown. Rows 0 to 9
    // without s4 make nine; s10 also belongs to race A but is not moved up to fill the tenth
    // place.
    QTest::newRow("limit 10 of what the race leaves")
        << "StartingListsProxyModel"
        << "starting"
        << "limit: 10; idRace: \"A\"" << QStringList({"s0", "s1", "s2", "s3", "s5", "s6", "s7", "s8", "s9"});
    // Zero is a real limit and hides everything, unlike run 0 below, which means no filter on the
    // run.
    QTest::newRow("limit 0") << "StartingListsProxyModel"
                             << "starting"
                             << "limit: 0" << QStringList();
    QTest::newRow("run 0") << "StartingListsProxyModel"
                           << "starting"
                           << "run: 0" << allStarting;
    QTest::newRow("run empty text") << "StartingListsProxyModel"
                                    << "starting"
                                    << "run: \"\"" << allStarting;
    QTest::newRow("run 2") << "StartingListsProxyModel"
                           << "starting"
                           << "run: 2" << QStringList({"s3"});
    QTest::newRow("run \"2\" as text") << "StartingListsProxyModel"
                                       << "starting"
                                       << "run: \"2\"" << QStringList({"s3"});
    // "seen" reads count, and run takes its value through a binding to another object. The filter
    // must also take effect when run gets its value after the rows were already counted.
    QTest::newRow("run bound after count was read")
        << "StartingListsProxyModel"
        << "starting"
        << "property int seen: count\nproperty QtObject other: QtObject { property int value: 2 }\n"
           "run: other.value"
        << QStringList({"s3"});
    QTest::newRow("heat 2") << "StartingListsProxyModel"
                            << "starting"
                            << "heat: 2" << QStringList({"s2"});
    QTest::newRow("idRace") << "StartingListsProxyModel"
                            << "starting"
                            << "idRace: \"B\"" << QStringList({"s4"});

    // Athletes, rankings, groups, bib ranges.
    QTest::newRow("athletes: only idRace") << "AthletesListsProxyModel"
                                           << "athletes"
                                           << "idRace: \"A\"" << QStringList({"a1", "a2", "a3"});
    // The bib decides alone: a2 is shown though it belongs to race B and idRace is "A". The row
    // above likewise shows all three athletes, so idRace does not narrow this proxy.
    QTest::newRow("athletes: bibNumber") << "AthletesListsProxyModel"
                                         << "athletes"
                                         << "idRace: \"A\"; bibNumber: 8" << QStringList({"a2"});
    QTest::newRow("rankings: set") << "RankingProxyModel"
                                   << "rankings"
                                   << "rankingSet: \"X\"" << QStringList({"r1", "r2"});
    QTest::newRow("rankings: run") << "RankingProxyModel"
                                   << "rankings"
                                   << "run: 1" << QStringList({"r1", "r3"});
    // Both conditions must hold: r1 has the same channel but another run.
    QTest::newRow("rankings: channel and run") << "RankingProxyModel"
                                               << "rankings"
                                               << "logicalChannel: 65535; run: 2" << QStringList({"r2"});
    QTest::newRow("groups: group 2") << "GroupsProxyModel"
                                     << "groups"
                                     << "group: 2" << QStringList({"g2"});
    // "group" is compared with the Index role, and group 2 belongs to run 1, so asking for run 2
    // as well leaves nothing.
    QTest::newRow("groups: group 2 of another run") << "GroupsProxyModel"
                                                    << "groups"
                                                    << "group: 2; run: 2" << QStringList();
    QTest::newRow("groups: race and run") << "GroupsProxyModel"
                                          << "groups"
                                          << "idRace: \"A\"; run: 1" << QStringList({"g1", "g2"});
    QTest::newRow("group bibs") << "GroupBibsProxyModel"
                                << "groupBibs"
                                << "idGroup: \"G1\"" << QStringList({"b1", "b3"});

    // Races on disk and simple-stopwatch results, with their own order.
    QTest::newRow("races: equal dates by path") << "RacesListsProxyModel"
                                                << "races"
                                                << "sortOrder: Qt.AscendingOrder"
                                                << QStringList({"k3", "k2", "k1", "k4"});
    // Descending order turns the tie round too: k1 with path b now comes before k2 with path a. k3
    // drops out by its program.
    QTest::newRow("races: program, newest first") << "RacesListsProxyModel"
                                                  << "races"
                                                  << "idProgram: \"SI\"; sortOrder: Qt.DescendingOrder"
                                                  << QStringList({"k4", "k1", "k2"});
    QTest::newRow("results: equal times by index") << "SimpleStopwatchResultsListsProxyModel"
                                                   << "results"
                                                   << "sortOrder: Qt.AscendingOrder"
                                                   << QStringList({"t3", "t4", "t2", "t1"});
}

void TestProxyFilters::showsTheRowsItsFiltersPass()
{
    QFETCH(QString, type);
    QFETCH(QString, source);
    QFETCH(QString, properties);
    QFETCH(QStringList, expected);

    // Declared before the proxy and therefore destroyed after it, so the source outlives the proxy
    // that reads it.
    std::unique_ptr<RowsModel> rows = sourceNamed(source);
    QVERIFY(rows);
    std::unique_ptr<QObject> proxy = m_fixture.create(type, properties, rows.get());
    // The cast gives null both for a missing object and for one that is not a model, so the check
    // below covers either before the dereference.
    auto *model = qobject_cast<QAbstractItemModel *>(proxy.get());
    QVERIFY(model);
    // Compares the lists element by element, so a right set of rows in the wrong order fails as
    // well.
    QCOMPARE(ProxyFixture::keys(*model), expected);
}

// Ties the class to the test runner; a further test class would need such a line of its own.
template struct DravoTest::Registration<TestProxyFilters>;

#include "tst_proxyfilters.moc"
