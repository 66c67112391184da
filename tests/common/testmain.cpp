#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QRecursiveMutex>
#include <QSettings>
#include <QStorageInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVector>
#include <QtTest/private/qtestlog_p.h>

#include <cstdio>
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

// What a run writes (race files, settings, logs, its children's homes) is
// thrown away with it: on a memory file system the database's syncs cost
// nothing, where on a disk shared with builds each waits its turn. Only with
// room to spare (a container's /dev/shm is often a few megabytes), and
// never over a temporary folder the caller chose.
void preferMemoryTempFolder()
{
    if (!qEnvironmentVariableIsEmpty("TMPDIR"))
        return;
    const QString memory = QStringLiteral("/dev/shm");
    constexpr qint64 ROOM = qint64(1) << 30;
    const QStorageInfo storage(memory);
    if (storage.isValid() && storage.fileSystemType() == "tmpfs" && storage.bytesAvailable() >= ROOM
        && QFileInfo(memory).isWritable())
        qputenv("TMPDIR", memory.toLocal8Bit());
}

// No test may read or write the real user's settings, races or log.
void enterSandbox()
{
    preferMemoryTempFolder();
    sandbox = new QTemporaryDir;
    for (const auto &variable : homeVariables(sandbox->path()))
        qputenv(variable.first.constData(), variable.second.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The event loops the application runs on (prepareProcessWideSettings).
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
}

// A warning or critical message that no QTest::ignoreMessage declared.
struct Undeclared {
    QString function;
    QtMsgType type;
    QString text;
};

// Sits over QtTest's message handler while a class runs. QtTest swallows a
// message that matches a QTest::ignoreMessage (which uses that declaration
// up) and only prints any other; this handler passes each message on and
// notes a warning or critical that used no declaration up. The lock keeps
// each count to its own message, whichever thread logs it.
class MessageGuard
{
public:
    static void install()
    {
        QMutexLocker lock(&mutex());
        undeclared().clear();
        qtTestHandler() = qInstallMessageHandler(&MessageGuard::handle);
    }

    // Puts QtTest's handler back and returns what was noted.
    static QVector<Undeclared> uninstall()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(qtTestHandler());
        return undeclared();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QMutexLocker lock(&mutex());
        // QtTest names the running function and data row in each line it
        // prints, reading state that its own thread frees between rows: a
        // worker's debug line at that instant crashed the test. Such lines
        // are printed here; a warning still goes through QtTest, which
        // matches it against the declared ones, and so does any line while a
        // declaration waits.
        if ((type == QtDebugMsg || type == QtInfoMsg) && !onMainThread() && QTestLog::unhandledIgnoreMessages() == 0) {
            const QByteArray line = QStringLiteral("%1 : (thread %2) %3: %4\n")
                                        .arg(type == QtDebugMsg ? QStringLiteral("QDEBUG") : QStringLiteral("QINFO "),
                                             QThread::currentThread()->objectName(),
                                             QString::fromLatin1(context.category ? context.category : "default"),
                                             message)
                                        .toLocal8Bit();
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            return;
        }
        const int declarationsBefore = QTestLog::unhandledIgnoreMessages();
        if (qtTestHandler())
            qtTestHandler()(type, context, message);
        if (type != QtWarningMsg && type != QtCriticalMsg)
            return;
        if (QTestLog::unhandledIgnoreMessages() < declarationsBefore)
            return;
        QString function = QString::fromLatin1(QTest::currentTestFunction());
        if (function.isEmpty())
            function = QStringLiteral("(between test functions)");
        else if (QTest::currentDataTag())
            function += QLatin1Char('(') + QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char(')');
        undeclared().append({function, type, message});
    }

    static bool onMainThread()
    {
        const QCoreApplication *application = QCoreApplication::instance();
        return !application || QThread::currentThread() == application->thread();
    }

    static QRecursiveMutex &mutex()
    {
        static QRecursiveMutex m;
        return m;
    }
    static QtMessageHandler &qtTestHandler()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static QVector<Undeclared> &undeclared()
    {
        static QVector<Undeclared> u;
        return u;
    }
};

// Runs one class like QTest::qExec, with the guard over QtTest's handler.
// Fails when a test failed or a message went undeclared.
bool runClass(const char *name, QObject *test, const QStringList &arguments)
{
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    QTest::qInit(test, static_cast<int>(storage.size()), argv.data());
    // Filter rules a class set end with it.
    QLoggingCategory::setFilterRules(QString());
    MessageGuard::install();
    const int failed = QTest::qRun();
    const QVector<Undeclared> undeclared = MessageGuard::uninstall();
    QTest::qCleanup();

    for (const Undeclared &message : undeclared) {
        std::printf("FAIL!  : %s::%s logged a %s that it did not declare with QTest::ignoreMessage: %s\n", name,
                    qUtf8Printable(message.function), message.type == QtWarningMsg ? "warning" : "critical",
                    qUtf8Printable(message.text));
    }
    std::fflush(stdout);
    return failed == 0 && undeclared.isEmpty();
}

} // namespace

bool registerFactory(const char *name, Factory factory)
{
    registry().push_back({name, std::move(factory)});
    return true;
}

void expectMessage(QtMsgType type, const QString &text)
{
    QTest::ignoreMessage(type, QRegularExpression(QRegularExpression::escape(text)));
}

bool endsWithoutThisThread(QThread &worker, int timeoutMs)
{
    // A thread of QThread::create runs its function once: started again
    // after it ended, it aborts the process.
    if (!worker.isRunning() && !worker.isFinished())
        worker.start();
    if (worker.wait(timeoutMs))
        return true;
    if (!QTest::qWaitFor([&] { return worker.isFinished(); }, timeoutMs))
        qWarning("the worker did not end");
    return false;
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

// Takes every "flag name" pair out of args into names; false (and a line
// on stderr) when a flag has no name after it.
static bool takeClassNames(QStringList &args, const QString &flag, QStringList *names)
{
    for (int at = args.indexOf(flag); at > 0; at = args.indexOf(flag)) {
        if (at + 1 >= args.size()) {
            std::fprintf(stderr, "%s needs the name of a test class\n", qUtf8Printable(flag));
            return false;
        }
        names->append(args.at(at + 1));
        args.removeAt(at + 1);
        args.removeAt(at);
    }
    return true;
}

// The test functions of test as QtTest finds them (private slots without
// parameters, but the class's init and cleanup and the _data rows), less
// skipped; empty and a line on stderr when one of skipped is none of them.
static QStringList functionsBut(const QObject &test, const QStringList &skipped, bool *known)
{
    static const QStringList fixtures{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                      QStringLiteral("init"), QStringLiteral("cleanup")};
    const QMetaObject *meta = test.metaObject();
    QStringList functions;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !fixtures.contains(name) && !name.endsWith(QLatin1String("_data")))
            functions.append(name);
    }
    *known = true;
    for (const QString &name : skipped) {
        if (!functions.removeAll(name)) {
            std::fprintf(stderr, "No test function %s in %s to skip\n", qUtf8Printable(name), meta->className());
            *known = false;
        }
    }
    return functions;
}

int main(int argc, char **argv)
{
    DravoTest::enterSandbox();
    QGuiApplication app(argc, argv);
    for (const auto &name : {std::make_pair(QCoreApplication::organizationName(), QCoreApplication::applicationName()),
                             std::make_pair(QStringLiteral("Tessaro"), QStringLiteral("Dravo"))}) {
        QSettings settings(name.first, name.second);
        DravoTest::presetFreePorts(settings);
    }

    QStringList args = app.arguments();
    // "-class" runs only the classes named (a ctest entry of its own); a
    // class that runs so is left out of its area's entry by "-skipclass".
    // "-skipfunction" leaves a test function out of its class's run (one
    // that a ctest entry of its own runs by name).
    QStringList only;
    QStringList skipped;
    QStringList skippedFunctions;
    if (!takeClassNames(args, QStringLiteral("-class"), &only)
        || !takeClassNames(args, QStringLiteral("-skipclass"), &skipped)
        || !takeClassNames(args, QStringLiteral("-skipfunction"), &skippedFunctions))
        return EXIT_FAILURE;

    QStringList names;
    for (const auto &entry : DravoTest::registry())
        names.append(QLatin1String(entry.name));
    for (const QString &name : skipped) {
        if (!names.contains(name)) {
            std::fprintf(stderr, "No test class %s here to skip\n", qUtf8Printable(name));
            return EXIT_FAILURE;
        }
    }
    for (const QString &name : qAsConst(only)) {
        if (!names.contains(name)) {
            std::fprintf(stderr, "No test class %s here; the classes are: %s\n", qUtf8Printable(name),
                         qUtf8Printable(names.join(QStringLiteral(", "))));
            return EXIT_FAILURE;
        }
    }

    int failures = 0;
    for (const auto &entry : DravoTest::registry()) {
        if ((!only.isEmpty() && !only.contains(QLatin1String(entry.name))) || skipped.contains(QLatin1String(entry.name)))
            continue;
        std::unique_ptr<QObject> test(entry.factory());
        QStringList classArgs = args;
        if (!skippedFunctions.isEmpty()) {
            bool known = false;
            classArgs += functionsBut(*test, skippedFunctions, &known);
            if (!known) {
                ++failures;
                continue;
            }
        }
        if (!DravoTest::runClass(entry.name, test.get(), classArgs))
            ++failures;
    }
    delete DravoTest::sandbox;
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
