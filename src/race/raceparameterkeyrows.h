#pragma once
// What a file that adds rows to the race-parameter table (RaceParameterKeys)
// writes them with: a group's rows, in its reader's order, each naming its
// kind, its default, its target and its place in the group's writer.
//
//   using namespace KeyRows;
//   GroupRows(keys, ParameterGroup::Swimming)
//       .add("PoolLength", Kind::UInt, value(25), field(&Program::poolLength), 4);
//
// A target reaches a field of an object of the race (field, fieldOf), a map
// or a list of records stored as its text (map, recordsOf), or runs get and
// set of its own (target). The object is found by objectOf<Obj>: the file
// that adds an object's rows specializes it for that object (null while the
// race has none); the race's own is here.
//
// Thread rules: as RaceParameterKeys.

#include "race/guarded.h"
#include "race/maptext.h"
#include "race/raceparameterkeys.h"
#include "race/structuredlisttext.h"

#include <QMap>
#include <QVariant>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>
#include <type_traits>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace KeyRows {

using Kind = ParameterKind;
using Flag = ParameterKey::Flag;

// --- the object a target lives on; null while the race has none

template <class Obj>
Obj *objectOf(const RunningRace &race);

template <>
inline RunningRace *objectOf<RunningRace>(const RunningRace &race)
{
    return const_cast<RunningRace *>(&race);
}

// --- between a kind's value and a field

template <class T>
struct IsOptional : std::false_type
{
};
template <class T>
struct IsOptional<boost::optional<T>> : std::true_type
{
    using Value = T;
};

template <class T>
T fromVariant(const QVariant &value)
{
    if constexpr (IsOptional<T>::value) {
        if (!value.isValid())
            return T();
        return T(fromVariant<typename IsOptional<T>::Value>(value));
    } else if constexpr (std::is_same<T, bool>::value) {
        // An integer kind into a flag: non-zero is true.
        return value.type() == QVariant::Bool ? value.toBool() : value.toLongLong() != 0;
    } else if constexpr (std::is_enum<T>::value || std::is_integral<T>::value) {
        return static_cast<T>(value.toLongLong());
    } else if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(value.toDouble());
    } else {
        return value.value<T>();
    }
}

template <class T>
QVariant toVariant(const T &value)
{
    if constexpr (IsOptional<T>::value) {
        return value ? toVariant(*value) : QVariant();
    } else if constexpr (std::is_same<T, bool>::value) {
        return QVariant(value);
    } else if constexpr (std::is_enum<T>::value || std::is_integral<T>::value) {
        return QVariant(static_cast<qlonglong>(value));
    } else if constexpr (std::is_floating_point<T>::value) {
        return QVariant(static_cast<double>(value));
    } else {
        return QVariant::fromValue(value);
    }
}

template <class T>
T valueOf(const T &field)
{
    return field;
}
template <class T>
T valueOf(const std::atomic<T> &field)
{
    return field.load();
}
template <class T>
T valueOf(const Guarded<T> &field)
{
    return field.get();
}
template <class T>
void assign(T &field, const QVariant &value)
{
    field = fromVariant<T>(value);
}
template <class T>
void assign(Guarded<T> &field, const QVariant &value)
{
    field.set(fromVariant<T>(value));
}
template <class T>
void assign(std::atomic<T> &field, const QVariant &value)
{
    field.store(fromVariant<T>(value));
}

// --- targets

struct Target
{
    ParameterKey::Getter get;
    ParameterKey::Setter set;
};

// A target computed by get and set on the object Obj.
template <class Obj>
Target target(std::function<QVariant(const Obj &)> get, std::function<void(Obj &, const QVariant &)> set)
{
    return {[get](const RunningRace &race) -> boost::optional<QVariant> {
                const Obj *object = objectOf<Obj>(race);
                if (!object)
                    return boost::none;
                return get(*object);
            },
            [set](RunningRace &race, const QVariant &value) {
                Obj *object = objectOf<Obj>(race);
                if (!object)
                    return false;
                set(*object, value);
                return true;
            }};
}

// A field of Obj, declared on Obj or on a base of it.
template <class Obj, class Base, class Member>
Target fieldOf(Member Base::*member)
{
    return target<Obj>([member](const Obj &object) { return toVariant(valueOf(object.*member)); },
                       [member](Obj &object, const QVariant &value) { assign(object.*member, value); });
}

template <class Obj, class Member>
Target field(Member Obj::*member)
{
    return fieldOf<Obj>(member);
}

// A map stored as its text (MapText), without its zero entries when
// leaveOutZeros.
template <class Obj, class Map, class V>
Target mapOf(Map Obj::*member, bool leaveOutZeros)
{
    const auto write = [leaveOutZeros](const QMap<int, V> &map) {
        return leaveOutZeros ? MapText::write(map, V(0)) : MapText::write(map);
    };
    return target<Obj>(
        [member, write](const Obj &object) {
            if constexpr (std::is_same<Map, QMap<int, V>>::value)
                return QVariant(write(object.*member));
            else
                return QVariant(write((object.*member).get()));
        },
        [member](Obj &object, const QVariant &value) {
            if constexpr (std::is_same<Map, QMap<int, V>>::value) {
                MapText::read(value.toString(), object.*member);
            } else {
                QMap<int, V> map = (object.*member).get();
                MapText::read(value.toString(), map);
                (object.*member).set(map);
            }
        });
}

template <class Obj, class V>
Target map(QMap<int, V> Obj::*member)
{
    return mapOf<Obj, QMap<int, V>, V>(member, false);
}

template <class Obj, class V>
Target map(GuardedMap<int, V> Obj::*member)
{
    return mapOf<Obj, GuardedMap<int, V>, V>(member, false);
}

// A list of records stored as its text (StructuredListText).
template <class Obj, class List>
Target recordsOf(List Obj::*member)
{
    return target<Obj>([member](const Obj &object) { return QVariant(StructuredListText::write(object.*member)); },
                       [member](Obj &object, const QVariant &value) {
                           StructuredListText::read(value.toString(), object.*member);
                       });
}

// --- defaults

struct DefaultSpec
{
    ParameterKey::Default mode;
    QVariant value;
    QVariant (*compute)(const RunningRace &race);
    int flags;
};

inline DefaultSpec value(const QVariant &defaultValue)
{
    return {ParameterKey::Default::Value, defaultValue, nullptr, ParameterKey::NoFlag};
}

inline DefaultSpec unset()
{
    return value(QVariant());
}

inline DefaultSpec keep()
{
    return {ParameterKey::Default::Keep, QVariant(), nullptr, ParameterKey::NoFlag};
}

inline DefaultSpec computed(QVariant (*compute)(const RunningRace &race))
{
    return {ParameterKey::Default::Computed, QVariant(), compute, ParameterKey::NoFlag};
}

inline DefaultSpec writtenOnly()
{
    return {ParameterKey::Default::Keep, QVariant(), nullptr, ParameterKey::WrittenOnly};
}

// --- rows

// Adds the rows of one group, in its reader's order.
class GroupRows
{
public:
    GroupRows(QVector<ParameterKey> &keys, ParameterGroup group) : m_keys(keys), m_group(group) {}

    GroupRows &add(const char *name, ParameterKind kind, const DefaultSpec &defaultSpec, const Target &target,
                   int writeOrder, int flags = ParameterKey::NoFlag)
    {
        m_keys.append({QString::fromLatin1(name), m_group, kind, defaultSpec.mode, defaultSpec.value,
                       defaultSpec.compute, target.get, target.set, writeOrder, flags | defaultSpec.flags});
        return *this;
    }

private:
    QVector<ParameterKey> &m_keys;
    const ParameterGroup m_group;
};

} // namespace KeyRows
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
