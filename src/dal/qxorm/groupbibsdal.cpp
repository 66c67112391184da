/*
 * Lists and tidies the bib ranges of a race. A range row holds no race of its own, so both the
 * listing and the clean-up statements reach the race through the range's group.
 */
#include "groupbibsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
// A column of the range's group, joined by the fetch with its relations.
const QString COLUMN_GROUP_ID_RACE = QStringLiteral("Groups.idRace");
const QString COLUMN_BIB_FROM = QStringLiteral("GroupBibs.BibFrom");
const QString COLUMN_BIB_TO = QStringLiteral("GroupBibs.BibTo");
const QString PARAM_ID_RACE = QStringLiteral(":idRace");
// A BibFrom of -1 marks a range without a start, which is deleted whatever its BibTo holds.
const QString SQL_DELETE_EMPTY = QStringLiteral(
    "DELETE FROM GroupBibs WHERE BibFrom = -1 "
    "AND idGroup IN (SELECT idGroup FROM Groups WHERE idRace = :idRace)");
// A BibTo of -1 marks a range without an end, which shrinks to its first bib: 12 to -1 becomes 12
// to 12.
const QString SQL_CLOSE_OPEN_ENDED = QStringLiteral(
    "UPDATE GroupBibs SET BibTo = BibFrom WHERE BibTo = -1 "
    "AND idGroup IN (SELECT idGroup FROM Groups WHERE idRace = :idRace)");
} // namespace

GroupBibsDal::~GroupBibsDal() = default;

Entities::EntityList<Entities::GroupBib> GroupBibsDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_GROUP_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, true);
}

void GroupBibsDal::removeEmptyValues(const QVariant &idRace)
{
    // Both statements run in one session and share the single commit at the end.
    translateSqlError([&] {
        DbSession session;
        for (const QString &sql : {SQL_DELETE_EMPTY, SQL_CLOSE_OPEN_ENDED}) {
            Orm::Query statement(sql);
            statement.bind(PARAM_ID_RACE, idRace);
            session.callQuery(statement);
        }
        session.commit();
    });
}

void GroupBibsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc({COLUMN_BIB_FROM, COLUMN_BIB_TO});
}

template class BaseDal<Entities::GroupBib, Entities::EntityList<Entities::GroupBib>, QVariant, GroupBibs>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
