#pragma once
// The decisions of the vintage-cars worker over a snapshot of its rows: which
// case a tube impulse is (start, lap, finish, manual or skipped) and for which
// car, whether a start finds room, which row takes a lap or a finish and
// where a finished car moves to. They read the rows only; the caller holds
// the program's rowsMutex while the snapshot is taken and acts on the answer.
//
// Rows: index 0 is the car at the start, a higher index an earlier start.
// Channels: a tube impulse carries twice the tube's index, a manual input the
// odd channel above it; stored passages carry 0 (start), 1 to n-1 (laps) and
// QSTOP (finish) for a sequence of n trials.

#include "programs/traininglight/trainingrow.h"
#include "race/tubestep.h"

#include <QVector>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace VintageCarsAssignment {

using Rows = QVector<TrainingRow>;
// A question about one row: whether the car has that lap stored.
using RowCheck = std::function<bool(int row)>;
// Whether the reference window of logicalChannel refuses the impulse for the
// car of row. It is asked with the channel the passage would be stored under
// (not the tube's channel), during the assignment as in the lap and finish.
using WindowCheck = std::function<bool(int row, qint64 logicalChannel)>;

enum class Case { Skipped, Manual, Start, Lap, Finish };

struct Decision
{
    Case kind = Case::Skipped;
    // The channel the passage is stored under, and its trial (Aux).
    qint64 logicalChannel = 0;
    boost::optional<qint64> aux;
    // The bib the impulse takes (the car's for a lap or finish).
    qint64 bibNumber = 0;
    // The car that took a lap or finish impulse; -1 for none.
    int row = -1;
};

// Status bits: a car on course, a car just started, a finished car.
constexpr int ON_COURSE = 8 | 16;
constexpr int RUNNING = 8;

// The case of an impulse on channel with bib (0: none). A tube impulse goes to
// the first car, oldest first, whose last passage opens a segment that ends at
// that tube; without one it starts a car when the tube opens the sequence.
Decision assign(const QVector<TubeStep> &sequence, const Rows &rows, qint64 channel, qint64 bibNumber,
                const WindowCheck &outOfWindow);

// A start finds no room: row 0 holds a car and the last row a car on course.
bool isTableFull(const Rows &rows);

// The row, oldest first, that takes lap channel with bib (0: any car on
// course): the first car without that lap stored (hasLap) whose window
// accepts it; -1 for none. A car on course without a run is a fault
// (WenloException).
int lapRow(const Rows &rows, qint64 bibNumber, qint64 channel, const RowCheck &hasLap, const WindowCheck &outOfWindow);

// The oldest car on course with bib (0: any); -1 for none.
int finishRow(const Rows &rows, qint64 bibNumber);

// Where a finished car in row moves: past the cars still running just below
// it in the table (they started earlier).
int finishTarget(const Rows &rows, int row);

} // namespace VintageCarsAssignment
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
