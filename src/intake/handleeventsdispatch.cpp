// HandleEvents: the dispatch of one event (putRawEvent), one function per
// step. Each step either settles the event, giving the dispatch's answer
// (true: left for a program to consume; false: the caller confirms the
// journal row), or lets it go on to the next.

#include "intake/handleevents.h"

#include "app/application.h"
#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/intakelogging.h"
#include "intake/raweventslistmodel.h"
#include "links/veknet.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int START_BUFFER = 0;
constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;
constexpr int LOCKED_START_BUFFER = 3;
constexpr int LOCKED_STOP_BUFFER = 4;
constexpr int LOCKED_LAP_BUFFER = 5;
// The printed line of a manual input.
constexpr int MANUAL_LINE_KIND = 9;
const QString SEMA_OFF_COLOR = QStringLiteral("#d29730");
constexpr int SEMA_OFF_MS = 1500;

bool isKey(int physicalChannel)
{
    return physicalChannel >= Vek3Enum::QSTART_KEY && physicalChannel <= Vek3Enum::QAUX_KEY;
}

// Radio and device banks, which no line hold-off of the timing unit covers.
bool isAlwaysHeldOffBank(int physicalChannel)
{
    return (physicalChannel >= Vek3Enum::QRADIO_CODE && physicalChannel < Vek3Enum::QRADIO_CODE + 16)
        || (physicalChannel >= Vek3Enum::QRADIO_SER_A && physicalChannel < Vek3Enum::QPNT0_RADIO_CODE)
        || (physicalChannel >= Vek3Enum::QBT_DEVICE_CODE && physicalChannel < Vek3Enum::QLAST_CODE);
}

// Whether the timing unit holds the event's line off itself.
bool isHeldOffByHardware(const RunningRace &race, const SystemHw *hardware, int logicalChannel)
{
    if (!hardware)
        return false;
    return (race.lineStatusStart.value(logicalChannel, false) && hardware->lineStatusStartHoldoff())
        || (race.lineStatusLap.value(logicalChannel, false) && hardware->lineStatusLapHoldoff())
        || (race.lineStatusStop.value(logicalChannel, false) && hardware->lineStatusStopHoldoff())
        || (race.lineStatusAux.value(logicalChannel, false) && hardware->lineStatusAuxHoldoff());
}

// The single-start and show-jumping programs keep a locked buffer per line.
bool hasLockedBufferPerLine(const RunningRace &race)
{
    return race.isSingleGroupStart() || race.isShowJumping();
}

} // namespace

struct HandleEvents::Dispatch
{
    EventPtr event;
    EventPtr journalRow;
    bool quiet = false;
    bool wasLocked = false;
    bool holdoffPerBib = false;
    // A journal row dispatched again: the steps it passed on arrival are skipped.
    bool replayed = false;
    QSharedPointer<Application> application;
    QSharedPointer<RunningRace> race;
    // The channel the branches go by.
    int logicalChannel = 0;
};

bool HandleEvents::putRawEvent(EventPtr event, EventPtr journalRow, bool quiet, bool wasLocked, bool holdoffPerBib)
{
    Dispatch d;
    d.event = std::move(event);
    d.journalRow = std::move(journalRow);
    d.quiet = quiet;
    d.wasLocked = wasLocked;
    d.holdoffPerBib = holdoffPerBib;
    return dispatch(d);
}

bool HandleEvents::replayRawEvent(const EventPtr &row)
{
    // On a row, bits 1 and 2 are the edge the input arrived with; on a
    // dispatched event the same bits name a locked line.
    const qlonglong flag = row->getFlag();
    row->setFlag(flag & ~(EDGE_FALLING_FLAG | EDGE_RISING_FLAG | LOCKED_STOP_FLAG));
    Dispatch d;
    d.event = row;
    d.quiet = true;
    d.wasLocked = (flag & WAS_LOCKED_FLAG) != 0;
    d.replayed = true;
    return dispatch(d);
}

bool HandleEvents::dispatch(Dispatch &d)
{
    try {
        if (!d.event || !setUpDispatch(d))
            return false;
        if (d.replayed && !d.race)
            return true;
        if (!d.replayed) {
            if (const Outcome outcome = settleSynchronization(d))
                return *outcome;
            if (const Outcome outcome = settleWithoutRace(d))
                return *outcome;
        }
        truncateTicks(d);
        if (const Outcome outcome = leaveToNetworkLink(d))
            return *outcome;
        if (!d.replayed) {
            if (const Outcome outcome = applyHoldoff(d))
                return *outcome;
        }
        journalRow(d);
        return branch(d);
    } catch (const std::exception &e) {
        // The row stays unconfirmed, so the next opening of the race tries again.
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::HandleEvents::putRawEvent", __FILE__,
                                           __LINE__);
        return true;
    }
}

bool HandleEvents::setUpDispatch(Dispatch &d)
{
    d.application = applicationPointer;
    if (!d.application)
        return false;
    d.race = d.application->getRunningRace();
    const int physical = int(d.event->getPhysicalChannel());
    uint logical = 0;
    if (d.race) {
        d.race->physic2logic.update([&](QMap<int, uint> &channels) {
            logical = channels.value(physical, 0);
            if (!channels.contains(physical))
                channels.insert(physical, 0);
        });
    } else {
        logical = uint(d.application->physic2LogicMap().value(physical, 0));
    }
    d.event->setLogicalChannel(logical);
    d.logicalChannel = int(logical);
    return true;
}

HandleEvents::Outcome HandleEvents::settleSynchronization(Dispatch &d)
{
    Application &application = *d.application;
    const bool check = application.isCheckSynchro();
    if (!check && !application.isTestSynchro())
        return boost::none;
    if (!d.quiet)
        application.soundBeepHigh();
    // Only a start input is the pulse; any other is dropped while one is awaited.
    if (d.logicalChannel != Vek3Enum::QSTART)
        return false;
    emit application.synchroEvent(uint(d.event->getPhysicalChannel()), d.event->getTicks_());
    if (!check) {
        application.clearIsTestSynchro();
        return false;
    }
    application.clearIsCheckSynchro();
    Sema *sema = d.race ? d.race->sema.load() : nullptr;
    if (sema && !sema->isOff()) {
        sema->setSemaOff();
        Utils::showInfoMessage(tr("Sema is off"), SEMA_OFF_MS, SEMA_OFF_COLOR);
    }
    return false;
}

HandleEvents::Outcome HandleEvents::settleWithoutRace(Dispatch &d)
{
    if (!d.race || d.application->isInSynchroMenu())
        return false;
    return boost::none;
}

void HandleEvents::truncateTicks(Dispatch &d)
{
    const boost::optional<qint64> ticks = d.event->getTicks();
    d.event->setTicks(DateTime::toOptionalTicks(bool(ticks), ticks ? *ticks : 0));
}

HandleEvents::Outcome HandleEvents::leaveToNetworkLink(Dispatch &d)
{
    const VekNet *net = d.race->net;
    if (net && net->isActive() && net->channelMap.value(d.logicalChannel, false))
        return true;
    return boost::none;
}

HandleEvents::Outcome HandleEvents::applyHoldoff(Dispatch &d)
{
    const RunningRace &race = *d.race;
    const int physical = int(d.event->getPhysicalChannel());
    if (!isAlwaysHeldOffBank(physical) && isHeldOffByHardware(race, d.application->systemHw(), d.logicalChannel))
        return boost::none;
    const PrgSwimming *swimming = race.prgSwimming;
    const bool perBib = d.holdoffPerBib || (race.isSwimming() && swimming && swimming->isRowing());
    boost::optional<qint64> sinceLast;
    if (!checkHoldoff(d.event->getTicks_(), physical, d.logicalChannel,
                      perBib ? QVariant(int(d.event->getBibNumber())) : QVariant(), d.event->getDeviceId(),
                      &sinceLast))
        return false;
    d.event->setTicksAux(sinceLast);
    return boost::none;
}

void HandleEvents::journalRow(Dispatch &d)
{
    if (!d.journalRow)
        return;
    Biz::RawEventsBiz *store = journal();
    if (!store)
        return;
    try {
        store->add(d.journalRow);
    } catch (const std::exception &e) {
        // The input is timed all the same; only its crash safety is lost.
        qCCritical(lcIntake).noquote() << "Input not journaled:" << e.what();
    }
}

bool HandleEvents::branch(Dispatch &d)
{
    const int channel = d.logicalChannel;
    if (channel == Vek3Enum::QSTOP)
        return stopBranch(d);
    if (channel == Vek3Enum::QMANUAL)
        return settleManualInput(d);
    // Aux, unassigned and the other markers time nothing: settled here, so
    // their rows are confirmed and never dispatched again.
    if (channel > Vek3Enum::QMAX_LAP_NUMBER && channel != Vek3Enum::QLAP_GENERIC)
        return false;
    if (channel != Vek3Enum::QSTART)
        return lapBranch(d);
    return startBranch(d);
}

bool HandleEvents::settleManualInput(Dispatch &d)
{
    auto manual = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    EventsListModelEx *events = d.race->eventsModel;
    manual->setBibNumber(events ? ++events->manualCounter : 0);
    manual->setTicks(d.event->getTicks());
    manual->setPhysicalChannel(d.event->getPhysicalChannel());
    manual->setLogicalChannel(Vek3Enum::QMANUAL);
    if (Printer *printer = d.application->printer())
        printer->printEvent(manual, MANUAL_LINE_KIND, true);
    if (!d.quiet)
        d.application->soundBeepMedium();
    return false;
}

bool HandleEvents::stopBranch(Dispatch &d)
{
    const int lockedBuffer = hasLockedBufferPerLine(*d.race) ? LOCKED_STOP_BUFFER : LOCKED_START_BUFFER;
    if (!putOnLockedLine(d, LOCKED_STOP_FLAG, lockedBuffer))
        putIntoBuffer(d, STOP_BUFFER);
    if (!d.quiet)
        d.application->soundBeepLow();
    return true;
}

bool HandleEvents::lapBranch(Dispatch &d)
{
    const int lockedBuffer = hasLockedBufferPerLine(*d.race) ? LOCKED_LAP_BUFFER : LOCKED_START_BUFFER;
    if (!putOnLockedLine(d, LOCKED_LAP_FLAG, lockedBuffer))
        putIntoBuffer(d, LAP_BUFFER);
    if (!d.quiet)
        d.application->soundBeepMedium();
    return true;
}

bool HandleEvents::startBranch(Dispatch &d)
{
    if (!putOnLockedLine(d, LOCKED_START_FLAG, LOCKED_START_BUFFER))
        putIntoBuffer(d, START_BUFFER);
    if (!d.quiet)
        d.application->soundBeepHigh();
    return true;
}

bool HandleEvents::putOnLockedLine(Dispatch &d, qlonglong lineFlag, int buffer)
{
    // The keys time whatever the line locks say.
    const bool locked = d.wasLocked
        || (d.race->isLineLocked(d.logicalChannel) && !isKey(int(d.event->getPhysicalChannel())));
    if (!locked)
        return false;
    if (!(d.event->getFlag() & WAS_LOCKED_FLAG)) {
        d.event->setFlag(d.event->getFlag() | WAS_LOCKED_FLAG);
        // A replayed event is its own journal row.
        const EventPtr row = d.journalRow ? d.journalRow : (d.replayed ? d.event : EventPtr());
        Biz::RawEventsBiz *store = row ? journal() : nullptr;
        if (store) {
            row->setFlag(row->getFlag() | WAS_LOCKED_FLAG);
            store->update(row);
        }
    }
    d.event->setFlag(d.event->getFlag() | lineFlag);
    putIntoBuffer(d, buffer);
    return true;
}

void HandleEvents::putIntoBuffer(Dispatch &d, int buffer)
{
    RawEventsListModel::putEventSafe(buffer, d.event);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
