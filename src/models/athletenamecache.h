#pragma once
// The names of the open race's athletes by bib, for readers on any thread
// (boards draw names on executor threads). An entry is loaded on first use;
// a bib without athlete (or shared by two) is kept as missing. invalidate
// drops every entry; a load that began before an invalidate is not kept, so
// what was read before a write never outlives the write's invalidate.

#include "entities/entityptr.h"

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Athlete;
}
namespace UI {

class AthleteNameCache
{
public:
    struct Entry
    {
        bool found = false;
        boost::optional<QString> surname;
        boost::optional<QString> name;
        boost::optional<QString> nation;
    };
    using Loader = std::function<Entities::EntityPtr<Entities::Athlete>()>;

    // The entry of bib in race idRace: the kept one, else what load gives.
    // What load throws passes on and nothing is kept.
    Entry find(const QVariant &idRace, int bib, const Loader &load);
    void invalidate();

private:
    mutable QReadWriteLock m_lock;
    // The race whose entries are kept.
    QString m_race;
    QHash<int, Entry> m_entries;
    quint64 m_generation = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
