/*
 * Works out, pass by pass, where the running time on the displayboard stands in the real-time
 * ranking, and publishes the result in the race. Each pass copies the state the race holds, asks
 * isActive for a bib and running time, lets compute move the position on, and stores the state
 * only if it changed. Because the state is kept in the race, a pass resumes from what the last one
 * published. The thread's own mutex guards only its sleep.
 */
#include "intake/timetobeatthread.h"

#include "entities/ranking.h"
#include "entities/wenloexception.h"
#include "intake/intakeprogram.h"
#include "intake/runningtimeoutputs.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {
// The second phase of a run is numbered this much above it.
constexpr int SECOND_PHASE_OFFSET = 99;
// Slots of State::items, which is copied whole to and from the race's timeToBeatItems.
constexpr std::size_t ROW_AHEAD = 0;
constexpr std::size_t ROW_TO_BEAT = 1;
constexpr std::size_t LEADER = 2;
} // namespace

struct TimeToBeatThread::State
{
    // Counted from 1, while row() counts from 0: position 3 is row(2). It is one more than the row
    // count when the running time is slower than every row, and none while nobody is compared.
    boost::optional<unsigned> position;
    std::array<RankingPtr, 3> items;
};

TimeToBeatThread::TimeToBeatThread(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
    , m_rankings(race ? race->realTimeRankingModel : nullptr)
{
    connect(this, &TimeToBeatThread::quit, this, &TimeToBeatThread::quitHandler, Qt::DirectConnection);
}

void TimeToBeatThread::process()
{
    while (!m_quit) {
        try {
            pass();
        } catch (const std::exception &e) {
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::TimeToBeatThread::process", __FILE__,
                                               __LINE__);
        }
        // quitHandler sets m_quit under this mutex, so a quit cannot slip in between the check and
        // the wait and be slept through.
        QMutexLocker locker(&m_sleepMutex);
        if (!m_quit)
            m_sleep.wait(&m_sleepMutex, PASS_MS);
    }
    emit finished();
}

void TimeToBeatThread::quitHandler()
{
    QMutexLocker locker(&m_sleepMutex);
    m_quit = true;
    m_sleep.wakeAll();
}

bool TimeToBeatThread::pass()
{
    if (!m_race)
        return false;
    State state = storedState();
    bool changed = false;
    int bib = 0;
    qint64 runningTime = 0;
    if (isActive(bib, runningTime)) {
        changed = compute(state, bib, runningTime);
    } else if (state.position) {
        // Emptied once when the comparison ends; with no position left, later idle passes write
        // nothing.
        state = State();
        changed = true;
    }
    if (changed) {
        store(state);
        QMutexLocker locker(&m_race->timeToBeatMutex);
        m_race->timeToBeatRepeatCount = RunningTimeOutputs::installed().timeToBeatBoardCount(*m_race);
    }
    bool reset = false;
    {
        QMutexLocker locker(&m_race->timeToBeatStateMutex);
        reset = m_race->timeToBeatResetRequest;
        m_race->timeToBeatResetRequest = false;
    }
    // Comes after the store above, so a reset overrides this pass's result, and the next pass
    // scans from the top. The return value does not tell of it.
    if (reset)
        store(State());
    return changed;
}

bool TimeToBeatThread::isActive(int &bib, qint64 &runningTime) const
{
    if (!m_rankings)
        return false;
    const RunningTimeOutputs &outputs = RunningTimeOutputs::installed();
    const boost::optional<RunningTimeOutputs::BoardEntry> entry = outputs.athleteOnCourse(*m_race);
    if (!entry || !m_rankings->isRankingValid())
        return false;
    const qint64 rankRun = m_rankings->rankRun();
    // For a ranking of run 1 an entry of run 1 fits, and one of run 100 (1 + 99) too if the
    // program runs in phases.
    const bool sameRun = entry->run == rankRun
        || (IntakeProgram::of(m_race).runsInPhases() && entry->run == rankRun + SECOND_PHASE_OFFSET);
    if (entry->bib == 0 || !sameRun)
        return false;
    bib = entry->bib;
    return outputs.runningTimeOnCourse(*m_race, runningTime);
}

// Example with net times 50, 60 and 70 in one group: a running time of 65 gives position 3, with
// 60 ahead, 70 to beat and 50 leading. At 68 nothing changes; at 71 the scan resumes at 3 and ends
// at position 4 with nothing to beat. A drop to 55 starts from the top.
bool TimeToBeatThread::compute(State &state, int bib, qint64 runningTime) const
{
    const int rows = m_rankings->rowCount();
    const boost::optional<unsigned> position = state.position;
    bool fromTop = false;
    if (!position) {
        fromTop = true;
    } else {
        // The direct neighbours by position, whatever their group; the group matters only for the
        // published rows.
        const RankingPtr toBeat = int(*position) <= rows ? row(int(*position) - 1) : RankingPtr();
        const RankingPtr ahead = *position > 1 ? row(int(*position) - 2) : RankingPtr();
        if (toBeat && runningTime >= toBeat->getNetTime()) {
            // Fallen behind the row to beat: the scan resumes there.
        } else if (ahead && runningTime < ahead->getNetTime()) {
            // Faster than the row ahead: a new athlete, even after one who
            // was slower than every row.
            fromTop = true;
        } else {
            return false;
        }
    }

    int p = fromTop ? 1 : int(*position);
    // A resumed scan does not visit the earlier rows again, so their results are carried over.
    RankingPtr ahead = fromTop ? RankingPtr() : state.items[ROW_AHEAD];
    RankingPtr leader = fromTop ? RankingPtr() : state.items[LEADER];
    for (; p <= rows; ++p) {
        const RankingPtr ranking = row(p - 1);
        // An equal time is passed, in line with the >= above. The athlete's own row ends the scan
        // whatever its time.
        if (!ranking || ranking->getNetTime() > runningTime || ranking->getBibNumber() == bib)
            break;
        if (matches(ranking)) {
            ahead = ranking;
            if (!leader)
                leader = ranking;
        }
    }

    if (p <= rows) {
        const RankingPtr own = row(p - 1);
        // The athlete already has a row here, so there is nothing to compare; this is a change
        // only if a position was held before.
        if (own && own->getBibNumber() == bib) {
            state = State();
            return bool(position);
        }
    }
    RankingPtr toBeat;
    // Rows of other groups are skipped without moving the position: at position 2 the row to beat
    // may be the third.
    for (int k = p - 1; k < rows && !toBeat; ++k) {
        const RankingPtr ranking = row(k);
        if (ranking && matches(ranking))
            toBeat = ranking;
    }
    // No row of the group is faster, so its first row is both leader and row to beat; both stay
    // null if the group has no row.
    if (!leader)
        leader = toBeat;
    std::array<RankingPtr, 3> items;
    items[ROW_AHEAD] = ahead;
    items[ROW_TO_BEAT] = toBeat;
    items[LEADER] = leader;
    // Moving past rows of other groups alone is no change; the position is then not stored, and
    // the next pass scans those rows again.
    const bool changed = !position || items != state.items;
    state.items = items;
    state.position = unsigned(p);
    return changed;
}

TimeToBeatThread::RankingPtr TimeToBeatThread::row(int position) const
{
    RankingPtr ranking;
    if (position < 0 || !m_rankings->getRankData(position, ranking))
        return RankingPtr();
    return ranking;
}

bool TimeToBeatThread::matches(const RankingPtr &ranking) const
{
    const boost::optional<qint64> group = ranking->getRankingGroup();
    const boost::optional<int> filter = m_rankings->rankingGroup();
    // A row without a group matches only a ranking without one.
    if (!group || !filter)
        return !group && !filter;
    return qint32(*group) == *filter;
}

TimeToBeatThread::State TimeToBeatThread::storedState() const
{
    // Position and rows are copied under one lock, so they belong to the same pass.
    QMutexLocker locker(&m_race->timeToBeatMutex);
    State state;
    state.position = m_race->timeToBeatPosition;
    state.items = m_race->timeToBeatItems;
    return state;
}

void TimeToBeatThread::store(const State &state)
{
    QMutexLocker locker(&m_race->timeToBeatMutex);
    m_race->timeToBeatPosition = state.position;
    m_race->timeToBeatItems = state.items;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
