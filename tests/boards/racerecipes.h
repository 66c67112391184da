#pragma once
// Preparations that several board test classes share a race on.

#include "sharedrace.h"

#include <QVector>

namespace BoardsTest {

// A race on which bib started in run 1 at ticks.
RaceRecipe bibStarted(uint bib, qint64 ticks);

struct Finish
{
    uint bib;
    // From the start to the finish.
    qint64 runTicks;
};
// A race on which each bib started in run 1 at start and finished after its
// run time; ranked when asked.
RaceRecipe bibsFinished(const QVector<Finish> &finishes, qint64 start, bool ranked);

} // namespace BoardsTest
