/*
 * Answers queries on the history of a race by passing them to the data-access object that the
 * constructor creates and dal() returns. Each query hands loggedCall its own full name, the source
 * position and a lambda with the one dal() call, and returns what the lambda gives. Results and
 * their order are therefore decided in the data access.
 */
#include "biz/historicaleventsbiz.h"

#include "dal/qxorm/historicaleventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

HistoricalEventsBiz::HistoricalEventsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::HistoricalEventsDal>::create())
{
}

int HistoricalEventsBiz::count(const QVariant &idRace)
{
    // The name is a literal, so renaming the method means changing it here too, or the log keeps
    // the old name.
    return loggedCall("Wenlo::Vek3::Biz::HistoricalEventsBiz::count", __FILE__, __LINE__,
                      [&] { return dal()->count(idRace); });
}

Entities::EntityPtr<Entities::HistoricalEvent> HistoricalEventsBiz::getSingleByIdRace(const QString &idRace,
                                                                                      int position, bool withRelations)
{
    return loggedCall("Wenlo::Vek3::Biz::HistoricalEventsBiz::getSingleByIdRace", __FILE__, __LINE__,
                      [&] { return dal()->getSingleByIdRace(idRace, position, withRelations); });
}

Entities::EntityPtr<Entities::HistoricalEvent> HistoricalEventsBiz::getNthOfRace(const QVariant &idRace, int position)
{
    return loggedCall("Wenlo::Vek3::Biz::HistoricalEventsBiz::getNthOfRace", __FILE__, __LINE__,
                      [&] { return dal()->getNthOfRace(idRace, position); });
}

Entities::EntityPtr<Entities::HistoricalEvent> HistoricalEventsBiz::getNextOfRace(const QVariant &idRace,
                                                                                   qint64 afterId)
{
    return loggedCall("Wenlo::Vek3::Biz::HistoricalEventsBiz::getNextOfRace", __FILE__, __LINE__,
                      [&] { return dal()->getNextOfRace(idRace, afterId); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
