/*
 * Files entries by address under the bib and run they had when last noted, with sets of the
 * pending ones and of those listed at the stop. rebuild empties all of it and sends the rows
 * through note, which also refiles an entry whose bib or run has changed. Queries start from that
 * filing, then check the entries' present values.
 */
#include "models/nexttoathleteindex.h"

#include "entities/vek3enum.h"
#include "models/nexttoslistmodelex.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

NextToAthleteIndex::Athlete NextToAthleteIndex::athleteOf(const NextTo &entry)
{
    return qMakePair(qint64(entry.getBibNumber()), qint64(entry.getRun()));
}

bool NextToAthleteIndex::isPending(const NextTo &entry)
{
    const boost::optional<qint64> flag = entry.getFlag();
    return !flag || (*flag & NextTosListModelEx::PASSED_BIT) == 0;
}

bool NextToAthleteIndex::isListedAtStop(const NextTo &entry)
{
    // The Flag is tested for presence, not value: 0 qualifies, while a row without one fails here
    // though isPending accepts it.
    return entry.getLogicalChannel() == Vek3Enum::QSTOP && entry.getBibNumber() != 0 && entry.getFlag()
        && isPending(entry);
}

void NextToAthleteIndex::rebuild(const NextToList &rows)
{
    m_entries.clear();
    m_athleteOf.clear();
    m_byAthlete.clear();
    m_pending.clear();
    m_listed.clear();
    // Raised even for an empty list; three distinct listed rows then add three more in note.
    ++m_listedGeneration;
    for (const NextToPtr &entry : rows)
        note(entry);
}

void NextToAthleteIndex::note(const NextToPtr &entry)
{
    if (!entry)
        return;
    const NextTo *key = entry.data();
    const Athlete athlete = athleteOf(*entry);
    const auto known = m_athleteOf.constFind(key);
    if (known == m_athleteOf.constEnd()) {
        m_entries.insert(key, entry);
        m_athleteOf.insert(key, athlete);
        m_byAthlete[athlete].append(key);
    } else if (*known != athlete) {
        m_byAthlete[*known].removeOne(key);
        if (m_byAthlete[*known].isEmpty())
            m_byAthlete.remove(*known);
        // Overwrites the value known points at, so the old athlete's vector must be dealt with
        // first.
        m_athleteOf.insert(key, athlete);
        m_byAthlete[athlete].append(key);
    }
    if (isPending(*entry))
        m_pending.insert(key);
    else
        m_pending.remove(key);
    if (!isListedAtStop(*entry)) {
        m_listed.remove(key);
    } else if (!m_listed.contains(key)) {
        m_listed.insert(key);
        ++m_listedGeneration;
    }
}

void NextToAthleteIndex::forget(const NextTo *entry)
{
    // Looks up the athlete remembered by note, so an entry edited since is still found; the
    // pointer serves as a key and is not dereferenced.
    const auto known = m_athleteOf.find(entry);
    if (known == m_athleteOf.end())
        return;
    QVector<const NextTo *> &rows = m_byAthlete[*known];
    rows.removeOne(entry);
    if (rows.isEmpty())
        m_byAthlete.remove(*known);
    m_athleteOf.erase(known);
    m_entries.remove(entry);
    m_pending.remove(entry);
    m_listed.remove(entry);
}

NextToAthleteIndex::NextToList NextToAthleteIndex::entriesOf(const QSet<Athlete> &athletes) const
{
    NextToList found;
    for (const Athlete &athlete : athletes) {
        // Each key sits in one athlete's vector, so no row is found twice.
        for (const NextTo *key : m_byAthlete.value(athlete)) {
            // An entry edited since it was noted counts where it is now.
            if (athletes.contains(athleteOf(*key)))
                found.append(m_entries.value(key));
        }
    }
    return found;
}

bool NextToAthleteIndex::anyPendingBeside(const QSet<Athlete> &athletes) const
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const NextTo &entry = **it;
        if (!isPending(entry)) {
            // A dropped entry returns to m_pending only through note.
            it = m_pending.erase(it);
            continue;
        }
        if (!athletes.contains(athleteOf(entry)))
            return true;
        ++it;
    }
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
