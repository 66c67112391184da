/*
 * Finds items in the application's main window by object name and turns key presses into waits on
 * its page stack. The page checks go through currentPage(), read anew for each test, because a key
 * may change the page only some time later. waitForPage and waitForPageFocus count a missing page
 * as not there yet.
 */
#include "windowdriver.h"

#include "windowreads.h"
#include "waitfor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace UiTest {

namespace {

constexpr int WAIT_MS = 5000;

// Searches the visual tree depth first; with duplicate names the first match in that order wins.
// The parent itself is not tested and must not be null.
QQuickItem *findItem(QQuickItem *parent, const QString &name)
{
    const QList<QQuickItem *> children = parent->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

WindowDriver::WindowDriver(AppTest::AppFixture &fixture)
    : m_boxes(fixture)
{
}

QQuickItem *WindowDriver::currentPage() const
{
    QObject *stack = item("pageStack");
    return stack ? qvariant_cast<QQuickItem *>(stack->property("currentItem")) : nullptr;
}

bool WindowDriver::waitForPage(const char *objectName)
{
    const QString name = QString::fromLatin1(objectName);
    return DravoTest::waitFor(
        [&] {
            QQuickItem *page = currentPage();
            return page && page->objectName() == name;
        },
        WAIT_MS);
}

bool WindowDriver::escapeTo(const char *objectName, int presses)
{
    const QString name = QString::fromLatin1(objectName);
    for (int n = 0;; ++n) {
        QQuickItem *page = currentPage();
        if (page && page->objectName() == name)
            return true;
        // Tested after the page check, so the page reached by the last press still counts: with
        // presses = 2 the page is looked at up to three times; with 0 no key is sent.
        if (n == presses)
            return false;
        press(Qt::Key_Escape);
        // A press that leaves no page (a box or a field took it) costs the
        // whole wait.
        (void)DravoTest::waitFor([&] { return currentPage() != page; }, WAIT_MS);
    }
}

bool WindowDriver::waitForPageFocus(const char *objectName)
{
    const QString name = QString::fromLatin1(objectName);
    return DravoTest::waitFor(
        [&] {
            QQuickItem *page = currentPage();
            if (!page || page->objectName() != name)
                return false;
            // The focus may sit on a control inside the page, so the walk goes up the visual
            // parents; without a focus item the answer is false.
            for (QQuickItem *focus = window()->activeFocusItem(); focus; focus = focus->parentItem()) {
                if (focus == page)
                    return true;
            }
            return false;
        },
        WAIT_MS);
}

QQuickItem *WindowDriver::item(const char *objectName) const
{
    const QString name = QString::fromLatin1(objectName);
    if (QQuickItem *found = window()->findChild<QQuickItem *>(name))
        return found;
    // A Repeater's items are not the QObject children of what they show in.
    return findItem(window()->contentItem(), name);
}

QString WindowDriver::focusName() const
{
    return DravoTest::namedFocusOf(*window());
}

void WindowDriver::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window(), Qt::Key(key), modifiers);
}

} // namespace UiTest
