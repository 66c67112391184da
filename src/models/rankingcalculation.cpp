// The ranking calculation: the race's events become the rows of one ranking
// set. The rows are built in memory (the duplicate rule is a key set, not a
// query per event) and become the stored set in one transaction that writes
// only the rows that changed.

#include "models/rankingslistmodelex.h"

#include "app/utils.h"
#include "biz/rankingsbiz.h"
#include "database/databaselogging.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/wenloexception.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/lapgroup.h"
#include "models/modelprogram.h"
#include "models/result.h"
#include "orm/sqlerror.h"
#include "race/runningrace.h"

#include <set>
#include <QUuid>

#include <cstdlib>
#include <exception>
#include <memory>
#include <tuple>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;
using RankingPtr = Entities::EntityPtr<Entities::Ranking>;

namespace {

// One tick is 20 microseconds: 2 seconds are 100000 ticks.
constexpr qint64 TICKS_PER_SECOND = 50000;
// An event with one of these bits gets a row even when it has neither a time nor a value.
constexpr qint64 OUT_EVENT_FLAGS = NP_FLAG | NA_FLAG | SQ_FLAG | EL_FLAG; // 9088
// Shifted as a 64-bit number, because 1 << 31 does not fit a positive 32-bit int.
constexpr qint64 SHOW_JUMPING_OUT_FLAG = qint64(1) << 31;
constexpr qint64 OUT_AFTER_PHASE1_FLAG = 268435456;
constexpr int MAX_RANK_RESULT_TYPE = Vek3Enum::RANK_CHALLENGE_TOTAL;
// SQLite's result codes of a file another connection keeps locked.
constexpr int SQLITE_BUSY_CODE = 5;
constexpr int SQLITE_LOCKED_CODE = 6;
// Counts the first try as well: a caller without a stop flag fails for good on the third busy
// error.
constexpr int BUSY_ATTEMPTS = 3;

// Whether a failure is a race file that stayed locked beyond the busy
// timeout: the engine's error, or the text a data exception carries of it.
bool isBusyRaceFile(const std::exception &caught)
{
    if (const auto *sql = dynamic_cast<const Orm::SqlError *>(&caught)) {
        // SQLite keeps the primary code in the low byte of an extended one: 261 & 0xff is 5, busy.
        // A code that is no number becomes 0 and counts as not busy.
        const int code = sql->get().nativeErrorCode().toInt() & 0xff;
        return code == SQLITE_BUSY_CODE || code == SQLITE_LOCKED_CODE;
    }
    const QString text = QString::fromLocal8Bit(caught.what());
    return text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked"));
}

bool isChallengeType(Vek3Enum::RankDisplayMode type)
{
    return type == Vek3Enum::RANK_CHALLENGE_RUN || type == Vek3Enum::RANK_CHALLENGE_TOTAL;
}

bool isTotalType(Vek3Enum::RankDisplayMode type)
{
    return type == Vek3Enum::RANK_TOTAL || type == Vek3Enum::RANK_CHALLENGE_TOTAL;
}

} // namespace

// One calculation: the working filter, its passes and the rows they made.
class RankingsListModelEx::Calculation
{
public:
    // The race and its events model are dereferenced here without a check, so the caller must have
    // tested both; calculateAndStore does. The groups model and the program may be null, and the
    // methods below test for that.
    Calculation(RankingsListModelEx &model, const std::atomic<bool> *terminated)
        : m(model)
        , race(*model.m_race)
        , events(*model.m_race->eventsModel)
        , groups(model.m_race->groupsModel)
        , program(model.m_race->program())
        , phased(program && program->showJumpingRun(0))
        , terminated(terminated)
    {
    }

    // False for a rankResultType the calculation does not know.
    bool run();
    bool stopped() const { return terminated && terminated->load(); }

    // Filled by rankEvent and closingPasses in the order the events are met, and stored by
    // calculateAndStore once run has ended without a stop.
    Entities::EntityList<Entities::Ranking> rows;

private:
    void passes(int run, const boost::optional<int> &group);
    void pass(int run, const boost::optional<int> &group);
    void closingPasses(int run, const boost::optional<int> &group);
    bool rankEvent(const EventPtr &event, const boost::optional<int> &group);
    bool passesGroupAndRun(uint bib, uint run, const boost::optional<int> &group) const;
    // False when the row exists already; otherwise the key is taken.
    bool takeKey(uint bib, uint run, uint channel, const boost::optional<int> &group);
    boost::optional<int> rowGroup(uint bib, uint run, const boost::optional<int> &group) const;
    // The passage a take-laps finish list ranks, with its lap and flags;
    // false: no row.
    bool takeLapsPassage(const EventPtr &event, uint bib, uint run, EventPtr &passage, int &lap, qint64 &flags);
    void buildLapSummaries(int run);
    // Whether run belongs to a program whose runs have two phases; such a
    // program answers for every run, so it is asked once, not per event.
    bool hasPhases(int) const { return phased; }

    RankingsListModelEx &m;
    RunningRace &race;
    EventsListModelEx &events;
    GroupsListModelEx *groups;
    // Held for the whole calculation, which runs on the ranking's worker.
    const ProgramHold program;
    // Initialised from program, so it must stay declared after it: members are initialised in the
    // order of declaration.
    const bool phased;
    const std::atomic<bool> *terminated;

    Vek3Enum::RankDisplayMode type = Vek3Enum::RANK_RUN;
    EventInfo filter;
    uint channel = Vek3Enum::QSTOP;
    // The excluded flags after the adjustment for challenge types; the later checks and searches
    // use this copy, so that they agree with the filter.
    qint64 nand = 0;
    bool takeLaps = false;
    bool lapsOnFinish = false;
    bool handleBibAux = false;
    // Bib, run, channel and group of the rows made so far, with 0 or -1 where a part does not
    // count; see takeKey.
    std::set<std::tuple<uint, uint, uint, int>> keys;
    // The leaders by group when the run has groups; otherwise runSummary holds the one leader of
    // the whole run. Both are rebuilt for each pass of a take-laps finish list.
    QVector<QSharedPointer<LapGroup>> summaries;
    QSharedPointer<LapGroup> runSummary;
    bool runHasGroups = false;
};

// Works out the settings for the whole calculation, then walks runs and groups from the highest
// run down. The order matters: where runs share a key, the row made first stays and later ones are
// refused.
bool RankingsListModelEx::Calculation::run()
{
    type = m.rankResultType();
    if (int(type) > MAX_RANK_RESULT_TYPE)
        return false;
    // A copy of the model's filter; the model itself is not changed.
    filter = m.rankingFilter();
    channel = filter.logicalChannel;
    // Challenge types keep events with these two flags in the list, so the flags must leave the
    // filter before nand is copied from it.
    if (isChallengeType(type))
        filter.excludedFlags &= ~(NA_FLAG | SQ_FLAG);
    nand = filter.excludedFlags;
    int run = int(filter.run);
    if (const boost::optional<ShowJumpingRun> phases = program ? program->showJumpingRun(run) : boost::none) {
        const int concourse = phases->concourseType;
        // The second phase of run r is stored as run r + 99: run 3 becomes 102. Starting there
        // lets passes rank the second phase first and then step back to run 3.
        if (run >= 1 && run <= 99 && concourse >= 1 && concourse <= 3 && phases->phaseRankType != 2)
            run += 99;
    }
    // The real-time list ranks without a group selection.
    const boost::optional<int> selected = m.m_isRealTime ? boost::none : m.rankingGroup();
    takeLaps = program && ModelProgram::of(&race).startsFromList()
        && program->rankedLastLapsMode() != Vek3Enum::NO_TAKE_LAPS;
    lapsOnFinish = takeLaps && channel == uint(Vek3Enum::QSTOP);
    handleBibAux = program && program->handlesBibInAux();

    // The selection -1 stands for every group: group 0 is ranked first, then each next number for
    // as long as the groups model knows it. A gap in the numbers ends the walk.
    const bool everyGroup = selected && *selected == -1;
    for (;;) {
        // Set afresh for each run, so an earlier run begins at group 0 again and not at the last
        // group of the run before.
        boost::optional<int> group = everyGroup ? boost::optional<int>(0) : selected;
        for (;;) {
            passes(run, group);
            if (everyGroup && groups && groups->exist(uint(run), uint(*group + 1))) {
                group = *group + 1;
                continue;
            }
            break;
        }
        // With other runs taken in, a filter on run 3 ranks 3, 2 and 1. The keys leave out the run
        // in this mode, so a bib keeps the row of its highest run.
        if (m.isTakeOtherRun() && run > 1) {
            --run;
            continue;
        }
        return true;
    }
}

// Repeats the pass over the runs that belong together. With phases, run 102 is followed once by
// run 3. With a best-of count and a total type it steps down to that count: run 5 with a count of
// 3 gives the passes 5, 4 and 3.
void RankingsListModelEx::Calculation::passes(int run, const boost::optional<int> &group)
{
    const uint bestOfRuns = race.bestTimeOfRuns();
    int passRun = run;
    bool otherPhaseDone = false;
    for (;;) {
        pass(passRun, group);
        // The real-time list stays with the phase it was asked for.
        if (hasPhases(passRun) && bestOfRuns == 0 && !m.m_isRealTime && passRun > 99 && !otherPhaseDone) {
            passRun -= 99;
            otherPhaseDone = true;
            continue;
        }
        if (bestOfRuns != 0 && isTotalType(type) && passRun - 1 >= int(bestOfRuns)) {
            --passRun;
            continue;
        }
        return;
    }
}

// Finds how far the leader of each group, or of the whole run, has come; takeLapsPassage measures
// the laps of the others against it. Starts and events flagged NP or NA cannot lead.
void RankingsListModelEx::Calculation::buildLapSummaries(int run)
{
    summaries.clear();
    runSummary.reset();
    runHasGroups = groups && groups->exist(uint(run));
    if (runHasGroups) {
        summaries = events.searchMaxLogicChForGroup(uint(run), 0, nand | START_BIT_FLAG | NP_FLAG | NA_FLAG);
        return;
    }
    // Without groups the whole run is one group, led by its furthest passage.
    EventInfo info;
    events.initSearch(info, false);
    info.run = quint32(run);
    info.excludedFlags = nand | START_BIT_FLAG | NP_FLAG | NA_FLAG;
    auto summary = QSharedPointer<LapGroup>::create();
    for (EventPtr event = events.findNext(info, false); event; event = events.findNext(info, false)) {
        const uint line = uint(event->getLogicalChannel());
        // Strictly greater, so among passages on the same line the one found first keeps the lead
        // and gives the time.
        if (!summary->lastEvent || line > summary->logicalChannel) {
            summary->lastEvent = event;
            summary->logicalChannel = line;
            summary->time = event->getTicks();
        }
        // The search position moves past the handled event before the next search; the walk ends
        // at the stop event or when there is no event to move to.
        if (event == info.stop || !(info.current = events.move(event, 1)))
            break;
    }
    if (summary->lastEvent) {
        const uint line = summary->logicalChannel;
        // A finish counts as one lap more than the highest lap number: with 4 laps recorded it is
        // 5. A leader still on the way counts with his line number. If no passage was found,
        // runSummary stays null and the bibs get no lap row.
        summary->highestLap = line == uint(Vek3Enum::QSTOP) ? uint(events.getMaxLapNumber(run)) + 1 : line;
        runSummary = summary;
    }
}

void RankingsListModelEx::Calculation::pass(int run, const boost::optional<int> &group)
{
    // Each pass works on its own copy, because the search changes its position while the filter
    // must serve the next run and group.
    EventInfo info = filter;
    events.positionSearch(info, false);
    info.run = quint32(run);
    if (lapsOnFinish) {
        buildLapSummaries(run);
        // The bib's passage is looked up by takeLapsPassage, so the walk is not tied to the finish
        // channel; otherwise bibs that have not finished would not be met.
        info.logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
    }
    while (!stopped()) {
        const EventPtr event = events.findNext(info, false);
        if (!event)
            break;
        rankEvent(event, group);
        if (event == info.stop || !(info.current = events.move(event, 1)))
            break;
    }
    // Comes after the walk on purpose: a key taken there keeps the closing passes from adding a
    // row without a time for the same bib.
    if (channel == uint(Vek3Enum::QSTOP) && race.bestTimeOfRuns() == 0 && !stopped())
        closingPasses(run, group);
}

bool RankingsListModelEx::Calculation::passesGroupAndRun(uint bib, uint run, const boost::optional<int> &group) const
{
    // With a group selected but no groups model nothing passes; without a selection the group is
    // not looked at.
    if (group && (!groups || groups->isOfGroup(bib, run, uint(*group)) != boost::optional<uint>(uint(*group))))
        return false;
    return !isTotalType(type) || race.getRunsForTotal(int(run));
}

// The ranked group wins. Without one, just the real-time list looks up the bib's own group, since
// it ranks all groups in one go; other lists leave the row without a group.
boost::optional<int> RankingsListModelEx::Calculation::rowGroup(uint bib, uint run,
                                                                const boost::optional<int> &group) const
{
    if (group)
        return group;
    if (!m.m_isRealTime || !groups)
        return boost::none;
    const boost::optional<uint> found = groups->getGroup(bib, run);
    return found ? boost::optional<int>(int(*found)) : boost::none;
}

// Call it as the last test before a row is appended: the key stays taken even if no row follows,
// and would then block a later event.
bool RankingsListModelEx::Calculation::takeKey(uint bib, uint run, uint rowChannel, const boost::optional<int> &group)
{
    const bool mergedRuns = race.bestTimeOfRuns() != 0 || m.isTakeOtherRun();
    // Bib 12 at channel 3 of run 2 without a group gives (12, 2, 3, -1). Merged runs make it (12,
    // 0, 3, -1), and take-laps lists put 0 for the channel, so each bib gets one row wherever it
    // was last seen. The -1 keeps no group apart from group 0.
    const auto key = std::make_tuple(bib, mergedRuns ? 0u : run, takeLaps ? 0u : rowChannel, group ? *group : -1);
    if (keys.count(key) != 0)
        return false;
    keys.insert(key);
    return true;
}

// Looks first for the bib on the leader's line, which means no laps behind. Failing that, it takes
// the last passage, flagged ones included, and counts the laps from there. The outputs are
// meaningful only when it returns true.
bool RankingsListModelEx::Calculation::takeLapsPassage(const EventPtr &event, uint bib, uint run, EventPtr &passage,
                                                       int &lap, qint64 &flags)
{
    QSharedPointer<LapGroup> summary = runSummary;
    if (runHasGroups) {
        const boost::optional<uint> group = groups ? groups->getGroup(bib, run) : boost::none;
        summary.reset();
        for (const auto &candidate : summaries) {
            if (candidate && group && candidate->startGroup && *candidate->startGroup == *group)
                summary = candidate;
        }
        // Without a summary that carries the bib's group number, the number serves as an index
        // into the list, guarded by its size.
        if (!summary && group && int(*group) < summaries.size())
            summary = summaries.at(int(*group));
    }
    // A leader who has only started gives no line to measure laps from.
    if (!summary || !summary->lastEvent || summary->logicalChannel == uint(Vek3Enum::QSTART))
        return false;
    const int mode = program->rankedLastLapsMode();
    const bool leaderFinished = summary->logicalChannel == uint(Vek3Enum::QSTOP);
    const int highest = int(summary->highestLap);
    // Puts a finish on the same scale as the intermediate lines, so that lines can be subtracted.
    const auto lineOf = [&](const EventPtr &p) {
        const uint line = uint(p->getLogicalChannel());
        return line == uint(Vek3Enum::QSTOP) ? int(summary->highestLap) : int(line);
    };
    lap = 0;
    passage = events.findPrevious(QVariant(), int(bib), int(run), int(summary->logicalChannel), EventPtr(), 0,
                                  nand | START_BIT_FLAG);
    if (!passage) {
        passage = events.findLastPassage(bib, run, 0, (nand & ~(NA_FLAG | NP_FLAG)) | START_BIT_FLAG);
        if (passage && (passage->getFlag() & NP_FLAG)) {
            // The passage is dropped but the flag stays, so the row is built from the walked event
            // below and still carries the rank flag.
            flags |= Vek3Enum::QRANK_NP;
            passage.reset();
        } else if (passage && (passage->getFlag() & NA_FLAG)) {
            flags |= Vek3Enum::QRANK_NA;
            const EventPtr before = events.findPrevious(QVariant(), int(bib), int(run), Vek3Enum::QNO_LOGICAL_CHANNEL,
                                                        passage, 0, nand | START_BIT_FLAG | NA_FLAG);
            lap = highest - (before ? lineOf(before) : 0) + (leaderFinished ? 1 : 0) - 1;
            passage = before;
        } else if (passage) {
            lap = highest - lineOf(passage) + (leaderFinished ? 1 : 0);
        }
        if (!passage) {
            // No usable passage: the bib still gets a row when the search without the earlier
            // exclusions finds something for it. It then counts as behind by all laps, whatever
            // was worked out above.
            if (!events.findLastPassage(bib, run, 0, NOT_VALID))
                return false;
            lap = highest + (leaderFinished ? 1 : 0);
            passage = event;
        }
    }
    if (mode == Vek3Enum::TAKE_LAPS_WITHOUT || mode == Vek3Enum::TAKE_LAPS_WITHOUT_ALL)
        lap = 0;
    // With group starts, a passage whose ticks sort before the leader's time gives no row in these
    // two modes; the other modes keep it.
    if (ModelProgram::of(&race).startsInGroups()
        && (mode == Vek3Enum::TAKE_LAPS || mode == Vek3Enum::TAKE_LAPS_WITHOUT)
        && lessOptionalTicks(passage->getTicks(), summary->time))
        return false;
    return true;
}

// Turns one event into at most one row: it picks the bib and the passage, computes the times,
// chooses what the type ranks by, drops what must not appear, and takes the key last. The return
// value tells whether a row was added.
bool RankingsListModelEx::Calculation::rankEvent(const EventPtr &event, const boost::optional<int> &group)
{
    uint bib = uint(event->getBibNumber());
    // An event without an Aux2 bib (the stopwatch times each athlete on
    // his own event) ranks by its own bib.
    if (handleBibAux && event->getAux2())
        bib = uint(*event->getAux2());
    const uint heat = uint(event->getRun());
    if (!passesGroupAndRun(bib, heat, group))
        return false;
    // These are the flags of the walked event, even when takeLapsPassage puts another passage in
    // its place for the times.
    const qint64 eventFlags = event->getFlag();
    const uint bestOfRuns = race.bestTimeOfRuns();
    const bool showJumping = hasPhases(int(heat));

    Result result;
    EventPtr passage = event;
    int lap = 0;
    qint64 flags = 0;
    if (lapsOnFinish && !takeLapsPassage(event, bib, heat, passage, lap, flags))
        return false;
    events.calcEventTimes(QVariant(), 0, 0, 0, passage, isTotalType(type), result, nullptr,
                          boost::optional<int>(int(bestOfRuns)),
                          ModelProgram::of(&race).racesHeats() ? SWIMMING_MANUAL_FLAG : 0, false, true);
    if (showJumping) {
        const qint64 code = result.Flag;
        // The search tests the flags of the event, while the result has codes of its own, so the
        // exclusions are applied again here. When other runs are taken in, the row is kept.
        if (!m.isTakeOtherRun()
            && (((code & Vek3Enum::QRANK_FG) && (nand & FG_FLAG)) || ((code & Vek3Enum::QRANK_EL) && (nand & EL_FLAG))
                || ((code & Vek3Enum::QRANK_NA) && (nand & NA_FLAG))
                || ((code & Vek3Enum::QRANK_SQ) && (nand & SQ_FLAG))))
            return false;
        m.showJumpingGetResultForRanking(&result, event);
    }

    const boost::optional<double> penalty = race.useAveragePenalty() ? result.AvgPenalty : result.TotalPenalty;
    boost::optional<qint64> time;
    boost::optional<double> value;
    switch (type) {
    case Vek3Enum::RANK_RUN:
    case Vek3Enum::RANK_CHALLENGE_RUN:
        time = result.RunTime;
        value = penalty;
        break;
    case Vek3Enum::RANK_TOTAL:
    case Vek3Enum::RANK_CHALLENGE_TOTAL:
        // A total that has a penalty time gets no separate penalty, so the row does not carry the
        // penalty beside it. Otherwise the plain total and the penalty are both handed on.
        time = result.TotalPenaltyTime ? result.TotalPenaltyTime : result.TotalTime;
        if (!result.TotalPenaltyTime)
            value = penalty;
        break;
    case Vek3Enum::RANK_LAP:
        time = result.LapTime;
        break;
    case Vek3Enum::RANK_AVG_SPEED:
        // A speed travels in value and ends up in the row's penalty fields; the time is used only
        // when there is no speed.
        value = result.AverageSpeed;
        if (!value)
            time = result.LapTime;
        break;
    case Vek3Enum::RANK_AVG_SPEED_ST:
        value = result.AverageSpeedStSp;
        if (!value)
            time = result.RunTime;
        break;
    case Vek3Enum::RANK_RADIO_SPEED:
        value = result.RadioSpeed;
        if (!value)
            time = result.EventRadioSpeed;
        break;
    }
    const bool penaltyType = type == Vek3Enum::RANK_RUN || type == Vek3Enum::RANK_TOTAL || isChallengeType(type);
    // A penalty alone does not make a row unless the race allows penalties without times. Speeds
    // are exempt, because for them value is the result itself.
    if (!time && penaltyType && !race.isHandlePenaltiesWithoutTimes())
        value = boost::none;

    // Added to the flags, not assigned, since takeLapsPassage may have set NP or NA already.
    flags |= result.Flag & (Vek3Enum::QRANK_FG | Vek3Enum::QRANK_EL | Vek3Enum::QRANK_SQ | Vek3Enum::QRANK_NA
                            | Vek3Enum::QRANK_NP);
    if (!time && !value && !(eventFlags & (OUT_EVENT_FLAGS)))
        return false;
    if (showJumping) {
        if (eventFlags & SHOW_JUMPING_OUT_FLAG) {
            if (m.m_isRealTime)
                return false;
            flags |= 2;
        }
        if (eventFlags & OUT_AFTER_PHASE1_FLAG)
            flags |= Vek3Enum::QRANK_OUT_AFTER_PHASE1;
    }
    flags |= rankFlagsOfEvent(eventFlags, false);
    if (bestOfRuns == 0) {
        // On an intermediate list a competitor whose finish carries an out flag is left out,
        // although his passage here is valid. Take-laps lists skip this test.
        if (channel != uint(Vek3Enum::QSTOP) && !takeLaps) {
            const EventPtr stop = events.findStop(QVariant(), int(event->getBibNumber()), int(heat), EventPtr());
            if (stop && (stop->getFlag() & OUT_EVENT_FLAGS))
                return false;
        }
        flags |= rankFlagsOfEvent(eventFlags, true);
    }

    // Heat 102 is shown as run 3, so both phases share one key; the row keeps 102 as its heat. The
    // second phase is ranked first and therefore wins.
    const uint run = (showJumping && heat > 99) ? heat - 99 : heat;
    const uint rowChannel = uint(result.LogicalChannel);
    // The group is looked up with the heat as recorded, not with the reduced run.
    const boost::optional<int> groupOfRow = rowGroup(bib, heat, group);
    if (!takeKey(bib, run, rowChannel, groupOfRow))
        return false;
    const boost::optional<qint64> challenge = m.isChallengeEvent(event) ? event->getAux() : boost::none;
    // The row refers to the passage that was ranked, which on take-laps lists can differ from the
    // walked event.
    rows.append(m.makeRanking(bib, run, rowChannel, lap, groupOfRow, heat, challenge, time, value, passage, flags));
    return true;
}

// Adds the bibs that have a flagged event but no row yet: no time, no penalty, lap 0 and the
// finish as channel. Flags that the filter excludes are not searched for.
void RankingsListModelEx::Calculation::closingPasses(int run, const boost::optional<int> &group)
{
    // Takes the search by value, so each walk begins at the same position whatever the one before
    // did.
    const auto walk = [&](EventInfo info, qint64 rankFlag) {
        while (!stopped()) {
            const EventPtr event = events.findNext(info, false);
            if (!event)
                return;
            const uint bib = uint(event->getBibNumber());
            const uint heat = uint(event->getRun());
            const uint rowRun = (hasPhases(int(heat)) && heat > 99) ? heat - 99 : heat;
            const boost::optional<int> groupOfRow = rowGroup(bib, heat, group);
            // The key is tested last here too, and against the finish channel, so a bib ranked at
            // the finish is not listed twice.
            if (passesGroupAndRun(bib, heat, group) && takeKey(bib, rowRun, Vek3Enum::QSTOP, groupOfRow))
                rows.append(m.makeRanking(bib, rowRun, Vek3Enum::QSTOP, 0, groupOfRow, heat, boost::none,
                                          boost::none, boost::none, event, rankFlag));
            if (event == info.stop || !(info.current = events.move(event, 1)))
                return;
        }
    };
    EventInfo base = filter;
    events.positionSearch(base, false);
    base.run = quint32(run);
    if (!(nand & NP_FLAG)) {
        EventInfo info = base;
        info.requiredFlags = NP_FLAG;
        // Outside group mode NP is searched on the start channel, so the start bit must leave the
        // exclusions or those events would be filtered out again.
        if (!race.isGroupMode()) {
            info.logicalChannel = Vek3Enum::QSTART;
            info.excludedFlags &= ~START_BIT_FLAG;
        }
        walk(info, Vek3Enum::QRANK_NP);
    }
    if (handleBibAux) {
        EventInfo info = base;
        info.logicalChannel = Vek3Enum::QAUX;
        // Clears the aux condition taken over from the filter, so that the aux channel is searched
        // for every value.
        info.aux = boost::none;
        if (!(nand & NP_FLAG)) {
            info.requiredFlags = NP_FLAG;
            walk(info, Vek3Enum::QRANK_NP);
        }
        if (!(nand & NA_FLAG)) {
            info.requiredFlags = NA_FLAG;
            walk(info, Vek3Enum::QRANK_NA);
        }
    }
}

// --- the model's side

void RankingsListModelEx::showJumpingGetResultForRanking(Result *result, const EventPtr &event)
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    const int run = event ? int(event->getRun()) : 0;
    const boost::optional<ShowJumpingRun> phases = program ? program->showJumpingRun(run) : boost::none;
    EventsListModelEx *events = m_race ? m_race->eventsModel : nullptr;
    // Without phases or an events model the result stays as calculated.
    if (!result || !event || !phases || !events)
        return;
    try {
        const int concourse = phases->concourseType;
        if (concourse >= 1 && concourse <= 3 && phases->phaseRankType == 1) {
            boost::optional<qint64> baseTime;
            events->calcBaseTime(int(event->getBibNumber()), uint(run), event,
                                 boost::optional<int>(int(m_race->bestTimeOfRuns())), baseTime);
            // The base time goes into the total if there is one, otherwise into the run time, not
            // into both. A base of 1500000 ticks (30 s) and a total of 2000000 give 3500000.
            if (baseTime && result->TotalTime)
                *result->TotalTime += *baseTime;
            else if (baseTime && result->RunTime)
                *result->RunTime += *baseTime;
        }
        if (EventsListModelEx::hasSwimmingAutoFlag(event))
            result->TotalPenalty = boost::none;
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(
            caught.what(), "Wenlo::Vek3::UI::RankingsListModelEx::showJumpingGetResultForRanking", __FILE__, __LINE__);
    }
}

// Runs one calculation at a time and handles its failures. The ranking counts as invalid from the
// first line until calculateAndStore has finished its work, and it stays invalid after an error or
// when stopped while waiting.
void RankingsListModelEx::calcRanking(bool refreshImmediately, const std::atomic<bool> *terminated)
{
    rankingValid = false;
    const auto fail = [this](const char *what) {
        Exceptions::inlineExceptionHandler(what, "Wenlo::Vek3::UI::RankingsListModelEx::calcRanking", __FILE__,
                                           __LINE__);
        try {
            // Dropping the set uses the database as well and can fail in turn; that second
            // exception must not leave the handler.
            dropRankingSet();
        } catch (const std::exception &) {
            // Logged by the service; the flag stays clear all the same.
        }
    };
    const auto stopped = [terminated] { return terminated && terminated->load(); };
    // Waits in short turns instead of blocking, so that a stop request is noticed while another
    // calculation holds the mutex.
    while (!m_calculationMutex.tryLock(CALCULATION_WAIT_MS)) {
        if (stopped())
            return;
    }
    // Unlocks on each way out of the method, exceptions included.
    const std::unique_ptr<QMutex, void (*)(QMutex *)> turn(&m_calculationMutex, [](QMutex *m) { m->unlock(); });
    // A race file kept busy by another writer beyond the busy timeout: the
    // ranking is calculated again from what that writer left, never dropped.
    // A worker's calculation tries until it is stopped; a caller without a
    // stop flag a few times.
    for (int attempt = 1;; ++attempt) {
        try {
            calculateAndStore(refreshImmediately, terminated);
            return;
        } catch (const std::exception &caught) {
            // Other errors are not tried again. A stop during a busy spell also ends in fail,
            // which clears the set.
            const bool retry = isBusyRaceFile(caught) && !stopped() && (terminated || attempt < BUSY_ATTEMPTS);
            if (!retry) {
                fail(caught.what());
                return;
            }
            qCInfo(Dal_QxORM::lcDatabase).noquote() << QStringLiteral("Race file busy (%1): the ranking is calculated again")
                                                .arg(QString::fromLocal8Bit(caught.what()));
        }
    }
}

// Clears the set, or calculates and replaces it. Exceptions pass to calcRanking, and each new try
// builds a fresh Calculation, so rows of a failed try are not carried over.
void RankingsListModelEx::calculateAndStore(bool refreshImmediately, const std::atomic<bool> *terminated)
{
    if (!isEnabled() || !keepsRanking()) {
        dropRankingSet();
        return;
    }
    if (!m_race || !m_race->eventsModel || m_race->eventsModel->isEmpty()) {
        dropRankingSet();
        // An empty ranking begun anew is new too: the boards drop the ranks
        // they show. Told before the ranking counts as valid, so that whoever
        // waits for a valid ranking finds the boards' refresh under way.
        if (isRankingRestart)
            announceNewRanking();
        // Must follow dropRankingSet, which clears the flag. No events is a valid, empty ranking,
        // unlike a disabled one.
        rankingValid = true;
        return;
    }
    Calculation calculation(*this, terminated);
    // An unknown type leaves the stored rows untouched, but the ranking stays invalid.
    if (!calculation.run())
        return;
    if (calculation.stopped()) {
        // A stopped calculation leaves an empty set, never a partial one.
        dropRankingSet();
        reloadAfterCalculation(refreshImmediately);
        return;
    }
    {
        // The race file before the set: a writer that holds the file (a
        // peer's list merged in one transaction) ranks its finishes under
        // the set's lock.
        Dal_QxORM::DbSession session;
        QMutexLocker setLock(&m_setMutex);
        const SetReplacement replacement(*this);
        Biz::RankingsBiz rankings;
        rankings.storeRankingSet(idRankingSet(), calculation.rows);
        // Until this succeeds the flag stays clear. The lock is released at the end of the block,
        // before the reload.
        session.commit();
    }
    rankingValid = true;
    reloadAfterCalculation(refreshImmediately);
    // Only a ranking begun anew (redoRanking) refreshes the boards: the
    // calculation after each finish leaves them to the finish's own commands.
    if (isRankingRestart)
        announceNewRanking();
}

void RankingsListModelEx::reloadAfterCalculation(bool refreshImmediately)
{
    // While an earlier refresh still runs, a new one is requested instead of started directly,
    // unless the caller insists.
    if (refreshImmediately || m_refreshTask.isFinished())
        refresh();
    else
        requestRanking();
}

// Also does its part without a race or a set id: the flag is cleared even if there is nothing to
// delete.
void RankingsListModelEx::dropRankingSet()
{
    rankingValid = false;
    const SetReplacement replacement(*this);
    if (m_race && idRankingSet().isValid())
        service().clearRankingSet(idRankingSet());
}

// The same condition as takeLaps in Calculation::run; change both together.
bool RankingsListModelEx::isTakeLaps() const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program && ModelProgram::of(m_race).startsFromList()
        && program->rankedLastLapsMode() != Vek3Enum::NO_TAKE_LAPS;
}

bool RankingsListModelEx::isPenaltyRanked(uint run, qint64 heat) const
{
    const boost::optional<ShowJumpingRun> phases = showJumpingRun(int(run));
    // Phases exist only with a race, so the test before keeps m_race from being used when null.
    // The last case lets penalties count in the first phase alone: heat 3 yes, heat 102 no.
    return !phases || m_race->showPenaltyInRanking(int(run)) || phases->equalPenaltyEqualRank
        || (heat <= 99 && phases->equalPenaltyEqualRankFirstPhase);
}

// Gives the time to sort by; the net time itself is stored unchanged beside it. With an optimal
// time of 60 s (3000000 ticks), 58 s gives 100000 and 62 s gives -100000 for type 4; type 5 drops
// the sign, so both rank equal.
qint64 RankingsListModelEx::rankingNetTime(uint run, qint64 netTime) const
{
    const boost::optional<ShowJumpingRun> phases = showJumpingRun(int(run));
    if (!phases || phases->optimalTime == 0)
        return netTime;
    const int phaseRank = phases->phaseRankType;
    const qint64 difference = phases->optimalTime * TICKS_PER_SECOND - netTime;
    if (phaseRank == 4)
        return difference;
    if (phaseRank == 5)
        return std::llabs(difference);
    return netTime;
}

boost::optional<ShowJumpingRun> RankingsListModelEx::showJumpingRun(int run) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program ? program->showJumpingRun(run) : boost::none;
}

bool RankingsListModelEx::storesEventTime() const
{
    const boost::optional<ShowJumpingRun> phases = showJumpingRun(0);
    // The arrival time is kept only where it is needed to part equal results.
    return (phases && phases->equalPenaltyEqualRank) || isTieArrivalOrder();
}

RankingPtr RankingsListModelEx::makeRanking(uint bibNumber, uint run, uint logicalChannel, int lap,
                                            const boost::optional<int> &group, qint64 heat,
                                            const boost::optional<qint64> &challenge,
                                            const boost::optional<qint64> &netTime,
                                            const boost::optional<double> &penalty, const EventPtr &event,
                                            qint64 rankingFlag) const
{
    auto ranking = RankingPtr::create();
    ranking->setidRanking(QUuid::createUuid().toString(QUuid::WithoutBraces));
    ranking->setidRankingSet(idRankingSet());
    ranking->setBibNumber(bibNumber);
    ranking->setRun(run);
    ranking->setLogicalChannel(logicalChannel);
    // A missing time leaves both fields unset, so that it cannot be mistaken for a time of 0.
    if (netTime) {
        ranking->setNetTime(*netTime);
        ranking->setRankingNetTime(rankingNetTime(run, *netTime));
    }
    ranking->setLap(lap);
    ranking->setChallenge(challenge);
    ranking->setHeat(boost::optional<qint64>(heat));
    if (penalty) {
        ranking->setPenalty(*penalty);
        // The penalty is always stored, but the sorting value only where it counts. It is scaled
        // like ticks and rounded: 4 becomes 200000, 0.25 becomes 12500.
        if (isPenaltyRanked(run, heat))
            ranking->setRankingPenalty(Utils::round(*penalty * double(TICKS_PER_SECOND), 0));
    }
    if (group)
        ranking->setRankingGroup(boost::optional<qint64>(*group));
    if (event) {
        ranking->setFlag(event->getFlag());
        if (storesEventTime() && event->getTicks())
            ranking->setEventTime(*event->getTicks());
        ranking->setEventIndex(boost::optional<qint64>(event->getRowIndex()));
    }
    ranking->setRankingFlag(rankingFlag);
    return ranking;
}

bool RankingsListModelEx::isChallengeEvent(const EventPtr &event) const
{
    if (!event || !m_race || !event->getAux())
        return false;
    const ProgramHold program = m_race->program();
    if (!program || !program->ranksByChallenges())
        return false;
    // Without phase brackets each run with an aux value counts; with them, just runs that belong
    // to a bracket other than 0.
    return !program->usesPhaseBrackets() || program->getPhaseBracketOfRun(int(event->getRun())) != 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
