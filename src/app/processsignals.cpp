#include "app/processsignals.h"

#include "app/logmessagehandler.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <execinfo.h>
#include <pthread.h>

#include <sys/socket.h>
#include <unistd.h>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int MAX_CRASH_FRAMES = 128;

int stopSockets[2] = {-1, -1};
bool installed = false;
std::atomic_flag crashReported = ATOMIC_FLAG_INIT;
void *crashFrames[MAX_CRASH_FRAMES];
int crashFrameCount = 0;

const char *signalText(int signalNumber)
{
    switch (signalNumber) {
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    case SIGSEGV:
        return "SIGSEGV";
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGILL:
        return "SIGILL";
    default:
        return nullptr;
    }
}

// One line per frame, written straight to the descriptor.
void writeCrashFrames(int fd)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, "\n", 1);
    ::backtrace_symbols_fd(crashFrames, crashFrameCount, fd);
}

extern "C" void onStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full socket means a request is pending already.
    [[maybe_unused]] const ssize_t written = ::write(stopSockets[1], &byte, 1);
    errno = savedErrno;
}

extern "C" void onCrashSignal(int signalNumber)
{
    // SA_RESETHAND has put back the default action already. The thread hit
    // may hold the heap's lock: the report allocates nothing.
    if (!crashReported.test_and_set()) {
        logFromSignalHandler(signalText(signalNumber));
        crashFrameCount = ::backtrace(crashFrames, MAX_CRASH_FRAMES);
        logFromSignalHandler("**stacktrace**", writeCrashFrames);
    }
    // Delivered when the handler returns (the signal is blocked meanwhile),
    // now with the default action: the process ends, with a core where allowed.
    std::raise(signalNumber);
}

void installHandler(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signalNumber, &action, nullptr);
}

void restoreDefault(int signalNumber)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

void ProcessSignals::install()
{
    if (installed)
        return;
    installed = true;
    // The first backtrace loads the unwinder, which allocates: not in the handler.
    crashFrameCount = ::backtrace(crashFrames, MAX_CRASH_FRAMES);
    const bool canStop = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, stopSockets) == 0;

    installHandler(SIGFPE, onCrashSignal, SA_RESETHAND);
    installHandler(SIGABRT, onCrashSignal, SA_RESETHAND);
    installHandler(SIGSEGV, onCrashSignal, SA_RESETHAND);
    if (canStop) {
        installHandler(SIGTERM, onStopSignal, SA_RESTART);
        installHandler(SIGINT, onStopSignal, SA_RESTART);
        // A launcher may have blocked them: a stop request would never arrive.
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGTERM);
        sigaddset(&stops, SIGINT);
        ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
    }
    installHandler(SIGILL, onCrashSignal, SA_RESETHAND);
}

ProcessSignals::ProcessSignals(QObject *parent)
    : QObject(parent)
{
    install();
    if (stopSockets[0] >= 0) {
        m_notifier = new QSocketNotifier(stopSockets[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ProcessSignals::readStopRequest);
    }
}

ProcessSignals::~ProcessSignals()
{
    restoreDefault(SIGTERM);
    restoreDefault(SIGINT);
    delete m_notifier;
    for (int &fd : stopSockets) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    installed = false;
}

QString ProcessSignals::signalName(int signalNumber)
{
    const char *text = signalText(signalNumber);
    return text ? QString::fromLatin1(text) : QStringLiteral("signal %1").arg(signalNumber);
}

void ProcessSignals::readStopRequest()
{
    char byte = 0;
    while (::read(stopSockets[0], &byte, 1) == 1)
        emit stopRequested(signalName(static_cast<unsigned char>(byte)));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
