/*
 * Works out what a display command shows for its bib (time, rank, lane or fitted name) and puts
 * the time on a character board or the serial output. The race is read through a data source,
 * whose models resetModels copies into members; until then the event and ranking look-ups come
 * back empty. collectDisplayData picks the time by command code, program and display mode, leaving
 * bib commands to showBibTime, then writes one board line or sends one serial result. Page maps
 * and board states are guarded by one mutex, which clearPages takes only after it has stopped the
 * refresh.
 */
#include "boards/functiondisplayboard.h"
#include "boards/boardprogram.h"
#include "boards/othermakerlines.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/serialenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialresultline.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"
#include "race/swimmingtrial.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const char *const NINE_BLANKS = "         ";

} // namespace

FunctionDisplayboard::FunctionDisplayboard(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_device(race, this)
    , m_otherMakerLines(std::make_unique<OtherMakerLines>(*this))
{
    // Without an application the timer list stays empty and the cyclic handler null; both can
    // still be given through useSoftwareTimers and useCyclicHandler. The timers are held as plain
    // pointers into the application, which keeps ownership.
    if (Application *application = applicationPointer.data()) {
        m_cyclicHandler = application->cyclicHandler();
        m_softwareTimers.reserve(Application::SOFTWARE_TIMER_COUNT);
        for (int index = 0; index < Application::SOFTWARE_TIMER_COUNT; ++index)
            m_softwareTimers.push_back(&application->softwareTimer(index));
        // The constructor copies no models itself. They arrive with the first resetModels signal
        // or a call of useBoardData.
        connect(application, &Application::resetModels, this, &FunctionDisplayboard::resetModels);
    }
}

// Defined here because the header only forward-declares OtherMakerLines, and its unique_ptr needs
// the complete type to delete it.
FunctionDisplayboard::~FunctionDisplayboard() = default;

TimerSoftware *FunctionDisplayboard::softwareTimer(int index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge
    // std::size_t.
    return index >= 0 && std::size_t(index) < m_softwareTimers.size() ? m_softwareTimers[std::size_t(index)] : nullptr;
}

void FunctionDisplayboard::endDisplayHold(int group)
{
    // The group number doubles as the timer index, so the hold of group 0 is software timer 0. A
    // board without timers has no hold to end.
    if (TimerSoftware *timer = softwareTimer(group))
        timer->counter() = 0u;
}

bool FunctionDisplayboard::isTwoLane(int kind)
{
    return BoardProgram::of(kind).racesTwoTracks();
}

std::shared_ptr<TwoLanes> FunctionDisplayboard::twoLaneProgram(const BoardDataSource *race)
{
    const ProgramHold program = race ? race->program() : ProgramHold();
    TwoLanes *lanes = program ? program->twoLanes() : nullptr;
    // The result shares ownership with the program hold but points at its lanes, so the program
    // lives as long as the caller keeps the lanes.
    return lanes ? std::shared_ptr<TwoLanes>(program, lanes) : std::shared_ptr<TwoLanes>();
}

void FunctionDisplayboard::resetModels()
{
    copyModels();
    // A handler set through useCyclicHandler is replaced here when the application has one, and
    // kept when it has none.
    if (Application *application = applicationPointer.data())
        if (CyclicHandlerEx *handler = application->cyclicHandler())
            m_cyclicHandler = handler;
}

void FunctionDisplayboard::useBoardData(std::unique_ptr<BoardDataSource> data)
{
    // The new source must be in place first, because copyModels reads the models from it.
    device().setBoardData(std::move(data));
    copyModels();
}

void FunctionDisplayboard::copyModels()
{
    // Without a race every copied value is cleared, so eventSource and rankingSource answer null
    // and the look-ups stop early.
    BoardDataSource *race = boardData();
    m_hasEvents = race && race->hasEvents();
    m_groupsModel = race ? race->groupsModel() : nullptr;
    m_hasRankings = race && race->hasRankings();
    m_pointsModel = race ? race->pointModel() : nullptr;
    m_nextToModel = race ? race->nextToModel() : nullptr;
}

Serial *FunctionDisplayboard::serialLink() const
{
    // The port comes from the race object itself, not from boardData(), so a board drawn from
    // another data source without a race has no serial output.
    RunningRace *race = runningRace();
    return race ? race->serial : nullptr;
}

int FunctionDisplayboard::programKind() const
{
    BoardDataSource *race = boardData();
    return race ? race->programType() : RunningRace::NO_PROGRAM;
}

const BoardProgram &FunctionDisplayboard::boardProgram() const
{
    return BoardProgram::of(programKind());
}

FunctionDisplayboard::BoardState FunctionDisplayboard::boardState(uint boardIndex) const
{
    QMutexLocker locker(&m_displayboardMutex);
    // The state is returned by value, so the caller may use it after the lock is gone. A board
    // without an entry yields a default state: bib 0 and no reference time.
    return m_boardStates.value(boardIndex);
}

bool FunctionDisplayboard::hasPage(int group, uint boardIndex) const
{
    QMutexLocker locker(&m_displayboardMutex);
    // Only groups 0 and 1 exist; at() throws for any other number.
    return m_pageMaps.at(std::size_t(group)).contains(boardIndex);
}

int FunctionDisplayboard::runningTimeDecimalDrop() const
{
    Serial *serial = serialLink();
    const bool slowPort = serial && serial->serialSpeed.value(SerialEnum::SER_PCB) == SerialEnum::SER_SPEED_1200;
    // One decimal is dropped when decimals are switched off, and also when they are on but port
    // SER_PCB runs at 1200 baud.
    return (!isRunningTimeWithDecimal || slowPort) ? 1 : 0;
}

bool FunctionDisplayboard::anySerialTicks() const
{
    Serial *serial = serialLink();
    if (!serial)
        return false;
    // A port missing from the tick table counts as disabled through the default value.
    for (const int port : {SerialEnum::SER_PCA, SerialEnum::SER_PCB, SerialEnum::SER_USB, SerialEnum::BLUETOOTH,
                           SerialEnum::SERVER_TCP})
        if (serial->serialTickType.value(port, SerialEnum::SER_TICK_DISABLED) != SerialEnum::SER_TICK_DISABLED)
            return true;
    return false;
}

// --- what a command shows

void FunctionDisplayboard::collectDisplayData(const DisplayboardCommand &command,
                                              boost::optional<qint64> &timeToShow, int boardType,
                                              const boost::optional<int> *boardIndex, int column,
                                              boost::optional<int> timeFlags, Result &result, qint64 *penaltyTime,
                                              int *timePrecision, double *extraValue)
{
    // The outputs get their defaults before the first early return, so a caller never reads stale
    // values. A null penaltyTime, timePrecision or extraValue means the caller does not want that
    // value.
    result.reset();
    timeToShow = boost::none;
    BoardDataSource *race = boardData();
    if (penaltyTime)
        *penaltyTime = 0;
    if (timePrecision)
        *timePrecision = race ? int(race->timePrecision()) : Vek3Enum::TIME_PRECISION_CEN;
    if (extraValue)
        *extraValue = 0;
    // The flags are dereferenced further down without a test, so an empty argument has to be
    // filled here.
    if (!timeFlags)
        timeFlags = DEFAULT_TIME_FLAGS;
    BoardDataSource *events = eventSource();
    if (!race || !events)
        return;

    const int kind = race->programType();
    const BoardProgram &answers = BoardProgram::of(kind);
    const boost::optional<uint> &bib = command.bibNumber;
    // This leaves before any line is written: the field keeps its old content, unlike a command
    // that merely finds no time, whose field is blanked.
    if (isTwoLane(kind) && (!bib || *bib == uint(TWO_LANE_PLACEHOLDER_BIB)))
        return;
    const int mode = command.displayMode;
    double extra2 = 0;
    double extra3 = 0;
    double timeExtra = 0;
    bool timeChosen = false;

    // A command without a time to show still draws: its field is blanked.
    const auto pickTime = [&] {
        // The branches are tried in order: a bib command, a stopwatch on channel 0, penalties,
        // then the general event calculation. The first three set timeChosen, which skips the
        // choice by display mode below.
        if (command.code == DisplayboardCommand::SHOW_BIB) {
            if (mode == Vek3Enum::SHOW_GAP)
                timeToShow = 0;
            else
                showBibTime(command, timeToShow, boardIndex, penaltyTime, timePrecision, extraValue);
            result.LapTime = 0;
            timeChosen = true;
        } else if (answers.runsStopwatch() && command.logicalChannel == 0) {
            const ProgramHold program = race->program();
            timeToShow = program ? program->stopwatchStartTime().value_or(0) : 0;
            timeChosen = true;
        } else if (answers.showsPenalties()) {
            // The return ends only the lambda. The method goes on with an empty time, which blanks
            // the board line or sends nothing to the serial port.
            if (!bib)
                return;
            const int penaltyCode = command.programValue1 ? *command.programValue1 : 13;
            showJumpingTimes(result, command.code, int(*bib), command.run, command.logicalChannel, penaltyCode,
                             timeToShow, penaltyTime, timePrecision, &timeExtra, &extra2, &extra3);
            if (extraValue)
                *extraValue = timeExtra;
            timeChosen = true;
        } else {
            if (!bib)
                return;
            // In programs that show lanes, the manual swimming channel is passed as the one to
            // exclude; other programs pass 0.
            const qint64 excluded = answers.showsLanes() ? Vek3Enum::QSWIMMING_MANUAL : 0;
            // A setting of 0 is handed on as an empty value, not as a count of zero runs.
            const boost::optional<int> bestRuns =
                race->bestTimeOfRuns() ? boost::optional<int>(int(race->bestTimeOfRuns())) : boost::none;
            events->calcEventTimes(int(*bib), command.run, command.logicalChannel, command.event,
                                   mode == Vek3Enum::SHOW_TOTAL, result, bestRuns, excluded);
        }

        if (!timeChosen) {
            // With two lanes, a couple state other than 0 or running without a start forces the
            // run time, whatever the display mode asks for, even a total.
            bool overrideRunTime = false;
            if (isTwoLane(kind)) {
                const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
                overrideRunTime = dual && (dual->coupleState() != 0 || dual->runsWithoutStart());
            }
            bool needsRunTime = false;
            if (overrideRunTime || mode == Vek3Enum::SHOW_MANCHE || mode == Vek3Enum::SHOW_COUNTDOWN
                || mode == Vek3Enum::SHOW_FORERUNNER) {
                needsRunTime = true;
            } else if (mode == Vek3Enum::SHOW_TOTAL) {
                // A total falls back to the run time when there is none. A mode that none of these
                // branches names leaves the time empty.
                if (result.TotalTime)
                    timeToShow = result.TotalTime;
                else
                    needsRunTime = true;
            } else if (mode == Vek3Enum::SHOW_LAP || mode == Vek3Enum::SHOW_GAP) {
                // Lap and gap share this branch: for a gap, too, the lap time is taken first and
                // the run time only in its place.
                if (result.LapTime)
                    timeToShow = result.LapTime;
                else
                    needsRunTime = true;
            }
            if (needsRunTime) {
                // No run time either: timeToShow stays empty, and extraValue keeps the 0 it got at
                // the start.
                if (!result.RunTime)
                    return;
                timeToShow = result.RunTime;
            }
            if (extraValue)
                *extraValue = timeExtra;
        }
    };
    pickTime();

    if (boardIndex && *boardIndex) {
        // Only type 0 has its line written here. For the other types the chosen time and its
        // companions are already in the out parameters.
        if (boardType != 0)
            return;
        // The address holds the board index above the low eight bits: board 2, column 5 gives
        // 0x205.
        const uint address = lineAddress(**boardIndex, column);
        if (!timeToShow) {
            // A blank needs no display time, so the hold on timer 0 ends and the next queued
            // command need not wait for it.
            endDisplayHold(0);
            device().writeLine(address, "%s", NINE_BLANKS);
            return;
        }
        // Elimination takes precedence over the time and over code 134. It is tested only once a
        // time was found, so a start without one is blanked instead.
        if (answers.showsPenalties() && bib) {
            const EventPtr start = events->findStart(int(*bib), command.run);
            if (start && (start->getFlag() & ELIMINATED_FLAG)) {
                // Flags of 1792 select the shorter text; all other values get the full word.
                const QString text = *timeFlags == 1792
                    ? QCoreApplication::translate("FunctionDisplayboard", " Elim.")
                    : QCoreApplication::translate("FunctionDisplayboard", "Eliminated");
                device().writeLine(address, "%s", boardText(text).toLatin1().constData());
                return;
            }
        }
        // Code 134 shows the penalty instead of the time, with the first letter of the translated
        // mark as its sign and the seconds-only option on.
        if (answers.showsPenalties() && command.code == 134) {
            if (!timePrecision)
                return;
            const QString mark = QCoreApplication::translate("Penalty", "P");
            writeTimeField(address, penaltyTime ? boost::optional<qint64>(*penaltyTime) : boost::none,
                           uint(*timeFlags), *timePrecision, mark.isEmpty() ? 0 : mark.at(0).toLatin1(), true);
            return;
        }
        writeTimeField(address, timeToShow, uint(*timeFlags), int(race->timePrecision()), 0);
        return;
    }

    // The serial running-time output.
    if (BoardDataSource *rankings = rankingSource())
        rankings->setRankingFilter(command.groupIndex ? boost::optional<int>(int(*command.groupIndex))
                                                      : boost::optional<int>());
    Serial *serial = serialLink();
    if (!serial || !anySerialTicks() || !timeToShow)
        return;
    SerialResultLine line;
    line.time = timeToShow;
    bool reportsLap = false;
    const int rank = resolveLapAndNames(command.run, command.logicalChannel,
                                        command.groupIndex ? int(*command.groupIndex) : 0,
                                        bib ? boost::optional<int>(int(*bib)) : boost::none, boost::none,
                                        &reportsLap, nullptr);
    // A lap number must not go out as a rank, so it is sent as 0, and so is a negative rank.
    line.rank = reportsLap ? 0u : uint(qMax(0, rank));
    line.bib = bib ? *bib : 0u;
    // For a bib command the penalty seconds reach the line only through extraValue; a caller that
    // passes null sends 0 here.
    line.extra1 = extraValue ? *extraValue : timeExtra;
    line.extra2 = extra2;
    line.extra3 = extra3;
    line.extraTime = penaltyTime ? *penaltyTime : 0;
    line.logicalChannel = command.logicalChannel == Vek3Enum::QNO_LOGICAL_CHANNEL ? 0u : uint(command.logicalChannel);
    line.run = uint(command.run);
    // Channels 1 to 61440 are sent as the lap; 0, negative and higher ones become 0.
    line.lap = (result.LogicalChannel >= 1 && result.LogicalChannel <= 61440) ? uint(result.LogicalChannel) : 0u;
    // The letter tells the display mode: b for a total, c for a lap, t for a gap and a for the
    // rest.
    QString type = QStringLiteral("a");
    if (mode == Vek3Enum::SHOW_TOTAL)
        type = QStringLiteral("b");
    else if (mode == Vek3Enum::SHOW_LAP)
        type = QStringLiteral("c");
    else if (mode == Vek3Enum::SHOW_GAP)
        type = QStringLiteral("t");
    const QString gapSelector = answers.showsPenalties() ? QStringLiteral("p") : QStringLiteral("0");
    char track = 0;
    if (isTwoLane(kind)) {
        // The first lane that holds the bib is red, the second blue.
        const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
        if (dual && bib)
            track = dual->laneBib(0) == int(*bib) ? 'R' : dual->laneBib(1) == int(*bib) ? 'B' : 0;
    }
    serial->serialOutResult(line, type, gapSelector, track, true, false);
}

void FunctionDisplayboard::showBibTime(const DisplayboardCommand &command, boost::optional<qint64> &timeToShow,
                                       const boost::optional<int> *boardIndex, qint64 *penaltyTime,
                                       int *timePrecision, double *extraValue)
{
    // Zero is the answer whenever no source below has a time, so a bib command shows a time of 0
    // rather than a blank field.
    timeToShow = 0;
    BoardDataSource *race = boardData();
    if (!race)
        return;
    const int kind = race->programType();
    const int mode = command.displayMode;
    const ProgramHold program = race->program();
    const BoardProgram &answers = BoardProgram::of(kind);
    const ProgramHold jumping = answers.showsPenalties() ? program : ProgramHold();
    const ProgramHold stopwatch = answers.runsStopwatch() ? program : ProgramHold();
    const boost::optional<ShowJumpingPhaseTimer> phase = jumping ? jumping->jumpingPhaseTimer() : boost::none;
    const boost::optional<qint64> runTime = jumping ? jumping->jumpingRunTime() : boost::none;
    const boost::optional<qint64> stopwatchStart = stopwatch ? stopwatch->stopwatchStartTime() : boost::none;
    if (runTime) {
        // A run time of 0 gives way to the phase timer's current time, if there is a phase. An
        // empty run time goes on to the next source instead.
        timeToShow = *runTime != 0 ? *runTime : phase ? phase->currentTime : 0;
    } else if (stopwatchStart && !(stopwatch->stopwatchHidesStart() && mode != Vek3Enum::SHOW_COUNTDOWN)) {
        timeToShow = *stopwatchStart;
    } else if (BoardDataSource *events = eventSource()) {
        // A base time counts only for totals of a known bib, and not when the race takes the best
        // of its runs.
        bool allowed = mode == Vek3Enum::SHOW_TOTAL && command.bibNumber && race->bestTimeOfRuns() == 0;
        // This test applies to the serial output only: with a board index given, the couple's
        // state does not hold the base time back.
        if (allowed && !(boardIndex && *boardIndex) && isTwoLane(kind)) {
            const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
            if (dual && (dual->coupleState() != 0 || dual->runsWithoutStart()))
                allowed = false;
        }
        const boost::optional<ShowJumpingRun> jumpingRun =
            allowed && jumping ? jumping->showJumpingRun(command.run) : boost::none;
        if (jumpingRun) {
            // Runs whose addPreviousRuns is 0, 3 or 4 get no base time, so their total starts from
            // 0.
            const int previous = jumpingRun->addPreviousRuns;
            allowed = previous != 0 && previous != 3 && previous != 4;
        }
        if (allowed) {
            boost::optional<qint64> base;
            events->calcBaseTime(int(*command.bibNumber), uint(command.run), base);
            if (base && *base != 0)
                timeToShow = base;
        }
    }
    // The phase's penalty is reported whichever source gave the time, and it replaces the defaults
    // collectDisplayData had set.
    if (phase) {
        if (extraValue)
            *extraValue = phase->penalty;
        if (penaltyTime)
            *penaltyTime = Utils::secondsToTicks(phase->penalty);
        if (timePrecision)
            *timePrecision = int(Utils::getPenaltyPrecision());
    }
}

bool FunctionDisplayboard::isRankShown(uint position, const boost::optional<int> *group)
{
    BoardDataSource *rankings = rankingSource();
    if (!rankings || !rankings->isRankingValid())
        return false;
    BoardDataSource::RankingPtr row;
    BoardDataSource::RankingPtr first;
    if (!rankings->findRankInGroup(int(position), group ? *group : boost::none, &row, &first) || !row)
        return false;
    // Where lanes are shown, a row is listed only if it has the same lap as the first row of its
    // group.
    if (boardProgram().showsLanes() && (!first || row->getLap() != first->getLap()))
        return false;
    const uint limit = maxScrollIndex;
    // The limit is inclusive: with 8, position 8 is shown and 9 is not.
    return limit == 0 || position <= limit;
}

int FunctionDisplayboard::currentProgramValue(const boost::optional<int> &first,
                                              const boost::optional<int> &second) const
{
    BoardDataSource *race = boardData();
    const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
    const int current = dual ? int(dual->currentTrackFlag()) : 0;
    // The laps decide only when both are known and at least one is not 0; in all other cases the
    // program's current track flag stands.
    if (!boardProgram().decidesTrackByLaps() || !dual || !first || !second || (*first == 0 && *second == 0))
        return current;
    return dual->trackAfterLaps(current, race->lapToBeStop());
}

int FunctionDisplayboard::currentProgramValueOf(const boost::optional<int> *first,
                                                const boost::optional<int> *second) const
{
    return currentProgramValue(first ? *first : boost::none, second ? *second : boost::none);
}

bool FunctionDisplayboard::findBibEvent(DisplayboardCommand &command)
{
    BoardDataSource *events = eventSource();
    if (!command.bibNumber || !events)
        return false;
    const EventPtr last = events->findLastPassage(*command.bibNumber, uint(command.run), 0, 0);
    // On failure the command is left as it was; on success its logical channel is overwritten with
    // that of the bib's last passage.
    if (!last)
        return false;
    command.logicalChannel = int(last->getLogicalChannel());
    return true;
}

boost::optional<int> FunctionDisplayboard::currentLaneOf(const DisplayboardCommand &command) const
{
    return laneOfBib(command.bibNumber ? boost::optional<int>(int(*command.bibNumber)) : boost::none, command.run);
}

boost::optional<int> FunctionDisplayboard::laneOfBib(const boost::optional<int> &bib, int run) const
{
    BoardDataSource *race = boardData();
    const ProgramHold program =
        race && BoardProgram::of(race->programType()).showsLanes() ? race->program() : ProgramHold();
    if (!program || !bib)
        return boost::none;
    const boost::optional<SwimmingTrial> trial = program->heatTrial(run);
    if (!trial)
        return boost::none;
    // Lanes count from 1, so entry 0 of the table is skipped. A bib entered in two lanes gets the
    // lower one.
    for (int lane = 1; lane <= SWIMMING_LANES; ++lane)
        if (qint64(trial->lanes.at(std::size_t(lane)).bibNumber) == *bib)
            return lane;
    return boost::none;
}

int FunctionDisplayboard::fitNameText(const QString &name, QString *out, int *width, int boardType, int font,
                                      bool isForerunner) const
{
    QString text = isForerunner ? QCoreApplication::translate("FunctionDisplayboard", "Forerunner") : name;
    text = boardText(text);
    // Marks a cut word: its last letter kept becomes '.', or a blank when
    // the cut fell right after a word.
    auto markCut = [&text](int kept) {
        // With 8 places, "MARTIN JONES" is cut inside the second word: the J first becomes a dot,
        // then a blank because a blank stands before it. With 5 places, "MARTIN" becomes "MART.".
        if (kept > 1 && text.at(kept - 1) != QLatin1Char(' '))
            text[kept - 1] = QLatin1Char('.');
        if (kept > 2 && text.at(kept - 2) == QLatin1Char(' '))
            text[kept - 1] = QLatin1Char(' ');
    };
    int answer = 0;
    if (boardType == 1 || boardType == 13) {
        const int length = text.size();
        // On these boards width goes in as the room available and comes back as fitTextToWidth
        // left it. On character boards it is a number of characters and is not changed.
        int fitted = width ? *width : 0;
        const int kept = DeviceDisplayboard::fitTextToWidth(boardType, text, fitted, uint(font), false);
        if (width)
            *width = fitted;
        if (kept < length)
            markCut(kept);
        // The return value differs by board: here it is the length of the name as given, even if
        // cut or replaced by "Forerunner"; on character boards it is the number of characters used
        // before padding.
        answer = name.size();
    } else {
        const int w = width ? qMax(0, *width) : 0;
        if (text.size() > w) {
            // One character beyond the width is kept for a moment: if it is a blank, the cut falls
            // at a word's end and needs no mark. "MARTIN JONES" at width 6 stays "MARTIN".
            text.truncate(w + 1);
            if (text.at(w) != QLatin1Char(' '))
                markCut(w);
            text.truncate(w);
            answer = w;
        } else {
            answer = text.size();
        }
        // Padding to the full width overwrites what a longer name left in the field.
        text = text.leftJustified(w, QLatin1Char(' '));
    }
    // splitName passes one string as both name and out, so out may be written only after the last
    // read of name.
    if (out)
        *out = text;
    return answer;
}

void FunctionDisplayboard::splitName(QString &surname, QString &name, int width, int boardType, int size,
                                     bool isForerunner) const
{
    // Each part gets its own copy of the width, because fitting the surname may change it.
    int surnameWidth = width;
    fitNameText(surname, &surname, &surnameWidth, boardType, size, isForerunner);
    if (isForerunner) {
        name.clear();
        return;
    }
    int nameWidth = width;
    fitNameText(name, &name, &nameWidth, boardType, size, false);
}

void FunctionDisplayboard::clearPages(int group)
{
    // The stop waits for a refresh under way, and the refresh takes the
    // displayboard mutex: stop first, without the mutex.
    if (CyclicHandlerEx *handler = m_cyclicHandler)
        handler->stopCyclicEvent(3 + group);
    QMutexLocker locker(&m_displayboardMutex);
    m_pageMaps.at(std::size_t(group)).clear();
    // The observer runs with the mutex held. The mutex is recursive, so it may call hasPage on
    // this thread, but it must not wait for another thread that needs the mutex.
    if (m_sideEffects.pagesCleared)
        m_sideEffects.pagesCleared(group);
}

QString FunctionDisplayboard::boardText(const QString &text)
{
    QString safe = text;
    // Each control character is replaced by exactly one blank, so the length and the columns
    // behind it stay the same: "A", line feed, "B" becomes "A B".
    for (QChar &c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            || c.unicode() == 0xFF)
            c = QLatin1Char(' ');
    return safe;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
