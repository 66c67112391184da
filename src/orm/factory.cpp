#include "factory.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

Factory &Factory::instance()
{
    // Never destroyed: entries are added by static initialisers of other
    // files and may be asked for until the very end.
    static Factory *const factory = new Factory;
    return *factory;
}

bool Factory::addCreator(const QString &name, const std::type_info &type, std::function<std::shared_ptr<void>()> create)
{
    QMutexLocker lock(&m_mutex);
    if (m_entries.contains(name))
        return false;
    Entry entry;
    entry.type = std::type_index(type);
    entry.create = std::move(create);
    m_entries.insert(name, entry);
    return true;
}

bool Factory::contains(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.contains(name);
}

QStringList Factory::names() const
{
    QMutexLocker lock(&m_mutex);
    QStringList result = m_entries.keys();
    result.sort();
    return result;
}

std::shared_ptr<void> Factory::create(const QString &name) const
{
    const Entry entry = find(name);
    return entry.create ? entry.create() : nullptr;
}

Factory::Entry Factory::find(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(name);
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
