// Wake-up latency of a message queue: the time from a post to the return of
// the take that waits for it, on another thread. The poster waits for each
// message to be taken before it posts the next, so every take is a wake-up.
// Prints p50, p99 and the maximum over 10,000 posts, in microseconds.
//
// Run: build-x/bench/bench_queue_latency

#include "benchtiming.h"

#include "app/messagequeue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using Wenlo::Vek3::UI::MessageQueue;

namespace {

constexpr int POSTS = 10000;
constexpr int QUIT_CODE = -1;
constexpr int TIMED_CODE = 11;

double microseconds(const std::vector<qint64> &sorted, double fraction)
{
    return static_cast<double>(BenchTiming::percentile(sorted, fraction)) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    MessageQueue toTaker;
    MessageQueue back;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> latencies;
    latencies.reserve(POSTS);

    // The taker waits like a program worker: 50 ms at a time until a message comes.
    std::unique_ptr<QThread> taker(QThread::create([&] {
        for (;;) {
            const auto message = toTaker.take(50);
            if (!message)
                continue;
            if (message->code == QUIT_CODE)
                return;
            const qint64 taken = clock.nsecsElapsed();
            back.post(TIMED_CODE, taken - message->value1.toLongLong());
        }
    }));
    taker->start();

    for (int i = 0; i < POSTS; ++i) {
        toTaker.post(TIMED_CODE, clock.nsecsElapsed());
        const auto answer = back.take(MessageQueue::WAIT_FOREVER);
        latencies.push_back(answer->value1.toLongLong());
    }
    toTaker.post(QUIT_CODE);
    taker->wait();

    std::sort(latencies.begin(), latencies.end());
    std::printf("queue wake-up latency over %d posts: p50 %.1f us, p99 %.1f us, max %.1f us\n", POSTS,
                microseconds(latencies, 0.50), microseconds(latencies, 0.99), microseconds(latencies, 1.0));
    return 0;
}
