/*
 * Passes each athlete operation on to the data-access object that the constructor creates and
 * hands to BaseBiz. Each call is wrapped in a lambda and run by loggedCall, which gets the
 * method's full name as a literal; a renamed method needs its literal changed by hand. The lambdas
 * capture the arguments by reference, so they must run before loggedCall returns. No state is kept
 * here, and arguments are not checked before they go down.
 */
#include "biz/athletesbiz.h"

#include "dal/qxorm/athletesdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The one place that picks the Dal_QxORM implementation; the class is otherwise written against
// Dal::AthletesDal.
AthletesBiz::AthletesBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::AthletesDal>::create())
{
}

Entities::EntityPtr<Entities::Athlete> AthletesBiz::getSingleByBib(const QVariant &idRace, int bibNumber,
                                                                   bool withRelations)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::getSingleByBib", __FILE__, __LINE__,
                      [&] { return dal()->getSingleByBib(idRace, bibNumber, withRelations); });
}

Entities::EntityList<Entities::Athlete> AthletesBiz::listFilter(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace); });
}

void AthletesBiz::removeEmptyValues(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::AthletesBiz::removeEmptyValues", __FILE__, __LINE__,
               [&] { dal()->removeEmptyValues(idRace); });
}

bool AthletesBiz::isEmpty(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::isEmpty", __FILE__, __LINE__,
                      [&] { return dal()->isEmpty(idRace); });
}

// A null or unknown idRace is not stopped here but reaches the data access as it is.
void AthletesBiz::deleteByRace(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::AthletesBiz::deleteByRace", __FILE__, __LINE__,
               [&] { dal()->deleteByRace(idRace); });
}

Entities::EntityList<Entities::Athlete> AthletesBiz::listFilterWithoutRelations(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::listFilterWithoutRelations", __FILE__, __LINE__,
                      [&] { return dal()->listFilterWithoutRelations(idRace); });
}

// Logs under the same name as the overload without keep; only the line number passed along tells
// the two apart.
Entities::EntityList<Entities::Athlete>
AthletesBiz::listFilterWithoutRelations(const QVariant &idRace, const Dal::AthletesDal::AthleteKeep &keep)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::listFilterWithoutRelations", __FILE__, __LINE__,
                      [&] { return dal()->listFilterWithoutRelations(idRace, keep); });
}

Orm::TableStamp AthletesBiz::versionStamp()
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::versionStamp", __FILE__, __LINE__,
                      [&] { return dal()->versionStamp(); });
}

// The order of from and to is not checked here, and whether the bounds are included is decided by
// the data access.
QVector<Dal::AthleteChange> AthletesBiz::changesBetween(qint64 from, qint64 to)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::changesBetween", __FILE__, __LINE__,
                      [&] { return dal()->changesBetween(from, to); });
}

// Both lists are handed down as they come, even when empty or with duplicates.
Entities::EntityList<Entities::Athlete> AthletesBiz::listWithoutRelationsOfBibs(const QVariant &idRace,
                                                                                const QList<qint64> &bibs,
                                                                                const QVariantList &keys)
{
    return loggedCall("Wenlo::Vek3::Biz::AthletesBiz::listWithoutRelationsOfBibs", __FILE__, __LINE__,
                      [&] { return dal()->listWithoutRelationsOfBibs(idRace, bibs, keys); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
