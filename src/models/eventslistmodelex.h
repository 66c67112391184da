#pragma once
// Stand-in until the events model lands: the event searches that the open
// race and its running time make, run straight on the race database.
//
// Thread rules: any thread; each call runs on the calling thread's
// connection. A database error reaches the caller.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QObject>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class EventsListModelEx : public QObject
{
    Q_OBJECT
public:
    explicit EventsListModelEx(const QVariant &idRace, QObject *parent = nullptr);

    // The highest lap logical channel (1 to 61440) among the events of bib
    // and run with none of the flags of excludedFlags; none without one.
    boost::optional<int> getMaxLogicalChannel(int bibNumber, int run, qint64 excludedFlags);
    // The first event of bib, run and logical channel (in list order) that has
    // every flag of requiredFlags and none of excludedFlags; null without one.
    Entities::EntityPtr<Entities::Event> findEvent(int bibNumber, int run, int logicalChannel, qint64 requiredFlags,
                                                   qint64 excludedFlags);
    // The time of the event since its bib's start in its run (the start found
    // with the same excluded flags); none when either has no time.
    boost::optional<qint64> calcEventTime(const Entities::EntityPtr<Entities::Event> &event, qint64 excludedFlags);

private:
    const QVariant m_idRace;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
