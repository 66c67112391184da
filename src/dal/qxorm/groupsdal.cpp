/*
 * Stores the groups of a race, ordered by run and by index within the run, and copies them between
 * races or runs. A copy works in two steps: the group rows are duplicated first, which yields
 * pairs of source key and new group, and copyRanges then duplicates the bib ranges of each pair.
 * Copies and index swaps make several writes, so each holds one session and commits once at its
 * end.
 */
#include "groupsdal.h"

#include "dal/qxorm/rowkey.h"
#include "ormtables/groupbibs.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("Groups.idRace");
const QString COLUMN_RUN = QStringLiteral("Groups.Run");
const QString COLUMN_GROUP_INDEX = QStringLiteral("Groups.GroupIndex");
const QString COLUMN_BIB_FROM = QStringLiteral("GroupBibs.BibFrom");
const QString COLUMN_BIB_TO = QStringLiteral("GroupBibs.BibTo");
const QString COLUMN_ID_GROUP = QStringLiteral("GroupBibs.idGroup");
const QString PARAM_ID_RACE = QStringLiteral(":idRace");
const QString PARAM_RUN = QStringLiteral(":Run");
const QString PARAM_GROUP_INDEX = QStringLiteral(":GroupIndex");
const QString PARAM_ID_GROUP = QStringLiteral(":idGroup");
const QString SQL_MAX_GROUP_INDEX = QStringLiteral("SELECT MAX(GroupIndex) FROM Groups WHERE idRace=:idRace AND Run=:Run");
const QString SQL_SET_GROUP_INDEX = QStringLiteral("UPDATE Groups SET GroupIndex = :GroupIndex WHERE idGroup = :idGroup");
// One below the lowest index of the group's run: an index no group of the run holds.
const QString SQL_SET_FREE_GROUP_INDEX = QStringLiteral(
    "UPDATE Groups SET GroupIndex = (SELECT MIN(g.GroupIndex) - 1 FROM Groups g "
    "WHERE g.idRace = Groups.idRace AND g.Run = Groups.Run) WHERE idGroup = :idGroup");
} // namespace

GroupsDal::~GroupsDal() = default;

Entities::EntityList<Entities::Group> GroupsDal::listFilter(const QVariant &idRace, const boost::optional<int> &run)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    if (run)
        query.and_(COLUMN_RUN).isEqualTo(*run);
    addDefaultOrder(query);
    return fetchList(query, true);
}

// Adds copies to the target race and, unlike copyFromRun, deletes nothing there first. Runs and
// indexes are not altered here.
void GroupsDal::copyFromRace(const QVariant &fromRace, const QVariant &toRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(fromRace);
        addDefaultOrder(query);
        DbSession session;
        const auto copies = RaceRowCopy<Groups>::copy(query, toRace, session);
        for (const auto &item : copies)
            copyRanges(item.first, item.second, session);
        session.commit();
    });
}

// Replaces the groups of toRun by copies of those in fromRun, within the same race. An empty
// fromRun therefore leaves toRun empty.
void GroupsDal::copyFromRun(const QVariant &idRace, int fromRun, int toRun)
{
    // Onto itself: the delete below would empty the run it then copies from.
    if (fromRun == toRun)
        return;
    // The delete comes before the copy; the other way round it would remove the new rows as well,
    // since they carry toRun too. Both go through the same session.
    translateSqlError([&] {
        DbSession session;
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_RUN).isEqualTo(toRun);
        Orm::deleteByQuery<Groups>(query, session);

        query.clear();
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_RUN).isEqualTo(fromRun);
        addDefaultOrder(query);
        const auto copies =
            RaceRowCopy<Groups>::copy(query, idRace, session, [toRun](Groups &copy) { copy.setRun(toRun); });
        for (const auto &item : copies)
            copyRanges(item.first, item.second, session);
        session.commit();
    });
}

// Reads the ranges of one group and inserts them again under another. The source is read from the
// database in from if one is given, otherwise through the session; the inserts always go through
// the session.
void GroupsDal::copyRanges(const QVariant &fromGroup, const std::shared_ptr<Groups> &toGroup, Orm::Session &session,
                           const QSqlDatabase *from)
{
    Orm::Query query;
    query.where(COLUMN_ID_GROUP).isEqualTo(fromGroup).orderAsc({COLUMN_BIB_FROM, COLUMN_BIB_TO});
    Orm::Collection<QVariant, std::shared_ptr<GroupBibs>> ranges;
    Orm::fetchByQuery(query, ranges, from ? Orm::Connection(from) : Orm::Connection(session));
    for (const auto &item : ranges) {
        GroupBibs &range = *item.second;
        // The fetched object is reused as the new row. It needs a fresh key and the new group
        // before the insert, or it would still carry the identity of the source range.
        range.setidGroupBib(RowKey::create());
        range.setidGroup(toGroup);
        Orm::insert(range, session);
    }
}

void GroupsDal::deleteByRun(const QVariant &idRace, int run)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_RUN).isEqualTo(run);
        Orm::deleteByQuery<Groups>(query);
    });
}

void GroupsDal::deleteByRace(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<Groups>(query);
    });
}

int GroupsDal::getMaxGroupIndexByRun(const QVariant &idRace, int run)
{
    return translateSqlError([&] {
        Orm::Query query(SQL_MAX_GROUP_INDEX);
        query.bind(PARAM_ID_RACE, idRace);
        query.bind(PARAM_RUN, run);
        Orm::callQuery(query);
        // MAX over no rows still returns one row, holding NULL. That becomes -1, so adding 1 to
        // the result gives 0 for the first group of a run.
        const QVariant max = query.value(0, 0);
        return max.isNull() ? -1 : max.toInt();
    });
}

// Swaps in three updates, so that the two groups never hold the same index in between. The indexes
// are taken from the caller and not read from the table, so they must be the current ones.
void GroupsDal::swapGroupIndex(int groupIndexA, const QVariant &idGroupA, int groupIndexB, const QVariant &idGroupB)
{
    translateSqlError([&] {
        DbSession session;
        Orm::Query free(SQL_SET_FREE_GROUP_INDEX);
        free.bind(PARAM_ID_GROUP, idGroupB);
        // Example with indexes 0, 1 and 2 in the run, A at 1 and B at 2: B moves to -1, A takes 2,
        // then B takes 1.
        session.callQuery(free);

        Orm::Query moveA(SQL_SET_GROUP_INDEX);
        moveA.bind(PARAM_GROUP_INDEX, groupIndexB);
        moveA.bind(PARAM_ID_GROUP, idGroupA);
        session.callQuery(moveA);

        Orm::Query moveB(SQL_SET_GROUP_INDEX);
        moveB.bind(PARAM_GROUP_INDEX, groupIndexA);
        moveB.bind(PARAM_ID_GROUP, idGroupB);
        session.callQuery(moveB);
        session.commit();
    });
}

bool GroupsDal::isEmpty(const QVariant &idRace)
{
    return translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        return Orm::count<Groups>(query) == 0;
    });
}

// GroupIndex is counted within a run, so Run has to come first to keep the groups of a run
// together.
void GroupsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc({COLUMN_RUN, COLUMN_GROUP_INDEX});
}

template class BaseDal<Entities::Group, Entities::EntityList<Entities::Group>, QVariant, Groups>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
