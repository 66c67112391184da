#pragma once
// The board's layout table: the layout function of every id and the active
// layout of each of the 16 board slots. An executor that takes the active
// layouts sees the old or the new selection, never half of each.
//
// Thread rules: any thread; one mutex guards the table and the slots and is
// never held while a layout draws.

#include "boards/displayboardlayout.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QVariant>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardLayoutTable
{
public:
    static constexpr int SLOTS = 16;

    struct ActiveLayout
    {
        int layoutId = -1;
        DisplayboardLayoutFunction function;
    };
    using ActiveLayouts = std::array<ActiveLayout, SLOTS>;

    BoardLayoutTable();

    // The layout of that id; an empty function when the table lacks it.
    DisplayboardLayoutFunction layoutFunction(int layoutId) const;
    // Every layout id of the table, ascending.
    QList<int> layoutIds() const;
    // An empty function leaves an entry that holds none.
    void setLayoutFunction(int layoutId, DisplayboardLayoutFunction function);
    // layoutId -1 empties the slot.
    void setActiveLayout(int slot, int layoutId);
    // -1 when the slot has none.
    int activeLayoutId(int slot) const;
    // Every slot's layout id (-1 none) and function, taken at once.
    ActiveLayouts activeLayouts() const;
    // Every slot at once.
    void replaceActiveLayouts(const std::array<int, SLOTS> &layoutIds);
    // Whether the slot's active layout is in the table.
    bool hasLayoutAt(int slot) const;
    // The active layout of a slot run with command; null when the slot has
    // none. Throws what the layout throws.
    QVariant runLayout(int slot, const DisplayboardCommand &command) const;
    // Whether a slot's layout answers the family query with family.
    bool hasActiveFamily(const QString &family) const;

private:
    mutable QMutex m_mutex;
    QMap<int, DisplayboardLayoutFunction> m_layouts;
    // Layout id per slot; -1 none.
    std::array<int, SLOTS> m_active{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
