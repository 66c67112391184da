/*
 * Keeps the layout functions by id and the id chosen for each board slot, and runs a slot's layout
 * on request. Slots hold ids rather than functions, so replacing a function takes effect in each
 * slot that names its id. Functions are copied out under the mutex and called after it is
 * released.
 */
#include "boards/boardlayouttable.h"

#include "models/layoutquery.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

BoardLayoutTable::BoardLayoutTable()
{
    // A zeroed array would select layout 0 in every slot, as 0 counts as a layout id.
    m_active.fill(-1);
}

DisplayboardLayoutFunction BoardLayoutTable::layoutFunction(int layoutId) const
{
    QMutexLocker locker(&m_mutex);
    return m_layouts.value(layoutId);
}

QList<int> BoardLayoutTable::layoutIds() const
{
    QMutexLocker locker(&m_mutex);
    return m_layouts.keys();
}

void BoardLayoutTable::setLayoutFunction(int layoutId, DisplayboardLayoutFunction function)
{
    QMutexLocker locker(&m_mutex);
    m_layouts.insert(layoutId, std::move(function));
}

BoardLayoutTable::ActiveLayouts BoardLayoutTable::activeLayouts() const
{
    QMutexLocker locker(&m_mutex);
    ActiveLayouts layouts;
    for (std::size_t slot = 0; slot < m_active.size(); ++slot) {
        const int layoutId = m_active.at(slot);
        // A slot whose id is not in the table keeps the id but gets an empty function, so callers
        // must test the function before calling it.
        layouts.at(slot) = {layoutId, layoutId < 0 ? DisplayboardLayoutFunction() : m_layouts.value(layoutId)};
    }
    return layouts;
}

void BoardLayoutTable::replaceActiveLayouts(const std::array<int, SLOTS> &layoutIds)
{
    QMutexLocker locker(&m_mutex);
    // The ids are stored as given, without the folding to -1 that setActiveLayout does; readers in
    // this class take any id below 0 as an empty slot.
    m_active = layoutIds;
}

void BoardLayoutTable::setActiveLayout(int slot, int layoutId)
{
    if (slot < 0 || slot >= SLOTS)
        return;
    QMutexLocker locker(&m_mutex);
    m_active.at(std::size_t(slot)) = layoutId < 0 ? -1 : layoutId;
}

int BoardLayoutTable::activeLayoutId(int slot) const
{
    if (slot < 0 || slot >= SLOTS)
        return -1;
    QMutexLocker locker(&m_mutex);
    return m_active.at(std::size_t(slot));
}

bool BoardLayoutTable::hasLayoutAt(int slot) const
{
    // Both calls lock the mutex themselves. It is not recursive, so holding it here would
    // deadlock.
    const int layoutId = activeLayoutId(slot);
    return layoutId >= 0 && bool(layoutFunction(layoutId));
}

QVariant BoardLayoutTable::runLayout(int slot, const DisplayboardCommand &command) const
{
    if (slot < 0 || slot >= SLOTS)
        return QVariant();
    // The copy outlives the lock, so a layout may call back into the table, or another thread may
    // replace the entry, while it runs.
    DisplayboardLayoutFunction function;
    {
        QMutexLocker locker(&m_mutex);
        const int layoutId = m_active.at(std::size_t(slot));
        if (layoutId < 0)
            return QVariant();
        function = m_layouts.value(layoutId);
    }
    if (!function)
        return QVariant();
    return function(command, uint(slot));
}

bool BoardLayoutTable::hasActiveFamily(const QString &family) const
{
    // Asks by running each slot's layout with the family query, so a layout must answer that code
    // without needing other command fields. The first match ends the search.
    for (int slot = 0; slot < SLOTS; ++slot) {
        DisplayboardCommand command;
        command.code = LayoutQuery::FAMILY;
        try {
            if (runLayout(slot, command).toString() == family)
                return true;
        } catch (const std::exception &) {
            // A layout that cannot answer belongs to no family.
        }
    }
    return false;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
