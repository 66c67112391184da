// Every QML file of the resources loads in the application's engine and is
// created inside the main window without an error or a warning.

#include "appfixture.h"

#include "app/application.h"
#include "testmain.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

// Walks the whole resource tree and returns paths in the ":/main.qml" form. Sorting keeps the
// order of the test rows independent of the order in which the iterator visits folders.
QStringList qmlResources()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The engine's own resources and the test pages are not ours.
        if (path.startsWith(QLatin1String(":/qt-project.org")) || path.startsWith(QLatin1String(":/tests")))
            continue;
        files << path;
    }
    files.sort();
    return files;
}

bool isSingleton(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("pragma Singleton");
}

} // namespace

class TestQmlFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyFileLoads_data();
    void everyFileLoads();
    void styleNamesFontsThatExist();

private:
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    // Filled by the handler connected in initTestCase() and cleared at the start of each row, so a
    // failure lists only what the current file caused.
    QList<QQmlError> m_warnings;
};

void TestQmlFiles::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    QVERIFY(m_fixture->app().getMainWindow());
    connect(&m_fixture->engine(), &QQmlEngine::warnings, this,
            [this](const QList<QQmlError> &warnings) { m_warnings += warnings; });
}

void TestQmlFiles::cleanupTestCase()
{
    // Members are destroyed in reverse order, so without this reset m_warnings would go before the
    // fixture, and a warning raised during teardown would be appended to a dead list.
    m_fixture.reset();
}

void TestQmlFiles::everyFileLoads_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = qmlResources();
    // Guards the listing itself: if the search missed the main page, the remaining rows could pass
    // without it.
    QVERIFY(files.contains(QStringLiteral(":/main.qml")));
    for (const QString &path : files)
        QTest::newRow(qPrintable(path)) << path;
}

void TestQmlFiles::everyFileLoads()
{
    QFETCH(QString, path);
    m_warnings.clear();
    QQmlEngine &engine = m_fixture->engine();
    QQmlComponent component(&engine);
    // The path already starts with a colon, so ":/main.qml" becomes "qrc:/main.qml".
    const QString url = QStringLiteral("qrc") + path;
    if (isSingleton(path)) {
        // A singleton is reached through its folder's import.
        const QString folder = url.left(url.lastIndexOf(QLatin1Char('/')));
        // For ":/styles/Style.qml" this takes "Style.qml" and drops the four characters of ".qml",
        // leaving "Style". Reading that name in the probe's binding makes the engine create the
        // singleton.
        const QString type = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).chopped(4);
        component.setData(QStringLiteral("import QtQml 2.15\nimport \"%1\"\nQtObject { property var probe: %2 }\n")
                              .arg(folder, type)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/tests/SingletonProbe.qml")));
    } else {
        component.loadUrl(QUrl(url));
    }
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    // Created the way the window makes its pages: inside its content item.
    QQuickItem *parentItem = m_fixture->app().getMainWindow()->contentItem();
    // Creation is split in two so that the parent is set before completeCreate() runs the
    // Component.onCompleted handlers. The caller owns the returned object.
    std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
    QVERIFY2(object, qPrintable(component.errorString()));
    if (auto *item = qobject_cast<QQuickItem *>(object.get()))
        item->setParentItem(parentItem);
    component.completeCreate();
    QCoreApplication::processEvents();
    // Destroyed before the warnings are read, so those raised by teardown, or by events handled
    // after it, also fail the row.
    object.reset();
    QCoreApplication::processEvents();

    QStringList texts;
    for (const QQmlError &warning : qAsConst(m_warnings))
        texts << warning.toString();
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
}

// A family that is not installed falls back with a warning at every start.
void TestQmlFiles::styleNamesFontsThatExist()
{
    QQmlComponent component(&m_fixture->engine());
    component.setData("import QtQml 2.15\nimport \"qrc:/styles\"\n"
                      "QtObject { property string text: Style.fontFamily; property string numbers: Style.numbersFontFamily }\n",
                      QUrl(QStringLiteral("qrc:/tests/StyleFonts.qml")));
    std::unique_ptr<QObject> probe(component.create());
    QVERIFY2(probe, qPrintable(component.errorString()));
    for (const char *name : {"text", "numbers"}) {
        const QString family = probe->property(name).toString();
        // exactMatch() is false when the font system substitutes another family; the message then
        // names the one requested.
        QVERIFY2(QFont(family).exactMatch(), qPrintable(family));
    }
}

template struct DravoTest::Registration<TestQmlFiles>;

#include "tst_qmlfiles.moc"
