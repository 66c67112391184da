#pragma once
// The process's signal handlers on Linux.
//
// SIGTERM and SIGINT are stop requests: the handler only writes the signal
// number into a socket pair (the one thing it may safely do), and
// stopRequested is emitted on the thread that created this object, from its
// event loop, so the application can end through its ordered shutdown.
//
// SIGFPE, SIGABRT, SIGSEGV and SIGILL are crashes: the first one logs its name
// and the stack trace of the thread it hit, then the signal's default action
// ends the process. The default action is restored before anything else, so
// a fault inside the handler, or a second crash, cannot loop.
//
// install() sets all of this up first thing in main, before Qt exists, so a
// stop request that comes while Dravo starts is kept until the event loop
// runs instead of ending the process; it also lets the stop signals through
// when the process was started with them blocked. The object, made once the
// application exists, turns the kept requests into stopRequested.
//
// One instance per process, on the GUI thread.

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class ProcessSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers in the order SIGFPE, SIGABRT, SIGSEGV, SIGTERM,
    // SIGINT, SIGILL, once; later calls do nothing. Needs no Qt object.
    static void install();
    // Installs the handlers if install() has not, and watches the stop requests.
    explicit ProcessSignals(QObject *parent = nullptr);
    // SIGTERM and SIGINT take their default action again.
    ~ProcessSignals() override;

    static QString signalName(int signalNumber);

signals:
    void stopRequested(const QString &signalName);

private:
    void readStopRequest();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
