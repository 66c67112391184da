#pragma once
// The swimming worker in least form: what the intake and the serial
// output read of it: the heat in the water, one record per run (its touch
// counter and whether a lap beeps), the lanes of each trial, the result
// setting, the lanes whose results it was asked to print, the runs it was
// asked to rank, the starts it was asked to take, and its check of a lap for
// a run, which today answers takesLaps, and each run's trial record.
//
// Thread rules: heatStartEvent, runs and trials are guarded by mutex; the
// other members may be read and set from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include "entities/swenum.h"
#include "programs/swimming/swimmingtrial.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <boost/optional.hpp>

#include <array>
#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SwimmingThread
{
public:
    struct RunRecord
    {
        int counter = 0;
        bool isLapBeep = false;
    };

    using SwimmingLane = UI::SwimmingLane;
    using SwimmingTrial = UI::SwimmingTrial;
    struct LaneOfBib
    {
        int lane = 0;
        int flags = 0; // side 0
    };

    // The pool lane where bib sits in the trial of run; none for bib 0.
    boost::optional<LaneOfBib> findLane(int run, uint bib) const
    {
        if (bib == 0)
            return boost::none;
        QMutexLocker locker(&mutex);
        const auto trial = trials.constFind(run);
        if (trial == trials.cend())
            return boost::none;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            const SwimmingLane &entry = trial->lanes.at(std::size_t(lane));
            if (entry.bib == bib)
                return LaneOfBib{lane, entry.flags[0]};
        }
        return boost::none;
    }

    // True when the worker takes the lap for the run itself.
    bool checkEvent(const Entities::EntityPtr<Entities::Event> &event, int run) const
    {
        Q_UNUSED(event)
        Q_UNUSED(run)
        return takesLaps;
    }

    // Prints the heat's results of lane in run; in least form it records
    // the request.
    void printResults(int run, int lane)
    {
        QMutexLocker locker(&mutex);
        printedLanes.append(qMakePair(run, lane));
    }

    // The athlete of lane in the trial of run; 0 for none or a lane outside
    // the pool.
    uint laneBib(int run, int lane) const
    {
        if (lane < 1 || lane > SWEnum::QMAX_CORSIE)
            return 0;
        QMutexLocker locker(&mutex);
        const auto trial = trials.constFind(run);
        return trial == trials.cend() ? 0 : trial->lanes.at(std::size_t(lane)).bib;
    }
    void setLaneBib(int run, int lane, uint bib)
    {
        if (lane < 1 || lane > SWEnum::QMAX_CORSIE)
            return;
        QMutexLocker locker(&mutex);
        trials[run].lanes.at(std::size_t(lane)).bib = bib;
    }
    // Sets or clears mark in both words of the first pool lane of run where
    // bib sits; nothing when it sits in none.
    void markLane(int run, uint bib, int mark, bool on)
    {
        QMutexLocker locker(&mutex);
        const auto trial = trials.find(run);
        if (bib == 0 || trial == trials.end())
            return;
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            SwimmingLane &entry = trial->lanes.at(std::size_t(lane));
            if (entry.bib != bib)
                continue;
            for (int &word : entry.flags)
                word = on ? (word | mark) : (word & ~mark);
            return;
        }
    }
    // The run's ranking worked out again; in least form it records the run.
    void calcRanking(int run)
    {
        QMutexLocker locker(&mutex);
        rankedRuns.append(run);
    }
    // The event becomes the run's start; in least form it records both.
    void recoverStartTime(const Entities::EntityPtr<Entities::Event> &event, int run)
    {
        QMutexLocker locker(&mutex);
        recoveredStarts.append(qMakePair(event, run));
    }
    // A copy of the record of run; an empty record for a run without one.
    SwimmingTrial trial(int run) const
    {
        QMutexLocker locker(&mutex);
        return trials.value(run);
    }
    mutable QMutex mutex;
    QList<int> rankedRuns;
    QList<QPair<Entities::EntityPtr<Entities::Event>, int>> recoveredStarts;
    QList<QPair<int, int>> printedLanes;
    // Null while no heat is running.
    Entities::EntityPtr<Entities::Event> heatStartEvent;
    QMap<int, RunRecord> runs;
    // By run; a run without entry has no lane in use.
    QMap<int, SwimmingTrial> trials;
    std::atomic<int> resultSetting{0};
    std::atomic<bool> takesLaps{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
