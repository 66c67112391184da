#pragma once
// A small QML page made for one test inside the main window's "mainItem",
// from QML text (imports such as "qrc:/customcontrols" work), removed again
// when the page object goes.

#include <QByteArray>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace AppTest {

class TestPage
{
public:
    TestPage(QQmlEngine &engine, QQuickItem *mainItem, const QByteArray &qml);
    ~TestPage();
    TestPage(const TestPage &) = delete;
    TestPage &operator=(const TestPage &) = delete;

    // Null (and a test failure message) when the QML did not load.
    QQuickItem *root() const { return m_root.get(); }
    // The page's item of that object name, the page itself included; null for none.
    QQuickItem *item(const char *objectName) const;

private:
    std::unique_ptr<QQuickItem> m_root;
};

} // namespace AppTest
