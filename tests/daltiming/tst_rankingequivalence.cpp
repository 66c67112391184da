// The positions of the ranked lists, of one bib, of the row at an offset and
// of a page against the reference statement (referencerankquery.h), on
// randomised ranking sets: for each rank type and tie rule, a few thousand
// rows in sets of random options (run, heat, lap, challenge, net time, heats
// above 99, penalty direction, channel and group), with ties everywhere:
// few net times, equal times in several runs, repeated bibs, flags with and
// without QRANK_JG, unset heats and challenges, heats on both sides of 99,
// penalties. Each list is then rebuilt after a few bibs changed, and must be
// the list read again. The seed is fixed and printed; DRAVO_RANKING_SEED
// replaces it.

#include "testmain.h"

#include "statementcount.h"

#include "racefile.h"
#include "referencerankquery.h"

#include "dal/qxorm/rankingsdal.h"
#include "database/dbsession.h"
#include "entities/vek3enum.h"
#include "orm/query.h"

#include <QHash>
#include <QSet>
#include <QRandomGenerator>
#include <QtTest>

using namespace Wenlo::Vek3;
using DravoTest::RaceFile;
using Dal_QxORM::RankOptions;
using UI::Vek3Enum;

namespace {

// The rule becomes two booleans in make, LowerBibFirst being neither of them. Its value 0 to 2
// also goes into the seed of each data row, so more rules would need a wider factor there.
enum TieRule { LowerBibFirst, HigherBibFirst, ArrivalOrder };

constexpr quint32 DEFAULT_SEED = 20240917;
constexpr int SMALL_SETS = 60;
constexpr int LARGE_SET_ROWS = 400;

quint32 seed()
{
    bool given = false;
    // toUInt clears given for an unset variable and for text that is not a number in the range of
    // an unsigned int, and both then fall back to the default.
    const quint32 value = qEnvironmentVariable("DRAVO_RANKING_SEED").toUInt(&given);
    return given ? value : DEFAULT_SEED;
}

// The size is the number of rows first made and is not kept up when rows come or go later. It also
// bounds the bibs: those of the first rows reach at most three quarters of it, so size + 1 is a
// bib without a row.
struct RankingSet
{
    QVariant id;
    RankOptions options;
    int size = 0;
};

// One generator feeds the options, the rows and, through bounded, the choices of the comparisons.
// An added, dropped or moved draw therefore changes everything drawn after it, and a seed noted
// from an earlier failure no longer leads to the same data.
class SetMaker
{
public:
    explicit SetMaker(quint32 seed)
        : m_random(seed)
    {
    }

    // The options are drawn before the rows. The rows go through the caller's session, and the
    // caller has to commit.
    RankingSet make(int rankType, TieRule tieRule, int size, Dal_QxORM::DbSession &session)
    {
        RankingSet set;
        set.id = RaceFile::newKey();
        set.size = size;
        RankOptions &o = set.options;
        o.rankType = rankType;
        o.idRankingSet = set.id;
        // At most one of the two tie options is on, since both come from a single rule.
        o.higherBibFirst = tieRule == HigherBibFirst;
        o.arrivalOrderTieBreak = tieRule == ArrivalOrder;
        o.penaltyDescending = chance(30);
        o.byRun = chance(40);
        o.byHeat = chance(30);
        o.byLap = chance(30);
        o.byChallenge = chance(20);
        o.withoutNetTime = chance(15);
        o.heatsAbove99 = chance(30);
        // Half the sets are limited to one channel, 0 or 1, which are the two channels that addRow
        // draws; the others rank both together.
        if (chance(50))
            o.logicalChannel = int(m_random.bounded(2));
        if (chance(30))
            o.rankingGroup = int(1 + m_random.bounded(2));

        // Fewer bibs than rows makes repeated bibs certain: 30 rows share the bibs 1 to 22. The
        // lower limit of 1 keeps the range from becoming empty for a set of one row.
        for (int i = 0; i < size; ++i)
            addRow(set.id, 1 + int(m_random.bounded(qMax(1, size * 3 / 4))), session);
        return set;
    }

    // One row of bib with random columns.
    void addRow(const QVariant &set, int bib, Dal_QxORM::DbSession &session)
    {
        // The name :netTime stands twice, so one bound value fills both RankingNetTime and
        // NetTime.
        Orm::Query insert(QStringLiteral(
            "INSERT INTO Rankings (idRanking, idRankingSet, BibNumber, Run, LogicalChannel, Heat, Challenge, "
            "RankingGroup, Lap, RankingFlag, RankingPenalty, RankingNetTime, NetTime, EventTime) VALUES (:id, :set, "
            ":bib, :run, :channel, :heat, :challenge, :group, :lap, :flag, :penalty, :netTime, :netTime, :eventTime)"));
        // A QVariant with a type but no value is bound as SQL NULL, which gives the unset heats,
        // challenges and groups.
        const QVariant unset(QVariant::LongLong);
        // 99 and 100 are both present so that an error of one at the limit shows.
        const QVector<QVariant> heats{unset, 1, 2, 5, 99, 100, 101, 150};
        const QVector<QVariant> challenges{unset, 1, 2, 3};
        const QVector<QVariant> groups{unset, 1, 2};
        insert.bind(QStringLiteral(":id"), RaceFile::newKey())
            .bind(QStringLiteral(":set"), set)
            .bind(QStringLiteral(":bib"), bib)
            .bind(QStringLiteral(":run"), 1 + m_random.bounded(3))
            .bind(QStringLiteral(":channel"), m_random.bounded(2))
            .bind(QStringLiteral(":heat"), pick(heats))
            .bind(QStringLiteral(":challenge"), pick(challenges))
            .bind(QStringLiteral(":group"), pick(groups))
            .bind(QStringLiteral(":lap"), m_random.bounded(3))
            .bind(QStringLiteral(":flag"), flag())
            .bind(QStringLiteral(":penalty"), penalty())
            .bind(QStringLiteral(":netTime"), netTime())
            .bind(QStringLiteral(":eventTime"), qint64(m_random.bounded(20)));
        session.callQuery(insert);
    }

    // QRANK_JG 1024 alone and with others, QRANK_NP 64, QRANK_EL 8,
    // QRANK_NA 32, QRANK_FG 128.
    qint64 flag() { return pick(QVector<qint64>{0, 0, 0, 0, 1024, 64, 8, 1088, 128, 32}); }
    // Half the entries are 0, so about half the rows have no penalty.
    double penalty() { return pick(QVector<double>{0, 0, 0, 0.5, 1, 2.5}); }
    // Eight different times, 0 to 700 in steps of 100, so that even the smallest set of 30 rows
    // must contain equal ones.
    qint64 netTime() { return 100 * qint64(m_random.bounded(8)); }

    // The limit itself is never drawn: bounded(3) gives 0, 1 or 2. It has to be above 0, which
    // callers ensure by adding 1 or by not asking at all for an empty list.
    int bounded(int highest) { return int(m_random.bounded(highest)); }

private:
    // Draws 0 to 99, so chance(30) is true for the thirty values 0 to 29.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    template <class T>
    T pick(const QVector<T> &values)
    {
        // Each entry is equally likely, so repeating a value gives it more weight: four zeros
        // among the ten flags make 0 come up in about 40 of 100 rows.
        return values.at(int(m_random.bounded(values.size())));
    }

    QRandomGenerator m_random;
};

QString describe(const RankOptions &o)
{
    QStringList options;
    // Only options that are on are named, so a name missing from the message means the option was
    // off.
    auto add = [&options](bool on, const char *name) {
        if (on)
            options.append(QLatin1String(name));
    };
    add(o.penaltyDescending, "penaltyDescending");
    add(o.higherBibFirst, "higherBibFirst");
    add(o.arrivalOrderTieBreak, "arrivalOrderTieBreak");
    add(o.byRun, "byRun");
    add(o.byHeat, "byHeat");
    add(o.byLap, "byLap");
    add(o.byChallenge, "byChallenge");
    add(o.withoutNetTime, "withoutNetTime");
    add(o.heatsAbove99, "heatsAbove99");
    return QStringLiteral("rank type %1, channel %2, group %3, %4")
        .arg(o.rankType)
        .arg(o.logicalChannel ? QString::number(*o.logicalChannel) : QStringLiteral("any"))
        .arg(o.rankingGroup ? QString::number(*o.rankingGroup) : QStringLiteral("any"))
        .arg(options.join(QLatin1Char(' ')));
}

Entities::EntityList<Entities::Ranking> wholeList(Dal_QxORM::RankingsDal &dal, const RankOptions &o)
{
    // The two unset arguments are the limit and the offset, which makes this the full list that
    // pages and single rows are later measured against.
    return dal.listRankAsList(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup, o.penaltyDescending,
                              o.higherBibFirst, o.arrivalOrderTieBreak, boost::none, boost::none, o.byRun, o.byHeat,
                              o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99);
}

// idRanking to position, by the reference statement.
QHash<QString, int> referencePositions(const RankOptions &o)
{
    QVariantMap binds{{QStringLiteral(":idRankingSet"), o.idRankingSet}};
    if (o.logicalChannel)
        binds.insert(QStringLiteral(":logicalChannel"), *o.logicalChannel);
    if (o.rankingGroup)
        binds.insert(QStringLiteral(":rankingGroup"), *o.rankingGroup);
    const Orm::Query result = RaceFile::exec(DravoTest::ReferenceRankQuery::build(o), binds);
    QHash<QString, int> positions;
    // The position is read from the first column by index, the key by its name.
    for (int row = 0; row < result.rowCount(); ++row)
        positions.insert(result.value(row, QStringLiteral("idRanking")).toString(), result.value(row, 0).toInt());
    return positions;
}

QString rowText(const Entities::EntityPtr<Entities::Ranking> &r)
{
    // Unset is shown as a dash, which keeps it apart from a stored 0 in a failure message.
    auto optional = [](const boost::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    return QStringLiteral("bib %1 run %2 heat %3 challenge %4 lap %5 flag %6 penalty %7 net %8 event %9")
        .arg(r->getBibNumber())
        .arg(r->getRun())
        .arg(optional(r->getHeat()), optional(r->getChallenge()))
        .arg(r->getLap())
        .arg(r->getRankingFlag())
        .arg(r->getRankingPenalty())
        .arg(r->getRankingNetTime())
        .arg(r->getEventTime());
}

} // namespace

class TestRankingEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matchesTheReference_data();
    void matchesTheReference();

private:
    // Empty when every operation agrees with the reference on the set.
    QString compare(Dal_QxORM::RankingsDal &dal, const RankingSet &set, SetMaker &maker);
    // Empty when, after a few bibs changed, the list rebuilt from previous
    // and those bibs is the list read again.
    QString compareRelisted(Dal_QxORM::RankingsDal &dal, const RankingSet &set, SetMaker &maker,
                            const Entities::EntityList<Entities::Ranking> &previous);
};

void TestRankingEquivalence::initTestCase()
{
    // Printed once ahead of all rows, so that a failing run can be repeated by setting the
    // variable to this number.
    qInfo("Ranking equivalence seed: %u", seed());
}

void TestRankingEquivalence::matchesTheReference_data()
{
    QTest::addColumn<int>("rankType");
    QTest::addColumn<int>("tieRule");
    const QVector<QPair<int, const char *>> types{
        {Vek3Enum::ORDINAL, "ORDINAL"}, {Vek3Enum::COMPETITION, "COMPETITION"}, {Vek3Enum::DENSE, "DENSE"}};
    const QVector<QPair<int, const char *>> rules{
        {LowerBibFirst, "lower bib first"}, {HigherBibFirst, "higher bib first"}, {ArrivalOrder, "arrival order"}};
    // Three rank types by three tie rules give nine rows, each with its own sets.
    for (const auto &type : types) {
        for (const auto &rule : rules)
            QTest::addRow("%s, %s", type.second, rule.second) << type.first << rule.first;
    }
}

void TestRankingEquivalence::matchesTheReference()
{
    QFETCH(int, rankType);
    QFETCH(int, tieRule);
    RaceFile file;
    // Since the tie rule stays below 3, every pair of rank type and rule has a seed of its own;
    // rank type 1 with ArrivalOrder adds 5. A single row can thus be run alone and meets the same
    // data.
    SetMaker maker(seed() + quint32(3 * rankType + tieRule));
    QVector<RankingSet> sets;
    {
        // All sets are stored before the first is compared, so each list is read from a table that
        // also holds the rows of the others and has to keep to its own set.
        Dal_QxORM::DbSession session;
        // Sizes run from 30 to 89 rows.
        for (int s = 0; s < SMALL_SETS; ++s)
            sets.append(maker.make(rankType, TieRule(tieRule), 30 + maker.bounded(60), session));
        sets.append(maker.make(rankType, TieRule(tieRule), LARGE_SET_ROWS, session));
        session.commit();
    }
    Dal_QxORM::RankingsDal dal;
    for (int s = 0; s < sets.size(); ++s) {
        // QFAIL only returns from the function it stands in, so the comparisons answer with a
        // message and the slot itself fails, at the first set that differs.
        const QString failure = compare(dal, sets.at(s), maker);
        if (!failure.isEmpty())
            QFAIL(qPrintable(QStringLiteral("seed %1, set %2 (%3): %4")
                                 .arg(seed())
                                 .arg(s)
                                 .arg(describe(sets.at(s).options), failure)));
    }
}

QString TestRankingEquivalence::compare(Dal_QxORM::RankingsDal &dal, const RankingSet &set, SetMaker &maker)
{
    const RankOptions &o = set.options;
    // The list is checked against the reference first. Once it agrees, it serves as the measure
    // for the map, the single bib, the row at an offset and the page.
    const QHash<QString, int> expected = referencePositions(o);
    const auto list = wholeList(dal, o);
    if (list.size() != expected.size())
        return QStringLiteral("the list holds %1 rows, the reference %2").arg(list.size()).arg(expected.size());
    for (const auto &row : list) {
        const int position = row->property("Rank").toInt();
        // A row that the reference lacks gets -1, which differs from any real position. Together
        // with the equal sizes checked before, this means both hold the same rows.
        const int reference = expected.value(row->getidRanking().toString(), -1);
        if (position != reference)
            return QStringLiteral("%1: position %2, reference %3").arg(rowText(row)).arg(position).arg(reference);
    }

    const auto map = dal.listRank(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup, o.penaltyDescending,
                                  o.higherBibFirst, o.arrivalOrderTieBreak, boost::none, boost::none, o.byRun, o.byHeat,
                                  o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99);
    // Under competition and dense ranking tied rows share a position, so the sizes agree only when
    // the map, keyed by position, keeps several rows under one key.
    if (map.size() != list.size())
        return QStringLiteral("listRank holds %1 rows").arg(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (expected.value(it.value()->getidRanking().toString()) != it.key())
            return QStringLiteral("listRank puts %1 at %2").arg(rowText(it.value())).arg(it.key());
    }

    // One bib: the position of its first row in the list; a bib without a
    // row has 0.
    QHash<qint64, int> firstRowOfBib;
    // Going from the end, a later insert replaces an earlier one, so the lowest index remains: for
    // a bib in rows 12 and 3, first 12 is stored and then 3.
    for (int k = list.size() - 1; k >= 0; --k)
        firstRowOfBib.insert(list.at(k)->getBibNumber(), k);
    QList<qint64> bibs = firstRowOfBib.keys();
    // The order of a QHash can differ from run to run. Sorting makes the same draw pick the same
    // bib again for a given seed.
    std::sort(bibs.begin(), bibs.end());
    // An empty list gives no rounds at all, so bounded is not called with 0. The same bib may come
    // up twice.
    for (int k = 0; k < qMin(6, bibs.size()); ++k) {
        const qint64 bib = bibs.at(maker.bounded(bibs.size()));
        const int position = dal.listRankBib(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup,
                                             o.penaltyDescending, o.higherBibFirst, o.arrivalOrderTieBreak, o.byRun,
                                             o.byHeat, o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99,
                                             int(bib));
        const auto &row = list.at(firstRowOfBib.value(bib));
        if (position != row->property("Rank").toInt())
            return QStringLiteral("listRankBib %1 gives %2 for %3").arg(bib).arg(position).arg(rowText(row));
    }
    if (dal.listRankBib(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup, o.penaltyDescending,
                        o.higherBibFirst, o.arrivalOrderTieBreak, o.byRun, o.byHeat, o.byLap, o.byChallenge,
                        o.withoutNetTime, o.heatsAbove99, set.size + 1)
        != 0)
        return QStringLiteral("a bib without a row has a position");

    // The row at an offset and a page are the list's rows there.
    const int offset = maker.bounded(list.size() + 1);
    const auto at = dal.getElementAt(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup,
                                     o.penaltyDescending, o.higherBibFirst, o.arrivalOrderTieBreak, o.byRun, o.byHeat,
                                     o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99, offset);
    if (offset < list.size() ? (!at || at->getidRanking() != list.at(offset)->getidRanking()) : bool(at))
        return QStringLiteral("getElementAt %1 is not the list's row").arg(offset);
    // A limit of 0 can come up and asks for an empty page.
    const int limit = maker.bounded(list.size() + 1);
    const auto page = dal.listRankAsList(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup,
                                         o.penaltyDescending, o.higherBibFirst, o.arrivalOrderTieBreak, limit, offset,
                                         o.byRun, o.byHeat, o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99);
    // mid cuts off at the end of the list, and the page has to do the same: in a list of 30, limit
    // 15 from offset 20 gives 10 rows.
    const auto slice = list.mid(offset, limit);
    if (page.size() != slice.size())
        return QStringLiteral("the page of %1 from %2 holds %3 rows").arg(limit).arg(offset).arg(page.size());
    for (int k = 0; k < page.size(); ++k) {
        // The positions on a page are those of the whole list, not counted anew from the start of
        // the page.
        if (page.at(k)->getidRanking() != slice.at(k)->getidRanking()
            || page.at(k)->property("Rank") != slice.at(k)->property("Rank"))
            return QStringLiteral("the page of %1 from %2 differs at %3").arg(limit).arg(offset).arg(k);
    }
    // This has to come last, as it changes the set's rows and so outdates both the list and the
    // reference read above.
    return compareRelisted(dal, set, maker, list);
}

QString TestRankingEquivalence::compareRelisted(Dal_QxORM::RankingsDal &dal, const RankingSet &set, SetMaker &maker,
                                                const Entities::EntityList<Entities::Ranking> &previous)
{
    const RankOptions &o = set.options;
    // The lists hold pointers to the rows, so a position changed by relisting would show in
    // previous as well. Copies taken now are what makes such a change detectable at the end.
    QVector<QVariant> previousRanks;
    for (const auto &row : previous)
        previousRanks.append(row->property("Rank"));
    // A few bibs change: all their rows move, one of their rows goes, or
    // one comes (to a bib new to the set too).
    QSet<int> bibs;
    {
        Dal_QxORM::DbSession session;
        for (int k = 0; k < 4; ++k) {
            // Bibs up to the full size are drawn, while the first rows went only to three quarters
            // of it: in a set of 40, bibs 31 to 40 had no row at first. A bib drawn twice is
            // changed twice but stands once in bibs.
            const int bib = 1 + maker.bounded(set.size);
            bibs.insert(bib);
            const QVariantMap binds{{QStringLiteral(":set"), set.id}, {QStringLiteral(":bib"), bib}};
            switch (maker.bounded(3)) {
            case 0: {
                // All rows of the bib get the same values, so they tie with one another and their
                // order rests on the tie rules alone.
                QVariantMap moved = binds;
                moved.insert(QStringLiteral(":netTime"), maker.netTime());
                moved.insert(QStringLiteral(":penalty"), maker.penalty());
                moved.insert(QStringLiteral(":flag"), maker.flag());
                moved.insert(QStringLiteral(":eventTime"), maker.bounded(20));
                RaceFile::exec(QStringLiteral("UPDATE Rankings SET RankingNetTime = :netTime, RankingPenalty = "
                                              ":penalty, RankingFlag = :flag, EventTime = :eventTime "
                                              "WHERE idRankingSet = :set AND BibNumber = :bib"),
                               moved);
                break;
            }
            case 1:
                // The row is chosen by rowid in a subselect because SQLite knows LIMIT on DELETE
                // itself only as a build option. A bib without rows gives null there, and nothing
                // is deleted.
                RaceFile::exec(QStringLiteral("DELETE FROM Rankings WHERE rowid = (SELECT rowid FROM Rankings "
                                              "WHERE idRankingSet = :set AND BibNumber = :bib LIMIT 1)"),
                               binds);
                break;
            default:
                maker.addRow(set.id, bib, session);
            }
        }
        session.commit();
    }
    // The old list goes in as rows with the other members empty, and the empty last argument hands
    // over no rows of the changed bibs.
    const auto relisted = dal.relistRanking(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup,
                                            o.penaltyDescending, o.higherBibFirst, o.arrivalOrderTieBreak, o.byRun,
                                            o.byHeat, o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99,
                                            Dal::RelistedRanking{previous, {}, {}, {}, {}}, bibs, {});
    const auto reread = wholeList(dal, o);
    if (relisted.rows.size() != reread.size() || relisted.positions.size() != reread.size())
        return QStringLiteral("relisted %1 rows, read again %2").arg(relisted.rows.size()).arg(reread.size());
    for (int k = 0; k < reread.size(); ++k) {
        const auto &row = relisted.rows.at(k);
        // Positions are taken from relisted.positions, because a kept row is the old list's object
        // and still carries its old Rank. The net time is compared too, since a row kept by
        // mistake would have the right key but an outdated value.
        if (row->getidRanking() != reread.at(k)->getidRanking()
            || relisted.positions.at(k) != reread.at(k)->property("Rank").toInt()
            || row->getRankingNetTime() != reread.at(k)->getRankingNetTime())
            return QStringLiteral("relisted row %1 is %2 at %3, read again %4 at %5")
                .arg(k)
                .arg(rowText(row))
                .arg(relisted.positions.at(k))
                .arg(rowText(reread.at(k)))
                .arg(reread.at(k)->property("Rank").toInt());
    }
    // The same with the changed bibs' rows handed over: those with at most
    // one row in the list are not read, and the answer is the same.
    QHash<int, Entities::EntityList<Entities::Ranking>> known;
    int readAgain = 0;
    for (const int bib : qAsConst(bibs)) {
        known.insert(bib, dal.listBibRows(o.idRankingSet, bib));
        // listBibRows takes no channel or group, so rows outside the list have to be left out of
        // the count here. A row with an unset group does not match a chosen group.
        const auto inList = std::count_if(known[bib].cbegin(), known[bib].cend(), [&](const auto &row) {
            return (!o.logicalChannel || row->getLogicalChannel() == *o.logicalChannel)
                && (!o.rankingGroup || row->getRankingGroup() == boost::optional<qint64>(*o.rankingGroup));
        });
        // Bibs with 0, 1 and 3 rows in the list add 0, 0 and 1 to the expected reads.
        readAgain += inList > 1 ? 1 : 0;
    }
    Dal::RelistedRanking handed;
    int reads = 0;
    {
        // The counter covers just this one relist. Its reads are recognised by their text, so the
        // expected number rests on one statement naming Rankings per bib read again.
        const DravoTest::StatementCount ran;
        handed = dal.relistRanking(o.rankType, o.idRankingSet, o.logicalChannel, o.rankingGroup,
                                   o.penaltyDescending, o.higherBibFirst, o.arrivalOrderTieBreak, o.byRun, o.byHeat,
                                   o.byLap, o.byChallenge, o.withoutNetTime, o.heatsAbove99,
                                   Dal::RelistedRanking{previous, {}, {}, {}, {}}, bibs, known);
        for (const QString &statement : ran.statements())
            reads += statement.contains(QLatin1String("FROM Rankings")) ? 1 : 0;
    }
    if (reads != readAgain)
        return QStringLiteral("the relist with rows handed over read %1 bibs, not %2").arg(reads).arg(readAgain);
    if (handed.positions != relisted.positions || handed.inserted != relisted.inserted
        || handed.removed != relisted.removed || handed.rows.size() != relisted.rows.size())
        return QStringLiteral("the relist with rows handed over differs");
    for (int k = 0; k < handed.rows.size(); ++k) {
        // The rows read again are different objects in the two results, so they are compared
        // column by column, including columns that do not affect the order.
        const auto &a = *handed.rows.at(k);
        const auto &b = *relisted.rows.at(k);
        if (a.getidRanking() != b.getidRanking() || a.getidRankingSet() != b.getidRankingSet()
            || a.getRun() != b.getRun() || a.getLogicalChannel() != b.getLogicalChannel() || a.getHeat() != b.getHeat()
            || a.getChallenge() != b.getChallenge() || a.getRankingGroup() != b.getRankingGroup()
            || a.getLap() != b.getLap() || a.getPenalty() != b.getPenalty() || a.getNetTime() != b.getNetTime()
            || a.getEventTime() != b.getEventTime() || a.getRankingFlag() != b.getRankingFlag()
            || a.getFlag() != b.getFlag() || a.getRankingPenalty() != b.getRankingPenalty()
            || a.getRankingNetTime() != b.getRankingNetTime() || a.rank() != b.rank())
            return QStringLiteral("the relist with rows handed over differs at %1: %2, read %3")
                .arg(k)
                .arg(rowText(handed.rows.at(k)), rowText(relisted.rows.at(k)));
    }
    for (int k = 0; k < previous.size(); ++k) {
        if (previous.at(k)->property("Rank") != previousRanks.at(k))
            return QStringLiteral("relisting changed the position of a row of the old list");
    }
    // The steps it answers take the old list to the new one, the rows kept
    // being the old list's own.
    auto stepped = previous;
    // The removed indexes are those of the old list, in ascending order. Taking them from the end
    // keeps the remaining ones valid: with 2 and 5, removing 5 first leaves row 2 where it was.
    for (int k = relisted.removed.size() - 1; k >= 0; --k)
        stepped.removeAt(relisted.removed.at(k));
    // These indexes are those of the new list and are applied in ascending order, so everything
    // ahead of a row is already in place when it goes in. An index equal to the current size
    // appends.
    for (const int i : relisted.inserted) {
        if (i < 0 || i > stepped.size())
            return QStringLiteral("a row read again goes to %1 of %2").arg(i).arg(stepped.size());
        // Unlike a kept row, one that was read again must carry its new position itself.
        if (relisted.rows.at(i)->property("Rank").toInt() != relisted.positions.at(i))
            return QStringLiteral("the row read again at %1 has not its position").arg(i);
        stepped.insert(i, relisted.rows.at(i));
    }
    // The kept rows in stepped come from previous, so equality asks that the relist handed those
    // on and did not replace them by copies.
    if (stepped != relisted.rows)
        return QStringLiteral("the steps do not give the relisted rows");
    return QString();
}

namespace {
// The initialiser of this constant does the registering, as part of the start-up of the program;
// the value itself is not read.
const bool registered = DravoTest::registerTest<TestRankingEquivalence>("TestRankingEquivalence");
}

#include "tst_rankingequivalence.moc"
