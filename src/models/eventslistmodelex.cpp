#include "models/eventslistmodelex.h"

#include "biz/eventsbiz.h"
#include "entities/vek3enum.h"

#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QStringList LIST_ORDER{QStringLiteral("Events.RowIndex")};

} // namespace

EventsListModelEx::EventsListModelEx(const QVariant &idRace, QObject *parent)
    : QObject(parent)
    , m_idRace(idRace)
{
}

boost::optional<int> EventsListModelEx::getMaxLogicalChannel(int bibNumber, int run, qint64 excludedFlags)
{
    return Biz::EventsBiz().getMaxLogicalChannel(m_idRace, run, bibNumber, excludedFlags, 0);
}

Entities::EntityPtr<Entities::Event> EventsListModelEx::findEvent(int bibNumber, int run, int logicalChannel,
                                                                  qint64 requiredFlags, qint64 excludedFlags)
{
    Dal::EventFilter filter;
    filter.idRace = m_idRace;
    filter.BibNumber = bibNumber;
    filter.Run = run;
    filter.LogicalChannel = logicalChannel;
    if (requiredFlags != 0)
        filter.andbit = requiredFlags;
    if (excludedFlags != 0)
        filter.nandbit = excludedFlags;
    return Biz::EventsBiz().findFirstEvent(filter, LIST_ORDER, true);
}

boost::optional<qint64> EventsListModelEx::calcEventTime(const Entities::EntityPtr<Entities::Event> &event,
                                                         qint64 excludedFlags)
{
    if (!event || !event->getTicks())
        return boost::none;
    const auto start = findEvent(int(event->getBibNumber()), int(event->getRun()), Vek3Enum::QSTART, 0,
                                 excludedFlags);
    if (!start || !start->getTicks())
        return boost::none;
    return *event->getTicks() - *start->getTicks();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
