// The trial list of the show-jumping page and the commands that print or send
// a rider's or the current run's data again.

#include "programs/showjumping/prgshowjumping.h"

#include "app/application.h"
#include "app/utils.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QVariantMap>

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr uint STOP_CHANNEL = 65535;
// SPEED_BIT_FLAG and ANN_FLAG.
constexpr qint64 TRIALS_EXCLUDED = 48;
// AUX_BIT_FLAG, SPEED_BIT_FLAG and ANN_FLAG.
constexpr qint64 OUTPUT_EXCLUDED = 56;
// START_BIT_FLAG or STOP_BIT_FLAG.
constexpr qint64 START_OR_STOP = 5;
// Second-phase stops carry the run number plus 99: run 1 becomes 100 and run 2 becomes 101, so a
// number above 99 means phase 2, and 101 - 99 leads back to run 2.
constexpr int SECOND_PHASE_OFFSET = 99;
constexpr int HORSE_ARRIVED_KIND = SJEnum::HORSE_ARRIVED;
constexpr uint RUNNING_FORMAT = 0x2060;
constexpr uint SECONDS_FORMAT = 0x2000;
constexpr qint64 TIME_LIMIT_BIT = 0x80000000LL;
// Two bits, 0x40000000 and 0x20000000; either one is enough for the maximum-time mark, which the
// time limit overrides.
constexpr qint64 MAX_TIME_BITS = 0x60000000LL;

// Penalties are held in seconds but go through the time formatter, so they are turned into ticks
// first.
QString penaltyText(const boost::optional<double> &penalty)
{
    // An absent penalty gives an empty text, which keeps it distinct from a penalty of 0.
    if (!penalty)
        return QString();
    return DateTime::displayTime(Utils::secondsToTicks(penalty), Utils::getPenaltyPrecision() | SECONDS_FORMAT, true)
        .trimmed();
}

// Keeps the wait notice up for the lifetime of a local object, so every way out of the function
// takes it down. The object needs a name: an unnamed temporary would be destroyed at the end of
// its own statement.
class WaitOverlay
{
public:
    WaitOverlay()
    {
        if (Application *app = applicationPointer.data())
            app->showWaitPlease();
    }
    ~WaitOverlay()
    {
        // The pointer is read again, not kept from the constructor, because the application object
        // may have gone in the meantime.
        if (Application *app = applicationPointer.data())
            app->hideWaitPlease();
    }
    // A copy would hide the notice a second time, while the first object still needs it.
    WaitOverlay(const WaitOverlay &) = delete;
    WaitOverlay &operator=(const WaitOverlay &) = delete;
};

} // namespace

// Builds one row per bib and normalised run by walking the stops backwards from the end of the
// events, so the latest stop in the list supplies the row. A normalised run of 0 filters nothing.
// The finished list is returned and also kept as the memo.
QVariantList PrgShowJumping::getAllTrialsList(int run)
{
    // Pending GUI events run between the rows: a call made meanwhile builds
    // a list of its own and leaves this one alone.
    QVariantList trials;
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events || events->isEmpty()) {
        // With no events the memo is emptied too, so rows of an earlier call do not linger.
        setMemoList(trials);
        return trials;
    }
    run = normalisedRun(run);
    const uint precision = m_race->timePrecision();
    const bool onlySeconds = m_race->isOnlySeconds();
    const auto timeText = [&](const boost::optional<qint64> &ticks) {
        return ticks ? DateTime::displayTime(*ticks, precision | RUNNING_FORMAT, onlySeconds) : QString();
    };
    EventInfo info;
    events->initSearch(info, true);
    info.logicalChannel = STOP_CHANNEL;
    info.excludedFlags = TRIALS_EXCLUDED;
    while (const EventPtr stop = events->findNext(info, false)) {
        // The step to the previous event comes before the filters below, since a continue without
        // it would find the same stop again. A null position means that the beginning of the list
        // is reached, and both ways into another pass check for it.
        info.current = events->move(stop, -1);
        const int stopRun = int(stop->getRun());
        if (run != 0 && normalisedRun(stopRun) != run) {
            if (!info.current)
                break;
            continue;
        }
        QVariantMap trial;
        trial.insert(QStringLiteral("BibNumber"), qint64(stop->getBibNumber()));
        trial.insert(QStringLiteral("Run"), qint64(normalisedRun(stopRun)));
        // Both phases of a run share one normalised number. If bib 7 has stops in run 1 and, later
        // in the list, in run 100, the stop of run 100 makes the row and the one of run 1 is
        // skipped here.
        const bool listed = std::any_of(trials.cbegin(), trials.cend(), [&](const QVariant &known) {
            const QVariantMap map = known.toMap();
            return map.value(QStringLiteral("BibNumber")) == trial.value(QStringLiteral("BibNumber"))
                && map.value(QStringLiteral("Run")) == trial.value(QStringLiteral("Run"));
        });
        if (!listed) {
            const bool twoPhases = isTwoPhases(uint(stopRun));
            const bool secondPhase = stopRun > SECOND_PHASE_OFFSET;
            trial.insert(QStringLiteral("Phase"),
                         twoPhases ? (secondPhase ? QStringLiteral("2") : QStringLiteral("1")) : tr("One"));
            QString firstTime;
            QString firstPenalty;
            // Only a second-phase row of a two-phase run gets first-phase values; other rows keep
            // both texts empty. The call passes a null stop, because the stop at hand belongs to
            // phase 2.
            if (secondPhase && twoPhases) {
                Result first;
                boost::optional<qint64> netTime;
                events->calcShowJumpingResult(uint(stop->getBibNumber()), uint(stopRun - SECOND_PHASE_OFFSET),
                                              STOP_CHANNEL, EventPtr(), first, false, &netTime, nullptr,
                                              addPreviousRuns, getIsAddTimeCorrectionAtEndOfRun(stopRun),
                                              HORSE_ARRIVED_KIND, false);
                firstTime = timeText(first.TotalTime).trimmed();
                firstPenalty = penaltyText(first.TotalPenalty);
            }
            trial.insert(QStringLiteral("TimeFirstPhase"), firstTime);
            trial.insert(QStringLiteral("PenaltyFirstPhase"), firstPenalty);
            Result row;
            boost::optional<qint64> netTime;
            const EventPtr result = events->calcShowJumpingResult(
                uint(stop->getBibNumber()), uint(stopRun), STOP_CHANNEL, stop, row, false, &netTime, nullptr,
                addPreviousRuns, getIsAddTimeCorrectionAtEndOfRun(stopRun), HORSE_ARRIVED_KIND, false);
            // Without a result no row is added, so the pair does not count as listed and an
            // earlier stop of the same bib and run may still supply it.
            if (result) {
                const bool overLimit = result->getFlag() & TIME_LIMIT_BIT;
                trial.insert(QStringLiteral("TotalTime"), timeText(row.TotalTime));
                trial.insert(QStringLiteral("TotalPenalty"), penaltyText(row.TotalPenalty));
                trial.insert(QStringLiteral("SetPenalty"), penaltyText(row.PhasePenalty));
                trial.insert(QStringLiteral("TimeCorrection"),
                             DateTime::displayOptionalTime(row.TimeCorrection, precision | SECONDS_FORMAT, true, false,
                                                           0, false, nullptr)
                                 .trimmed());
                trial.insert(QStringLiteral("IsTimeLimit"), overLimit);
                // The two marks exclude each other: with the limit bit and a maximum-time bit both
                // set, only IsTimeLimit is true.
                trial.insert(QStringLiteral("IsMaxTime"), !overLimit && (result->getFlag() & MAX_TIME_BITS));
                trial.insert(QStringLiteral("MaxTime"),
                             secondPhase ? getMaxTime2OfRun(stopRun) : getMaxTimeOfRun(stopRun));
                trial.insert(QStringLiteral("TimeLimit"),
                             secondPhase ? getTimeLimit2OfRun(stopRun) : getTimeLimitOfRun(stopRun));
                trials.append(trial);
            }
            // Reached only after a result was calculated, the costly part of a pass; skipped stops
            // go on without it.
            Utils::processEvents(1, 0);
        }
        if (!info.current)
            break;
    }
    // Stored only when complete, so readers get the former list until now. If a nested call stored
    // its own list meanwhile, this one replaces it.
    setMemoList(trials);
    return trials;
}

QVariantList PrgShowJumping::memoList() const
{
    // The returned copy is made while the lock is held, so the caller can go through it without
    // locking.
    std::lock_guard<std::mutex> lock(memoMutex);
    return memo;
}

void PrgShowJumping::setMemoList(const QVariantList &list)
{
    std::lock_guard<std::mutex> lock(memoMutex);
    memo = list;
}

void PrgShowJumping::printAllData(int bibNumber, int run)
{
    if (worker)
        worker->printRunResult(bibNumber, run);
}

void PrgShowJumping::sendRunEvents(int bibNumber, int run, bool onlyBib)
{
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    Serial *serial = m_race ? m_race->serial : nullptr;
    if (!events || !serial)
        return;
    // The run must be a first-phase number: 3 sends the events of run 3, then those of 102.
    for (const int phaseRun : {run, run + SECOND_PHASE_OFFSET}) {
        EventInfo info;
        events->initSearch(info, false);
        info.bibNumber = uint(bibNumber);
        info.run = uint(phaseRun);
        info.excludedFlags = OUTPUT_EXCLUDED;
        if (onlyBib)
            info.anyFlags = START_OR_STOP;
        // Walks forward, so each phase goes out in list order. For a single rider only events with
        // a start or stop flag pass, and a stop is sent twice, first with '0' and then with '@'.
        while (const EventPtr event = events->findNext(info, false)) {
            serial->serialOutEvent(true, true, event, '0', false);
            if (onlyBib && event->getLogicalChannel() == STOP_CHANNEL)
                serial->serialOutEvent(false, true, event, '@', false);
            info.current = events->move(event, 1);
            if (!info.current)
                break;
        }
    }
}

void PrgShowJumping::sendAllData(int bibNumber, int run)
{
    const WaitOverlay overlay;
    sendRunEvents(bibNumber, run, true);
}

void PrgShowJumping::resendRunData()
{
    const WaitOverlay overlay;
    // Bib 0 with onlyBib false asks for the whole run, without the start-or-stop filter and the
    // extra '@' line.
    if (m_race)
        sendRunEvents(0, normalisedRun(int(m_race->currentRun())), false);
}

void PrgShowJumping::reprintRunData()
{
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    if (!events || !worker)
        return;
    // Created after the checks, so the notice does not flash up when there is nothing to print
    // with.
    const WaitOverlay overlay;
    EventInfo info;
    events->initSearch(info, false);
    info.logicalChannel = STOP_CHANNEL;
    info.run = uint(normalisedRun(int(m_race->currentRun())));
    info.excludedFlags = OUTPUT_EXCLUDED;
    while (const EventPtr stop = events->findNext(info, false)) {
        printAllData(int(stop->getBibNumber()), int(stop->getRun()));
        info.current = events->move(stop, 1);
        if (!info.current)
            break;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
