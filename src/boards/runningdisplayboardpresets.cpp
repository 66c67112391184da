// RunningDisplayboard: the swimming presets. Each replaces the whole board
// selection by a fixed list of layout ids (position P is board index P, -1
// no board) and registers it.

#include "boards/runningdisplayboard.h"

#include <QHash>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Ids = RunningDisplayboard::LayoutIdList;

// first, then count times next.
Ids titleThen(int first, int next, int count)
{
    // The braces make first the element at index 0, so the result holds count + 1 entries:
    // titleThen(51, 49, 10) gives 51 at board index 0 and 49 at indexes 1 to 10.
    Ids ids{first};
    // Board indexes 1 to count get the same layout id; a count of zero would leave just the entry
    // at index 0.
    for (int i = 0; i < count; ++i)
        ids.append(next);
    return ids;
}

// The table sits in a function so that it is built on the first call, when the string and list
// types are ready for use, and not during static initialisation. Callers get a reference to that
// one constant table, which lives until the program ends.
const QHash<QString, Ids> &presets()
{
    // Each key must be spelled exactly like the preset method that uses it, because the macro
    // below derives the lookup string from the method name. A first argument of -1 leaves board
    // index 0 empty while the rest still starts at index 1: titleThen(-1, 160, 4) gives -1, 160,
    // 160, 160, 160. Where both ids are equal, as in titleThen(308, 308, 9), indexes 0 to 9 all
    // carry the same layout. The list length differs between presets, from 4 entries for a count
    // of 3 to 11 for a count of 10.
    static const QHash<QString, Ids> table{
        {QStringLiteral("presetSwimming4NixelForLane"), titleThen(51, 49, 10)},
        {QStringLiteral("presetSwimming4NixelForRank"), titleThen(-1, 50, 10)},
        {QStringLiteral("presetSwimming2NixelForLane"), titleThen(43, 41, 10)},
        {QStringLiteral("presetSwimming2NixelForRank"), titleThen(-1, 42, 10)},
        {QStringLiteral("presetSwimming1NixelForLane"), titleThen(117, 115, 10)},
        {QStringLiteral("presetSwimming1NixelForRank"), titleThen(-1, 116, 10)},
        {QStringLiteral("presetSwimming2CrandelLEDSmallForLane"), titleThen(156, 157, 3)},
        {QStringLiteral("presetSwimming2CrandelLEDSmallForRank"), titleThen(-1, 160, 4)},
        {QStringLiteral("presetSwimming2CrandelLEDMediumForLane"), titleThen(8, 164, 5)},
        {QStringLiteral("presetSwimming2CrandelLEDMediumForRank"), titleThen(-1, 165, 5)},
        {QStringLiteral("presetSwimming1CrandelLEDForLane1Lane"), titleThen(155, 158, 10)},
        {QStringLiteral("presetSwimming1CrandelLEDForRank1Lane"), titleThen(-1, 159, 10)},
        {QStringLiteral("presetSwimming1CrandelLEDSmallForLane"), titleThen(161, 162, 3)},
        {QStringLiteral("presetSwimming1CrandelLEDSmallForRank"), titleThen(-1, 163, 4)},
        {QStringLiteral("presetSwimming1CrandelLEDMediumForLane"), titleThen(155, 166, 5)},
        {QStringLiteral("presetSwimming1CrandelLEDMediumForRank"), titleThen(-1, 167, 5)},
        {QStringLiteral("presetSwimming2CrandelSmallForLane"), titleThen(45, 46, 3)},
        {QStringLiteral("presetSwimming2CrandelSmallForRank"), titleThen(-1, 52, 4)},
        {QStringLiteral("presetSwimming2CrandelMediumForLane"), titleThen(14, 56, 5)},
        {QStringLiteral("presetSwimming2CrandelMediumForRank"), titleThen(-1, 57, 5)},
        {QStringLiteral("presetSwimming1CrandelForLane1Lane"), titleThen(44, 47, 10)},
        {QStringLiteral("presetSwimming1CrandelForRank1Lane"), titleThen(-1, 48, 10)},
        {QStringLiteral("presetSwimming1CrandelSmallForLane"), titleThen(53, 54, 3)},
        {QStringLiteral("presetSwimming1CrandelSmallForRank"), titleThen(-1, 55, 4)},
        {QStringLiteral("presetSwimming1CrandelMediumForLane"), titleThen(44, 58, 5)},
        {QStringLiteral("presetSwimming1CrandelMediumForRank"), titleThen(-1, 59, 5)},
        {QStringLiteral("presetSwimmingAlgeForRank"), titleThen(308, 308, 9)},
        {QStringLiteral("presetSwimming2CrandelLEDSmallForRankFixed"), titleThen(8, 320, 4)},
        {QStringLiteral("presetSwimming2CrandelLEDMediumForRankFixed"), titleThen(8, 318, 5)},
        {QStringLiteral("presetSwimming1CrandelLEDSmallForRankFixed"), titleThen(202, 322, 4)},
        {QStringLiteral("presetSwimming1CrandelLEDMediumForRankFixed"), titleThen(202, 316, 5)},
    };
    return table;
}

} // namespace

// Looks a preset up by its method name and returns its list by value, so a caller can change the
// result without touching the table. It reads no state of the board object.
RunningDisplayboard::LayoutIdList RunningDisplayboard::presetLayouts(const QString &preset)
{
    // An unknown name is not reported: value() returns an empty list and, unlike a non-const
    // operator[], adds no entry to the table.
    return presets().value(preset);
}

// The # operator turns the method name into the lookup key, so the two cannot drift apart. A name
// without a table row still compiles, and the method then passes an empty list to
// setVisualizations.
#define DRAVO_SWIMMING_PRESET(name)                                                                                   \
    void RunningDisplayboard::name() { setVisualizations(presetLayouts(QStringLiteral(#name)), true); }

// A new preset needs three matching entries: the declaration in the class, a row in the table and
// a line here. The order of these lines has no effect, and they take no semicolon because each
// expands to a complete method definition.
DRAVO_SWIMMING_PRESET(presetSwimming4NixelForLane)
DRAVO_SWIMMING_PRESET(presetSwimming4NixelForRank)
DRAVO_SWIMMING_PRESET(presetSwimming2NixelForLane)
DRAVO_SWIMMING_PRESET(presetSwimming2NixelForRank)
DRAVO_SWIMMING_PRESET(presetSwimming1NixelForLane)
DRAVO_SWIMMING_PRESET(presetSwimming1NixelForRank)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelLEDSmallForLane)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelLEDSmallForRank)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelLEDMediumForLane)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelLEDMediumForRank)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDForLane1Lane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDForRank1Lane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDSmallForLane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDSmallForRank)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDMediumForLane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDMediumForRank)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelSmallForLane)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelSmallForRank)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelMediumForLane)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelMediumForRank)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelForLane1Lane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelForRank1Lane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelSmallForLane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelSmallForRank)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelMediumForLane)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelMediumForRank)
DRAVO_SWIMMING_PRESET(presetSwimmingAlgeForRank)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelLEDSmallForRankFixed)
DRAVO_SWIMMING_PRESET(presetSwimming2CrandelLEDMediumForRankFixed)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDSmallForRankFixed)
DRAVO_SWIMMING_PRESET(presetSwimming1CrandelLEDMediumForRankFixed)

#undef DRAVO_SWIMMING_PRESET

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
