#pragma once
// Waits for a condition with this thread's events handled meanwhile, and
// looks again after each round of events. QTest::qWaitFor sleeps 10 ms
// between its rounds, so each wait that does not end at once costs 10 ms or
// more although the condition came sooner. What another thread does posts
// no event here, so between the rounds this pauses too, at first briefly,
// then longer (up to a few milliseconds) so that a costly condition (a
// query, a count over a log) does not take the time of the threads it waits
// for. waitServingCalls also ends a longer pause as soon as an event is
// posted to this thread: a worker's blocking call into it is served at once,
// not after the pause.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace DravoTest {

constexpr unsigned long FIRST_WAIT_PAUSE_US = 250;
constexpr unsigned long LONGEST_WAIT_PAUSE_US = 4000;
// A wait ends on its condition, so the time-out costs only a failing test;
// it is long because a 2-core machine running the whole suite at once can
// take seconds to open a page or a race.
constexpr int WAIT_TIMEOUT_MS = 15000;

// Pauses up to pauseUs, or until an event is posted to this thread and
// handled (pauses under a millisecond, which a timer cannot bound, are plain
// sleeps).
inline void pauseUntilPosted(unsigned long pauseUs)
{
    if (pauseUs < 1000 || !QAbstractEventDispatcher::instance()) {
        QThread::usleep(pauseUs);
        return;
    }
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    bound.start(int(pauseUs / 1000));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <class Predicate, class Pause>
bool waitPausing(Predicate predicate, int timeoutMs, Pause pauseFor)
{
    // Events handled before the first look could undo what is true now.
    if (predicate())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    unsigned long pause = FIRST_WAIT_PAUSE_US;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (predicate())
            return true;
        pauseFor(pause);
        pause = qMin(2 * pause, LONGEST_WAIT_PAUSE_US);
    } while (!deadline.hasExpired());
    return predicate();
}

template <class Predicate>
bool waitFor(Predicate predicate, int timeoutMs = WAIT_TIMEOUT_MS)
{
    return waitPausing(predicate, timeoutMs, [](unsigned long pauseUs) { QThread::usleep(pauseUs); });
}

template <class Predicate>
bool waitServingCalls(Predicate predicate, int timeoutMs = WAIT_TIMEOUT_MS)
{
    return waitPausing(predicate, timeoutMs, pauseUntilPosted);
}

} // namespace DravoTest
