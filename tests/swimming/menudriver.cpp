#include "menudriver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace SwimmingTest {

MenuDriver::MenuDriver(QQuickWindow *window, Act act)
    : m_act(std::move(act))
{
    if (!window)
        return;
    m_container = window->findChild<QQuickItem *>(QStringLiteral("boxContainer"));
    if (!m_container)
        return;
    // The page gets its name and opens after it joins the container.
    connect(m_container.data(), &QQuickItem::childrenChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { look(); }); });
}

void MenuDriver::look()
{
    if (!m_container)
        return;
    const QList<QQuickItem *> children = m_container->childItems();
    for (QQuickItem *child : children) {
        // A page may get its name after it joined the container: looked at
        // again then.
        if (!m_watched.contains(child)) {
            m_watched << child;
            connect(child, &QObject::objectNameChanged, this, [this] { QTimer::singleShot(0, this, [this] { look(); }); });
        }
        if (!child->objectName().startsWith(QLatin1String("menu")) || child->property("isClosing").toBool()
            || m_seen.contains(child))
            continue;
        m_seen << child;
        ++m_answered;
        m_lastTitle = child->property("headerText").toString();
        if (m_act)
            m_act(child);
        QMetaObject::invokeMethod(child, "closeMenu");
    }
}

} // namespace SwimmingTest
