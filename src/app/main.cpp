/*
 * Starts the Qt application, loads the QML main form and runs the event loop; exit code 1 means
 * the form could not be used.
 */
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    // Qt requires this attribute before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Dravo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaro"));

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window || window->objectName() != QLatin1String("MainForm"))
        return 1;
    return app.exec();
}
