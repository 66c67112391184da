#pragma once
// The setter rule of the painted items and their helpers: store a value only
// when it differs, and tell the caller whether it did (to emit the signal).

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class T>
bool storeIfChanged(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
