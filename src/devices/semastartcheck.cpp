// The start check: every start input of a program passes the light first.
// With a sequence running it is judged against the step in force (in the
// false-start window or not, before or after the signal) and, when the light
// generates the starts, the light decides which of the two events becomes
// the competitor's start. With no sequence, the two-lane programs' lane
// inputs are judged against the false-start limits S and L (milliseconds).

#include "devices/sema.h"

#include "app/application.h"
#include "app/startnotifier.h"
#include "boards/runningdisplayboard.h"
#include "devices/semaconstants.h"
#include "devices/startprogram.h"
#include "devices/systemhw.h"
#include "entities/event.h"
#include "links/serial.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "race/datetime.h"
#include "devices/semaonlinestart.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SemaConstants;
using namespace EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Logical channels of the two lanes' own start inputs. The range from here to LAST_SWIMMING_INPUT
// is tested as a whole in checkLanes, so the values must stay in ascending order.
constexpr qint64 FIRST_LANE_INPUT = 65527;
constexpr qint64 SECOND_LANE_INPUT = 65528;
constexpr qint64 LAST_SWIMMING_INPUT = 65530;
constexpr qint64 START_CHANNEL = 0;
constexpr qint64 LANE_ONE_CHANNEL = 1;
// Ticks per millisecond, used to turn the limits S and L into ticks.
constexpr qint64 MS = 50;
// Beyond the legal time a start is late by this much at most.
constexpr qint64 LATE_LIMIT = 100000;
constexpr uint TIME_LINE = 3840;
constexpr uint DISPLAY_DELTA_FORMAT = 0x8020;
constexpr uint PRINT_DELTA_FORMAT = 0x2000;
constexpr uint SECOND_LANE_DELAY_FORMAT = 0x2500;
constexpr uint BOARD_LINE_FORMAT = 0x8800;
constexpr uint BOARD_FIELD_FORMAT = 0x8300;
constexpr int NOTIFY_MS = 500;
constexpr int FALSE_START_PAUSE_MS = 300;

// Physical channels 5 to 8, both included, count as keys. Such inputs are exempt from the two
// out-of-window skips in checkSequence.
bool fromKey(const EventPtr &event)
{
    const qint64 physical = event->getPhysicalChannel();
    return physical >= 5 && physical <= 8;
}

// May be null, so the helpers below pass a null on and their callers test for it before printing
// or sending.
Application *application()
{
    return applicationPointer.data();
}

Printer *printerOf()
{
    Application *app = application();
    return app ? app->printer() : nullptr;
}

Serial *serialOf()
{
    Application *app = application();
    return app ? app->serial() : nullptr;
}

// What the check reads of the light and the race, taken at once.
struct CheckState
{
    // The defaults describe a light that is off, with no base time and no step to judge against.
    bool off = true;
    boost::optional<qint64> base;
    boost::optional<SemaInterval> stepInForce;
    int color = 0;
};

} // namespace

// Gives the event flags that rule a start out when checkSequence looks for the competitor's
// generated start.
qint64 SemaConstants::startSearchExclusion(RunningRace *race)
{
    return StartProgram::of(race).startSearchExcluded();
}

// Besides returning the bib it stores the run in m_nextRun, which checkStartEvent reads right
// afterwards. When there is no next starter, m_nextRun keeps its former value.
boost::optional<unsigned> Sema::getNextBib()
{
    if (!m_race)
        return boost::none;
    const ProgramHold program = m_race->program();
    const boost::optional<TimingProgram::NextStarter> next = program ? program->nextStarter() : boost::none;
    if (!next)
        return boost::none;
    m_nextRun = next->run;
    return next->bib;
}

// Stays silent when there is no application or no hardware.
void Sema::soundFalseStart()
{
    Application *app = application();
    if (SystemHw *hardware = app ? app->systemHw() : nullptr)
        hardware->setSound(460, 1000, true, isInternalSound);
}

// True means the input has been dealt with here; false leaves it to the program to store as usual.
// The bib and run to judge are chosen first, then the judging is left to printStartCheck.
bool Sema::checkStartEvent(const EventPtr &event)
{
    if (!event)
        return false;
    boost::optional<unsigned> bib;
    int run = 0;
    {
        // Covers the choice of bib and run, so that both belong to the same competitor. It ends
        // before printStartCheck, which takes other locks of its own.
        Lock lock(sequenceMutex);
        if (isActive()) {
            // The competitor the light generated a start for stays the one
            // judged until the sequence ends, though the start worker has
            // gone on to the next.
            if (!m_bibFrozen.exchange(true))
                updateBibNumber();
        } else {
            // With no sequence running nothing is frozen, and the next starter is looked up afresh
            // for each input.
            m_nextBib = getNextBib();
        }
        // No run has been known so far, so there is nothing to judge the input against.
        if (!m_nextRun)
            return false;
        bib = m_nextBib;
        run = *m_nextRun;
    }
    return printStartCheck(event, bib, run);
}

// Chooses between the two checks. A dragster program goes to the lane check even while a sequence
// runs. Only that check uses start and the two reaction outputs.
bool Sema::printStartCheck(const EventPtr &event, const boost::optional<unsigned> &bib, int run,
                           const EventPtr *start, boost::optional<qint64> *reactionA,
                           boost::optional<qint64> *reactionB)
{
    if (!event || !m_race)
        return false;
    // The event itself is rounded, before any comparison, so that the differences reported and the
    // time stored later rest on the same value.
    if (m_race->isCronoCut() && event->getTicks()) {
        qint64 ticks = *event->getTicks();
        DateTime::roundTimeToPrecision(ticks);
        event->setTicks(ticks);
    }
    const ProgramHold program = m_race->program();
    const TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    const bool dragster = lanes && lanes->isDragster();
    if (isActive() && !dragster)
        return checkSequence(event, bib, run);
    return checkLanes(event, run, start, reactionA, reactionB);
}

// Judges a crossing by delta, its time minus a reference: the competitor's generated start if
// there is one, otherwise the signal time. The first half reports delta on board, printer and
// text; the second decides which of crossing and generated start counts. The return value means
// the same as in checkStartEvent.
bool Sema::checkSequence(const EventPtr &event, const boost::optional<unsigned> &bib, int run)
{
    EventsListModelEx *events = m_race->eventsModel;
    if (!events)
        return false;
    const StartProgram &answers = StartProgram::of(m_race);
    const ProgramHold program = m_race->program();
    TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    const bool onlineStartMode = isOnlineStartMode(program);
    const qint64 channel = event->getLogicalChannel();
    const bool isStart = channel == START_CHANNEL;
    const bool key = fromKey(event);
    const uint currentRun = m_race->currentRun();

    // A copy of the light's state, so the searching, printing and storing below run without
    // holding sequenceMutex.
    CheckState state;
    {
        Lock lock(sequenceMutex);
        state.off = m_isOff;
        state.base = m_base;
        const int current = m_step;
        boost::optional<SemaInterval> step = stepAt(current);
        // The light may have moved on between the crossing and this check. If the current step
        // begins after the crossing's rounded time, the one before it was in force. With base
        // 5000000 and the step at 0 s current, a crossing at 4950000 is earlier than 5000000 and
        // is judged by the step at -1 s.
        if (event->getTicks() && m_base && current > 0) {
            qint64 rounded = *event->getTicks();
            DateTime::roundTicks(rounded, SECOND, 0);
            if (!step || *m_base + step->time > rounded)
                step = stepAt(current - 1);
        }
        state.stepInForce = step;
    }
    {
        // The colour has its own mutex, taken only after sequenceMutex is released, so the two are
        // not nested here.
        std::lock_guard<std::mutex> text(m_textMutex);
        state.color = m_displayColor;
    }

    // Files the crossing as a skipped start, under its own run if it has one and the current run
    // otherwise, and reports it as dealt with.
    auto skip = [&] {
        events->addSkip(event, event->getRun() > 0 ? int(event->getRun()) : int(currentRun), START_BIT_FLAG);
        return true;
    };
    // The light is off or has no signal time, so a start is outside any window. This must come
    // before the general exit below, which would hand the same input to the program.
    if (!key && isSkipOutOfWindow && (state.off || !state.base) && isStart)
        return skip();
    if (state.off || !isStart || !state.base || !event->getTicks())
        return false;

    // One competitor's check and generated start never interleave.
    std::lock_guard<std::mutex> oneAtATime(m_generationMutex);
    // Ticks of the signal, used unless a generated start with a time is found.
    qint64 reference = *state.base;
    EventPtr generated;
    // Without a competitor there is no generated start to look for. Online start mode still judges
    // against the signal itself.
    if (!bib) {
        if (!onlineStartMode)
            return false;
    } else {
        EventInfo info;
        events->initSearch(info, false);
        info.bibNumber = *bib;
        info.run = quint32(run);
        info.logicalChannel = START_CHANNEL;
        // Only a start made by the light qualifies, so an ordinary start of the same bib and run
        // is not taken as the reference.
        info.requiredFlags = GENERATED_START;
        info.excludedFlags = startSearchExclusion(m_race);
        generated = events->findNext(info, false);
        if (generated && generated->getTicks())
            reference = *generated->getTicks();
    }
    // Negative means too early: a crossing at 4985000 against a reference of 5000000 gives -15000
    // ticks, which is 300 ms before the start.
    const qint64 delta = *event->getTicks() - reference;
    // The reference travels with the event, next to its own time, into whatever is stored below or
    // by the program.
    if (onlineStartMode)
        event->setTicksAux(reference);
    // The sequence still has a signal time but the light shows nothing, as after the OFF step that
    // ends the presets.
    if (!key && isSkipOutOfWindow && (state.color == SemaEnum::NO_SEMA_COLOR || state.color == SemaEnum::SEMA_COLOR_OFF))
        return skip();

    const uint precision = m_race->timePrecision();
    // This block only reports. Which event becomes the start is settled further down.
    if (isCheckFalseStart) {
        RunningDisplayboard *board = m_race->displayboard.load();
        const int tab = semaTabType;
        if (board && tab != SemaEnum::TAB_BEEPER_NO_TAB) {
            // An exact start blanks the line instead of showing a zero.
            if (delta == 0) {
                board->device().writeText(TIME_LINE, " ");
            } else if (tab == SemaEnum::TAB_BEEPER_VNIX_2 || tab == SemaEnum::TAB_BEEPER_VNIX_4) {
                board->device().writeText(TIME_LINE,
                                          DateTime::displayTime(delta, BOARD_LINE_FORMAT | precision).toLatin1());
            } else {
                const int number = tab == SemaEnum::TAB_BEEPER_VCRAND ? 1 : 13;
                board->device().drawGraphicTextFields(number, bib ? 36 : 0, 368, 128, 1, 0,
                                                      precision + BOARD_FIELD_FORMAT, 0, delta, nullptr, 0,
                                                      boost::none);
            }
        }
        if (delta != 0) {
            if (Printer *printer = printerOf()) {
                // Held for the whole group, so the lines of one verdict are not mixed with output
                // from others that take this mutex.
                QMutexLocker group(&printer->mutex);
                if (answers.printsFalseStartBib() && lanes) {
                    const bool apart = lanes->startsLanesApart();
                    int lane = -1;
                    if ((channel == LANE_ONE_CHANNEL && apart) || channel == FIRST_LANE_INPUT)
                        lane = 1;
                    else if ((channel == START_CHANNEL && apart) || channel == SECOND_LANE_INPUT)
                        lane = 0;
                    if (lane >= 0) {
                        soundFalseStart();
                        printer->printFormattedText(1, 2, "N%5u %5.5s TRACK\r\n", uint(lanes->laneBib(lane)),
                                                    lanes->trackNameOf(lane).toLatin1().constData());
                    }
                }
                QString verdict;
                char sign = 0;
                // Online start mode words the verdict by the sign of delta; otherwise the window
                // of the step in force decides, and no known step counts as outside.
                if (onlineStartMode) {
                    if (delta <= 0) {
                        if (isGenerateStart)
                            printer->printText(1, 2, QString::fromLatin1(START_SEPARATOR));
                        // Each verdict is nine characters wide so that the time after it lines up;
                        // a longer translation is cut to fit.
                        verdict = tr("ADVANCE  ").leftJustified(9, QLatin1Char(' '), true);
                    } else {
                        verdict = QStringLiteral("         ");
                        sign = '+';
                    }
                } else if (state.stepInForce && state.stepInForce->isFalseStartWindow) {
                    verdict = QStringLiteral("SCART IN ");
                } else {
                    verdict = QStringLiteral("SCART OUT");
                    sign = '+';
                }
                printer->printText(0, 0, verdict);
                printer->printTime(1, 2, precision + PRINT_DELTA_FORMAT, delta, sign, 0, true, boost::none);
            }
        }
        // Also done when delta is zero, although nothing is printed then.
        if (Application *app = application()) {
            app->startNotifier().setValue(NOTIFY_MS);
            app->startNotifier().trigger();
        }
        setSemaText(DateTime::displayTime(delta, precision + DISPLAY_DELTA_FORMAT));
    }

    // The light makes no starts of its own, so after the report the program stores the crossing.
    if (!isGenerateStart)
        return false;

    // Whose start the crossing is.
    int storeBib = bib ? int(*bib) : 0;
    int storeRun = answers.startsFromList() ? run : int(currentRun);
    // With two lanes, the bib and run set above are replaced by those of the lane.
    if (lanes) {
        int lane = 0;
        if (lanes->startsLanesApart() && channel == LANE_ONE_CHANNEL) {
            event->setLogicalChannel(START_CHANNEL);
            lane = 1;
        }
        storeBib = lanes->laneBib(lane);
        storeRun = lanes->laneRun(lane);
    }
    Serial *serial = serialOf();
    Printer *printer = printerOf();
    // A crossing at or before the reference takes over as the start. With the false-start check
    // switched off, even an early crossing goes to the branch at the end and is stored as skipped.
    if (delta <= 0 && isCheckFalseStart) {
        if (!generated) {
            // The program stores this crossing as the start; a generated
            // start made later for the competitor gives way to it.
            if (bib)
                m_earlyStart = EarlyStart{*bib, run, *state.base};
            return false;
        }
        // The generated start is set aside before the crossing is stored, so the competitor does
        // not have two valid starts in between.
        EventsListModelEx::EventChange change;
        change.setMask = SKIPPED_FLAG | SKIPPED_LAP_FLAG;
        events->modifyEvent(generated, change);
        if (serial)
            serial->serialOutEvent(true, true, generated, 'S', false);
        if (printer)
            printer->printEvent(generated, 6u, 1);
        // From here the crossing is the competitor's start. The serial line gets 'C' for it and
        // 'S' for a start that was set aside.
        if (const EventPtr stored = events->storeEvent(storeBib, event, storeRun, START_BIT_FLAG)) {
            if (serial)
                serial->serialOutEvent(true, true, stored, 'C', false);
            if (printer)
                printer->printEvent(stored, 4u, 1);
        }
        return true;
    }
    // The crossing came after the generated start, which stays valid; the crossing is kept only as
    // a skipped start.
    if (const EventPtr stored = events->storeEvent(storeBib, event, storeRun, SKIPPED_START)) {
        if (serial)
            serial->serialOutEvent(true, true, stored, 'S', false);
        if (printer)
            printer->printEvent(stored, 6u, 1);
    } else {
        // Nothing was stored under the competitor, so the crossing is at least kept as a skip in
        // the current run.
        events->addSkip(event, int(currentRun), START_BIT_FLAG);
    }
    return true;
}

// Compares lane inputs with the start, whichever comes first. An input that cannot be judged yet
// waits in m_laneReference until a start arrives; a start input is then compared with both waiting
// lanes.
bool Sema::checkLanes(const EventPtr &event, int run, const EventPtr *start, boost::optional<qint64> *reactionA,
                      boost::optional<qint64> *reactionB)
{
    const qint64 limitS = setTimeFalseStart;
    const qint64 limitL = legalTimeFalseStart;
    // With both limits at zero the check is switched off, and the program handles the input.
    if ((limitS == 0 && limitL == 0) || !event->getTicks())
        return false;
    const StartProgram &answers = StartProgram::of(m_race);
    const qint64 channel = event->getLogicalChannel();
    // The four channels from 65527 to 65530 are then taken out of the program's hands without
    // comparing any times here.
    if (answers.judgesLaneStarts())
        return channel >= FIRST_LANE_INPUT && channel <= LAST_SWIMMING_INPUT;
    const bool laneInput = channel == FIRST_LANE_INPUT || channel == SECOND_LANE_INPUT;
    if (channel != START_CHANNEL && !laneInput)
        return false;

    const ProgramHold program = m_race->program();
    TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    const bool dragster = lanes && lanes->isDragster();
    const qint64 eventTime = *event->getTicks();

    boost::optional<qint64> startTime;
    // A start input is its own reference; a lane input has to find the start it belongs to.
    if (channel == START_CHANNEL) {
        startTime = eventTime;
    } else {
        // A start handed in by the caller spares the search.
        EventPtr found = start ? *start : EventPtr();
        if (!found) {
            if (EventsListModelEx *events = m_race->eventsModel) {
                EventInfo info;
                events->initSearch(info, false);
                const int lane = channel == FIRST_LANE_INPUT ? 0 : 1;
                // The run is the lane's own if it has one. Failing that, lane 0 takes the current
                // run, and if the result is still zero the run passed in is used.
                int laneRun = lanes ? lanes->laneRun(lane) : 0;
                if (laneRun == 0 && lane == 0)
                    laneRun = int(m_race->currentRun());
                if (laneRun == 0)
                    laneRun = run;
                info.run = quint32(laneRun);
                info.logicalChannel = START_CHANNEL;
                info.requiredFlags = START_BIT_FLAG;
                // A start that was invalidated must not serve as the reference for a lane.
                info.excludedFlags = NOT_VALID_OR_ABSENT;
                found = events->findNext(info, false);
            }
        }
        if (found && found->getTicks())
            startTime = *found->getTicks();
    }

    const auto inputOf = [](int lane) { return lane == 0 ? FIRST_LANE_INPUT : SECOND_LANE_INPUT; };
    // A late start beyond the legal time: the bound is in ticks like d.
    const auto inLateWindow = [&](qint64 d) { return limitL != 0 && d > 0 && d <= limitL * MS + LATE_LIMIT; };
    Printer *printer = printerOf();

    // Guards the lane references, which inputs of both lanes and of the start read and change.
    Lock lock(sequenceMutex);
    // No start yet, so the lane's time is kept for later. In a dragster program the first input
    // stands; elsewhere a newer one replaces it.
    if (!startTime) {
        if (laneInput) {
            boost::optional<qint64> &reference = m_laneReference[channel == FIRST_LANE_INPUT ? 0 : 1];
            if (!dragster || !reference)
                reference = eventTime;
        }
    } else {
        // A start input owns neither lane and judges only those with a waiting reference. A lane
        // input judges its own time and also the other lane if that one is still waiting.
        for (int lane = 0; lane < 2; ++lane) {
            boost::optional<qint64> &reference = m_laneReference[lane];
            const bool ownInput = channel == inputOf(lane);
            if (!ownInput && !reference)
                continue;
            // Negative when the lane was left before the start.
            const qint64 d = (ownInput ? eventTime : *reference) - *startTime;
            // S has no lower bound: with S = 200 each d below 10000 ticks is checked, however
            // early. If S is zero, early inputs are not checked at all.
            const bool checked = (limitS != 0 && d < limitS * MS) || inLateWindow(d);
            // Dragster lanes are neither printed nor sounded here. A checked difference clears the
            // reference, and otherwise the first input is remembered.
            if (dragster) {
                if (checked)
                    reference = boost::none;
                else if (ownInput && !reference)
                    reference = eventTime;
                continue;
            }
            // Outside both limits nothing is reported, but the lane's own time is kept for
            // comparison with a later start.
            if (!checked) {
                if (ownInput)
                    reference = eventTime;
                continue;
            }
            const QByteArray name = lanes ? lanes->trackNameOf(lane).toLatin1() : QByteArray();
            // Separates a false start from a mere delay. With L = 100, a d of 3000 ticks is within
            // 5000 and counts as a false start, while 50000 is only printed as a delay. With L at
            // zero only a negative d is a false start.
            if (d < 0 || (limitL != 0 && (d <= limitL * MS || d > LATE_LIMIT))) {
                if (printer) {
                    QMutexLocker group(&printer->mutex);
                    if (const char *line = answers.falseStartLine())
                        printer->printFormattedText(1, 2, line, name.constData());
                    printer->printTime(0, 0, PRINT_DELTA_FORMAT, d, 0, 0, true, boost::none);
                }
                if (d > 0)
                    pause(FALSE_START_PAUSE_MS);
                soundFalseStart();
            } else if (printer) {
                QMutexLocker group(&printer->mutex);
                // The lane's name is printed only when two tracks race; the time follows in either
                // case.
                if (answers.racesTwoTracks())
                    printer->printFormattedText(0, 0, "DELAY %6.6s   ", name.constData());
                printer->printTime(0, 0, lane == 0 ? PRINT_DELTA_FORMAT : SECOND_LANE_DELAY_FORMAT, d, 0, 0, true,
                                   boost::none);
            }
            // The time has been judged, and clearing it keeps the next start from judging it
            // again.
            reference = boost::none;
        }
    }
    // Either output may be null when the caller does not want it.
    if (dragster) {
        if (reactionA)
            *reactionA = qint64(0);
        if (reactionB)
            *reactionB = qint64(0);
    }
    // Lane inputs end here, while a start input goes on to the program to be stored.
    return laneInput;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
