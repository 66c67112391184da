#pragma once
// The application's real main window, driven the way an operator drives it:
// key strokes into the window, the page on top of its page stack read back by
// object name, and pictures of the window written to the build folder.

#include <QString>

class QQuickItem;
class QQuickWindow;

namespace AppTest {
class AppFixture;
}

namespace UiTest {

class WindowDriver
{
public:
    explicit WindowDriver(AppTest::AppFixture &fixture);

    QQuickWindow *window() const { return m_window; }
    // The page on top of the window's page stack.
    QQuickItem *currentPage() const;
    // Waits until the page on top has that object name.
    bool waitForPage(const char *objectName);
    // An item of that object name anywhere in the window; null for none.
    QQuickItem *item(const char *objectName) const;
    // The object name of the item with the keyboard focus.
    QString focusName() const;

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);

    // Grabs the window into <build folder>/screenshots/<name>.png; the path,
    // empty when it failed.
    QString grab(const QString &name);

private:
    QQuickWindow *m_window;
};

} // namespace UiTest
