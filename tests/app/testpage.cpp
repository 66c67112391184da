/*
 * Creates an item from QML text in two steps and parents it to the main item in between, so that
 * its bindings and completion handlers already see the parent.
 */
#include "testpage.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace AppTest {

TestPage::TestPage(QQmlEngine &engine, QQuickItem *mainItem, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/testpage.qml")));
    QObject *object = component.beginCreate(engine.rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qWarning("the test page did not load: %s", qPrintable(component.errorString()));
        // Reached with null after a QML error, or with a root object that is no QQuickItem.
        delete object;
        return;
    }
    // Keeps the JavaScript garbage collector from deleting what m_root owns.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(mainItem);
    // The main item deletes its children, so the page has to go before it.
    item->setParent(mainItem);
    component.completeCreate();
    m_root.reset(item);
}

TestPage::~TestPage() = default;

QQuickItem *TestPage::item(const char *objectName) const
{
    if (!m_root)
        return nullptr;
    if (m_root->objectName() == QLatin1String(objectName))
        return m_root.get();
    return m_root->findChild<QQuickItem *>(QString::fromLatin1(objectName));
}

} // namespace AppTest
