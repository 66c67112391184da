// The process entry: prepares Qt, publishes the switches and paths, creates
// the Application, starts its devices and workers and runs the event loop.
// SIGTERM and SIGINT end the loop, so the shutdown runs in order.

#include "app/appfonts.h"
#include "app/application.h"
#include "app/descriptorlimit.h"
#include "app/applogging.h"
#include "app/guardedexec.h"
#include "app/logmessagehandler.h"
#include "app/processsignals.h"
#include "app/riviziapplication.h"
#include "app/startup.h"
#include "shell/qmltypes.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTimer>

#include <cstring>

using namespace Wenlo::Vek3::UI;

namespace {

bool askedForVerbose(int argc, char *argv[])
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--verbose") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything else: a stop request during start-up must not kill the
    // process with the default action.
    ProcessSignals::install();
    // Before any thread starts: each client, thread and file takes one, and
    // the line servers size their caps from the limit.
    const int descriptors = DescriptorLimit::raiseToHard();
    // Debug lines go to the log file; on the console only when asked for.
    const bool verbose = askedForVerbose(argc, argv) || qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    if (!verbose)
        keepDebugOffTheConsole();
    prepareProcessEnvironment(verbose);
    RivIziApplication app(argc, argv);
    capGlobalThreadPool();
    QQmlApplicationEngine engine;
    QQmlContext *rootContext = engine.rootContext();
    configureApplication(engine);

    // A stop request that comes before the event loop runs is kept until it
    // does: quitting earlier would only end one of the start-up's local loops.
    bool loopRunning = false;
    bool stopRequested = false;
    ProcessSignals processSignals;
    QObject::connect(&processSignals, &ProcessSignals::stopRequested, &app, [&](const QString &name) {
        qCDebug(lcApp).noquote() << name;
        stopRequested = true;
        if (applicationPointer)
            applicationPointer->setIsClosingBySigterm(true);
        if (loopRunning)
            QCoreApplication::quit();
    });

    const QString fontFamily = loadApplicationFonts();
    registerQmlTypes();
    const QString dataDirectory = publishSwitchesAndPaths(app, *rootContext);
    enableApplicationLogging();
    qCInfo(lcApp) << "The process may hold" << descriptors << "descriptors";

    applicationPointer = QSharedPointer<Application>::create(&app, &engine, dataDirectory, rootContext);
    applicationPointer->init();
    applicationPointer->startDevices();
    applicationPointer->startWorkers();

    QObject::connect(&engine, &QQmlEngine::quit, &app, &QCoreApplication::quit);
    QObject::connect(
        &app, &QCoreApplication::aboutToQuit, &app,
        [] {
            if (applicationPointer)
                applicationPointer->aboutToQuit();
            applicationPointer.reset();
            restoreDefaultLogging();
        },
        Qt::DirectConnection);

    applicationPointer->showStartSynchro();

    QTimer::singleShot(0, &app, [&] {
        loopRunning = true;
        if (stopRequested) {
            applicationPointer->setIsClosingBySigterm(true);
            QCoreApplication::quit();
        }
    });
    return guardedExec([&app] { return app.exec(); });
}
