// RunningDisplayboard: the layout table and the active layout of each board
// slot.

#include "boards/runningdisplayboard.h"


#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString FAMILY_ALGE = QStringLiteral("ALGE");
const QString FAMILY_OSM6 = QStringLiteral("OSM6");

} // namespace

void RunningDisplayboard::buildLayoutTable()
{
    m_activeLayouts.fill(-1);
    for (int id = 0; id < LAYOUT_COUNT; ++id)
        setLayoutFunction(id, catalogueLayout(id));
}

DisplayboardLayoutFunction RunningDisplayboard::layoutFunction(int layoutId) const
{
    QMutexLocker locker(&m_layoutMutex);
    return m_layouts.value(layoutId);
}

QList<int> RunningDisplayboard::layoutIds() const
{
    QMutexLocker locker(&m_layoutMutex);
    return m_layouts.keys();
}

void RunningDisplayboard::setLayoutFunction(int layoutId, DisplayboardLayoutFunction function)
{
    QMutexLocker locker(&m_layoutMutex);
    m_layouts.insert(layoutId, std::move(function));
}

RunningDisplayboard::ActiveLayouts RunningDisplayboard::activeLayouts() const
{
    QMutexLocker locker(&m_layoutMutex);
    ActiveLayouts layouts;
    for (std::size_t slot = 0; slot < m_activeLayouts.size(); ++slot) {
        const int layoutId = m_activeLayouts.at(slot);
        layouts.at(slot) = {layoutId, layoutId < 0 ? DisplayboardLayoutFunction() : m_layouts.value(layoutId)};
    }
    return layouts;
}

void RunningDisplayboard::replaceActiveLayouts(const std::array<int, LAYOUT_SLOTS> &layoutIds)
{
    QMutexLocker locker(&m_layoutMutex);
    m_activeLayouts = layoutIds;
}

void RunningDisplayboard::setActiveLayout(int slot, int layoutId)
{
    if (slot < 0 || slot >= LAYOUT_SLOTS)
        return;
    QMutexLocker locker(&m_layoutMutex);
    m_activeLayouts.at(std::size_t(slot)) = layoutId < 0 ? -1 : layoutId;
}

int RunningDisplayboard::activeLayoutId(int slot) const
{
    if (slot < 0 || slot >= LAYOUT_SLOTS)
        return -1;
    QMutexLocker locker(&m_layoutMutex);
    return m_activeLayouts.at(std::size_t(slot));
}

QVariant RunningDisplayboard::layoutFunctionFor(int slot, const DisplayboardCommand &command)
{
    emit layoutCalled(slot, command.code, command.group);
    return runLayout(slot, command);
}

QVariant RunningDisplayboard::runLayout(int slot, const DisplayboardCommand &command) const
{
    if (slot < 0 || slot >= LAYOUT_SLOTS)
        return QVariant();
    DisplayboardLayoutFunction function;
    {
        QMutexLocker locker(&m_layoutMutex);
        const int layoutId = m_activeLayouts.at(std::size_t(slot));
        if (layoutId < 0)
            return QVariant();
        function = m_layouts.value(layoutId);
    }
    if (!function)
        return QVariant();
    return function(command, uint(slot));
}

bool RunningDisplayboard::hasActiveFamily(const QString &family) const
{
    for (int slot = 0; slot < LAYOUT_SLOTS; ++slot) {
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

bool RunningDisplayboard::hasAlge() const
{
    return hasActiveFamily(FAMILY_ALGE);
}

bool RunningDisplayboard::hasOSM6() const
{
    return hasActiveFamily(FAMILY_OSM6);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
