#pragma once
// An insertion-ordered collection of values looked up by key: the child lists
// of the table classes and the buffers that fetches fill.
//
// Iteration and index access follow the order of insertion; a key occurs at
// most once (insert() refuses a second one). Values are copied as they are,
// so a collection of shared pointers shares its objects with its copies.
// A collection is a value: no lock, one thread at a time.

#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// Hash of a collection key. QVariant keys hash by their text, so two
// variants that compare equal (QString "5" and qlonglong 5) hash alike.
template <class K>
struct CollectionKeyHash
{
    std::size_t operator()(const K &key) const { return std::hash<K>()(key); }
};

template <>
struct CollectionKeyHash<QString>
{
    std::size_t operator()(const QString &key) const { return qHash(key); }
};

template <>
struct CollectionKeyHash<QVariant>
{
    std::size_t operator()(const QVariant &key) const { return qHash(key.toString()); }
};

template <class K, class V>
class Collection
{
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    // Appends value under key; false (and nothing changes) when key is taken.
    bool insert(const K &key, const V &value)
    {
        if (m_index.count(key) != 0)
            return false;
        m_index.emplace(key, m_items.size());
        m_items.emplace_back(key, value);
        return true;
    }

    // Replaces the value under key, or appends it when the key is new.
    void replace(const K &key, const V &value)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end())
            insert(key, value);
        else
            m_items[it->second].second = value;
    }

    bool remove(const K &key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end())
            return false;
        removeAt(static_cast<int>(it->second));
        return true;
    }

    void removeAt(int index)
    {
        m_items.erase(m_items.begin() + index);
        rebuildIndex();
    }

    void clear()
    {
        m_items.clear();
        m_index.clear();
    }

    void reserve(int size)
    {
        m_items.reserve(static_cast<std::size_t>(size));
        m_index.reserve(static_cast<std::size_t>(size));
    }

    int size() const { return static_cast<int>(m_items.size()); }
    int count() const { return size(); }
    bool isEmpty() const { return m_items.empty(); }
    bool empty() const { return m_items.empty(); }

    bool contains(const K &key) const { return m_index.count(key) != 0; }
    // Position of key, or -1.
    int indexOf(const K &key) const
    {
        const auto it = m_index.find(key);
        return it == m_index.end() ? -1 : static_cast<int>(it->second);
    }
    // The value under key, or a default-constructed one.
    V value(const K &key) const
    {
        const int i = indexOf(key);
        return i < 0 ? V() : m_items[static_cast<std::size_t>(i)].second;
    }

    const V &at(int index) const { return m_items.at(static_cast<std::size_t>(index)).second; }
    const K &keyAt(int index) const { return m_items.at(static_cast<std::size_t>(index)).first; }
    const V &first() const { return m_items.front().second; }
    const V &last() const { return m_items.back().second; }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }

    // Same keys and values in the same order.
    bool operator==(const Collection &other) const { return m_items == other.m_items; }
    bool operator!=(const Collection &other) const { return !(*this == other); }

private:
    void rebuildIndex()
    {
        m_index.clear();
        for (std::size_t i = 0; i < m_items.size(); ++i)
            m_index.emplace(m_items[i].first, i);
    }

    std::vector<value_type> m_items;
    std::unordered_map<K, std::size_t, CollectionKeyHash<K>> m_index;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
