// The PC-online worker of a bib-assignment race over a real race file, its
// thread, the intake's buffers and the page:
// - passages per second with a confirm time of 0 (each input stored, sent
//   and printed at once) and of 6 s (each window closed by the operator's
//   Enter), beside a bare storeEvent of the same inputs in the same race;
// - the delay of the confirm window's end (code 2) while 10 and 100 inputs
//   wait in the start buffer, from the Enter to the passage closed.
// Usage: bench_pconline_passages [inputs per rate, default 300]

#include "benchhome.h"

#include "pconlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int WAIT_MS = 120000;

qint64 g_ticks = 30000 * SECOND;

// Waits with the GUI thread in a running event loop, as in the application
// (QTest::qWaitFor sleeps between its looks, and the worker's calls onto the
// GUI thread would wait for them).
bool waitUntil(const std::function<bool()> &done, int timeoutMs = WAIT_MS)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start(0);
    loop.exec();
    return done();
}

qint64 nextTicks()
{
    return g_ticks += SECOND / 10;
}

// The operator's Enter while a window runs: the window stops and closes.
void enter()
{
    applicationPointer->softwareTimer(PrgPcOnline::EDIT_TIMER).stop();
    Utils::postMessage(PcOnlineThread::QUEUE, PcOnlineThread::CONFIRM_OVER);
}

double bareStores(PcOnlineTest::Line &line, int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        auto input = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        input->setTicks(boost::optional<qint64>(nextTicks()));
        input->setLogicalChannel(Vek3Enum::QSTART);
        input->setPhysicalChannel(1);
        line.events().storeEvent(1000 + i, input, 1, 1);
    }
    return count * 1000.0 / std::max<qint64>(1, clock.elapsed());
}

double passagesAtOnce(PcOnlineTest::Line &line, int count)
{
    line.program().setTimeToConfirm(0);
    const int before = line.stored().size();
    // The inputs wait journaled in their buffer; the clock runs from the
    // worker's resume.
    line.worker().pause();
    waitUntil([&] { return line.worker().isWaiting(); }, WAIT_MS);
    for (int i = 0; i < count; ++i)
        line.input(0, Vek3Enum::QSTART, nextTicks(), 2000 + i);
    QElapsedTimer clock;
    clock.start();
    line.worker().resume();
    if (!waitUntil([&] { return line.stored().size() >= before + count; }, WAIT_MS))
        return -1;
    return count * 1000.0 / std::max<qint64>(1, clock.elapsed());
}

double passagesConfirmed(PcOnlineTest::Line &line, int count)
{
    line.program().setTimeToConfirm(6);
    PcOnlineThread &worker = line.worker();
    worker.pause();
    waitUntil([&] { return worker.isWaiting(); }, WAIT_MS);
    for (int i = 0; i < count; ++i)
        line.input(0, Vek3Enum::QSTART, nextTicks(), 3000 + i);
    QElapsedTimer clock;
    clock.start();
    worker.resume();
    for (int i = 0; i < count; ++i) {
        if (!waitUntil([&] { return worker.isPassagePending(); }, WAIT_MS))
            return -1;
        const int stored = line.stored().size();
        enter();
        // Closed: the next input is taken, or the line is empty.
        if (!waitUntil([&] { return !worker.isPassagePending() || line.stored().size() > stored; }, WAIT_MS))
            return -1;
    }
    const double rate = count * 1000.0 / std::max<qint64>(1, clock.elapsed());
    if (worker.isPassagePending())
        enter();
    line.settled();
    return rate;
}

// From Enter to the pending passage closed, with waiting inputs queued.
double closeDelay(PcOnlineTest::Line &line, int waiting)
{
    line.program().setTimeToConfirm(6);
    PcOnlineThread &worker = line.worker();
    line.input(0, Vek3Enum::QSTART, nextTicks(), 5000);
    if (!waitUntil([&] { return worker.isPassagePending(); }, WAIT_MS))
        return -1;
    for (int i = 0; i < waiting; ++i)
        line.input(0, Vek3Enum::QSTART, nextTicks(), 5001 + i);
    std::atomic<qint64> closedAt{-1};
    QElapsedTimer clock;
    const auto connection = QObject::connect(
        &line.program(), &PrgPcOnline::timeChanged, &line.program(),
        [&](const QString &text) {
            if (text.isEmpty() && closedAt < 0)
                closedAt = clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    clock.start();
    enter();
    waitUntil([&] { return closedAt >= 0; }, WAIT_MS);
    QObject::disconnect(connection);
    const double ms = closedAt >= 0 ? closedAt / 1e6 : -1;
    // The waiting inputs, each confirmed in turn.
    for (int i = 0; i < waiting; ++i) {
        if (!waitUntil([&] { return worker.isPassagePending(); }, WAIT_MS))
            break;
        enter();
        waitUntil([&] { return !worker.isPassagePending(); }, WAIT_MS);
    }
    line.settled();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_LOGGING_RULES", "dravo.*.debug=false");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, atoi(argv[1])) : 300;

    PcOnlineTest::Line line(QStringLiteral("PC_BI"));
    if (!line.settled()) {
        std::printf("the worker did not settle\n");
        return 1;
    }
    std::printf("PC-online passages per second, %d inputs each\n", count);
    std::printf("%-34s %10.1f\n", "bare storeEvent (baseline)", bareStores(line, count));
    std::printf("%-34s %10.1f\n", "timeToConfirm 0", passagesAtOnce(line, count));
    std::printf("%-34s %10.1f\n", "timeToConfirm 6, closed by Enter", passagesConfirmed(line, count / 3));
    std::printf("window end (code 2) to passage closed, ms\n");
    for (const int waiting : {0, 10, 100})
        std::printf("%-34s %10.2f\n", qPrintable(QStringLiteral("%1 inputs waiting").arg(waiting)),
                    closeDelay(line, waiting));
    return 0;
}
