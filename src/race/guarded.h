#pragma once
// A value that several threads read and write, each access under the value's
// own lock, so a reader sees the value whole: a map is never seen half
// rewritten. Reads hand out a copy (for Qt containers and strings a counted
// reference, not a deep copy); a reader that asks several questions takes
// one snapshot and asks it.
//
// Thread rules: every member may be called from any thread and holds the
// lock only for the copy or the change; a function given to read or update
// runs under the lock and must not call back into the same value. The lock
// is a standard mutex, which a thread-sanitizer build sees without an
// instrumented Qt.

#include <QMap>

#include <mutex>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class T>
class Guarded
{
public:
    Guarded() = default;
    explicit Guarded(T value) : m_value(std::move(value)) {}
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;

    T get() const
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        m_value = std::move(value);
    }

    template <class Read>
    auto read(Read &&read) const -> decltype(read(std::declval<const T &>()))
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        return read(m_value);
    }

    template <class Update>
    void update(Update &&update)
    {
        const std::lock_guard<std::mutex> locker(m_mutex);
        update(m_value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

// An ordered map of the race, read and changed entry by entry or whole.
template <class K, class V>
class GuardedMap : public Guarded<QMap<K, V>>
{
public:
    V value(const K &key, const V &defaultValue = V()) const
    {
        return this->read([&](const QMap<K, V> &map) { return map.value(key, defaultValue); });
    }

    bool contains(const K &key) const
    {
        return this->read([&](const QMap<K, V> &map) { return map.contains(key); });
    }

    void insert(const K &key, const V &value)
    {
        this->update([&](QMap<K, V> &map) { map.insert(key, value); });
    }

    void clear()
    {
        this->update([](QMap<K, V> &map) { map.clear(); });
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
