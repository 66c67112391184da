// HandleEvents: the dispatch of one event (putRawEvent), one function per
// step. Each step either settles the event, giving the dispatch's answer
// (true: left for a program to consume; false: the caller confirms the
// journal row), or lets it go on to the next.

#include "intake/handleeventsdispatch.h"

#include "app/utils.h"
#include "biz/raweventsbiz.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/inputsources.h"
#include "intake/intakelines.h"
#include "intake/intakelogging.h"
#include "intake/raweventslistmodel.h"
#include "intake/startlightdrive.h"
#include "models/eventslistmodelex.h"
#include "race/datetime.h"

#include <QUuid>

#include <exception>
#include <stdexcept>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace IntakeDispatch;

namespace {

const QString WARNING_COLOR = QStringLiteral("#d29730");
constexpr int UNASSIGNED_NOTICE_MS = 4000;
constexpr int SEMA_OFF_MS = 1500;

constexpr int JUDGE_MESSAGE_QUEUE = 3;
constexpr int JUDGE_MESSAGE_CODE = 16;

bool isKey(int physicalChannel)
{
    return physicalChannel >= Vek3Enum::QSTART_KEY && physicalChannel <= Vek3Enum::QAUX_KEY;
}

// The banks of the radio receivers and Bluetooth devices, told apart by bits
// 4 to 11 of the channel: the judge (or transmitter) number within the bank,
// or none for any other channel.
boost::optional<int> radioBankIndex(int physicalChannel)
{
    switch (physicalChannel & 0xFF0) {
    case Vek3Enum::QRADIO_CODE:
    case Vek3Enum::QRADIO2_CODE:
    case Vek3Enum::QRADIO_SER_A:
    case Vek3Enum::QRADIO_SER_B:
    case Vek3Enum::QRADIO_SER_C:
    case Vek3Enum::QBT_DEVICE_CODE:
        return physicalChannel & 0x0F;
    default:
        return boost::none;
    }
}

// Radio and device banks, which no line hold-off of the timing unit covers.
bool isAlwaysHeldOffBank(int physicalChannel)
{
    return physicalChannel < Vek3Enum::QLAST_CODE && radioBankIndex(physicalChannel);
}

bool isLap(int logicalChannel)
{
    return (logicalChannel >= Vek3Enum::QLAP1 && logicalChannel <= Vek3Enum::QMAX_LAP_NUMBER)
        || logicalChannel == Vek3Enum::QLAP_GENERIC;
}

// Whether the timing unit holds the event's line off itself.
bool isHeldOffByHardware(const RunningRace &race, const InputSources::LineHoldoffs &holdoffs, int logicalChannel)
{
    return (holdoffs.start && race.lineStatusStart.value(logicalChannel, false))
        || (holdoffs.lap && race.lineStatusLap.value(logicalChannel, false))
        || (holdoffs.stop && race.lineStatusStop.value(logicalChannel, false))
        || (holdoffs.aux && race.lineStatusAux.value(logicalChannel, false));
}

} // namespace

bool HandleEvents::Dispatch::isLineLocked() const
{
    return race->isLineLocked(program ? program->lockedLineChannel(logicalChannel) : logicalChannel);
}

EventsListModelEx &HandleEvents::Dispatch::events() const
{
    if (!race->eventsModel)
        throw std::runtime_error("The open race has no events model");
    return *race->eventsModel;
}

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
            if (const Outcome outcome = settleJudgeEntry(d))
                return *outcome;
            if (const Outcome outcome = applyHoldoff(d))
                return *outcome;
        }
        routeChannel(d);
        if (const Outcome outcome = keepUnassigned(d))
            return *outcome;
        if (const Outcome outcome = settleRadioWithoutBib(d))
            return *outcome;
        if (const Outcome outcome = checkSequence(d))
            return *outcome;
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
    if (d.race)
        d.program = d.race->program();
    const int physical = int(d.event->getPhysicalChannel());
    uint logical = 0;
    if (d.replayed && physical == Vek3Enum::QDUMMY_PHYSICAL_CHANNEL) {
        // A software event came from no input: its channel is its own, and
        // mapping channel 0 would make a start of it.
        logical = uint(d.event->getLogicalChannel());
    } else if (d.race) {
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
    if (d.race && StartLightDrive::installed().switchOff(*d.race))
        Utils::showInfoMessage(tr("Sema is off"), SEMA_OFF_MS, WARNING_COLOR);
    return false;
}

HandleEvents::Outcome HandleEvents::settleWithoutRace(Dispatch &d)
{
    if (!d.race) {
        // Counted, and logged once the gap ends: a line an input would flood the log.
        ++m_refusedWithoutRace;
        return false;
    }
    if (d.application->isInSynchroMenu())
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
    if (!InputSources::installed().isTimedByLink(*d.race, d.logicalChannel))
        return boost::none;
    // The link's peer times it: no row here.
    if (d.journalRow && (d.journalRow->getFlag() & EventFlags::TAKEN))
        forgetTakenRow(d.journalRow);
    return true;
}

HandleEvents::Outcome HandleEvents::settleJudgeEntry(Dispatch &d)
{
    if (!d.program || d.bib() == 0 || !d.program->takesJudgeEntries())
        return boost::none;
    // The keypad sends an entry more than once; a copy close to the last
    // entry, on either side, is no new entry.
    const qint64 ticks = d.event->getTicks_();
    if (m_lastJudgeTicks && qAbs(ticks - *m_lastJudgeTicks) <= JUDGE_REPEAT_WINDOW)
        return false;
    m_lastJudgeTicks = ticks;
    const int judge = radioBankIndex(int(d.event->getPhysicalChannel())).value_or(0);
    const char *judgeFormat = QT_TR_NOOP("Judge: %u");
    IntakeLines::installed().printJudge(*d.application, tr(judgeFormat), judgeFormat, uint(judge));
    Utils::postMessage(JUDGE_MESSAGE_QUEUE, JUDGE_MESSAGE_CODE, QVariant(qint64(d.bib())), QVariant());
    if (!d.quiet)
        d.application->soundBeepHigh();
    return false;
}

HandleEvents::Outcome HandleEvents::applyHoldoff(Dispatch &d)
{
    const RunningRace &race = *d.race;
    const int physical = int(d.event->getPhysicalChannel());
    if (!isAlwaysHeldOffBank(physical)
        && isHeldOffByHardware(race, InputSources::installed().lineHoldoffs(*d.application), d.logicalChannel))
        return boost::none;
    const bool perBib = d.holdoffPerBib || (d.program && d.program->numbersByInput());
    boost::optional<qint64> sinceLast;
    if (!checkHoldoff(d.event->getTicks_(), physical, d.logicalChannel,
                      perBib ? QVariant(int(d.event->getBibNumber())) : QVariant(), d.event->getDeviceId(),
                      &sinceLast))
        return false;
    d.event->setTicksAux(sinceLast);
    return boost::none;
}

void HandleEvents::routeChannel(Dispatch &d)
{
    if (!d.program)
        return;
    const int routed = d.program->routeChannel(d.logicalChannel);
    if (routed != d.logicalChannel)
        d.setLogicalChannel(routed);
}

HandleEvents::Outcome HandleEvents::settleRadioWithoutBib(Dispatch &d)
{
    if (!d.race->isOrlemFilterEnabled() || d.bib() != 0 || !radioBankIndex(int(d.event->getPhysicalChannel())))
        return boost::none;
    const int channel = d.logicalChannel;
    int lineKind = 0;
    if (channel == Vek3Enum::QSTOP)
        lineKind = STOP_KIND;
    else if (channel == Vek3Enum::QSTART)
        lineKind = START_KIND;
    else if (isLap(channel))
        lineKind = LAP_KIND;
    else
        return boost::none;
    // On a locked line it waits, like any input, in the locked buffer.
    if (d.wasLocked || d.isLineLocked())
        return boost::none;
    recordSkip(d, 1, lineKind);
    if (!d.quiet) {
        if (lineKind == LAP_KIND)
            d.application->soundBeepMedium();
        else
            d.application->soundBeepHigh();
    }
    return true;
}

HandleEvents::Outcome HandleEvents::checkSequence(Dispatch &d)
{
    if (d.logicalChannel == Vek3Enum::QSTART || !d.program)
        return boost::none;
    Impulse impulse(*this, d);
    if (!d.program->checkSequence(impulse))
        return false;
    return boost::none;
}

void HandleEvents::journalRow(Dispatch &d)
{
    if (!d.journalRow)
        return;
    if (d.journalRow->getFlag() & EventFlags::TAKEN) {
        // Written as the input was taken: now the intake's row.
        d.journalRow->setFlag(d.journalRow->getFlag() & ~(EventFlags::TAKEN | EventFlags::HELD));
        rewriteRow(d.journalRow);
        return;
    }
    // A row the journal refuses is kept and written later: the input is
    // timed all the same.
    writeRow(d.journalRow);
}

HandleEvents::Outcome HandleEvents::keepUnassigned(Dispatch &d)
{
    if (d.logicalChannel != Vek3Enum::QNOT_ASSIGNED)
        return boost::none;
    // A line without its channel yet (a new race) times nothing, but the
    // input stays in the journal for the race's next opening. The operator
    // learns at once why nothing was timed.
    if (!d.replayed) {
        journalRow(d);
        const int physical = int(d.event->getPhysicalChannel());
        QString line = d.application->physicalChannelName(physical).simplified();
        if (line.isEmpty())
            line = tr("Input %1").arg(physical);
        Utils::showInfoMessage(tr("%1 has no channel: set it under Menu, Race parameters").arg(line),
                               UNASSIGNED_NOTICE_MS, WARNING_COLOR);
    }
    return true;
}

bool HandleEvents::branch(Dispatch &d)
{
    const int channel = d.logicalChannel;
    if (channel == Vek3Enum::QSTOP)
        return stopBranch(d);
    if (channel == Vek3Enum::QMANUAL)
        return settleManualInput(d);
    // Aux, no channel and the other markers time nothing: settled here, so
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
    IntakeLines::installed().printManualInput(*d.application, manual);
    if (!d.quiet)
        d.application->soundBeepMedium();
    return false;
}

bool HandleEvents::putOnLockedLine(Dispatch &d, qlonglong lineFlag, int buffer)
{
    // The keys time whatever the line locks say.
    const bool locked = d.wasLocked
        || (d.isLineLocked() && !isKey(int(d.event->getPhysicalChannel())));
    if (!locked)
        return false;
    if (!(d.event->getFlag() & WAS_LOCKED_FLAG)) {
        d.event->setFlag(d.event->getFlag() | WAS_LOCKED_FLAG);
        // A replayed event is its own journal row.
        const EventPtr row = d.journalRow ? d.journalRow : (d.replayed ? d.event : EventPtr());
        if (row) {
            row->setFlag(row->getFlag() | WAS_LOCKED_FLAG);
            rewriteRow(row);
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

void HandleEvents::confirmDispatched(Dispatch &d)
{
    confirmEvent(d.journalRow ? d.journalRow : d.event);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
