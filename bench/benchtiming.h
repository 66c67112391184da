#pragma once
// Wall-clock milliseconds per call of a piece of work, and percentiles of
// measured values, for the benchmarks.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

struct BenchTiming
{
    // Runs work `calls` times and returns the mean time of one call in ms.
    static double msPerCall(int calls, const std::function<void()> &work)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            work();
        return double(timer.nsecsElapsed()) / 1e6 / calls;
    }

    // The shortest of `runs` timed runs of work in ms: on a loaded machine a
    // single pass mostly measures the scheduler.
    static double bestMs(int runs, const std::function<void()> &work)
    {
        double best = -1;
        for (int i = 0; i < runs; ++i) {
            const double ms = msPerCall(1, work);
            if (best < 0 || ms < best)
                best = ms;
        }
        return best;
    }

    // The middle of values, which must not be empty.
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return percentile(values, 0.5);
    }

    // The value at fraction (0 to 1) of sorted, which must not be empty.
    template <class T>
    static T percentile(const std::vector<T> &sorted, double fraction)
    {
        return sorted.at(static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1)));
    }
};
