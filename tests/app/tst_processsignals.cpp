#include "testmain.h"

#include "app/processsignals.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int CHILD_WAIT_MS = 20000;

// Sizes past the thread cache, so that malloc and free take the arena's
// lock; the blocks live on in a ring the compiler cannot see through.
void *volatile ring[8];
std::atomic<bool> allocating{false};

void allocateForever()
{
    for (size_t i = 0;; ++i) {
        if (i == 8)
            allocating = true;
        void *const block = std::malloc(4096 + (i % 32) * 1024);
        std::free(ring[i % 8]);
        ring[i % 8] = block;
    }
}

// The child: its report goes to `reportFd`; a thread that does nothing but
// allocate gets the crash signal, so it is hit inside the heap most times.
[[noreturn]] void crashWhileAllocating(int reportFd)
{
    ::dup2(reportFd, STDERR_FILENO);
    ProcessSignals::install();
    std::thread allocator(allocateForever);
    while (!allocating)
        std::this_thread::yield();
    ::pthread_kill(allocator.native_handle(), SIGSEGV);
    ::sleep(CHILD_WAIT_MS / 1000 * 2);
    ::_exit(0);
}

} // namespace

class TestProcessSignals : public QObject
{
    Q_OBJECT

private slots:
    void aCrashInsideTheHeapIsReportedAndEndsTheProcess();
};

void TestProcessSignals::aCrashInsideTheHeapIsReportedAndEndsTheProcess()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTemporaryFile report;
        QVERIFY(report.open());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
            crashWhileAllocating(report.handle());

        int status = 0;
        QElapsedTimer waited;
        waited.start();
        while (::waitpid(child, &status, WNOHANG) == 0 && waited.elapsed() < CHILD_WAIT_MS)
            QThread::msleep(10);
        if (waited.elapsed() >= CHILD_WAIT_MS) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            QFAIL(qPrintable(QStringLiteral("attempt %1: the crash report hung the process").arg(attempt)));
        }
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);
        QFile written(report.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.at(0), QStringLiteral("SIGSEGV"));
        QCOMPARE(lines.at(1), QStringLiteral("**stacktrace**"));
    }
}

template struct DravoTest::Registration<TestProcessSignals>;
#include "tst_processsignals.moc"
