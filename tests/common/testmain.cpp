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
    const QString root = sandbox->path();
    const QByteArray home = root.toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    QDir(root).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
