/*
 * Puts the queue operations of the next-to-start entries between the callers and a QxORM
 * data-access object that the constructor creates. The calls take the same path: the arguments go
 * unchanged into a lambda, loggedCall runs it under the method's name, and the result or exception
 * comes back to the caller. No state of a queue is kept here, so placement and transactions are
 * the data access's work.
 */
#include "biz/nexttosbiz.h"

#include "dal/qxorm/nexttosdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

NextTosBiz::NextTosBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::NextTosDal>::create())
{
}

Entities::EntityPtr<Entities::NextTo>
NextTosBiz::getNextTo(const QVariant &idRace, const boost::optional<int> &logicalChannel, bool excludeSpecialChannels,
                      const boost::optional<int> &bibNumber, const boost::optional<bool> &next,
                      const QVariantList &passedMeanwhile)
{
    // An unset optional is passed on as unset, so it stays distinct from a real value: a
    // logicalChannel holding 0 reaches the data access as 0, not as no channel.
    return loggedCall("Wenlo::Vek3::Biz::NextTosBiz::getNextTo", __FILE__, __LINE__, [&] {
        return dal()->getNextTo(idRace, logicalChannel, excludeSpecialChannels, bibNumber, next, passedMeanwhile);
    });
}

Entities::EntityPtr<Entities::NextTo> NextTosBiz::existsNextTo(const QVariant &idRace, int bibNumber, int run,
                                                               int logicalChannel)
{
    // The entry itself comes back, not a bool, so a caller that finds one needs no second query to
    // read it.
    return loggedCall("Wenlo::Vek3::Biz::NextTosBiz::existsNextTo", __FILE__, __LINE__,
                      [&] { return dal()->existsNextTo(idRace, bibNumber, run, logicalChannel); });
}

long long NextTosBiz::setRowIndex(const QVariant &idRace, const Entities::EntityPtr<Entities::NextTo> &entry)
{
    return loggedCall("Wenlo::Vek3::Biz::NextTosBiz::setRowIndex", __FILE__, __LINE__,
                      [&] { return dal()->setRowIndex(idRace, entry); });
}

Entities::EntityPtr<Entities::NextTo> NextTosBiz::addAtRowIndex(const QVariant &idRace,
                                                                const Entities::EntityPtr<Entities::NextTo> &entry)
{
    return loggedCall("Wenlo::Vek3::Biz::NextTosBiz::addAtRowIndex", __FILE__, __LINE__,
                      [&] { return dal()->addAtRowIndex(idRace, entry); });
}

void NextTosBiz::writeFlags(const Entities::EntityList<Entities::NextTo> &entries)
{
    // The lambda gives no value, so the caller learns of a failure only through the exception.
    loggedCall("Wenlo::Vek3::Biz::NextTosBiz::writeFlags", __FILE__, __LINE__, [&] { dal()->writeFlags(entries); });
}

Entities::EntityList<Entities::NextTo> NextTosBiz::withEventGone(const Entities::EntityList<Entities::NextTo> &entries)
{
    return loggedCall("Wenlo::Vek3::Biz::NextTosBiz::withEventGone", __FILE__, __LINE__,
                      [&] { return dal()->withEventGone(entries); });
}

Entities::EntityList<Entities::NextTo> NextTosBiz::listFilter(const QVariant &idRace)
{
    return loggedCall("Wenlo::Vek3::Biz::NextTosBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace); });
}

void NextTosBiz::deleteByRace(const QVariant &idRace)
{
    loggedCall("Wenlo::Vek3::Biz::NextTosBiz::deleteByRace", __FILE__, __LINE__,
               [&] { dal()->deleteByRace(idRace); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
