// Ranking positions computed by the database, for every rank type with
// ties: equal rows share a position, rows differing only in the QRANK_JG
// flag are equal, DENSE counts distinct rows ahead without gaps (and rows
// whose joined values would read alike stay distinct), and the single bib,
// the row at an offset and the list always agree. Then the plain row
// operations of a ranking set, and a set stored again in place: rows
// equal to the stored ones stay as written, changed ones are updated, gone
// ones deleted; rows that only the writing order could rank are written
// anew in list order.

#include "testmain.h"

#include "racefile.h"
#include "timingseed.h"

#include "dal/qxorm/rankingsdal.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "orm/query.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using DravoTest::RankingSeed;
using DravoTest::TimingSeed;
using DravoTest::unlessNegative;
using Entities::Ranking;
using UI::Vek3Enum;

namespace {

// Each option has a bit of its own, so a data row can combine several in one int: HeatsAbove99 |
// ByRun is 256 + 8 = 264, and Request::has picks the bits apart again. A new option needs an
// unused power of two.
enum Option {
    PenaltyDescending = 1,
    HigherBibFirst = 2,
    ArrivalOrder = 4,
    ByRun = 8,
    ByHeat = 16,
    ByLap = 32,
    ByChallenge = 64,
    WithoutNetTime = 128,
    HeatsAbove99 = 256
};

// The ranking sets, each under its own id; rows are stored worst first so
// that the table's scan order is not the ranked order.
struct RankingSets
{
    // The key initializers run before the constructor body, so the four keys exist by the time the
    // rows are written under them.
    QVariant main = RaceFile::newKey();
    QVariant joined = RaceFile::newKey();
    QVariant heats = RaceFile::newKey();
    QVariant runsAndHeats = RaceFile::newKey();

    // Constructing the object writes the rows, so the tests declare their RaceFile ahead of it.
    RankingSets()
    {
        // The arguments are positional and mostly plain integers, so a swapped pair still
        // compiles. The call for bib 4 reads: run 1, flag 1024, net time 200, event time 20,
        // channel 0, no heat, group 1.
        auto add = [](const QVariant &set, qint64 bib, qint64 run, qint64 flag, qint64 netTime, qint64 eventTime,
                      qint64 channel, const boost::optional<qint64> &heat, const boost::optional<qint64> &group) {
            RankingSeed seed;
            seed.bibNumber = bib;
            seed.run = run;
            seed.rankingFlag = flag;
            seed.rankingNetTime = netTime;
            seed.eventTime = eventTime;
            seed.logicalChannel = channel;
            seed.heat = heat;
            seed.rankingGroup = group;
            TimingSeed::addRanking(set, seed);
        };
        // Bibs 1 and 2 tie on time (2 arrived first), 3 and 4 tie on time
        // and differ only in QRANK_JG (1024); 5 did not start (QRANK_NP).
        add(main, 5, 1, 64, 0, 10, 0, boost::none, qint64(1));
        add(main, 4, 1, 1024, 200, 20, 0, boost::none, qint64(1));
        add(main, 3, 1, 0, 200, 30, 0, boost::none, qint64(1));
        add(main, 2, 1, 0, 100, 40, 0, boost::none, qint64(1));
        add(main, 1, 1, 0, 100, 50, 0, boost::none, qint64(1));
        // Fastest, but on another channel and in another group.
        add(main, 6, 1, 0, 10, 60, 1, boost::none, qint64(2));
        // Run 11 with flag 2 and run 1 with flag 12 would both read "112".
        add(joined, 23, 1, 16, 100, 0, 0, boost::none, boost::none);
        // Net time is 100 for all three rows of this set, which leaves run and flag to tell them
        // apart. If bibs 21 and 22 were taken for one value, DENSE would give bib 22 position 1
        // and bib 23 position 2 instead of 2 and 3.
        add(joined, 22, 1, 12, 100, 0, 0, boost::none, boost::none);
        add(joined, 21, 11, 2, 100, 0, 0, boost::none, boost::none);
        // Net times decide only between heats above 99; one heat goes by bib.
        add(heats, 15, 1, 0, 100, 0, 0, qint64(5), boost::none);
        add(heats, 14, 1, 0, 50, 0, 0, qint64(6), boost::none);
        add(heats, 13, 1, 0, 100, 0, 0, qint64(5), boost::none);
        // Heat 101 with 200 and heat 100 with 300 are ranked together by net time, so bib 12 gets
        // position 1 and bib 11 position 2, although bib 11 is the lower bib.
        add(heats, 12, 1, 0, 200, 0, 0, qint64(101), boost::none);
        add(heats, 11, 1, 0, 300, 0, 0, qint64(100), boost::none);
        // A higher run ranks ahead, whatever the bib.
        add(runsAndHeats, 31, 1, 0, 100, 0, 0, qint64(5), boost::none);
        // Same heat, flag and net time as bib 31, so the run is what can bring bib 40 to the
        // front.
        add(runsAndHeats, 40, 2, 0, 100, 0, 0, qint64(5), boost::none);
    }
};

// One ranking question, passed unchanged to the list, map, single-bib and offset calls so that
// their answers can be compared. It is filled by brace lists in member order, so moving a member
// changes what those lists mean. An empty channel or group means no filter.
struct Request
{
    int rankType = 0;
    QVariant set;
    boost::optional<int> channel;
    boost::optional<int> group;
    int options = 0;
    bool has(Option option) const { return options & option; }
};

// Puts bib and position in one string and keeps the list order, so a single comparison checks
// both. Bib 4 sharing third place reads "4:3".
QStringList ranked(const Entities::EntityList<Ranking> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list.append(QStringLiteral("%1:%2").arg(row->getBibNumber()).arg(row->property("Rank").toInt()));
    return list;
}

// Unpacks the option bits into the separate bool arguments. Limit and offset sit between the
// arrival order and the by-run flag here, while listRankBib and getElementAt take no such pair, so
// the argument lists cannot be copied from one call to another.
Entities::EntityList<Ranking> listOf(Dal_QxORM::RankingsDal &dal, const Request &r, const boost::optional<int> &limit,
                                     const boost::optional<int> &offset)
{
    return dal.listRankAsList(r.rankType, r.set, r.channel, r.group, r.has(PenaltyDescending), r.has(HigherBibFirst),
                              r.has(ArrivalOrder), limit, offset, r.has(ByRun), r.has(ByHeat), r.has(ByLap),
                              r.has(ByChallenge), r.has(WithoutNetTime), r.has(HeatsAbove99));
}

// Builds a row that is not stored yet; the set is named later, in the call to storeRankingSet. The
// key is new at each call, so two rows with equal values still differ in idRanking, which lets the
// store test see whether the old row was kept or replaced.
Entities::EntityPtr<Ranking> rankingRow(qint64 bib, qint64 channel, qint64 netTime)
{
    auto row = Entities::EntityPtr<Ranking>::create();
    row->setidRanking(RaceFile::newKey());
    row->setBibNumber(bib);
    row->setRun(1);
    row->setLogicalChannel(channel);
    row->setHeat(boost::optional<qint64>(1));
    row->setNetTime(netTime);
    row->setRankingNetTime(netTime);
    row->setEventIndex(boost::optional<qint64>(bib));
    return row;
}

// bib -> (idRanking, rowid, NetTime) of the stored rows of one channel.
QMap<qint64, std::tuple<QString, qint64, qint64>> storedRows(const QVariant &set, qint64 channel)
{
    // Reads the table directly, because the rowid shows whether a row stayed in place and in which
    // order rows were written.
    Orm::Query query(QStringLiteral("SELECT BibNumber, idRanking, rowid, NetTime FROM Rankings "
                                    "WHERE idRankingSet = :set AND LogicalChannel = :channel"));
    query.bind(QStringLiteral(":set"), set).bind(QStringLiteral(":channel"), channel);
    Orm::callQuery(query);
    QMap<qint64, std::tuple<QString, qint64, qint64>> rows;
    // The map holds one entry per bib, and a second row of the same bib would replace the first.
    // That is why the channel is part of the query: the test with bib 7 on two channels reads them
    // one at a time.
    for (int r = 0; r < query.rowCount(); ++r)
        rows.insert(query.value(r, 0).toLongLong(), std::make_tuple(query.value(r, 1).toString(),
                                                                    query.value(r, 2).toLongLong(),
                                                                    query.value(r, 3).toLongLong()));
    return rows;
}

} // namespace

class TestRankingsDal : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the _data slot of the same name and runs it once for each row, so
    // each row below gets a new file and newly written sets.
    void positions_data();
    void positions();
    void listRankKeepsTiesUnderOneKey();
    void limitAndOffset_data();
    void limitAndOffset();
    void unknownRankTypeIsRefused();
    void rowOperations();
    void storeRankingSetWritesOnlyChanges();
};

// A channel or group of -1 stands for no filter; unlessNegative turns it into an empty optional.
// The set is given by name, since its key is only created when the test runs.
void TestRankingsDal::positions_data()
{
    QTest::addColumn<int>("rankType");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("options");
    // bib:position in list order
    QTest::addColumn<QStringList>("expected");

    // The values streamed into a row must have the type declared for the column, hence the int
    // copies here and the int(...) around the options.
    const int ordinal = Vek3Enum::ORDINAL;
    const int competition = Vek3Enum::COMPETITION;
    const int dense = Vek3Enum::DENSE;
    // Equal times still get different positions: bibs 1 and 2 share 100 and take 1 and 2 by bib.
    // Bib 5 comes last despite its net time of 0, because of its flag.
    QTest::newRow("ORDINAL: ties go by lower bib") << ordinal << "main" << 0 << -1 << 0
                                                   << QStringList{"1:1", "2:2", "3:3", "4:4", "5:5"};
    QTest::newRow("ORDINAL: higher bib first") << ordinal << "main" << 0 << -1 << int(HigherBibFirst)
                                               << QStringList{"2:1", "1:2", "4:3", "3:4", "5:5"};
    // Event times decide the ties: 40 for bib 2 against 50 for bib 1, and 20 for bib 4 against 30
    // for bib 3.
    QTest::newRow("ORDINAL: arrival order") << ordinal << "main" << 0 << -1 << int(ArrivalOrder)
                                            << QStringList{"2:1", "1:2", "4:3", "3:4", "5:5"};
    // With the net time left out, bibs 1 to 4 are level and share position 1 even under ORDINAL.
    // Bib 5 has four rows ahead of it and so gets 5, not 2.
    QTest::newRow("ORDINAL: without net time, ties share") << ordinal << "main" << 0 << -1 << int(WithoutNetTime)
                                                           << QStringList{"4:1", "3:1", "2:1", "1:1", "5:5"};
    // A position is one more than the number of rows ahead: two rows are ahead of bib 3, which
    // gives 3, and four ahead of bib 5, which gives 5.
    QTest::newRow("COMPETITION: 1, 1, 3, 3, 5") << competition << "main" << 0 << -1 << 0
                                                << QStringList{"1:1", "2:1", "3:3", "4:3", "5:5"};
    // The option turns the list order round within a tie but leaves the shared positions alone.
    // Group 1 holds the same five rows as channel 0, so adding that filter changes nothing.
    QTest::newRow("COMPETITION: higher bib first lists only") << competition << "main" << 0 << 1 << int(HigherBibFirst)
                                                              << QStringList{"2:1", "1:1", "4:3", "3:3", "5:5"};
    // Bib 5 has four rows ahead but only two distinct ones, times 100 and 200, so its position is
    // 3.
    QTest::newRow("DENSE: 1, 1, 2, 2, 3") << dense << "main" << 0 << -1 << 0
                                          << QStringList{"1:1", "2:1", "3:2", "4:2", "5:3"};
    // No channel filter here; the group alone keeps bib 6 out. The four level rows count as one,
    // which puts bib 5 at 2.
    QTest::newRow("DENSE: without net time") << dense << "main" << -1 << 1 << int(WithoutNetTime)
                                             << QStringList{"4:1", "3:1", "2:1", "1:1", "5:2"};
    // The seeded rows set no penalty, so the list has to match the one without any option.
    QTest::newRow("DENSE: penalty descending, all equal") << dense << "main" << 0 << 1 << int(PenaltyDescending)
                                                          << QStringList{"1:1", "2:1", "3:2", "4:2", "5:3"};
    QTest::newRow("DENSE: values that read alike when joined") << dense << "joined" << -1 << -1 << 0
                                                               << QStringList{"21:1", "22:2", "23:3"};
    // Run 11 goes ahead of run 1, then flag 12 ahead of flag 16, which gives the same order as
    // without the option.
    QTest::newRow("DENSE: by run") << dense << "joined" << -1 << -1 << int(ByRun)
                                   << QStringList{"21:1", "22:2", "23:3"};
    QTest::newRow("one group") << competition << "main" << -1 << 2 << 0 << QStringList{"6:1"};
    // Both filters must hold at once: bib 6 is the one row on channel 1, but it belongs to group
    // 2, so nothing is left.
    QTest::newRow("one channel and group") << ordinal << "main" << 1 << 1 << 0 << QStringList();
    // Positions start again at 1 for heat 6, for heat 5 and for the heats above 99 taken together.
    // Bibs 13 and 15 have equal times in one heat, yet get 1 and 2 because the bib separates them,
    // so the three rank types agree on this set.
    QTest::newRow("COMPETITION: heats above 99") << competition << "heats" << -1 << -1 << int(HeatsAbove99)
                                                 << QStringList{"14:1", "13:1", "15:2", "12:1", "11:2"};
    QTest::newRow("ORDINAL: heats above 99") << ordinal << "heats" << -1 << -1 << int(HeatsAbove99)
                                             << QStringList{"14:1", "13:1", "15:2", "12:1", "11:2"};
    QTest::newRow("DENSE: heats above 99") << dense << "heats" << -1 << -1 << int(HeatsAbove99)
                                           << QStringList{"14:1", "13:1", "15:2", "12:1", "11:2"};
    // By bib alone 31 would lead; run 2 puts bib 40 first.
    QTest::newRow("heats above 99 by run: the run before the bib")
        << ordinal << "runsAndHeats" << -1 << -1 << int(HeatsAbove99 | ByRun) << QStringList{"40:1", "31:2"};
}

// Checks the list against the expected strings first, then uses it as the reference for the other
// three calls. A failed check leaves the function, so those calls are compared only with a list
// known to match.
void TestRankingsDal::positions()
{
    QFETCH(int, rankType);
    QFETCH(QString, set);
    QFETCH(int, channel);
    QFETCH(int, group);
    QFETCH(int, options);
    QFETCH(QStringList, expected);
    // Declared first so that it exists before the sets are written and, as locals are destroyed in
    // reverse order, outlives the sets and the DAL.
    RaceFile file;
    const RankingSets sets;
    const QHash<QString, QVariant> ids{{"main", sets.main},
                                       {"joined", sets.joined},
                                       {"heats", sets.heats},
                                       {"runsAndHeats", sets.runsAndHeats}};
    const Request r{rankType, ids.value(set), unlessNegative(channel), unlessNegative(group), options};
    Dal_QxORM::RankingsDal dal;

    const auto list = listOf(dal, r, boost::none, boost::none);
    QCOMPARE(ranked(list), expected);

    // The single bib, the row at each offset and the map agree with the list.
    const auto map = dal.listRank(r.rankType, r.set, r.channel, r.group, r.has(PenaltyDescending),
                                  r.has(HigherBibFirst), r.has(ArrivalOrder), boost::none, boost::none, r.has(ByRun),
                                  r.has(ByHeat), r.has(ByLap), r.has(ByChallenge), r.has(WithoutNetTime),
                                  r.has(HeatsAbove99));
    // The map's size counts each row, not each key, so a map that kept one row per position would
    // fall short as soon as two rows tie.
    QCOMPARE(map.size(), list.size());
    for (int k = 0; k < list.size(); ++k) {
        const qint64 bib = list.at(k)->getBibNumber();
        const int rank = list.at(k)->property("Rank").toInt();
        QCOMPARE(dal.listRankBib(r.rankType, r.set, r.channel, r.group, r.has(PenaltyDescending),
                                 r.has(HigherBibFirst), r.has(ArrivalOrder), r.has(ByRun), r.has(ByHeat),
                                 r.has(ByLap), r.has(ByChallenge), r.has(WithoutNetTime), r.has(HeatsAbove99), int(bib)),
                 rank);
        // The loop index doubles as the offset, so tied rows, which the position cannot tell
        // apart, must also come in the same order as in the list.
        const auto at = dal.getElementAt(r.rankType, r.set, r.channel, r.group, r.has(PenaltyDescending),
                                         r.has(HigherBibFirst), r.has(ArrivalOrder), r.has(ByRun), r.has(ByHeat),
                                         r.has(ByLap), r.has(ByChallenge), r.has(WithoutNetTime), r.has(HeatsAbove99),
                                         k);
        // Ends the test on an empty result before the next line dereferences it.
        QVERIFY(at);
        QCOMPARE(at->getBibNumber(), bib);
        // Several rows can stand under one position: with heats above 99, position 1 holds bibs
        // 14, 13 and 12. The check is therefore that the bib is among them.
        QList<qint64> bibsAtRank;
        for (const auto &row : map.values(rank))
            bibsAtRank.append(row->getBibNumber());
        QVERIFY(bibsAtRank.contains(bib));
    }
    // The offset just past the last row gives no row. For an empty list the loop above does
    // nothing and this asks for offset 0.
    QVERIFY(!dal.getElementAt(r.rankType, r.set, r.channel, r.group, false, false, false, false, false, false, false,
                              false, false, list.size()));
    // No seeded row has bib 999. Positions start at 1, so 0 can stand for a bib that is not
    // ranked.
    QCOMPARE(dal.listRankBib(r.rankType, r.set, r.channel, r.group, false, false, false, false, false, false, false,
                             false, false, 999),
             0);
}

// The strings here are position:bib, the reverse of what ranked() writes. Going through the map in
// key order also pins the order of rows under one key: QMap visits the latest inserted first, so
// the result depends on the order in which the DAL fills it.
void TestRankingsDal::listRankKeepsTiesUnderOneKey()
{
    RaceFile file;
    const RankingSets sets;
    Dal_QxORM::RankingsDal dal;
    const auto map = dal.listRank(Vek3Enum::COMPETITION, sets.main, 0, boost::none, false, false, false, boost::none,
                                  boost::none, false, false, false, false, false, false);
    QStringList walked;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        walked.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()->getBibNumber()));
    // The extra parentheses keep the commas of the brace list from being read as macro arguments.
    QCOMPARE(walked, (QStringList{"1:1", "1:2", "3:3", "3:4", "5:5"}));
    // Two rows share position 1, so COMPETITION leaves 2 unused and the map must have no key for
    // it.
    QVERIFY(!map.contains(2));
}

void TestRankingsDal::limitAndOffset_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("limit only") << 2 << -1 << QStringList{"1:1", "2:1"};
    // The whole list is 1:1, 2:1, 3:3, 4:3, 5:5. Skipping one row leaves bib 2 at position 1, so
    // positions have to be computed before the list is cut.
    QTest::newRow("limit and offset") << 2 << 1 << QStringList{"2:1", "3:3"};
    QTest::newRow("offset without limit: the rest") << -1 << 3 << QStringList{"4:3", "5:5"};
    // Nine is beyond the five rows, which has to give an empty list and no error.
    QTest::newRow("offset past the end") << -1 << 9 << QStringList();
}

void TestRankingsDal::limitAndOffset()
{
    QFETCH(int, limit);
    QFETCH(int, offset);
    QFETCH(QStringList, expected);
    RaceFile file;
    const RankingSets sets;
    Dal_QxORM::RankingsDal dal;
    // The filter on channel 0 leaves out bib 6, which would otherwise lead with its net time of
    // 10.
    const Request r{Vek3Enum::COMPETITION, sets.main, 0, boost::none, 0};
    QCOMPARE(ranked(listOf(dal, r, unlessNegative(limit), unlessNegative(offset))), expected);
}

void TestRankingsDal::unknownRankTypeIsRefused()
{
    RaceFile file;
    const RankingSets sets;
    Dal_QxORM::RankingsDal dal;
    const Request r{3, sets.main, boost::none, boost::none, 0};
    // Written out as try and catch because the message is compared too; the macro used further
    // down checks only the type. QFAIL returns from the function and does not throw, so the
    // handler cannot swallow it.
    try {
        listOf(dal, r, boost::none, boost::none);
        QFAIL("rank type 3 must be refused");
    } catch (const Exceptions::WenloDataException<Ranking> &e) {
        QCOMPARE(e.message(), QStringLiteral("Unknown rank type 3"));
    }
    // The two remaining calls must refuse as well, one with a value below the known types and one
    // with 3.
    QVERIFY_EXCEPTION_THROWN(dal.listRankBib(-1, sets.main, boost::none, boost::none, false, false, false, false, false,
                                             false, false, false, false, 1),
                             Exceptions::WenloDataException<Ranking>);
    QVERIFY_EXCEPTION_THROWN(dal.getElementAt(3, sets.main, boost::none, boost::none, false, false, false, false, false,
                                              false, false, false, false, 0),
                             Exceptions::WenloDataException<Ranking>);
}

// The checks build on one another: counts and lookups come first, on the full sets, and the
// deletions after them.
void TestRankingsDal::rowOperations()
{
    RaceFile file;
    const RankingSets sets;
    Dal_QxORM::RankingsDal dal;
    const QVariant empty = RaceFile::newKey();

    QCOMPARE(dal.count(sets.main, boost::none, boost::none), 6L);
    QCOMPARE(dal.count(sets.main, 0, boost::none), 5L);
    QCOMPARE(dal.count(sets.main, boost::none, 2), 1L);
    QCOMPARE(dal.count(empty, boost::none, boost::none), 0L);
    QCOMPARE(dal.maxLogicalChannel(sets.main, boost::none), 1);
    // A maximum of 0 means either that channel 0 is the highest, as for group 1, or that the set
    // is empty, as two lines on. The channel list tells the cases apart: it has entries or it has
    // none.
    QCOMPARE(dal.maxLogicalChannel(sets.main, 1), 0);
    QCOMPARE(dal.maxLogicalChannel(empty, boost::none), 0);
    QCOMPARE(dal.getLogicalChannelList(sets.main, boost::none), (QVector<int>{0, 1}));
    QCOMPARE(dal.getLogicalChannelList(sets.main, 2), (QVector<int>{1}));
    QVERIFY(dal.getLogicalChannelList(empty, boost::none).isEmpty());

    const auto four = dal.getElement(sets.main, 4, 1, 0, 1);
    QCOMPARE(four->getRankingFlag(), 1024);
    QVERIFY(!four->getHeat());
    QCOMPARE(four->getRankingGroup(), boost::optional<qint64>(1));
    // Bib 4 exists in run 1 only, so asking for run 2 gives an empty pointer.
    QVERIFY(!dal.getElement(sets.main, 4, 2, boost::none, boost::none));
    QVERIFY(!dal.getElement(empty, 1, boost::none, boost::none, boost::none));

    const auto rows = dal.listByRankingSet(sets.main);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.last()->getLogicalChannel(), 1);

    dal.removeElement(sets.main, 6, 1, boost::none);
    QCOMPARE(dal.count(sets.main, boost::none, boost::none), 5L);
    // Bib 5 has no row in run 2. Removing what is not there must neither fail nor touch the run 1
    // row, so the count stays at 5.
    dal.removeElement(sets.main, 5, 2, boost::none);
    QCOMPARE(dal.count(sets.main, boost::none, boost::none), 5L);
    // Both calls empty a set, and clearing a key that never had rows must pass without an error.
    // The untouched runsAndHeats set shows that each deletion stays within its own set.
    dal.clearRankingSet(sets.joined);
    dal.removeByRankingSet(sets.heats);
    dal.clearRankingSet(empty);
    QCOMPARE(dal.count(sets.joined, boost::none, boost::none), 0L);
    QCOMPARE(dal.count(sets.heats, boost::none, boost::none), 0L);
    QCOMPARE(dal.count(sets.runsAndHeats, boost::none, boost::none), 2L);
    QVERIFY(listOf(dal, Request{Vek3Enum::DENSE, empty, boost::none, boost::none, 0}, boost::none, boost::none).isEmpty());
}

void TestRankingsDal::storeRankingSetWritesOnlyChanges()
{
    RaceFile file;
    Dal_QxORM::RankingsDal dal;
    const QVariant set = RaceFile::newKey();
    Entities::EntityList<Ranking> rows;
    for (qint64 bib = 1; bib <= 10; ++bib)
        rows.append(rankingRow(bib, 0, 100 * bib));
    dal.storeRankingSet(set, rows);
    // Taken before the second store, since keys and rowids can only be compared with what was
    // there earlier.
    const auto before = storedRows(set, 0);
    QCOMPARE(before.size(), 10);

    // Bib 2 changed, bib 3 is gone, bib 11 is new; fresh ids throughout.
    Entities::EntityList<Ranking> again;
    // The new time of bib 2, 1000, equals that of bib 10, but the two still differ in bib, so the
    // writing order is not needed to rank them.
    for (qint64 bib : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11})
        again.append(rankingRow(bib, 0, bib == 2 ? 1000 : 100 * bib));
    dal.storeRankingSet(set, again);
    const auto after = storedRows(set, 0);
    QCOMPARE(after.keys(), (QList<qint64>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Bibs 1, 4 and 10 are unchanged and bib 2 is changed, yet all four must keep their stored key
    // and rowid, although the rows passed in carried new keys.
    for (qint64 bib : {1, 2, 4, 10}) {
        QCOMPARE(std::get<0>(after.value(bib)), std::get<0>(before.value(bib)));
        QCOMPARE(std::get<1>(after.value(bib)), std::get<1>(before.value(bib)));
    }
    QCOMPARE(std::get<2>(after.value(2)), qint64(1000));
    QCOMPARE(std::get<2>(after.value(4)), qint64(400));
    // A bib not stored before enters with the key it was passed in with.
    QCOMPARE(std::get<0>(after.value(11)), again.last()->getidRanking().toString());
    // Reads a kept row back through the DAL: set optionals keep their values, and the group that
    // was never set comes back empty, not as 0.
    const auto stored = dal.getElement(set, 7, 1, 0, boost::none);
    QCOMPARE(stored->getHeat(), boost::optional<qint64>(1));
    QCOMPARE(stored->getEventIndex(), boost::optional<qint64>(7));
    QVERIFY(!stored->getRankingGroup());

    // One bib level on every term of the order on two channels: the set is
    // written anew in list order, so the later row stays behind.
    const QVariant level = RaceFile::newKey();
    // The two lists hold the same values in opposite order. If the second call kept the rows as
    // they were, channel 1 would still have the lower rowid.
    dal.storeRankingSet(level, {rankingRow(7, 1, 100), rankingRow(7, 2, 100)});
    dal.storeRankingSet(level, {rankingRow(7, 2, 100), rankingRow(7, 1, 100)});
    QVERIFY(std::get<1>(storedRows(level, 2).value(7)) < std::get<1>(storedRows(level, 1).value(7)));
    // Writing anew must replace the earlier rows: two remain, not four.
    QCOMPARE(dal.count(level, boost::none, boost::none), 2L);

    // Storing an empty list counts all stored rows as gone and deletes them.
    dal.storeRankingSet(set, {});
    QCOMPARE(dal.count(set, boost::none, boost::none), 0L);
}

template struct DravoTest::Registration<TestRankingsDal>;

#include "tst_rankingsdal.moc"
