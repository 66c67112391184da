#pragma once
// The class factory: creates a table class object from its full name
// ("Wenlo::Vek3::Dal_QxORM::Athletes"). Each table class enters itself at
// start-up.
//
// Thread rules: every member may be called from any thread (one mutex).

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class Factory
{
public:
    static Factory &instance();

    // Enters T under name; false when the name is taken (nothing changes).
    template <class T>
    bool add(const QString &name)
    {
        return addCreator(name, typeid(T), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); });
    }

    bool contains(const QString &name) const;
    QStringList names() const;

    // A new default-constructed object, or null for an unknown name.
    std::shared_ptr<void> create(const QString &name) const;
    // The same as a T; null when the name is unknown or names another class.
    template <class T>
    std::shared_ptr<T> create(const QString &name) const
    {
        const Entry entry = find(name);
        if (!entry.create || entry.type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(entry.create());
    }

private:
    struct Entry
    {
        std::type_index type = std::type_index(typeid(void));
        std::function<std::shared_ptr<void>()> create;
    };

    Factory() = default;
    bool addCreator(const QString &name, const std::type_info &type, std::function<std::shared_ptr<void>()> create);
    Entry find(const QString &name) const;

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
