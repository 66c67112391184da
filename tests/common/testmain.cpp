#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <vector>

namespace DravoTest {
namespace {

struct Entry {
    const char *name;
    Factory factory;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

QTemporaryDir *sandbox = nullptr;

// No test may read or write the real user's settings, races or log.
void enterSandbox()
{
    sandbox = new QTemporaryDir;
    for (const auto &variable : homeVariables(sandbox->path()))
        qputenv(variable.first.constData(), variable.second.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

} // namespace

bool registerFactory(const char *name, Factory factory)
{
    registry().push_back({name, std::move(factory)});
    return true;
}

QString sandboxPath()
{
    return sandbox ? sandbox->path() : QString();
}

QVector<QPair<QByteArray, QString>> homeVariables(const QString &root)
{
    QDir(root).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return {{"HOME", root},
            {"XDG_CONFIG_HOME", root + QStringLiteral("/.config")},
            {"XDG_DATA_HOME", root + QStringLiteral("/.local/share")},
            {"XDG_CACHE_HOME", root + QStringLiteral("/.cache")},
            {"XDG_RUNTIME_DIR", root + QStringLiteral("/runtime")}};
}

} // namespace DravoTest

int main(int argc, char **argv)
{
    DravoTest::enterSandbox();
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments();
    QString only;
    const int classIndex = args.indexOf(QStringLiteral("-class"));
    if (classIndex > 0 && classIndex + 1 < args.size()) {
        only = args.at(classIndex + 1);
        args.removeAt(classIndex + 1);
        args.removeAt(classIndex);
    }

    int failures = 0;
    for (const auto &entry : DravoTest::registry()) {
        if (!only.isEmpty() && only != QLatin1String(entry.name))
            continue;
        std::unique_ptr<QObject> test(entry.factory());
        failures += QTest::qExec(test.get(), args);
    }
    delete DravoTest::sandbox;
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
