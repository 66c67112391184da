// Positions, gaps and neighbours of one athlete, the incremental update of
// one athlete's row after a result (rankDisplay) and its removal
// (rankPurge).

#include "models/rankingslistmodelex.h"

#include "app/utils.h"
#include "biz/rankingsbiz.h"
#include "database/dbsession.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/wenloexception.h"
#include "models/boardnotices.h"
#include "models/eventflagbits.h"
#include "models/groupslistmodelex.h"
#include "models/handlerankingthread.h"
#include "models/modelprogram.h"
#include "models/rankingneighbours.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;
using EventPtr = Entities::EntityPtr<Entities::Event>;
using RankingPtr = Entities::EntityPtr<Entities::Ranking>;

namespace {

// Milliseconds rankPurge sleeps, when its caller asks for a pause, after finding no valid ranking
// to remove from.
constexpr unsigned long PURGE_PAUSE_MS = 50;

// True when at least one bit of the OUT_OF_RANKING mask is set. A null row counts as not out, so
// callers that need a row must test for null themselves, as getRank does.
bool isOut(const RankingPtr &row)
{
    return row && (row->getRankingFlag() & RankingsListModelEx::OUT_OF_RANKING);
}

// Two absent groups count as equal: a row without a group matches a request without one, while a
// row without a group never matches group 3, nor a row of group 3 a request without a group.
bool sameGroup(const RankingPtr &row, const boost::optional<int> &group)
{
    const boost::optional<qint64> own = row->getRankingGroup();
    return own ? (group && *own == *group) : !group;
}

// The caller passes its own name because __LINE__ expands to the line of this helper, not to the
// place that caught the exception.
void logError(const std::exception &caught, const char *function)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, __LINE__);
}

} // namespace

// Translates event flag bits into ranking flag bits; the two sets are separate, so they can't be
// copied across. An event carrying FG_FLAG and SQ_FLAG gives QRANK_FG alone without withOutFlags,
// and QRANK_FG | QRANK_SQ with it.
qint64 RankingsListModelEx::rankFlagsOfEvent(qint64 eventFlags, bool withOutFlags)
{
    qint64 flags = (eventFlags & FG_FLAG) ? qint64(Vek3Enum::QRANK_FG) : 0;
    if (!withOutFlags)
        return flags;
    if (eventFlags & EL_FLAG)
        flags |= Vek3Enum::QRANK_EL;
    if (eventFlags & SQ_FLAG)
        flags |= Vek3Enum::QRANK_SQ;
    if (eventFlags & NA_FLAG)
        flags |= Vek3Enum::QRANK_NA;
    if (eventFlags & NP_FLAG)
        flags |= Vek3Enum::QRANK_NP;
    return flags;
}

// Answers 0 while the ranking is invalid, even if old rows are still held, so a caller can't take
// stale rows for a current list.
int RankingsListModelEx::count() const
{
    QMutexLocker locker(&mutex());
    return rankingValid ? rows().size() : 0;
}

bool RankingsListModelEx::isEmpty() const
{
    QMutexLocker locker(&mutex());
    return !rankingValid || rows().isEmpty();
}

// Run 0 matches any run and then gives the bib's first row in shown order. Unlike count(), this
// doesn't look at rankingValid, so it may return a row of a ranking that is waiting to be
// recalculated.
RankingPtr RankingsListModelEx::findRanking(int bibNumber, int run) const
{
    QMutexLocker locker(&mutex());
    for (int i = 0; i < rows().size(); ++i) {
        const RankingPtr &row = rows().at(i);
        if (row && row->getBibNumber() == bibNumber && (run == 0 || row->getRun() == run))
            return shownRow(i);
    }
    return RankingPtr();
}

// Asks the stored set for the position, using the options the ranking is sorted by. It is the
// fallback for rows that carry no rank yet and gives the result of rankDisplay right after a
// change.
int RankingsListModelEx::queryRankPosition(int bibNumber, const boost::optional<int> &logicalChannel,
                                           const boost::optional<int> &group)
{
    const RankOptions o = rankOptions();
    return Biz::RankingsBiz().listRankBib(o.rankType, idRankingSet(), logicalChannel, group, o.penaltyDescending,
                                          o.higherBibFirst, o.arrivalOrder, o.byRun, o.byHeat, false, o.byChallenge,
                                          o.withoutNetTime, o.heatsAbove99, bibNumber);
}

// When this holds, a bib's row may belong to a run other than the one asked for, so
// rankingPosition leaves the run out of its search.
bool RankingsListModelEx::isMergingRuns() const
{
    return (m_race && m_race->bestTimeOfRuns() != 0) || isTakeOtherRun();
}

// Works in two ways. Asked for at most the row itself, it looks up that single row and its rank.
// Asked for a leader or neighbour, it scans a copy of the shown rows. Returns 0 when the bib isn't
// found or an exception is caught.
int RankingsListModelEx::rankingPosition(int bibNumber, int run, const boost::optional<int> &logicalChannel,
                                         const boost::optional<int> &group, RankingPtr *row, RankingPtr *leader,
                                         RankingPtr *previous, RankingPtr *next)
{
    try {
        // Cleared first so that every early return and a caught exception leave null rows rather
        // than leftovers from an earlier call.
        for (RankingPtr *out : {row, leader, previous, next}) {
            if (out)
                out->clear();
        }
        if (!leader && !previous && !next) {
            RankingPtr own;
            // Here the shown rows answer directly; otherwise the row is read from the stored set
            // by run, channel and group.
            if (m_isRealTime && runsHeatsOfLanes()) {
                own = findRanking(bibNumber, run);
            } else {
                // The run's own row: in free runs a bib has one row per run.
                const boost::optional<int> ofRun = isMergingRuns() ? boost::none : boost::optional<int>(run);
                own = Biz::RankingsBiz().getElement(idRankingSet(), bibNumber, ofRun, logicalChannel, group);
            }
            if (row)
                *row = own;
            if (!own)
                return 0;
            // A rank already attached to the row saves the position query; an invalid QVariant
            // means none was attached.
            const QVariant rank = own->rank();
            return rank.isValid() ? rank.toInt() : queryRankPosition(bibNumber, logicalChannel, group);
        }

        // Group membership is asked before the rows are locked.
        QVector<RankingPtr> shown;
        QVector<int> positions;
        {
            // Rows and positions are copied under one lock so that an index means the same row in
            // both. QVector shares its data until written to, so the copies are cheap, and a later
            // change of the model doesn't reach them.
            QMutexLocker locker(&mutex());
            shown = rows();
            positions = shownPositions();
        }
        // Without a group each row counts, and only null rows are dropped by the scan below.
        QVector<bool> inGroup(shown.size(), true);
        if (group) {
            GroupsListModelEx *groups = m_race ? m_race->groupsModel : nullptr;
            for (int i = 0; i < shown.size(); ++i) {
                const RankingPtr &r = shown.at(i);
                // A null row, a missing groups model or an empty answer from isOfGroup leaves the
                // row outside the group.
                inGroup[i] = r && groups
                    && groups->isOfGroup(uint(r->getBibNumber()), uint(r->getRun()), uint(*group))
                        == boost::optional<uint>(uint(*group));
            }
        }
        // Rows found by index, handed out with their positions.
        const RankingNeighbours found = findRankingNeighbours(
            shown, [&](int i) { return shown.at(i) && inGroup.at(i); }, [](const RankingPtr &r) { return isOut(r); },
            bibNumber, run, bool(group));
        // Index -1 stands for no such row and becomes a null pointer.
        const auto answer = [&](int i) { return i < 0 ? RankingPtr() : handOut(shown.at(i), positions.at(i)); };
        if (row)
            *row = answer(found.own);
        // The leader can be set even when the bib isn't among the rows, as the scan notes it
        // before reaching the bib.
        if (leader)
            *leader = answer(found.leader);
        // While the scan runs, the row above moves along with it. If the bib is never found it
        // ends up at some late row, so it is only handed out when the bib has a row of its own.
        if (previous)
            *previous = found.own >= 0 ? answer(found.above) : RankingPtr();
        if (next)
            *next = answer(found.next);
        return found.own >= 0 ? positions.at(found.own) : 0;
    } catch (const std::exception &caught) {
        logError(caught, "Wenlo::Vek3::UI::RankingsListModelEx::rankingPosition");
        return 0;
    }
}

// Asks for the row alone and so takes the short way through rankingPosition. A row that is out of
// the ranking reports 0, whatever position was found for it.
int RankingsListModelEx::getRank(int bibNumber, int run, int logicalChannel)
{
    RankingPtr row;
    const int position = rankingPosition(bibNumber, run, logicalChannel, boost::none, &row);
    return (!row || isOut(row)) ? 0 : position;
}

QString RankingsListModelEx::getGap(int bibNumber, int run, int logicalChannel)
{
    return getRankAndGap(bibNumber, run, logicalChannel).value(QStringLiteral("Gap")).toString();
}

// Passing a leader makes rankingPosition scan the shown rows. A missing or out row gives Rank 0
// and an empty Gap.
QVariantMap RankingsListModelEx::getRankAndGap(int bibNumber, int run, int logicalChannel)
{
    RankingPtr row;
    RankingPtr leader;
    const int position = rankingPosition(bibNumber, run, logicalChannel, boost::none, &row, &leader);
    QVariantMap answer{{QStringLiteral("Rank"), 0}, {QStringLiteral("Gap"), QString()}};
    if (!row || isOut(row))
        return answer;
    answer.insert(QStringLiteral("Rank"), position);
    // The first place has an empty gap, also when several rows share it. With net times of 61500
    // for the row and 60000 for the leader, 1500 is formatted.
    if (position > 1 && leader)
        answer.insert(QStringLiteral("Gap"), DateTime::displayTimeGap(row->getNetTime() - leader->getNetTime()));
    return answer;
}

// Each output is optional and filled on its own; with a null row none of them is touched.
void RankingsListModelEx::calcGap(const RankingPtr &row, const RankingPtr &reference, qint64 *timeGap,
                                  qint64 *penaltyTicks, int *penaltyPrecision, int *lapGap, bool relative)
{
    if (!row)
        return;
    // The lap difference is added to what the caller already holds in lapGap, so the caller must
    // set it beforehand. Without a reference, or when laps aren't ranked, it is set to 0.
    if (lapGap) {
        if (reference && isTakeLaps())
            *lapGap += int(row->getLap() - reference->getLap());
        else
            *lapGap = 0;
    }
    if (timeGap) {
        // A difference needs a reference other than the row itself. The reference row and programs
        // that judge penalties get the full net time.
        const bool gap = relative && reference && reference != row
            && !ModelProgram::of(m_race).judgesPenalties();
        *timeGap = gap ? row->getNetTime() - reference->getNetTime() : row->getNetTime();
    }
    if (penaltyTicks)
        *penaltyTicks = Utils::secondsToTicks(boost::optional<double>(row->getPenalty()));
    if (penaltyPrecision)
        *penaltyPrecision = int(Utils::getPenaltyPrecision());
}

// Finds the row at the one-based place count among the rows that qualify, together with the first
// such row as reference for gaps. False means there is no such place, and both outputs are then
// null.
bool RankingsListModelEx::findRankInGroup(int count, const boost::optional<int> &group, RankingPtr *row,
                                          RankingPtr *first) const
{
    if (row)
        row->clear();
    if (first)
        first->clear();
    // count() locks the mutex itself and has released it again before the lock below is taken. The
    // rows may change in between, which is why the size is tested once more under the lock.
    if (count < 1 || count > this->count())
        return false;
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    // When set, only rows at the highest logical channel qualify, which rules out direct access by
    // index.
    const bool lapRows = m_isRealTime && ModelProgram::of(m_race).startsFromList() && program
        && program->showsRankLap(TimingProgram::StartCode::Either);
    QMutexLocker locker(&mutex());
    const auto answer = [this, row, first](int rowIndex, int firstIndex) {
        if (first)
            *first = shownRow(firstIndex);
        if (row)
            *row = shownRow(rowIndex);
    };
    // With nothing to filter, place 3 is simply index 2 and the reference is index 0.
    if (!lapRows && !group) {
        if (count > rows().size())
            return false;
        answer(count - 1, 0);
        return true;
    }
    int counted = 0;
    int firstIndex = -1;
    for (int i = 0; i < rows().size(); ++i) {
        const RankingPtr &r = rows().at(i);
        // Ranking by lap without a group counts only rows that have no group either; without
        // lapRows a missing group filters nothing.
        if (!r || (lapRows && r->getLogicalChannel() != maxLogicalChannel()) || (group && !sameGroup(r, group))
            || (lapRows && !group && !sameGroup(r, group)))
            continue;
        // If the qualifying rows sit at indexes 1, 4 and 5, place 2 answers with row 4 and
        // reference row 1.
        if (++counted == 1)
            firstIndex = i;
        if (counted == count) {
            answer(i, firstIndex);
            return true;
        }
    }
    return false;
}

// Invalidates first, so count() drops to 0 and rankDisplay defers its results at once, whether or
// not a worker is there to start the calculation.
void RankingsListModelEx::requestCalculation()
{
    rankingValid = false;
    if (!keepsRanking())
        return;
    if (m_worker)
        m_worker->requestRanking(false);
}

// Stores one result in the ranking set and returns the athlete's position. 0 means the result
// wasn't ranked; deferred tells apart the case where a full calculation has to come first.
int RankingsListModelEx::rankDisplay(Result &result, int displayMode, bool *deferred)
{
    if (deferred)
        *deferred = false;
    // Sent before any test, so listeners also hear of results that this ranking then ignores.
    emit rankDisplayed(result.BibNumber, result.Run, result.LogicalChannel, displayMode);
    if (!m_race || !isEnabled() || (result.Flag & Vek3Enum::QRANK_FORERUNNER))
        return 0;
    int position = 0;
    try {
        const int bib = result.BibNumber;
        int channel = result.LogicalChannel;
        // The groups model is asked before any lock is taken.
        GroupsListModelEx *groups = m_race->groupsModel;
        // In races that stop after a number of laps, the channel of the last lap is treated as the
        // finish: with 3 laps in total, channel 3 becomes QSTOP.
        if (m_race->lapToBeStop() != 0 && groups) {
            const boost::optional<uint> group = result.Group ? result.Group : groups->getGroup(uint(bib), uint(result.Run));
            if (uint(channel) == groups->getTotalLaps(uint(bib), uint(result.Run), group, boost::none))
                channel = Vek3Enum::QSTOP;
        }
        const int listChannel = int(rankLogicalChannel());
        // A ranking tied to one channel ignores results from the others. The test follows the lap
        // conversion, so a last lap is compared as QSTOP.
        if (listChannel != Vek3Enum::QNO_LOGICAL_CHANNEL && channel != listChannel)
            return 0;

        const bool showJumping = ModelProgram::of(m_race).judgesPenalties();
        const uint bestOfRuns = m_race->bestTimeOfRuns();
        const ProgramHold program = m_race->program();
        const bool twoLanes = program && program->racesTwoLanes();
        boost::optional<qint64> time;
        boost::optional<double> penalty;
        if (showJumping) {
            time = result.TotalTime;
            penalty = result.TotalPenalty;
        } else {
            // With the best of several runs ranked, mode 0 is handled as mode 1, so total times
            // are used instead of the run time.
            const int mode = (displayMode == 0 && bestOfRuns != 0) ? 1 : displayMode;
            penalty = m_race->useAveragePenalty() ? result.AvgPenalty : result.TotalPenalty;
            if (mode == 0) {
                time = result.RunTime;
            } else if (mode == 1) {
                time = result.TotalPenaltyTime ? result.TotalPenaltyTime : result.TotalTime;
                // Once TotalPenaltyTime serves as the time, the penalty is dropped and the row
                // stores 0 for it.
                if (result.TotalPenaltyTime)
                    penalty = boost::none;
            } else {
                return 0;
            }
        }
        if (!time)
            return 0;
        const uint current = m_race->currentRun();
        const int heat = result.Run;
        // Judged penalties also accept a heat that lies 99 away from the current run: heat 100
        // fits current run 1, and heat 1 fits current run 100.
        const bool runFits = uint(heat) == current || bestOfRuns != 0 || (current == 0 && twoLanes)
            || (showJumping && (uint(heat) == current + 99 || uint(heat) + 99 == current));
        if (!runFits)
            return 0;
        // Heat 100 is stored under run 1, while the original heat still goes to makeRanking and
        // isPenaltyRanked.
        const uint run = (showJumping && heat > 99) ? uint(heat - 99) : uint(heat);
        // A start has no place in the ranking, so nothing is stored; the ranking is only marked as
        // changed.
        if (channel == Vek3Enum::QSTART) {
            rankingChanged = true;
            return 0;
        }
        const EventPtr event = result.event;
        const boost::optional<qint64> challenge = isChallengeEvent(event) ? event->getAux() : boost::none;
        const qint64 eventFlags = event ? event->getFlag() : 0;
        const qint64 flags = rankFlagsOfEvent(eventFlags, true);
        const boost::optional<int> group = result.Group ? boost::optional<int>(int(*result.Group)) : boost::none;

        // A set being calculated answers nothing, so it costs no transaction;
        // checked again under the lock below.
        if (!rankingValid) {
            requestCalculation();
            if (deferred)
                *deferred = true;
            return 0;
        }
        // The race file before the set, as the calculation takes them.
        Dal_QxORM::DbSession session;
        QMutexLocker setLock(&m_setMutex);
        // Beside a running calculation the stored set is not ours to change.
        if (!rankingValid) {
            requestCalculation();
            if (deferred)
                *deferred = true;
            return 0;
        }
        // When laps are ranked and the top row hasn't finished, this finisher changes more than
        // its own row. A full calculation is requested and 1 is returned without waiting for it.
        if (isTakeLaps() && channel == Vek3Enum::QSTOP) {
            RankingPtr top;
            getRankData(0, top);
            if (top && top->getLogicalChannel() != Vek3Enum::QSTOP) {
                requestCalculation();
                return 1;
            }
        }
        Biz::RankingsBiz rankings;
        // With the best of several runs the bib's row is looked for whatever run it came from, so
        // a new result replaces it instead of adding a second row.
        const boost::optional<int> ofRun = bestOfRuns != 0 ? boost::none : boost::optional<int>(int(run));
        // The bib's rows are read once: the row this result changes is among
        // them, and the reload takes them on as they stand after the change.
        KnownBibRows bibRows{{}, m_setReplacements};
        bibRows.rows = rankings.listBibRows(idRankingSet(), bib);
        const auto ofResult = [&](const RankingPtr &r) {
            return (!ofRun || r->getRun() == *ofRun) && r->getLogicalChannel() == channel;
        };
        // Which of several rows comes first is the file's to say.
        const bool oneRow = std::count_if(bibRows.rows.cbegin(), bibRows.rows.cend(), ofResult) <= 1;
        const auto found = std::find_if(bibRows.rows.cbegin(), bibRows.rows.cend(), ofResult);
        // No match also counts as oneRow and leaves existing null, which leads to a new row below.
        const RankingPtr existing = !oneRow ? rankings.getElement(idRankingSet(), bib, ofRun, channel, boost::none)
                                            : found != bibRows.rows.cend() ? *found : RankingPtr();
        // With several matching rows the changed one was read separately, so the list may not
        // reflect the change and isn't handed on.
        const KnownBibRows *handedOn = oneRow ? &bibRows : nullptr;
        if (!existing) {
            const RankingPtr added =
                makeRanking(uint(bib), run, uint(channel), 0, group, heat, challenge, time, penalty, event, flags);
            service().add(added);
            // The new row wasn't in the list read before, so it is appended for the reload to see
            // it.
            bibRows.rows.append(added);
            requestRankingOf(bib, true, handedOn);
        } else {
            const qint64 netTime = *time;
            const qint64 rankedTime = rankingNetTime(run, netTime);
            const double newPenalty = penalty ? *penalty : 0.0;
            // The ranked penalty is a scaled whole number: 1.5 becomes 75000. It is 0 when there
            // is no penalty or this run's penalty isn't ranked.
            const double rankedPenalty =
                (penalty && isPenaltyRanked(run, heat)) ? Utils::round(newPenalty * 50000.0, 0) : 0.0;
            const boost::optional<qint64> newGroup = group ? boost::optional<qint64>(*group) : boost::none;
            const qint64 eventTime = (storesEventTime() && event && event->getTicks()) ? *event->getTicks() : 0;
            const auto differs = [](double a, double b) {
                return std::fabs(a - b) > std::numeric_limits<double>::epsilon();
            };
            // A repeated result with equal values skips both the update and the reload. A field
            // written below must also be compared here, or a change in it alone would be lost.
            const bool changed = existing->getNetTime() != netTime || existing->getRankingNetTime() != rankedTime
                || differs(existing->getPenalty(), newPenalty)
                || differs(existing->getRankingPenalty(), rankedPenalty) || existing->getLap() != 0
                || existing->getChallenge() != challenge || existing->getFlag() != eventFlags
                || existing->getRankingFlag() != flags || existing->getRankingGroup() != newGroup
                || existing->getEventTime() != eventTime;
            if (changed) {
                existing->setNetTime(netTime);
                existing->setRankingNetTime(rankedTime);
                existing->setPenalty(newPenalty);
                existing->setRankingPenalty(rankedPenalty);
                existing->setChallenge(challenge);
                existing->setRankingGroup(newGroup);
                existing->setLap(0);
                existing->setFlag(eventFlags);
                existing->setRankingFlag(flags);
                existing->setEventTime(eventTime);
                rankings.update(existing);
                requestRankingOf(bib, true, handedOn);
            }
        }
        session.commit();
        // Asked after the commit and with the set lock still held, so another holder of that lock
        // can't alter the set in between.
        position = queryRankPosition(bib, channel, group);
        BoardNotices::installed().rankingStored(*m_race);
        rankingChanged = true;
        return position;
    } catch (const std::exception &caught) {
        logError(caught, "Wenlo::Vek3::UI::RankingsListModelEx::rankDisplay");
        // Keeps the position if only the later notification failed; a failure before the query
        // returns 0.
        return position;
    }
}

// True means the removal was carried out in a valid set. False covers a zero bib or run, an
// exception, and an invalid ranking, for which a calculation is requested instead.
bool RankingsListModelEx::rankPurge(int bibNumber, int run, int logicalChannel, bool requestRanking, bool pause)
{
    if (bibNumber == 0 || run == 0)
        return false;
    try {
        {
            // The race file before the set, as the calculation takes them.
            Dal_QxORM::DbSession session;
            QMutexLocker setLock(&m_setMutex);
            if (rankingValid) {
                emit rankPurged(bibNumber, run, logicalChannel);
                // Run 100 is removed as run 1, matching how rankDisplay stores it. The signal
                // above still carries the run as given.
                if (ModelProgram::of(m_race).runsInPhases() && run > 99)
                    run -= 99;
                Biz::RankingsBiz().removeElement(idRankingSet(), bibNumber, run, logicalChannel);
                requestRankingOf(bibNumber, requestRanking);
                rankingChanged = true;
                return true;
            }
            requestCalculation();
        }
        // Sleeps after the inner block has ended, so neither the session nor the set lock is held
        // meanwhile and the calculation can proceed.
        if (pause)
            QThread::msleep(PURGE_PAUSE_MS);
        return false;
    } catch (const std::exception &caught) {
        logError(caught, "Wenlo::Vek3::UI::RankingsListModelEx::rankPurge");
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
