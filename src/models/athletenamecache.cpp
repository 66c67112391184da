/*
 * Looks a bib up under the read lock, loads a missing one with no lock held, so that other readers
 * go on meanwhile, and stores it under the write lock if no invalidate came between.
 */
#include "models/athletenamecache.h"

#include "entities/athlete.h"

#include <QReadLocker>
#include <QWriteLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

AthleteNameCache::Entry AthleteNameCache::find(const QVariant &idRace, int bib, const Loader &load)
{
    const QString race = idRace.toString();
    quint64 generation = 0;
    {
        QReadLocker locker(&m_lock);
        if (race == m_race) {
            const auto kept = m_entries.constFind(bib);
            if (kept != m_entries.constEnd())
                return *kept;
        }
        // Read before load runs: read afterwards, it would hide an invalidate that came meanwhile.
        generation = m_generation;
    }
    Entry loaded;
    if (const Entities::EntityPtr<Entities::Athlete> athlete = load()) {
        loaded.found = true;
        loaded.surname = athlete->getSurname();
        loaded.name = athlete->getName();
        loaded.nation = athlete->getNation();
    }
    QWriteLocker locker(&m_lock);
    if (generation != m_generation)
        return loaded;
    // Bibs repeat between races, so the first entry stored for another race empties the hash.
    if (race != m_race) {
        m_entries.clear();
        m_race = race;
    }
    m_entries.insert(bib, loaded);
    return loaded;
}

void AthleteNameCache::invalidate()
{
    QWriteLocker locker(&m_lock);
    ++m_generation;
    m_entries.clear();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
