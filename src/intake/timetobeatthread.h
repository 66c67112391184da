#pragma once
// The time-to-beat worker of the open race, on the "Time to beat thread"
// (single start, group start and show jumping). Every 200 ms it works out,
// for the athlete whose running time the running displayboard shows (its
// running-time entry), the ranking position that running time would take,
// the row ahead of it, the row to beat and the leader among the rows of the
// ranking's group, and publishes them in the race for the boards. While the
// running time only grows, a pass resumes from the last position; it starts
// from the top again when the running time falls below the row ahead (a new
// athlete).
//
// Thread rules: the race's time-to-beat position and rows are written only
// here, under the race's timeToBeatMutex (the boards read them under it);
// the boards' reset request is read and cleared under timeToBeatStateMutex;
// the two are taken one at a time. quit is connected directly and may be
// emitted from any thread; it ends the loop's sleep at once.

#include "entities/entityptr.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Ranking;
} // namespace Entities
namespace UI {

class RankingsListModelEx;
class RunningRace;

class TimeToBeatThread : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned long PASS_MS = 200;

    // Takes the race's real-time ranking; the running displayboard is read
    // through the running-time outputs.
    explicit TimeToBeatThread(RunningRace *race, QObject *parent = nullptr);

    // One pass without the sleep: the state computed (or emptied), the
    // boards' count set when it changed, a reset request served. True when
    // the state changed.
    bool pass();

signals:
    void quit();
    void finished();

public slots:
    void process();
    void quitHandler();

private:
    using RankingPtr = Entities::EntityPtr<Entities::Ranking>;
    struct State;

    // The running time and run of the displayboard's entry make a ranking to
    // compare with.
    bool isActive(int &bib, qint64 &runningTime) const;
    bool compute(State &state, int bib, qint64 runningTime) const;
    RankingPtr row(int position) const;
    bool matches(const RankingPtr &ranking) const;
    State storedState() const;
    void store(const State &state);

    std::atomic<bool> m_quit{false};
    RunningRace *const m_race;
    RankingsListModelEx *const m_rankings;
    QMutex m_sleepMutex;
    QWaitCondition m_sleep;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
