#pragma once
// The application's real main window, driven the way an operator drives it:
// key strokes into the window, the page on top of its page stack read back by
// object name, and pictures of the window for a look (through the box
// driver of the app tests).

#include "boxdriver.h"

#include <QString>

class QQuickItem;

namespace UiTest {

class WindowDriver
{
public:
    // After AppFixture::init; makes the main window the active window.
    explicit WindowDriver(AppTest::AppFixture &fixture);

    QQuickWindow *window() const { return m_boxes.window(); }
    AppTest::BoxDriver &boxes() { return m_boxes; }
    // The page on top of the window's page stack.
    QQuickItem *currentPage() const;
    // Waits until the page on top has that object name.
    bool waitForPage(const char *objectName);
    // Presses Escape until that page is on top, at most presses times; after
    // each press it waits for the page on top to change, not for the page.
    bool escapeTo(const char *objectName, int presses = 5);
    // Waits until that page is on top and holds the keyboard focus, so a key
    // pressed next reaches it and not the page it replaced.
    bool waitForPageFocus(const char *objectName);
    // An item of that object name anywhere in the window; null for none.
    QQuickItem *item(const char *objectName) const;
    // The object name of the item with the keyboard focus, or of its
    // nearest named ancestor.
    QString focusName() const;

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text) { m_boxes.type(text); }
    // <build folder>/screenshots/<name>.png
    void grab(const QString &name) { m_boxes.grab(name); }

private:
    AppTest::BoxDriver m_boxes;
};

} // namespace UiTest
