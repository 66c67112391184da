// The vintage-cars worker's decisions over its rows.

#include "programs/vintagecarstraining/vintagecarsassignment.h"

#include "entities/vek3enum.h"
#include "entities/wenloexception.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace VintageCarsAssignment {

namespace {

bool bibMatches(const TrainingRow &row, qint64 bibNumber)
{
    // Bib 0 accepts any row that has a bib; a row without one never matches.
    return row.bibNumber && (bibNumber == 0 || bibNumber == qint64(*row.bibNumber));
}

bool onCourse(const TrainingRow &row)
{
    return (row.status & ON_COURSE) != 0;
}

} // namespace

Decision assign(const QVector<TubeStep> &sequence, const Rows &rows, qint64 channel, qint64 bibNumber,
                const WindowCheck &outOfWindow)
{
    Decision decision;
    decision.bibNumber = bibNumber;
    // An odd channel is settled before any row is looked at, and the bib is passed on as it came.
    if (channel % 2 != 0) {
        decision.kind = Case::Manual;
        decision.logicalChannel = 1;
        return decision;
    }
    const int tube = int(channel / 2);
    const int steps = sequence.size();
    // The trials form the outer loop, so when a tube ends several of them, the earliest trial with
    // a fitting car wins, even over an older car in a later trial. For the steps 1 to 2 and 2 to
    // 3, channel 6 is tube 3: w is 1, the passage is stored as QSTOP with trial 2, and the car
    // must have channel 1 as its last passage.
    for (int w = 0; w < steps; ++w) {
        if (sequence.at(w).toTube != tube)
            continue;
        const qint64 stored = w == steps - 1 ? qint64(Vek3Enum::QSTOP) : qint64(w + 1);
        for (int r = rows.size() - 1; r >= 0; --r) {
            const TrainingRow &row = rows.at(r);
            if (!row.startEvent || !row.lastEvent || !bibMatches(row, bibNumber))
                continue;
            if (row.lastEvent->getLogicalChannel() != w || (outOfWindow && outOfWindow(r, stored)))
                continue;
            decision.kind = w == steps - 1 ? Case::Finish : Case::Lap;
            decision.logicalChannel = stored;
            decision.aux = qint64(w + 1);
            decision.bibNumber = *row.bibNumber;
            decision.row = r;
            return decision;
        }
    }
    // Reached only when no car took the impulse, so a tube that both opens the sequence and ends a
    // trial serves the cars on course first. Failing this too, the decision stays Skipped.
    if (steps > 0 && sequence.first().fromTube == tube) {
        decision.kind = Case::Start;
        decision.logicalChannel = Vek3Enum::QSTART;
    }
    return decision;
}

bool isTableFull(const Rows &rows)
{
    // The test for an empty table comes first, as first() and last() need at least one row.
    return !rows.isEmpty() && !rows.first().isFree() && onCourse(rows.last());
}

int lapRow(const Rows &rows, qint64 bibNumber, qint64 channel, const RowCheck &hasLap, const WindowCheck &outOfWindow)
{
    for (int r = rows.size() - 1; r >= 0; --r) {
        const TrainingRow &row = rows.at(r);
        if (!bibMatches(row, bibNumber) || !onCourse(row))
            continue;
        // Only rows that match the bib and are on course get this far, so a free row without a run
        // does not throw.
        if (!row.run)
            throw Exceptions::WenloException(QStringLiteral("Row %1 has no run").arg(r));
        if (hasLap && hasLap(r))
            continue;
        if (!outOfWindow || !outOfWindow(r, channel))
            return r;
    }
    return -1;
}

int finishRow(const Rows &rows, qint64 bibNumber)
{
    for (int r = rows.size() - 1; r >= 0; --r) {
        if (bibMatches(rows.at(r), bibNumber) && onCourse(rows.at(r)))
            return r;
    }
    return -1;
}

int finishTarget(const Rows &rows, int row)
{
    int target = row;
    // With row 2 finished, rows 3 and 4 running and row 5 not, the target is 4. A row without the
    // RUNNING bit ends the walk, even if others beyond it are running.
    while (target + 1 < rows.size() && (rows.at(target + 1).status & RUNNING))
        ++target;
    return target;
}

} // namespace VintageCarsAssignment
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
