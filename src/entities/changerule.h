#pragma once
// The change rule of every entity setter: store the new value and emit the
// property's signal once, only when the value differs from the stored one.

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
namespace ChangeRule {

// Numbers, bools, date-times and QVariants compare by value; optionals are equal
// when both are absent or both hold equal values; an EntityPtr is equal only to a
// pointer to the same object and an EntityList only to the same objects in the same
// order. A NaN never equals itself, so storing one always counts as a change.
template <class T>
bool differs(const T &stored, const T &value)
{
    return !(stored == value);
}

// An empty text always counts as a change, even over an empty text.
inline bool differs(const QString &stored, const QString &value)
{
    return value.isEmpty() || stored != value;
}

template <class Owner, class T>
void assign(Owner *owner, T &member, const T &value, void (Owner::*changed)())
{
    if (!differs(member, value))
        return;
    member = value;
    emit (owner->*changed)();
}

// The plain-typed companion of an optional column: its value, or the type's default
// (null text, invalid date-time, 0, 0.0, false) while the column is absent.
template <class T>
T companion(const boost::optional<T> &column)
{
    return column ? *column : T();
}

} // namespace ChangeRule
} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
