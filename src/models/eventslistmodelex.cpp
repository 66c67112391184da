#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "biz/eventsbiz.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QStringList>
#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QStringList LIST_ORDER{QStringLiteral("Events.RowIndex")};
const QStringList RUN_ORDER{QStringLiteral("Events.Run")};
constexpr qlonglong CONFIRMED_FLAG = 0x200000;
// The runs of a second phase are numbered from this on.
constexpr qlonglong SECOND_PHASE_RUNS = 100;
// Channels that never come from the raw-event journal.
constexpr qlonglong NO_INPUT_CHANNEL = 0;
constexpr qlonglong CALCULATED_CHANNEL = 9;

// The events of bib, run and logical channel with none of excludedFlags.
Dal::EventFilter passagesOf(const QVariant &idRace, int bibNumber, int run, int logicalChannel, qint64 excludedFlags)
{
    Dal::EventFilter filter;
    filter.idRace = idRace;
    filter.BibNumber = bibNumber;
    filter.Run = run;
    filter.LogicalChannel = logicalChannel;
    if (excludedFlags != 0)
        filter.nandbit = excludedFlags;
    return filter;
}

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
    Dal::EventFilter filter = passagesOf(m_idRace, bibNumber, run, logicalChannel, excludedFlags);
    if (requiredFlags != 0)
        filter.andbit = requiredFlags;
    return Biz::EventsBiz().findFirstEvent(filter, LIST_ORDER, true);
}

bool EventsListModelEx::hasStartFlagBit29(int bibNumber, const boost::optional<int> &run)
{
    return run
        && findEvent(bibNumber, *run, Vek3Enum::QSTART, Vek3Enum::QPISTA_R, Vek3Enum::QANN | Vek3Enum::QSKIPPED);
}

bool EventsListModelEx::hasStartFlagBit30(int bibNumber, const boost::optional<int> &run)
{
    return run
        && findEvent(bibNumber, *run, Vek3Enum::QSTART, Vek3Enum::QPISTA_B, Vek3Enum::QANN | Vek3Enum::QSKIPPED);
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

qint64 EventsListModelEx::ticksDifference(const Entities::EntityPtr<Entities::Event> &a,
                                          const Entities::EntityPtr<Entities::Event> &b)
{
    qint64 difference = a->getTicks_() - b->getTicks_();
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (race && (race->isSimpleStopwatch() || race->isShowJumping())) {
        difference -= a->getTicksAux().value_or(0);
        difference += b->getTicksAux().value_or(0);
    }
    DateTime::roundTimeToPrecision(difference);
    return difference;
}

void EventsListModelEx::calcBaseTime(const QVariant &, int, int,
                                     const Entities::EntityPtr<Entities::Event> &referenceEvent,
                                     const boost::optional<int> &bestTimeOfRuns, boost::optional<qint64> &baseTime,
                                     int, int)
{
    Q_UNUSED(bestTimeOfRuns)
    baseTime = boost::none;
    if (!referenceEvent || referenceEvent->getRun() < SECOND_PHASE_RUNS)
        return;
    const auto stop = findEvent(int(referenceEvent->getBibNumber()), int(referenceEvent->getRun() - SECOND_PHASE_RUNS),
                                Vek3Enum::QSTOP, 0, 0);
    baseTime = calcEventTime(stop, 0);
}

Entities::EntityPtr<Entities::Event> EventsListModelEx::storeEvent(int bibNumber,
                                                                   const Entities::EntityPtr<Entities::Event> &event,
                                                                   int run, int lineKind, int options)
{
    Q_UNUSED(lineKind)
    Q_UNUSED(options)
    if (!event)
        return event;
    Biz::EventsBiz events;
    auto stored = Entities::EntityPtr<Entities::Event>::create(event->getidEvent());
    stored->setidRace(event->getidRace() ? event->getidRace()
                                         : Entities::EntityPtr<Entities::Race>::create(m_idRace));
    stored->setRowIndex(events.count(m_idRace, false) + 1);
    stored->setBibNumber(bibNumber);
    stored->setRun(run);
    stored->setTicks(event->getTicks());
    stored->setTicksAux(event->getTicksAux());
    stored->setPhysicalChannel(event->getPhysicalChannel());
    stored->setLogicalChannel(event->getLogicalChannel());
    stored->setFlag(event->getFlag());
    stored->setDeviceId(event->getDeviceId());
    return events.add(stored);
}

Entities::EntityPtr<Entities::Event> EventsListModelEx::storeBasic(int bibNumber, int run, int logicalChannel,
                                                                   int physicalChannel,
                                                                   const boost::optional<qint64> &ticks, qint64 flags)
{
    auto event = Entities::EntityPtr<Entities::Event>::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setidRace(Entities::EntityPtr<Entities::Race>::create(m_idRace));
    event->setTicks(ticks);
    event->setLogicalChannel(logicalChannel);
    event->setPhysicalChannel(physicalChannel);
    event->setFlag(flags);
    return storeEvent(bibNumber, event, run, 0);
}

Entities::EntityPtr<Entities::Event> EventsListModelEx::addSkip(const Entities::EntityPtr<Entities::Event> &event,
                                                                int run, int lineKind, int options)
{
    if (!event)
        return event;
    auto skipped = Entities::EntityPtr<Entities::Event>::create(event->getidEvent());
    skipped->setidRace(event->getidRace());
    skipped->setTicks(event->getTicks());
    skipped->setTicksAux(event->getTicksAux());
    skipped->setPhysicalChannel(event->getPhysicalChannel());
    skipped->setLogicalChannel(event->getLogicalChannel());
    skipped->setFlag(event->getFlag() | Vek3Enum::QSKIPPED);
    skipped->setDeviceId(event->getDeviceId());
    return storeEvent(int(event->getBibNumber()), skipped, run, lineKind, options);
}

Entities::EntityPtr<Entities::Event> EventsListModelEx::findPrevious(const QVariant &start, int bibNumber, int run,
                                                                     int logicalChannel, qint64 excludedFlags)
{
    Q_UNUSED(start)
    return Biz::EventsBiz().findFirstEvent(passagesOf(m_idRace, bibNumber, run, logicalChannel, excludedFlags),
                                           LIST_ORDER, false);
}

int EventsListModelEx::getNextRun(int bibNumber)
{
    Dal::EventFilter filter;
    filter.idRace = m_idRace;
    filter.BibNumber = bibNumber;
    filter.LogicalChannel = int(Vek3Enum::QSTART);
    const auto last = Biz::EventsBiz().findFirstEvent(filter, RUN_ORDER, false);
    return last ? int(last->getRun()) + 1 : 1;
}

int EventsListModelEx::getNextLap(int bibNumber, int run)
{
    const boost::optional<int> last = getMaxLogicalChannel(bibNumber, run, 0);
    return last ? *last + 1 : 1;
}

bool EventsListModelEx::isRunning(int bibNumber, int run)
{
    return Biz::EventsBiz().isRunning(m_idRace, bibNumber, run, boost::none, false, false, false);
}

void EventsListModelEx::confirmEvent(const Entities::EntityPtr<Entities::Event> &event)
{
    if (!event || !event->getidEvent().isValid())
        return;
    const qlonglong channel = event->getPhysicalChannel();
    if (channel == NO_INPUT_CHANNEL || channel == CALCULATED_CHANNEL || (event->getFlag() & CONFIRMED_FLAG) != 0)
        return;
    emit confirmRawEvent(event->getidEvent());
    event->setFlag(event->getFlag() | CONFIRMED_FLAG);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
