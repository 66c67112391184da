// A city race replayed through the whole timing road of a training race:
// athletes started 15 s apart, then finishing at about five a second with
// peaks of fifty a second and one burst within a second on four channels,
// through the event generator, the intake and its journal, the single-start
// program's workers, the events model and the ranking. Prints the results
// against the oracle, the latency of every impulse to its stored event and
// to its ranking row beside a bare durable SQLite insert, the resident set
// and its growth, and the CPU per impulse and by thread; then the same race
// in a child process killed (SIGKILL) in the burst, restarted with recovery
// here.
//
// The clock is stepped to each impulse's own ticks; outside the peaks and
// the burst (fed at their own pace) each impulse is fed once the road has
// taken the ones before it, so hours of race replay in minutes. With
// --real-time the finishes between the peaks keep their own gaps too.
//
//   bench_race_replay [athletes (10000)] [burst (1000)] [--no-crash] [--real-time]

#include "app/startup.h"
#include "benchbareinsert.h"
#include "benchhome.h"
#include "benchtiming.h"
#include "processmemory.h"
#include "racereplay.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// Each live thread's CPU seconds by thread id, with its name.
QMap<QString, std::pair<QString, double>> threadCpuSeconds()
{
    QMap<QString, std::pair<QString, double>> threads;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        // The name is in parentheses and may hold spaces; fields 14 and 15
        // (user and system time) follow the closing one.
        const int open = stat.indexOf('(');
        const int close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        threads.insert(tid, {QString::fromUtf8(stat.mid(open + 1, close - open - 1)),
                             (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks});
    }
    return threads;
}

// The CPU each thread name took between before and now, most first.
void printThreadCpu(const QMap<QString, std::pair<QString, double>> &before)
{
    QMap<QString, double> byName;
    const auto now = threadCpuSeconds();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        byName[it->first] += it->second - before.value(it.key(), {it->first, 0.0}).second;
    std::vector<std::pair<double, QString>> sorted;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        sorted.emplace_back(it.value(), it.key());
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("CPU by thread:");
    for (std::size_t i = 0; i < sorted.size() && i < 10 && sorted[i].first >= 0.05; ++i)
        std::printf("%s %s %.1f s", i == 0 ? "" : ",", qPrintable(sorted[i].second), sorted[i].first);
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

int normalRun(const RaceReplay::Plan &plan)
{
    RaceReplay::Replay replay(plan);
    const QString folder = QFileInfo(replay.raceFile()).path();
    const BareInserts bare = bareInserts(folder, "FULL", BASELINE_INSERTS, 1, benchClock);
    std::vector<double> bareMs;
    for (const qint64 ns : bare.latencies)
        bareMs.push_back(double(ns) / 1e6);
    std::sort(bareMs.begin(), bareMs.end());

    const int count = replay.impulses().size();
    std::vector<long> resident;
    const long residentBefore = DravoTest::residentKb();
    const double cpuBefore = cpuSeconds();
    const auto threadsBefore = threadCpuSeconds();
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
    printResults("normal run", plan, replay.check());
    const RaceReplay::Figures figures = replay.figures();
    std::printf("latency per impulse (wall clock from the generator's call):\n");
    printRow("baseline: bare durable SQLite insert", bareMs);
    printRow("impulse to stored event", figures.toStored);
    printRow("finish to its ranking position", figures.toRanked);
    const double growth = resident.size() > 1 ? double(resident.back() - resident.front())
                                                    / double((resident.size() - 1) * SAMPLE_EVERY) * 1000
                                              : 0.0;
    std::printf("memory: resident %ld MB at the end (%ld MB before the race), growth %.1f kB per 1,000 events\n",
                residentAfter / 1024, residentBefore / 1024, growth);
    std::printf("CPU: %.1f s for %d impulses, %.3f ms per impulse (the whole process, harness included)\n", cpu,
                count, cpu * 1000 / count);
    printThreadCpu(threadsBefore);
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
    QGuiApplication app(argc, argv);
    // A debug line per impulse and per line step would be measured with the road.
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
    benchClock.start();
    if (child)
        return childRun(plan);
    int failed = normalRun(plan);
    if (!arguments.contains(QStringLiteral("--no-crash")))
        failed |= crashRun(plan, argv[0]);
    return failed;
}
