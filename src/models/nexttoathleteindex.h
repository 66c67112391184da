#pragma once
// The next-to rows by athlete (bib and run), and the rows still pending, kept
// beside the list so that a cycle over one athlete among thousands finds his
// rows without reading every row's object.
//
// The index follows the list's notifications; what it answers is read again
// from the entries themselves, so a stale hint costs a look, never a wrong
// row. Not thread-safe: the model's mutex guards it.

#include "entities/entityptr.h"
#include "entities/nextto.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class NextToAthleteIndex
{
public:
    using NextTo = Entities::NextTo;
    using NextToPtr = Entities::EntityPtr<NextTo>;
    using NextToList = Entities::EntityList<NextTo>;
    // Bib and run.
    using Athlete = QPair<qint64, qint64>;

    void rebuild(const NextToList &rows);
    // Takes the entry in, or reads again the athlete and state of one it holds.
    void note(const NextToPtr &entry);
    void forget(const NextTo *entry);

    // The rows of those athletes, as their entries say now; in no set order.
    NextToList entriesOf(const QSet<Athlete> &athletes) const;
    // Whether a row of another athlete is still pending.
    bool anyPendingBeside(const QSet<Athlete> &athletes) const;
    // Grows whenever a row may have joined the athletes listed at the stop
    // (a stop-line row with a bib and a flag, not passed): while it stays,
    // no row that was not listed is listed now.
    quint64 listedGeneration() const { return m_listedGeneration; }

    // Not passed (a row without a Flag is pending).
    static bool isPending(const NextTo &entry);
    // A stop-line row with a bib and a Flag, not passed.
    static bool isListedAtStop(const NextTo &entry);

private:
    static Athlete athleteOf(const NextTo &entry);

    QHash<const NextTo *, NextToPtr> m_entries;
    QHash<const NextTo *, Athlete> m_athleteOf;
    QHash<Athlete, QVector<const NextTo *>> m_byAthlete;
    // Pending when last noted; a row passed since is dropped when met.
    mutable QSet<const NextTo *> m_pending;
    QSet<const NextTo *> m_listed;
    quint64 m_listedGeneration = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
