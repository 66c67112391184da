#pragma once
// Wall-clock milliseconds per call of a piece of work, for the benchmarks.

#include <QElapsedTimer>

#include <functional>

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
};
