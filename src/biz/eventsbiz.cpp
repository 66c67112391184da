/*
 * Runs the event queries against the QxORM data-access object that the constructor creates. A call
 * goes from the public method into loggedCall with a name, a source position and a lambda; the
 * lambda calls dal(), and its result goes back to the caller. Arguments are neither checked nor
 * changed here, so ranges, unset optionals and empty filters mean whatever the data access makes
 * of them. The class adds no fields of its own; the data-access object is held by the base.
 */
#include "biz/eventsbiz.h"

#include "dal/qxorm/eventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

// The one place that names the QxORM implementation. The methods below go through dal(), so
// another implementation of the same interface would be plugged in here.
EventsBiz::EventsBiz()
    : BaseBiz(QSharedPointer<Dal_QxORM::EventsDal>::create())
{
}

Entities::EntityList<Entities::Event> EventsBiz::listFilter(const QVariant &idRace,
                                                            const boost::optional<int> &rowsCount,
                                                            const boost::optional<int> &startRow)
{
    // The name is a plain string and does not follow a rename of the method, so change both
    // together. __FILE__ and __LINE__ expand here, which makes the logged position point at this
    // method and not at loggedCall.
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::listFilter", __FILE__, __LINE__,
                      [&] { return dal()->listFilter(idRace, rowsCount, startRow); });
}

int EventsBiz::count(const QVariant &idRace, bool validOnly)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::count", __FILE__, __LINE__,
                      [&] { return dal()->count(idRace, validOnly); });
}

Entities::EntityList<Entities::Event> EventsBiz::findEvents(const Dal::EventFilter &filter,
                                                            const QStringList &orderColumns, bool ascending,
                                                            boost::optional<int> maxRows)
{
    // The lambda captures by reference, including the by-value maxRows. That holds because the
    // call is made while this method's parameters still exist; such a lambda must not be stored or
    // run later.
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::findEvents", __FILE__, __LINE__,
                      [&] { return dal()->findEvents(filter, orderColumns, ascending, maxRows); });
}

Entities::EntityPtr<Entities::Event> EventsBiz::findFirstEvent(const Dal::EventFilter &filter,
                                                               const QStringList &orderColumns, bool ascending)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::findFirstEvent", __FILE__, __LINE__,
                      [&] { return dal()->findFirstEvent(filter, orderColumns, ascending); });
}

Entities::EntityPtr<Entities::Event> EventsBiz::findEvent(const QVariant &idEvent, bool withRelations)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::findEvent", __FILE__, __LINE__,
                      [&] { return dal()->findEvent(idEvent, withRelations); });
}

// Four bools stand side by side and the four optionals share one type, so two swapped arguments
// still compile. Keep the order equal to that of the data-access method.
Entities::EntityList<Entities::Event> EventsBiz::listRunningEvents(const QVariant &idRace, bool groupStart,
                                                                   bool groupMembers, bool groupsByRun, bool forerunner,
                                                                   const boost::optional<int> &run,
                                                                   const boost::optional<int> &logicalChannel,
                                                                   const boost::optional<int> &channelOffset,
                                                                   const boost::optional<int> &bibNumber)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::listRunningEvents", __FILE__, __LINE__, [&] {
        return dal()->listRunningEvents(idRace, groupStart, groupMembers, groupsByRun, forerunner, run, logicalChannel,
                                        channelOffset, bibNumber);
    });
}

// Here forerunner comes before groupsByRun, the reverse of listRunningEvents. Check the order when
// copying a call from one to the other.
bool EventsBiz::isRunning(const QVariant &idRace, int bibNumber, int run, const boost::optional<int> &logicalChannel,
                          bool groupStart, bool forerunner, bool groupsByRun)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::isRunning", __FILE__, __LINE__, [&] {
        return dal()->isRunning(idRace, bibNumber, run, logicalChannel, groupStart, forerunner, groupsByRun);
    });
}

// nandbit comes before andbit here and in the four queries that follow. Both are long long, so the
// compiler does not notice an exchange.
int EventsBiz::getChallengeNumber(const QVariant &idRace, int run, long long nandbit, long long andbit)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::getChallengeNumber", __FILE__, __LINE__,
                      [&] { return dal()->getChallengeNumber(idRace, run, nandbit, andbit); });
}

int EventsBiz::getMaxAuxValue(const QVariant &idRace, int run, int bibNumber, long long nandbit, long long andbit)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::getMaxAuxValue", __FILE__, __LINE__,
                      [&] { return dal()->getMaxAuxValue(idRace, run, bibNumber, nandbit, andbit); });
}

// The result is optional, unlike the plain int of the neighbouring queries, so a caller can tell
// "no channel" from channel 0 and has to test it before use.
boost::optional<int> EventsBiz::getMaxLogicalChannel(const QVariant &idRace, int run, int bibNumber, long long nandbit,
                                                     long long andbit)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::getMaxLogicalChannel", __FILE__, __LINE__,
                      [&] { return dal()->getMaxLogicalChannel(idRace, run, bibNumber, nandbit, andbit); });
}

int EventsBiz::getMaxBibNumberStarted(const QVariant &idRace, int run, long long nandbit, long long andbit)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::getMaxBibNumberStarted", __FILE__, __LINE__,
                      [&] { return dal()->getMaxBibNumberStarted(idRace, run, nandbit, andbit); });
}

// logicalChannel is a plain int here, so a caller cannot leave it unset as it can with isRunning.
int EventsBiz::getNumberOfPassages(const QVariant &idRace, int run, int logicalChannel, long long nandbit,
                                   long long andbit)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::getNumberOfPassages", __FILE__, __LINE__,
                      [&] { return dal()->getNumberOfPassages(idRace, run, logicalChannel, nandbit, andbit); });
}

// The start is a 64-bit row index and both limits are required, whereas listFilter takes an
// optional int for each.
Entities::EntityList<Entities::Event> EventsBiz::listFromRowIndex(const QVariant &idRace, qint64 fromRowIndex,
                                                                  int rowsCount)
{
    return loggedCall("Wenlo::Vek3::Biz::EventsBiz::listFromRowIndex", __FILE__, __LINE__,
                      [&] { return dal()->listFromRowIndex(idRace, fromRowIndex, rowsCount); });
}

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
