// RunningDisplayboard: the layout table, the active layout of each board slot,
// and the sample layouts the table holds until the board drivers fill it.

#include "boards/runningdisplayboard.h"

#include "entities/displayboard.h"
#include "models/displayboardslistmodelex.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString FAMILY_ALGE = QStringLiteral("ALGE");
const QString FAMILY_OSM6 = QStringLiteral("OSM6");
const QString KIND_STATIC = QStringLiteral("Static");
const QString KIND_DYNAMIC = QStringLiteral("Dynamic");
// Every program type code.
const QVariantList ALL_PROGRAMS = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

struct SampleLayout
{
    int id;
    QString family;
    QString number;
    const char *name;
    QString kind;
    QString row1;
    QString row2;
    // Empty: the layout needs no number.
    const char *prompt;
};

QString translated(const char *text)
{
    return QCoreApplication::translate("RunningDisplayboard", text);
}

} // namespace

void RunningDisplayboard::installSampleLayouts()
{
    m_activeLayouts.fill(-1);
    static const SampleLayout samples[] = {
        {1, FAMILY_ALGE, QStringLiteral("1"), QT_TRANSLATE_NOOP("RunningDisplayboard", "Bib and time"), KIND_STATIC,
         QStringLiteral(" 12   1:23.45"), QString(), ""},
        {2, FAMILY_ALGE, QStringLiteral("1"), QT_TRANSLATE_NOOP("RunningDisplayboard", "Running time"), KIND_DYNAMIC,
         QStringLiteral("      1:23.4"), QString(), ""},
        {3, FAMILY_ALGE, QStringLiteral("2"), QT_TRANSLATE_NOOP("RunningDisplayboard", "Ranking position"),
         KIND_STATIC, QStringLiteral(" 1  12 1:23.45"), QStringLiteral("  ROSSI Mario"),
         QT_TRANSLATE_NOOP("RunningDisplayboard", "Insert the position")},
        {4, FAMILY_OSM6, QStringLiteral("1"), QT_TRANSLATE_NOOP("RunningDisplayboard", "Bib and time"), KIND_STATIC,
         QStringLiteral(" 12   1:23.45"), QString(), ""},
    };
    RunningRace *const owner = runningRace();
    for (const SampleLayout &sample : samples) {
        setLayoutFunction(sample.id, [sample, owner](DisplayboardCommand command, uint boardIndex) -> QVariant {
            switch (command.code) {
            case LayoutQuery::FAMILY:
                return sample.family;
            case LayoutQuery::BOARD_NUMBER:
                return sample.number;
            case LayoutQuery::NAME:
                return translated(sample.name);
            case LayoutQuery::SAMPLE_ROW1:
                return sample.row1;
            case LayoutQuery::KIND:
                return sample.kind;
            case LayoutQuery::SAMPLE_ROW2:
                return sample.row2;
            case LayoutQuery::PROGRAM_TYPES:
                return ALL_PROGRAMS;
            case LayoutQuery::DATA_PROMPT:
                return *sample.prompt ? QVariant(translated(sample.prompt)) : QVariant();
            case LayoutQuery::NAME_WITH_DATA: {
                if (!*sample.prompt || !owner || !owner->displayboardModel)
                    return QVariant();
                const auto board = owner->displayboardModel->getByRowIndex(int(boardIndex));
                if (!board || !board->getData())
                    return QVariant();
                return QStringLiteral("%1 %2").arg(translated(sample.name)).arg(*board->getData());
            }
            default:
                return QVariant();
            }
        });
    }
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

void RunningDisplayboard::recreateBdispFunctions()
{
    std::array<int, LAYOUT_SLOTS> active;
    active.fill(-1);
    DisplayboardsListModelEx *boards = runningRace() ? runningRace()->displayboardModel : nullptr;
    if (boards) {
        for (int row = 0; row < boards->rowCount(); ++row) {
            const auto board = boards->get(row);
            if (board && board->getRowIndex() >= 0 && board->getRowIndex() < LAYOUT_SLOTS)
                active.at(std::size_t(board->getRowIndex())) = int(board->getDisplayboardIndex());
        }
    }
    {
        QMutexLocker locker(&m_layoutMutex);
        m_activeLayouts = active;
    }
    emit boardsSelected(false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
