/*
 * Reads, writes and counts the rows of a ranking set, converting between Ranking entities and
 * Rankings table rows. Whole-set lists, counts and deletes go through the query builder; the
 * per-bib and channel statements are SQL text, for which BibRows adds a condition per filter given
 * and then binds the same filters. storeRankingSet ties the helpers together: it matches new rows
 * to stored ones by key and writes just the differences, or deletes and inserts the whole set when
 * writing order matters or too much changed.
 */
#include "rankingsdal.h"

#include "dal/qxorm/rankchain.h"
#include "dal/qxorm/rankingsconditions.h"

#include <map>
#include <set>
#include <tuple>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using namespace RankingsConditions;

namespace {
const QString COLUMN_ID_RANKING_SET = QStringLiteral("Rankings.idRankingSet");
const QString COLUMN_LOGICAL_CHANNEL = QStringLiteral("Rankings.LogicalChannel");
const QString COLUMN_RANKING_GROUP = QStringLiteral("Rankings.RankingGroup");

// These names must match the placeholders written in the statement texts below and in
// rankingsconditions.h.
const QString PARAM_ID_RANKING_SET = QStringLiteral(":idRankingSet");
const QString PARAM_BIB_NUMBER = QStringLiteral(":bibNumber");
const QString PARAM_RUN = QStringLiteral(":run");
const QString PARAM_LOGICAL_CHANNEL = QStringLiteral(":logicalChannel");
const QString PARAM_RANKING_GROUP = QStringLiteral(":rankingGroup");

// Conditions are appended directly to this text, so each has to begin with a space and AND.
const QString SQL_REMOVE_ROWS = QStringLiteral("DELETE FROM Rankings WHERE idRankingSet = :idRankingSet");
// There is no ORDER BY with it, so when several rows match, which one comes back is not fixed.
const QString ONE_ROW = QStringLiteral(" LIMIT 1");
const QString SQL_LOGICAL_CHANNELS =
    QStringLiteral("SELECT DISTINCT LogicalChannel FROM Rankings WHERE idRankingSet = :idRankingSet ");
const QString SQL_BY_LOGICAL_CHANNEL = QStringLiteral(" ORDER BY LogicalChannel");
// The index on the set and channel answers it without reading the rows.
const QString SQL_MAX_LOGICAL_CHANNEL =
    QStringLiteral("SELECT MAX(LogicalChannel) FROM Rankings WHERE idRankingSet = :idRankingSet ");

const QString SQL_DELETE_ROW = QStringLiteral("DELETE FROM Rankings WHERE idRanking = :idRanking");
const QString PARAM_ID_RANKING = QStringLiteral(":idRanking");

// The row a new one takes the place of.
using SetRowKey = std::tuple<qint64, qint64, qint64, bool, qint64>;

// The flag in front of the group keeps an unset group apart from group 0: the key ends in (false,
// 0) for the first and (true, 0) for the second.
SetRowKey rowKey(const Rankings &row)
{
    return SetRowKey(row.m_BibNumber, row.m_Run, row.m_LogicalChannel, bool(row.m_RankingGroup),
                     row.m_RankingGroup.value_or(0));
}

// Every column but the key equal, numbers exactly.
bool sameValues(const Rankings &a, const Rankings &b)
{
    // A column missing from this comparison would let storeRankingSet take a changed row for an
    // unchanged one and leave the old value stored.
    return a.m_idRankingSet == b.m_idRankingSet && a.m_BibNumber == b.m_BibNumber && a.m_Run == b.m_Run
        && a.m_LogicalChannel == b.m_LogicalChannel && a.m_Heat == b.m_Heat && a.m_Sex == b.m_Sex
        && a.m_Category == b.m_Category && a.m_Challenge == b.m_Challenge && a.m_RankingGroup == b.m_RankingGroup
        && a.m_Lap == b.m_Lap && a.m_Penalty == b.m_Penalty && a.m_NetTime == b.m_NetTime
        && a.m_EventTime == b.m_EventTime && a.m_EventIndex == b.m_EventIndex && a.m_RankingFlag == b.m_RankingFlag
        && a.m_Flag == b.m_Flag && a.m_RankingPenalty == b.m_RankingPenalty
        && a.m_RankingNetTime == b.m_RankingNetTime;
}

// Whether two rows could stand level in every term of a ranked list's order
// (whatever its options), which the time they were written then decides.
bool orderTakesWritingTime(const std::vector<std::shared_ptr<Rankings>> &rows)
{
    using Level = std::tuple<qint64, qint64, double, qint64>;
    // Two sets, because a ranked list may order by net time without event time, or by event time
    // without net time. Run, heat, lap and challenge are left out, since options can drop them
    // from the order. Two rows of bib 7 that differ only in the run therefore count as level.
    std::set<Level> byNetTime;
    std::set<Level> byEventTime;
    const auto seen = [](std::set<Level> &set, const Level &level) { return !set.insert(level).second; };
    for (const auto &row : rows) {
        // Masked as in the list order: flags 1024 and 0 both become 0 and count as equal.
        const qint64 flag = row->m_RankingFlag & RANKING_FLAG_MASK;
        if (seen(byNetTime, Level(row->m_BibNumber, flag, row->m_RankingPenalty, row->m_RankingNetTime))
            || seen(byEventTime, Level(row->m_BibNumber, flag, row->m_RankingPenalty, row->m_EventTime)))
            return true;
    }
    return false;
}

Orm::Query ofRankingSet(const QVariant &idRankingSet)
{
    Orm::Query query;
    query.where(COLUMN_ID_RANKING_SET).isEqualTo(idRankingSet);
    return query;
}

// An unset value adds no condition, so rows with any value or NULL stay in. A given value never
// matches NULL. The query must already have its first condition, as ofRankingSet provides.
void andWhenGiven(Orm::Query &query, const QString &column, const boost::optional<int> &value)
{
    if (value)
        query.and_(column).isEqualTo(*value);
}

// One bib's rows in a set, of a run, line and group when given: the
// conditions after "WHERE idRankingSet = :idRankingSet" and their values.
struct BibRows
{
    QVariant idRankingSet;
    int bibNumber;
    boost::optional<int> run;
    boost::optional<int> logicalChannel;
    boost::optional<int> rankingGroup;

    // With run and group given but no channel, the text is " AND BibNumber = :bibNumber AND Run =
    // :run AND RankingGroup = :rankingGroup".
    QString conditions() const
    {
        return OF_BIB + (run ? OF_RUN : QString()) + (logicalChannel ? OF_CHANNEL : QString())
            + (rankingGroup ? OF_GROUP : QString());
    }

    // Tests the same optionals as conditions(), so the values bound are exactly those the text
    // names. A new filter has to be added to both.
    void bind(Orm::Query &query) const
    {
        query.bind(PARAM_ID_RANKING_SET, idRankingSet).bind(PARAM_BIB_NUMBER, bibNumber);
        if (run)
            query.bind(PARAM_RUN, *run);
        if (logicalChannel)
            query.bind(PARAM_LOGICAL_CHANNEL, *logicalChannel);
        if (rankingGroup)
            query.bind(PARAM_RANKING_GROUP, *rankingGroup);
    }
};
} // namespace

RankingsDal::~RankingsDal() = default;

// A null entity gives a null row, which storeRankingSet relies on to skip it. The entity's rank is
// not copied, as it is worked out when a ranked list is read. A new column needs a line here, in
// toEntity and in sameValues.
std::shared_ptr<Rankings> RankingsDal::toOrm(RankingPtr entity)
{
    if (!entity)
        return nullptr;
    auto row = std::make_shared<Rankings>();
    const Entities::Ranking &e = *entity;
    row->m_idRanking = e.getidRanking();
    row->m_idRankingSet = e.getidRankingSet();
    row->m_BibNumber = e.getBibNumber();
    row->m_Run = e.getRun();
    row->m_LogicalChannel = e.getLogicalChannel();
    row->m_Heat = e.getHeat();
    row->m_Sex = e.getSex();
    row->m_Category = e.getCategory();
    row->m_Challenge = e.getChallenge();
    row->m_RankingGroup = e.getRankingGroup();
    row->m_Lap = e.getLap();
    row->m_Penalty = e.getPenalty();
    row->m_NetTime = e.getNetTime();
    row->m_EventTime = e.getEventTime();
    row->m_EventIndex = e.getEventIndex();
    row->m_RankingFlag = e.getRankingFlag();
    row->m_Flag = e.getFlag();
    row->m_RankingPenalty = e.getRankingPenalty();
    row->m_RankingNetTime = e.getRankingNetTime();
    return row;
}

// The reverse of toOrm, also used by rankingFromRow for the rows of hand-written statements. The
// rank is left for the ranked operations to set.
RankingsDal::RankingPtr RankingsDal::toEntity(std::shared_ptr<Rankings> row)
{
    if (!row)
        return RankingPtr();
    auto e = RankingPtr::create();
    e->setidRanking(row->m_idRanking);
    e->setidRankingSet(row->m_idRankingSet);
    e->setBibNumber(row->m_BibNumber);
    e->setRun(row->m_Run);
    e->setLogicalChannel(row->m_LogicalChannel);
    e->setHeat(row->m_Heat);
    e->setSex(row->m_Sex);
    e->setCategory(row->m_Category);
    e->setChallenge(row->m_Challenge);
    e->setRankingGroup(row->m_RankingGroup);
    e->setLap(row->m_Lap);
    e->setPenalty(row->m_Penalty);
    e->setNetTime(row->m_NetTime);
    e->setEventTime(row->m_EventTime);
    e->setEventIndex(row->m_EventIndex);
    e->setRankingFlag(row->m_RankingFlag);
    e->setFlag(row->m_Flag);
    e->setRankingPenalty(row->m_RankingPenalty);
    e->setRankingNetTime(row->m_RankingNetTime);
    return e;
}

// SQLite sorts NULL before any value, so within a channel the rows without a group come first.
void RankingsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(QStringList{COLUMN_ID_RANKING_SET, COLUMN_LOGICAL_CHANNEL, COLUMN_RANKING_GROUP});
}

RankingsDal::RankingList RankingsDal::listByRankingSet(const QVariant &idRankingSet)
{
    Orm::Query query = ofRankingSet(idRankingSet);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void RankingsDal::removeByRankingSet(const QVariant &idRankingSet)
{
    translateSqlError([&] { Orm::deleteByQuery<Rankings>(ofRankingSet(idRankingSet)); });
}

// Counts rows, not bibs: a bib with rows in two runs counts twice.
long RankingsDal::count(const QVariant &idRankingSet, const boost::optional<int> &logicalChannel,
                        const boost::optional<int> &rankingGroup)
{
    Orm::Query query = ofRankingSet(idRankingSet);
    andWhenGiven(query, COLUMN_LOGICAL_CHANNEL, logicalChannel);
    andWhenGiven(query, COLUMN_RANKING_GROUP, rankingGroup);
    return translateSqlError([&] { return static_cast<long>(Orm::count<Rankings>(query)); });
}

// A statement text of its own: the finish line asks for a bib's row at
// every finish, and building the text through the query builder cost more
// than the statement.
RankingsDal::RankingPtr RankingsDal::getElement(const QVariant &idRankingSet, int bibNumber,
                                                const boost::optional<int> &run,
                                                const boost::optional<int> &logicalChannel,
                                                const boost::optional<int> &rankingGroup)
{
    // The fields are filled by position, and run, channel and group share one type, so a swapped
    // pair would still compile.
    const BibRows rows{idRankingSet, bibNumber, run, logicalChannel, rankingGroup};
    Orm::Query query(selectSetRows() + rows.conditions() + ONE_ROW);
    rows.bind(query);
    translateSqlError([&] { Orm::callQuery(query); });
    // No matching row gives a null pointer, not an error.
    return query.rowCount() > 0 ? rankingFromRow(query, 0, resultColumns(query)) : RankingPtr();
}

// Returns the bib's rows of every run, channel and group, in no particular order; an unknown bib
// gives an empty list.
RankingsDal::RankingList RankingsDal::listBibRows(const QVariant &idRankingSet, int bibNumber)
{
    const BibRows rows{idRankingSet, bibNumber, boost::none, boost::none, boost::none};
    Orm::Query query(selectSetRows() + rows.conditions());
    rows.bind(query);
    translateSqlError([&] { Orm::callQuery(query); });
    const QVector<int> columns = resultColumns(query);
    RankingList list;
    list.reserve(query.rowCount());
    for (int row = 0; row < query.rowCount(); ++row)
        list.append(rankingFromRow(query, row, columns));
    return list;
}

// Takes no group, so matching rows of all groups are deleted; with run and channel unset too,
// every row of the bib in the set goes.
void RankingsDal::removeElement(const QVariant &idRankingSet, int bibNumber, const boost::optional<int> &run,
                                const boost::optional<int> &logicalChannel)
{
    const BibRows rows{idRankingSet, bibNumber, run, logicalChannel, boost::none};
    Orm::Query query(SQL_REMOVE_ROWS + rows.conditions());
    rows.bind(query);
    translateSqlError([&] { Orm::callQuery(query); });
}

void RankingsDal::clearRankingSet(const QVariant &idRankingSet)
{
    removeByRankingSet(idRankingSet);
}

// A result of 0 can mean either that no row matches or that 0 is the highest channel.
int RankingsDal::maxLogicalChannel(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup)
{
    Orm::Query query(SQL_MAX_LOGICAL_CHANNEL + (rankingGroup ? OF_GROUP : QString()));
    query.bind(PARAM_ID_RANKING_SET, idRankingSet);
    if (rankingGroup)
        query.bind(PARAM_RANKING_GROUP, *rankingGroup);
    return translateSqlError([&] {
        Orm::callQuery(query);
        // MAX of no row is NULL, read as 0.
        return query.rowCount() > 0 ? query.value(0, 0).toInt() : 0;
    });
}

QVector<int> RankingsDal::getLogicalChannelList(const QVariant &idRankingSet, const boost::optional<int> &rankingGroup)
{
    // The group condition belongs to the WHERE clause, so it has to be added before the ORDER BY.
    Orm::Query query(SQL_LOGICAL_CHANNELS + (rankingGroup ? OF_GROUP : QString()) + SQL_BY_LOGICAL_CHANNEL);
    query.bind(PARAM_ID_RANKING_SET, idRankingSet);
    if (rankingGroup)
        query.bind(PARAM_RANKING_GROUP, *rankingGroup);
    return translateSqlError([&] {
        Orm::callQuery(query);
        QVector<int> channels;
        channels.reserve(query.rowCount());
        for (int row = 0; row < query.rowCount(); ++row)
            channels.append(query.value(row, 0).toInt());
        return channels;
    });
}

// Makes the stored set equal to rows: stored rows without a counterpart are deleted, and an empty
// list empties the set.
void RankingsDal::storeRankingSet(const QVariant &idRankingSet, const RankingList &rows)
{
    translateSqlError([&] {
        std::vector<std::shared_ptr<Rankings>> fresh;
        fresh.reserve(size_t(rows.size()));
        for (const RankingPtr &ranking : rows) {
            if (auto row = toOrm(ranking)) {
                // The argument wins over whatever set the entity names, so rows taken from another
                // set can be stored under this one.
                row->m_idRankingSet = idRankingSet;
                fresh.push_back(std::move(row));
            }
        }
        // Inserts in list order, which is what later decides between rows that are level in a
        // ranked list.
        const auto replace = [&] {
            removeByRankingSet(idRankingSet);
            for (const auto &row : fresh)
                Orm::insert(*row);
        };
        // Updating in place would leave old rows in their old writing order, so level rows could
        // come out in an order other than that of the new list.
        if (orderTakesWritingTime(fresh)) {
            replace();
            return;
        }
        Orm::Query stored(selectSetRows());
        stored.bind(PARAM_ID_RANKING_SET, idRankingSet);
        Orm::callQuery(stored);
        const QVector<int> columns = resultColumns(stored);
        std::map<SetRowKey, Rankings> old;
        QVector<QVariant> gone;
        for (int r = 0; r < stored.rowCount(); ++r) {
            // A new object for each row, because readRanking leaves a member untouched when the
            // result lacks its column.
            Rankings row;
            readRanking(row, stored, r, columns);
            const SetRowKey key = rowKey(row);
            // The first stored row with a key is kept for matching; further ones with the same key
            // are deleted.
            if (!old.emplace(key, row).second)
                gone.append(row.m_idRanking);
        }
        // These point into rows owned by fresh, which must stay alive until the writes below are
        // done.
        std::vector<Rankings *> inserted;
        std::vector<Rankings *> updated;
        for (const auto &row : fresh) {
            const auto found = old.find(rowKey(*row));
            if (found == old.end()) {
                inserted.push_back(row.get());
                continue;
            }
            // Taking over the stored id lets the row be updated in place and keeps its id
            // unchanged.
            row->m_idRanking = found->second.m_idRanking;
            if (!sameValues(*row, found->second))
                updated.push_back(row.get());
            // Each stored row is matched once: a second new row with the same key finds nothing
            // and is inserted. What remains in old afterwards has no counterpart in the new list.
            old.erase(found);
        }
        for (const auto &left : old)
            gone.append(left.second.m_idRanking);
        // A statement per changed row costs more than writing the set anew
        // once most rows changed.
        if ((size_t(gone.size()) + updated.size() + inserted.size()) * 2 > fresh.size()) {
            // For 10 new rows, 6 changes lead here (12 > 10) but 5 do not (10 > 10 fails). An
            // empty new list with stored rows also ends here, and then just the delete runs.
            replace();
            return;
        }
        // One statement serves all the deletes, with a new id bound each time. Once they are done,
        // the set holds just the rows matched above.
        Orm::Query remove(SQL_DELETE_ROW);
        for (const QVariant &id : qAsConst(gone)) {
            remove.bind(PARAM_ID_RANKING, id);
            Orm::callQuery(remove);
        }
        for (Rankings *row : updated)
            Orm::update(*row);
        // Insertion order cannot affect a ranked list here, since orderTakesWritingTime found no
        // level rows.
        for (Rankings *row : inserted)
            Orm::insert(*row);
    });
}

// Provides the code that the extern declaration in the header promises to every file including it;
// without this line those uses would fail to link.
template class BaseDal<Entities::Ranking, Entities::EntityList<Entities::Ranking>, QVariant, Rankings>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
