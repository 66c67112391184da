#include "windowdriver.h"

#include "appfixture.h"

#include "app/application.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace UiTest {

namespace {

constexpr int WAIT_MS = 5000;

} // namespace

WindowDriver::WindowDriver(AppTest::AppFixture &fixture)
    : m_window(fixture.app().getMainWindow())
{
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("the main window did not become active");
}

QQuickItem *WindowDriver::currentPage() const
{
    QObject *stack = item("pageStack");
    return stack ? qvariant_cast<QQuickItem *>(stack->property("currentItem")) : nullptr;
}

bool WindowDriver::waitForPage(const char *objectName)
{
    const QString name = QString::fromLatin1(objectName);
    return QTest::qWaitFor(
        [&] {
            QQuickItem *page = currentPage();
            return page && page->objectName() == name;
        },
        WAIT_MS);
}

QQuickItem *WindowDriver::item(const char *objectName) const
{
    return m_window->contentItem()->findChild<QQuickItem *>(QString::fromLatin1(objectName));
}

QString WindowDriver::focusName() const
{
    QQuickItem *focus = m_window->activeFocusItem();
    return focus ? focus->objectName() : QString();
}

void WindowDriver::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, Qt::Key(key), modifiers);
}

void WindowDriver::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

QString WindowDriver::grab(const QString &name)
{
    const QString folder = qEnvironmentVariable("DRAVO_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    if (!QDir().mkpath(folder))
        return QString();
    // Let the bindings and the scene settle before the picture.
    QCoreApplication::processEvents();
    const QImage picture = m_window->grabWindow();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return !picture.isNull() && picture.save(path) ? path : QString();
}

} // namespace UiTest
