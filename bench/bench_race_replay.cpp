// A city race replayed through the whole timing road of a training race:
// athletes started 15 s apart, then finishing at about five a second with
// peaks of fifty a second and one burst within a second on four channels,
// through the event generator, the intake and its journal, the single-start
// program's workers, the events model and the ranking. Prints the results
// against the oracle, the latency of every impulse to its stored event and
// to its ranking row beside a bare durable SQLite insert, the resident set
// and its growth, the CPU per impulse and by thread with the replay's own
// apart, the threads' wake-ups and SQLite's statements per impulse; then the
// same race in a child process killed (SIGKILL) in the burst, restarted with
// recovery here.
//
// The clock is stepped to each impulse's own ticks; outside the peaks and
// the burst (fed at their own pace) each impulse is fed once the road has
// taken the ones before it, so hours of race replay in minutes. With
// --real-time the finishes between the peaks keep their own gaps too.
//
// With --statements the statements are also printed by thread and text, the
// most frequent first.
//
//   bench_race_replay [athletes (10000)] [burst (1000)] [--no-crash] [--real-time] [--statements]

#include "app/startup.h"
#include "benchbareinsert.h"
#include "benchhome.h"
#include "benchtiming.h"
#include "processmemory.h"
#include "racereplay.h"
#include "sqlitestatementtally.h"
#include "threadfigures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int BASELINE_INSERTS = 1000;
constexpr int SAMPLE_EVERY = 100;
constexpr int CHILD_WAIT_MS = 600000;

QElapsedTimer benchClock;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The application, which also counts the CPU its own thread spends in the
// road's events (posted calls, signals, the window's frames): what else that
// thread does in the replay is the replay's own (its waits, its checks).
class ReplayApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread()
            || (event->type() == QEvent::Timer && RaceReplay::isReplayObject(receiver)))
            return deliver(receiver, event);
        const qint64 start = threadCpuNs();
        const bool result = deliver(receiver, event);
        m_roadNs += threadCpuNs() - start;
        return result;
    }

    double roadSeconds() const { return double(m_roadNs) / 1e9; }

private:
    bool deliver(QObject *receiver, QEvent *event)
    {
        const bool own = QThread::currentThread() == thread();
        m_depth += own ? 1 : 0;
        const bool result = QGuiApplication::notify(receiver, event);
        m_depth -= own ? 1 : 0;
        return result;
    }

    int m_depth = 0;
    qint64 m_roadNs = 0;
};

double per(double amount, int count)
{
    return count > 0 ? amount / count : 0.0;
}

QString mainThreadName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
}

// The whole process's CPU, the replay's own apart: its thread's CPU outside
// the road's calls, and its watchers inside them.
void printCpu(double cpu, int count, const std::vector<ThreadFigures::Thread> &threads, double mainRoad,
              double watchers)
{
    double mainThread = 0;
    for (const ThreadFigures::Thread &thread : threads) {
        if (thread.name == mainThreadName())
            mainThread = thread.cpuSeconds;
    }
    const double harness = mainThread - mainRoad + watchers;
    std::printf("CPU: %.1f s for %d impulses, %.3f ms per impulse (the whole process); the replay's own "
                "%.1f s (%.3f ms per impulse), the road's %.3f ms per impulse\n",
                cpu, count, per(cpu * 1000, count), harness, per(harness * 1000, count),
                per((cpu - harness) * 1000, count));
    std::printf("CPU per impulse by thread (ms):");
    int shown = 0;
    for (const ThreadFigures::Thread &thread : threads) {
        if (shown == 12 || thread.cpuSeconds < 0.005)
            break;
        if (thread.name == mainThreadName())
            std::printf("%s GUI thread (the road's calls) %.3f, replay %.3f", shown++ == 0 ? "" : ",",
                        per(mainRoad * 1000, count), per((mainThread - mainRoad) * 1000, count));
        else
            std::printf("%s %s %.3f", shown++ == 0 ? "" : ",", qPrintable(thread.name),
                        per(thread.cpuSeconds * 1000, count));
    }
    std::printf("\n");
}

// Threads parked and woken again, per impulse: the GUI thread's without the
// replay's own waits that ended on their timer.
void printWakeUps(int count, const std::vector<ThreadFigures::Thread> &threads, long ownWakeUps)
{
    long total = 0;
    std::vector<std::pair<long, QString>> byThread;
    for (const ThreadFigures::Thread &thread : threads) {
        const bool gui = thread.name == mainThreadName();
        const long wakeUps = gui ? std::max(0L, thread.wakeUps - ownWakeUps) : thread.wakeUps;
        total += wakeUps;
        byThread.emplace_back(wakeUps, gui ? QStringLiteral("GUI thread") : thread.name);
    }
    std::sort(byThread.rbegin(), byThread.rend());
    std::printf("wake-ups per impulse (threads parked and woken again; the replay's own %.2f apart): %.2f;",
                per(ownWakeUps, count), per(total, count));
    for (std::size_t i = 0; i < byThread.size() && i < 10 && byThread[i].first > 0; ++i)
        std::printf("%s %s %.2f", i == 0 ? "" : ",", qPrintable(byThread[i].second), per(byThread[i].first, count));
    std::printf("\n");
}

void printRow(const char *what, const std::vector<double> &sortedMs)
{
    if (sortedMs.empty()) {
        std::printf("  %-36s no samples\n", what);
        return;
    }
    std::printf("  %-36s p50 %8.3f ms   p99 %8.3f ms   max %8.3f ms   (%zu)\n", what,
                BenchTiming::percentile(sortedMs, 0.50), BenchTiming::percentile(sortedMs, 0.99), sortedMs.back(),
                sortedMs.size());
}

void printResults(const char *run, const RaceReplay::Plan &plan, const QStringList &faults)
{
    std::printf("%s: %d of %d athletes, %d differences to the oracle%s\n", run, plan.athletes, plan.athletes,
                int(faults.size()), faults.isEmpty() ? ": every impulse stored once, every net time and rank equal" : "");
    for (const QString &fault : faults.mid(0, 20))
        std::printf("    %s\n", qPrintable(fault));
}

// The statements that ran most often, per stored impulse, by thread and text.
void printStatementTexts(const std::map<std::string, long> &before, int stored)
{
    std::vector<std::pair<long, std::string>> ranked;
    for (const auto &entry : SqliteStatementTally::byText()) {
        const auto earlier = before.find(entry.first);
        const long count = entry.second - (earlier == before.end() ? 0 : earlier->second);
        if (count > 0)
            ranked.emplace_back(count, entry.first);
    }
    std::sort(ranked.rbegin(), ranked.rend());
    std::printf("statements by thread and text, per stored impulse:\n");
    for (std::size_t i = 0; i < ranked.size() && i < 40; ++i) {
        std::string text = ranked[i].second;
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::printf("  %6.2f  %.220s\n", per(ranked[i].first, stored), text.c_str());
    }
}

int normalRun(const RaceReplay::Plan &plan, bool statementTexts)
{
    RaceReplay::Replay replay(plan);
    const QString folder = QFileInfo(replay.raceFile()).path();
    const BareInserts bare = bareInserts(folder, "FULL", BASELINE_INSERTS, 1, benchClock);
    std::vector<double> bareMs;
    for (const qint64 ns : bare.latencies)
        bareMs.push_back(double(ns) / 1e6);
    std::sort(bareMs.begin(), bareMs.end());

    const int count = replay.impulses().size();
    auto &application = static_cast<ReplayApplication &>(*QCoreApplication::instance());
    std::vector<long> resident;
    const long residentBefore = DravoTest::residentKb();
    const double cpuBefore = cpuSeconds();
    const ThreadFigures threadsBefore = ThreadFigures::now();
    const SqliteStatementTally::Counts statementsBefore = SqliteStatementTally::counts();
    SqliteStatementTally::countByText(statementTexts);
    const std::map<std::string, long> textsBefore = SqliteStatementTally::byText();
    const double mainRoadBefore = application.roadSeconds();
    const RaceReplay::Figures figuresBefore = replay.figures();
    QElapsedTimer wall;
    wall.start();
    const bool fed = replay.feed(0, count, [&](int i) {
        if ((i + 1) % SAMPLE_EVERY == 0)
            resident.push_back(DravoTest::residentKb());
    });
    const qint64 fedMs = wall.elapsed();
    const bool settled = fed && replay.settle(CHILD_WAIT_MS);
    const qint64 settledMs = wall.elapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    const std::vector<ThreadFigures::Thread> threads = ThreadFigures::now().sinceByName(threadsBefore);
    const SqliteStatementTally::Counts statements = SqliteStatementTally::counts() - statementsBefore;
    const double mainRoad = application.roadSeconds() - mainRoadBefore;
    const long residentAfter = DravoTest::residentKb();

    const double raceHours = double(replay.impulses().last().ticks - replay.impulses().first().ticks)
                             / RaceReplay::TICKS_PER_SECOND / 3600;
    std::printf("race replay: %d athletes, %d impulses over %.2f h of race (burst %d in 1 s on four channels), "
                "fed in %.1f s, all stored and ranked after %.1f s%s\n",
                plan.athletes, count, raceHours, plan.burst, double(fedMs) / 1000, double(settledMs) / 1000,
                settled ? "" : " (TIMED OUT)");
    if (!settled)
        std::printf("normal run: %s, %s\n", fed ? "not settled" : "the road stopped taking impulses",
                    qPrintable(replay.pending()));
    const RaceReplay::Figures figures = replay.figures();
    const double generatorCpu = figures.generatorCpu - figuresBefore.generatorCpu;
    const double watcherCpu = figures.watcherCpu - figuresBefore.watcherCpu;
    const long ownWakeUps = figures.ownWakeUps - figuresBefore.ownWakeUps;
    printResults("normal run", plan, replay.check());
    std::printf("latency per impulse (wall clock from the generator's call):\n");
    printRow("baseline: bare durable SQLite insert", bareMs);
    printRow("impulse to stored event", figures.toStored);
    printRow("finish to its ranking position", figures.toRanked);
    const double growth = resident.size() > 1 ? double(resident.back() - resident.front())
                                                    / double((resident.size() - 1) * SAMPLE_EVERY) * 1000
                                              : 0.0;
    std::printf("memory: resident %ld MB at the end (%ld MB before the race), growth %.1f kB per 1,000 events\n",
                residentAfter / 1024, residentBefore / 1024, growth);
    printCpu(cpu, count, threads, mainRoad + generatorCpu - watcherCpu, watcherCpu);
    printWakeUps(count, threads, ownWakeUps);
    const int stored = int(figures.toStored.size());
    std::printf("statements per stored impulse (every SQLite statement of the process; %d stored): %.2f = "
                "%.2f reads, %.2f writes, %.2f transaction statements, %.2f pragmas; %.2f of them on the "
                "raw-events journal\n",
                stored, per(statements.total(), stored), per(statements.reads, stored), per(statements.writes, stored),
                per(statements.transactions, stored), per(statements.pragmas, stored),
                per(statements.journal, stored));
    if (statementTexts)
        printStatementTexts(textsBefore, stored);
    return settled ? 0 : 1;
}

// The child: the same race until the parent kills it.
int childRun(const RaceReplay::Plan &plan)
{
    RaceReplay::Replay replay(plan);
    std::printf("race %s %s\n", qPrintable(replay.raceFile()), qPrintable(replay.idRace()));
    std::fflush(stdout);
    bool told = false;
    replay.feed(0, replay.impulses().size(), [&](int i) {
        if (!told && replay.impulses().at(i).inBurst) {
            told = true;
            std::printf("burst\n");
            std::fflush(stdout);
        }
    });
    std::printf("fed\n");
    std::fflush(stdout);
    QThread::sleep(3600);
    return 0;
}

int crashRun(const RaceReplay::Plan &plan, const char *self)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    QStringList childArguments{QStringLiteral("--child"), QString::number(plan.athletes), QString::number(plan.burst)};
    if (plan.flowSpeedup != 0)
        childArguments << QStringLiteral("--real-time");
    child.start(QString::fromLocal8Bit(self), childArguments);
    if (!child.waitForStarted(CHILD_WAIT_MS))
        return 1;
    QString raceFile;
    QString idRace;
    bool inBurst = false;
    while (!inBurst && child.waitForReadyRead(CHILD_WAIT_MS)) {
        while (child.canReadLine()) {
            const QStringList words = QString::fromUtf8(child.readLine()).trimmed().split(QLatin1Char(' '));
            if (words.size() == 3 && words.at(0) == QLatin1String("race")) {
                raceFile = words.at(1);
                idRace = words.at(2);
            } else if (words.value(0) == QLatin1String("burst")) {
                inBurst = true;
            }
        }
    }
    if (!inBurst || raceFile.isEmpty()) {
        std::printf("crash run: the child never reached the burst\n");
        return 1;
    }
    // The burst lasts a second of wall time.
    const int killAfterMs = int(QRandomGenerator::global()->bounded(900));
    QThread::msleep(ulong(killAfterMs));
    child.kill();
    child.waitForFinished(CHILD_WAIT_MS);

    RaceReplay::Replay replay(plan, raceFile, idRace);
    const int resumeAt = replay.firstUnjournaled();
    int burstStart = 0;
    while (burstStart < replay.impulses().size() && !replay.impulses().at(burstStart).inBurst)
        ++burstStart;
    std::printf("crash run: child killed %d ms into the burst, %d impulses journaled (%d into the burst); "
                "restarted with recovery, the device sends the rest again\n",
                killAfterMs, resumeAt, resumeAt - burstStart);
    const bool fed = replay.feed(resumeAt, replay.impulses().size());
    const bool settled = fed && replay.settle(CHILD_WAIT_MS);
    if (!settled)
        std::printf("crash run: %s, %s\n", fed ? "not settled" : "the road stopped taking impulses",
                    qPrintable(replay.pending()));
    printResults("crash run", plan, replay.check());
    return settled ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // As the application does before it starts.
    Wenlo::Vek3::UI::prepareProcessWideSettings();
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    const bool child = arguments.value(0) == QLatin1String("--child");
    QStringList numbers = arguments;
    numbers.removeAll(QStringLiteral("--child"));
    numbers.removeAll(QStringLiteral("--no-crash"));
    numbers.removeAll(QStringLiteral("--real-time"));
    numbers.removeAll(QStringLiteral("--statements"));
    RaceReplay::Plan plan;
    plan.athletes = numbers.value(0, QStringLiteral("10000")).toInt();
    plan.burst = numbers.value(1, QStringLiteral("1000")).toInt();
    if (!arguments.contains(QStringLiteral("--real-time"))) {
        plan.flowSpeedup = 0;
        plan.longGapMs = 2;
    }

    // The child works in the parent's home.
    QTemporaryDir home;
    if (!child)
        useBenchHome(home);
    // Before any database opens: every connection's statements are counted.
    SqliteStatementTally::install();
    ReplayApplication app(argc, argv);
    // A debug line per impulse and per line step would be measured with the road.
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
    benchClock.start();
    if (child)
        return childRun(plan);
    int failed = normalRun(plan, arguments.contains(QStringLiteral("--statements")));
    if (!arguments.contains(QStringLiteral("--no-crash")))
        failed |= crashRun(plan, argv[0]);
    return failed;
}
