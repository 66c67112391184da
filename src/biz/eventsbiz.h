#pragma once
// The timing events of the open race database: listing, counting, searching,
// the competitors on course and the numbers the events model proposes.
// findEvent answers null only for an event that is not there; a database
// error is logged and thrown like every other failure.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/eventsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class EventsBiz : public BaseBiz<Entities::Event, Entities::EntityList<Entities::Event>, QVariant, Dal::EventsDal>
{
public:
    EventsBiz();

    Entities::EntityList<Entities::Event> listFilter(const QVariant &idRace, const boost::optional<int> &rowsCount,
                                                     const boost::optional<int> &startRow);

    int count(const QVariant &idRace, bool validOnly);

    Entities::EntityList<Entities::Event> findEvents(const Dal::EventFilter &filter, const QStringList &orderColumns,
                                                     bool ascending, boost::optional<int> maxRows);

    Entities::EntityPtr<Entities::Event> findFirstEvent(const Dal::EventFilter &filter, const QStringList &orderColumns,
                                                        bool ascending);

    Entities::EntityPtr<Entities::Event> findEvent(const QVariant &idEvent, bool withRelations);

    Entities::EntityList<Entities::Event> listRunningEvents(const QVariant &idRace, bool groupStart, bool groupMembers,
                                                            bool groupsByRun, bool forerunner,
                                                            const boost::optional<int> &run,
                                                            const boost::optional<int> &logicalChannel,
                                                            const boost::optional<int> &channelOffset,
                                                            const boost::optional<int> &bibNumber = boost::none);

    bool isRunning(const QVariant &idRace, int bibNumber, int run, const boost::optional<int> &logicalChannel,
                   bool groupStart, bool forerunner, bool groupsByRun);

    int getChallengeNumber(const QVariant &idRace, int run, long long nandbit, long long andbit);

    int getMaxAuxValue(const QVariant &idRace, int run, int bibNumber, long long nandbit, long long andbit);

    boost::optional<int> getMaxLogicalChannel(const QVariant &idRace, int run, int bibNumber, long long nandbit,
                                              long long andbit);

    int getMaxBibNumberStarted(const QVariant &idRace, int run, long long nandbit, long long andbit);

    int getNumberOfPassages(const QVariant &idRace, int run, int logicalChannel, long long nandbit, long long andbit);

    Entities::EntityList<Entities::Event> listFromRowIndex(const QVariant &idRace, qint64 fromRowIndex, int rowsCount);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
