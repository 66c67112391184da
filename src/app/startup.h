#pragma once
// The steps of the process start-up that set up Qt and publish the switches
// and paths, shared by main and the tests that start the application in
// their own process. main calls them in this order, with the signal handlers,
// the fonts and the QML types in between.

#include <QString>

class QGuiApplication;
class QQmlApplicationEngine;
class QQmlContext;

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Before the application object exists, in the application and in the
// benchmarks that stand for it: SQLite's process-wide settings, and event
// loops that wake a thread once for all the events posted to it while it is
// busy. GLib's loop, Qt's default, makes a system call for every event, and
// the timing lines post one to the GUI thread for every signal they emit.
void prepareProcessWideSettings();

// Before the application object exists: the above, the environment and the
// attributes.
// verbose: Qt also tells which logging rules it loads.
void prepareProcessEnvironment(bool verbose);

// Right after the application object exists.
void capGlobalThreadPool();

// Version, names, organisation domain, the 96 dpi attribute, the QML import path.
void configureApplication(QQmlApplicationEngine &engine);

// The context properties and application properties that the rest of the
// system reads ("DB_DIR", "LOGFILE", "MQ_TIMEOUT", ...); creates the
// application data directory. Returns that directory.
QString publishSwitchesAndPaths(QGuiApplication &app, QQmlContext &rootContext);

// The program's own filter rules and debug output. Tests leave it out, so
// the filter rules a test sets stay in force.
void enableApplicationLogging();

// Back to Qt's default output once the Application is gone.
void restoreDefaultLogging();

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
