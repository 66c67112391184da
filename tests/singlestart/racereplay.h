#pragma once
// A city race replayed through the single-start program of a training race:
// a schedule of impulses (starts 15 s apart, then finishes at about five a
// second with peaks of fifty a second and one burst of many within a second
// on four channels), fed through the event generator on a stepped clock; the
// wall-clock latency of every impulse to its stored event and of every finish
// to its ranking row; and an oracle that computes each athlete's net time and
// rank from the impulses alone and is compared with the stored events, the
// stored Rankings rows and the ranking list as QML reads it.
//
// Used by the short form in the tests and by bench_race_replay.

#include <QDateTime>
#include <QObject>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace SingleStartTest {
class SingleStartRace;
}

namespace Wenlo {
namespace Vek3 {
namespace UI {
class SteppedTickClock;
}
} // namespace Vek3
} // namespace Wenlo

namespace RaceReplay {

constexpr qint64 TICKS_PER_SECOND = 50000;

struct Plan
{
    int athletes = 500;
    // Finishes within one second on four channels, half-way through the finishes.
    int burst = 100;
    quint32 seed = 75;
    // Wall time of a gap of a second or more between impulses, in ms; shorter
    // gaps (the peaks and the burst) are fed at their own pace.
    int longGapMs = 12;
    // The other gaps of the finishes outside the peaks and the burst are fed
    // this many times faster than they were; 0 feeds each such impulse as
    // soon as the road has taken everything before it, so that a race of
    // hours replays in minutes and each impulse still meets the road as its
    // own gap would have left it.
    int flowSpeedup = 1;
};

struct Impulse
{
    qint64 ticks = 0;
    int physicalChannel = 0;
    bool finish = false;
    bool inBurst = false;
    bool inPeak = false;
};

// The clock's time at the first impulse of every replay.
QDateTime raceStart();
// Start k (bib k, 1 to athletes) at start + 15 s k; the finishes in time order
// once every athlete has started, the k-th of them by the k-th starter.
QVector<Impulse> schedule(const Plan &plan, qint64 startTicks);

// How the race makes a net time and numbers the ranks.
struct Rules
{
    qint64 precisionStep = 1;
    qint64 roundingThreshold = 0;
    bool iaafRule = false;
    bool cutsImpulses = false;
    int rankType = 0;
    bool higherBibFirst = true;
};

struct Expected
{
    qint64 net = 0;
    int rank = 0;
};

// Index bib - 1.
QVector<Expected> oracle(const QVector<Impulse> &impulses, const Rules &rules);

struct Figures
{
    // Milliseconds from the generator's call to the stored event, per impulse,
    // and to the finisher's row with its net time in the ranking list.
    std::vector<double> toStored;
    std::vector<double> toRanked;
    // CPU seconds of the generator's calls (the road's, on the feeding thread)
    // and of the replay's own watchers of the stores and the ranking list,
    // which run inside the road's calls on its threads.
    double generatorCpu = 0;
    double watcherCpu = 0;
    // The feeding thread's waits that ended on their own timer: the
    // replay's own wake-ups.
    long ownWakeUps = 0;
};

// Whether object is the replay's own on the event loop (the timers of its
// waits): the CPU of its events is the replay's, not the road's.
bool isReplayObject(const QObject *object);

// One replay on an open race: the single-start page loaded, the workers
// running. A fresh race file gets the starting list of bibs 1 to athletes;
// a race file given is reopened with recovery on, as after a crash.
class Replay
{
public:
    explicit Replay(const Plan &plan, const QString &raceFile = QString(), const QString &idRace = QString());
    ~Replay();

    SingleStartTest::SingleStartRace &open();
    const QVector<Impulse> &impulses() const { return m_impulses; }
    QString raceFile() const;
    QString idRace() const;

    // Feeds impulses from..to-1 at their pace; after(i) runs after impulse i.
    // False, and the feeding stopped, when the road did not take the impulses
    // before a long gap within a minute: pending() tells what it waits for.
    bool feed(int from, int to, const std::function<void(int)> &after = {});
    // Waits until every impulse fed is stored and every finisher ranked.
    bool settle(int timeoutMs);
    // What settle still waits for.
    QString pending() const;
    // The first impulse the input journal does not hold (the device's memory
    // sends it and the later ones again after a restart).
    int firstUnjournaled() const;
    // The differences to the oracle; empty when every stored impulse, net
    // time and rank agrees.
    QStringList check();
    Figures figures() const;
    // The race closed and opened again from its file, its lines and page as
    // before: a recalled race. False when the page did not load.
    bool reopen();

private:
    struct Latency;
    // The lines mapped, the program set, the page loaded and shown; false
    // when the page did not load.
    bool showRace();
    void unwatch();
    void indexTicks();
    // Every impulse fed before impulse `before` stored, every finish ranked.
    bool isIdle(int before) const;
    // Waits (up to a minute) until isIdle(before); false if it never came.
    bool waitUntilIdle(int before) const;
    void watchStores();
    void watchRankings();
    void noteRanked(int row);

    Plan m_plan;
    std::unique_ptr<Wenlo::Vek3::UI::SteppedTickClock> m_clock;
    qint64 m_startTicks = 0;
    QVector<Impulse> m_impulses;
    std::unique_ptr<SingleStartTest::SingleStartRace> m_open;
    std::unique_ptr<Latency> m_latency;
    int m_fed = 0;
    qint64 m_generatorCpuNs = 0;
    // Every impulse before it is stored and, if a finish, ranked, or was not
    // fed here: the scan of isIdle starts there.
    mutable int m_doneBefore = 0;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace RaceReplay
