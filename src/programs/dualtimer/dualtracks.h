#pragma once
// The four tracks of the dual timer by index 0 to 3: couple A holds tracks 1
// and 2, couple B tracks 3 and 4; the first track of a couple is its red one.

#include "entities/vek3enum.h"

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace DualTracks {

constexpr qint64 RED_BIT = Vek3Enum::QPISTA_R;
constexpr qint64 BLUE_BIT = Vek3Enum::QPISTA_B;
constexpr qint64 BOTH_BITS = RED_BIT | BLUE_BIT;
constexpr qint64 COUPLE_A_BIT = 0x04000000;
constexpr qint64 COUPLE_B_BIT = 0x08000000;

inline bool isRed(int index)
{
    return index % 2 == 0;
}

inline qint64 trackBit(int index)
{
    return isRed(index) ? RED_BIT : BLUE_BIT;
}

inline int partnerOf(int index)
{
    return isRed(index) ? index + 1 : index - 1;
}

inline int coupleOf(int index)
{
    return index / 2;
}

inline qint64 coupleBit(int index)
{
    return coupleOf(index) == 0 ? COUPLE_A_BIT : COUPLE_B_BIT;
}

} // namespace DualTracks

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
