/*
 * Reads, copies and deletes the athletes of a race, along two read paths. Reads with relations
 * build an Orm::Query and go through the base class's fetchList, while the lists without relations
 * all end in ownColumnsOf, which runs its own SELECT and fills the entities itself. Both paths
 * must give the same order, which is written once in addDefaultOrder and once in the SELECT's
 * text. The change notes behind versionStamp and changesBetween depend on the table being
 * registered at process start.
 */
#include "athletesdal.h"

#include "orm/database.h"
#include "orm/keylist.h"
#include "orm/rowchanges.h"
#include "orm/rowreader.h"
#include "orm/textpool.h"

#include "entities/race.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

using Entities::Athlete;
using Entities::EntityPtr;

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("Athletes.idRace");
const QString COLUMN_BIB_NUMBER = QStringLiteral("Athletes.BibNumber");
const QString COLUMN_SURNAME = QStringLiteral("Athletes.Surname");
const QString COLUMN_NAME = QStringLiteral("Athletes.Name");

// The process notes the athletes' changes from its start (their key is the
// table's first column).
[[maybe_unused]] const bool athletesWatched = (Orm::watchTable(Athletes::table_name()), true);
} // namespace

AthletesDal::~AthletesDal() = default;

// Gives null both when no athlete has the bib and when several share it, so a caller cannot tell
// the two cases apart from the result.
EntityPtr<Athlete> AthletesDal::getSingleByBib(const QVariant &idRace, int bibNumber, bool withRelations)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace).and_(COLUMN_BIB_NUMBER).isEqualTo(bibNumber);
    addDefaultOrder(query);
    // A second row is enough to tell that the bib is not unique.
    query.limit(2, 0);
    const Entities::EntityList<Athlete> athletes = fetchList(query, withRelations);
    return athletes.size() == 1 ? athletes.first() : EntityPtr<Athlete>();
}

Entities::EntityList<Athlete> AthletesDal::listFilter(const QVariant &idRace)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    addDefaultOrder(query);
    return fetchList(query, true);
}

Entities::EntityList<Athlete> AthletesDal::listFilterWithoutRelations(const QVariant &idRace)
{
    return ownColumnsOf(idRace, QString(), {});
}

Entities::EntityList<Athlete> AthletesDal::listFilterWithoutRelations(const QVariant &idRace, const AthleteKeep &keep)
{
    return ownColumnsOf(idRace, QString(), {}, keep);
}

// An athlete named in keys is first turned into its bib, so the result holds everyone of the race
// who shares that bib, not just the named athlete. With bibs {5} and the key of an athlete wearing
// 8, all athletes with bib 5 or 8 come back. An athlete whose bib is NULL is not returned even
// when its key is given, since NULL matches no IN list. The inner SELECT uses the same :idRace
// that ownColumnsOf binds.
Entities::EntityList<Athlete> AthletesDal::listWithoutRelationsOfBibs(const QVariant &idRace, const QList<qint64> &bibs,
                                                                     const QVariantList &keys)
{
    Orm::KeyList bibList;
    for (const qint64 bib : bibs)
        bibList.add(bib);
    Orm::KeyList keyList;
    for (const QVariant &key : keys)
        keyList.add(key);
    return ownColumnsOf(idRace,
                        QStringLiteral(" AND (BibNumber IN (SELECT value FROM json_each(:bibs)) OR BibNumber IN (SELECT "
                                       "BibNumber FROM Athletes WHERE idRace = :idRace AND idAthlete IN (SELECT value "
                                       "FROM json_each(:keys))))"),
                        {{QStringLiteral(":bibs"), bibList.json()}, {QStringLiteral(":keys"), keyList.json()}});
}

// The condition goes into the SQL as it stands, so it has to begin with its own AND and carry its
// values as named binds. The column numbers used below follow the SELECT list, from 0 for
// idAthlete to 12 for Notes; adding or moving a column means renumbering the reads.
Entities::EntityList<Athlete> AthletesDal::ownColumnsOf(const QVariant &idRace, const QString &condition,
                                                        const QVector<Orm::Query::Bind> &binds, const AthleteKeep &keep)
{
    // Read column by column into the entities as SQLite gives the rows: the
    // generic conversion costs several times the SELECT, and a live race
    // reads its athletes again after every change.
    const QString sql = QStringLiteral("SELECT idAthlete, BibNumber, Surname, Name, AuxiliaryName, Nation, Sex, "
                                       "BirthDate, Category, GroupName, Club, Code, Notes FROM Athletes WHERE ")
        + COLUMN_ID_RACE + QStringLiteral(" = :idRace") + condition + QStringLiteral(" ORDER BY ") + COLUMN_BIB_NUMBER
        + QStringLiteral(", ") + COLUMN_SURNAME + QStringLiteral(", ") + COLUMN_NAME;
    return translateSqlError([&] {
        Orm::Query query(sql);
        query.bind(QStringLiteral(":idRace"), idRace);
        for (const Orm::Query::Bind &bind : binds)
            query.bind(bind.first, bind.second);
        // One race object, made from the key alone, is shared by all athletes of the list; its
        // other fields are not read from the database.
        const auto race = EntityPtr<Entities::Race>::create(idRace);
        Entities::EntityList<Athlete> athletes;
        Orm::TextPool texts;
        Orm::forEachRow(query, [&](const Orm::RowReader &row) {
            const auto athlete = EntityPtr<Athlete>::create(row.value(0));
            athlete->setidRace(race);
            athlete->setBibNumber(row.number(1));
            athlete->setSurname(texts.take(row.text(2)));
            athlete->setName(texts.take(row.text(3)));
            athlete->setAuxiliaryName(texts.take(row.text(4)));
            athlete->setNation(texts.take(row.text(5)));
            athlete->setSex(texts.take(row.text(6)));
            athlete->setBirthDate(texts.take(row.text(7)));
            athlete->setCategory(texts.take(row.text(8)));
            athlete->setGroupName(texts.take(row.text(9)));
            athlete->setClub(texts.take(row.text(10)));
            athlete->setCode(texts.take(row.text(11)));
            athlete->setNotes(texts.take(row.text(12)));
            // What keep returns goes into the list in place of the entity just read, so a caller
            // can substitute an object of its own.
            athletes.append(keep ? keep(athlete) : athlete);
        });
        return athletes;
    });
}

// The range is handed on as given, and each change carries the key before and after it. Neither
// this nor versionStamp goes through translateSqlError, so an exception from the engine reaches
// the caller in its own type.
QVector<Dal::AthleteChange> AthletesDal::changesBetween(qint64 from, qint64 to)
{
    QVector<Dal::AthleteChange> changes;
    for (const Orm::RowChange &change :
         Orm::tableChanges(Orm::Database::instance().database(), Athletes::table_name(), from, to))
        changes.append({change.version, change.oldKey, change.newKey});
    return changes;
}

Orm::TableStamp AthletesDal::versionStamp()
{
    return Orm::tableStamp(Orm::Database::instance().database(), Athletes::table_name());
}

// The rows are inserted in the default order, by bib, surname and name, in one transaction.
void AthletesDal::copyToRace(const QVariant &fromRace, const QVariant &toRace)
{
    copyRaceRows(COLUMN_ID_RACE, fromRace, toRace);
}

void AthletesDal::removeEmptyValues(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        // The parentheses keep both bib tests inside the race. Without them AND would bind tighter
        // than OR, and the athletes with bib 0 of every other race would be deleted too.
        query.where(COLUMN_ID_RACE)
            .isEqualTo(idRace)
            .and_OpenParenthesis(COLUMN_BIB_NUMBER)
            .isNull()
            .or_(COLUMN_BIB_NUMBER)
            .isEqualTo(0)
            .closeParenthesis();
        Orm::deleteByQuery<Athletes>(query);
    });
}

bool AthletesDal::isEmpty(const QVariant &idRace)
{
    return translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        return Orm::count<Athletes>(query) == 0;
    });
}

// Unlike the generic remove, this does not check that a row was changed, so a race without
// athletes is no error.
void AthletesDal::deleteByRace(const QVariant &idRace)
{
    translateSqlError([&] {
        Orm::Query query;
        query.where(COLUMN_ID_RACE).isEqualTo(idRace);
        Orm::deleteByQuery<Athletes>(query);
    });
}

// SQLite sorts NULL before any number, which puts athletes without a bib first. A change here must
// also be made in the ORDER BY of ownColumnsOf, or the lists with and without relations would
// differ in order.
void AthletesDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc({COLUMN_BIB_NUMBER, COLUMN_SURNAME, COLUMN_NAME});
}

// The header declares this instantiation extern, so the template's code for athletes has to be
// produced here, or the program would not link.
template class BaseDal<Entities::Athlete, Entities::EntityList<Entities::Athlete>, QVariant, Athletes>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
