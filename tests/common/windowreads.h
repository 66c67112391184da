#pragma once
// What the main window shows: the page on top of its stack and the nearest
// named item from the focus up (a list's current row takes the focus; its
// list names it).

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>

namespace DravoTest {

inline QQuickItem *currentPageOf(QQuickWindow &window)
{
    auto *main = window.findChild<QQuickItem *>(QStringLiteral("mainItem"));
    QObject *stack = main ? main->property("pageStack").value<QObject *>() : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

inline QString namedFocusOf(QQuickWindow &window)
{
    for (QQuickItem *focus = window.activeFocusItem(); focus; focus = focus->parentItem()) {
        if (!focus->objectName().isEmpty())
            return focus->objectName();
    }
    return QString();
}

} // namespace DravoTest
