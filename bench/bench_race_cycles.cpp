// The race opened and closed again and again while impulses keep coming, at
// 100 a second on two lines (start and stop in turn), with the process
// killed (SIGKILL) at a random moment of every killEvery-th cycle and started
// again on the same race file and journal. Child processes run the cycles, a
// block of killEvery at a time, the last of each block killed; a last child
// opens the race once more and lets every input be stored. The events are
// stored by the intake tests' storing worker (every buffered input, as the
// least a program does), so what is counted is the road of an input: the
// generator's take into the journal, the intake, the buffers, the close, the
// replay at the next opening, the store.
//
// Every impulse is written to a log as the generator takes it (its ticks,
// line and journal row); the close and the opening of each cycle too. At the
// end every stored event of the race is read back and matched to the log:
// prints inputs sent, journaled, stored, refused with their reason (an input
// the intake handles while no race is open times nothing: only inputs taken
// between a close and the next opening can be), duplicated, and lost.
//
//   bench_race_cycles [cycles (200)] [kill every (20)] [feed ms a cycle (500)]

#include "app/application.h"
#include "app/startup.h"
#include "benchhome.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "intakefixture.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "storingworker.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

constexpr int LINES[] = {Vek3Enum::QSTART_LINE, Vek3Enum::QSTOP_LINE};
// 100 impulses a second, the two lines in turn.
constexpr unsigned long INPUT_GAP_MS = 10;
constexpr int CHILD_WAIT_MS = 600000;
constexpr int SETTLE_WAIT_MS = 300000;

QString homeFile(const char *name)
{
    return QDir::home().filePath(QLatin1String(name));
}

// Appends lines to a file with one write each: a kill keeps every line
// written before it.
class AppendLog
{
public:
    explicit AppendLog(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644))
    {
    }
    ~AppendLog()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void write(const QByteArray &line)
    {
        const QByteArray bytes = line + '\n';
        if (m_fd >= 0 && ::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::fprintf(stderr, "the log refused a line\n");
    }

private:
    const int m_fd;
};

QByteArray ticksNow()
{
    return QByteArray::number(DateTime::getDateTime());
}

// Impulses on the two lines, taken as the event generator takes them, until
// stopped; each logged once taken.
class Feeder
{
public:
    Feeder(EventGenerator &generator, AppendLog &log)
        : m_generator(generator)
        , m_log(log)
    {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~Feeder() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread)
            m_thread->wait();
    }

private:
    void run()
    {
        for (int n = 0; !m_stop; ++n) {
            const int line = LINES[n % 2];
            protoTimingd::EventInput input;
            input.set_eventid(EventGenerator::NO_DEVICE_EVENT_ID);
            input.set_ticks(DateTime::getDateTime());
            input.set_type(static_cast<protoTimingd::EventType>(line));
            input.set_edge(protoTimingd::EDGE_FALLING);
            const QString journalId = m_generator.takenInputsHere().take(input);
            emit m_generator.signalEvent(input, journalId);
            m_log.write("S " + QByteArray::number(qint64(input.ticks())) + ' ' + QByteArray::number(line) + ' '
                        + (journalId.isEmpty() ? QByteArray("-") : journalId.toLatin1()));
            QThread::msleep(INPUT_GAP_MS);
        }
    }

    EventGenerator &m_generator;
    AppendLog &m_log;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
};

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// The race of the run: created by the first child, opened by the others.
bool openTheRace(IntakeTest::IntakeFixture &fixture)
{
    fixture.setOnRaceOpen([](RunningRace &race) {
        // Every impulse counts: no hold-off on the two lines.
        for (const int line : LINES)
            race.holdoffTimes.insert(line, 0);
    });
    QFile state(homeFile("cycles.race"));
    if (state.open(QIODevice::ReadOnly)) {
        const QStringList words = QString::fromUtf8(state.readAll()).split(QLatin1Char(' '));
        return fixture.openRace(words.value(0), words.value(1));
    }
    fixture.createRace();
    if (!state.open(QIODevice::WriteOnly))
        return false;
    state.write((fixture.raceFile() + QLatin1Char(' ') + fixture.idRace()).toUtf8());
    return true;
}

// A block of cycles; the parent kills it during the last feed when told.
int childBlock(int first, int count, int feedMs)
{
    IntakeTest::IntakeFixture fixture(true);
    AppendLog log(homeFile("cycles.log"));
    fixture.startIntake();
    if (!openTheRace(fixture)) {
        say("the race did not open");
        return 1;
    }
    Feeder feeder(*fixture.app().eventGenerator(), log);
    for (int cycle = first; cycle < first + count; ++cycle) {
        if (!fixture.race()) {
            log.write("O " + ticksNow());
            if (!fixture.reopenRace()) {
                say("the race did not open again");
                return 1;
            }
            log.write("P " + ticksNow());
        }
        {
            IntakeTest::StoringWorker worker(fixture.race()->eventsModel);
            worker.start();
            std::printf("feeding %d\n", cycle);
            std::fflush(stdout);
            IntakeTest::waitFor([] { return false; }, feedMs);
            worker.stop();
        }
        log.write("C " + ticksNow());
        fixture.closeRace();
        log.write("D " + ticksNow());
    }
    feeder.stop();
    say("block done");
    return 0;
}

// The race once more, every input it holds stored; its events printed.
int childSettle()
{
    IntakeTest::IntakeFixture fixture(true);
    fixture.startIntake();
    if (!openTheRace(fixture)) {
        say("the race did not open");
        return 1;
    }
    const QString idRace = fixture.idRace();
    IntakeTest::StoringWorker worker(fixture.race()->eventsModel);
    worker.start();
    const bool settled = IntakeTest::waitFor(
        [&] {
            return RawEventsListModel::totalEventCount() == 0
                && IntakeTest::unconfirmedCount(IntakeTest::rowsOf(IntakeTest::IntakeFixture::journalRows(), idRace))
                == 0;
        },
        SETTLE_WAIT_MS);
    worker.stop();
    for (const IntakeTest::EventPtr &event : IntakeTest::IntakeFixture::storedEvents(idRace)) {
        std::printf("E %s %lld %lld\n", qPrintable(event->getidEvent().toString()),
                    static_cast<long long>(event->getTicks().value_or(-1)),
                    static_cast<long long>(event->getPhysicalChannel()));
    }
    say(settled ? "settled" : "not settled");
    fixture.closeRace();
    return settled ? 0 : 1;
}

struct Sent
{
    qint64 ticks = 0;
    int line = 0;
    QString journalId;
};

struct Window
{
    qint64 from = 0;
    qint64 to = 0;
};

// Runs the child with args; kills it killAfterMs after it says "feeding
// killAt" when killAt >= 0. Its standard output, line by line.
QStringList runChild(const char *self, const QStringList &arguments, int killAt, int feedMs, int *killedAfterMs)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QString::fromLocal8Bit(self), arguments);
    QStringList lines;
    if (!child.waitForStarted(CHILD_WAIT_MS))
        return lines;
    const QByteArray killLine = "feeding " + QByteArray::number(killAt);
    bool killed = false;
    while (child.state() != QProcess::NotRunning && child.waitForReadyRead(CHILD_WAIT_MS)) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            lines << QString::fromUtf8(line);
            if (killAt >= 0 && !killed && line == killLine) {
                const int after = int(QRandomGenerator::global()->bounded(feedMs));
                QThread::msleep(ulong(after));
                child.kill();
                killed = true;
                *killedAfterMs = after;
            }
        }
    }
    child.waitForFinished(CHILD_WAIT_MS);
    lines += QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

int parentRun(const char *self, int cycles, int killEvery, int feedMs)
{
    std::printf("race open/close cycles: %d cycles of %d ms of impulses, 100 a second on two lines, "
                "a SIGKILL every %dth cycle\n",
                cycles, feedMs, killEvery);
    std::fflush(stdout);
    int kills = 0;
    for (int first = 0; first < cycles; first += killEvery) {
        const int count = std::min(killEvery, cycles - first);
        const bool kill = count == killEvery;
        int after = 0;
        const QStringList out = runChild(self,
                                         {QStringLiteral("--block"), QString::number(first), QString::number(count),
                                          QString::number(feedMs)},
                                         kill ? first + count - 1 : -1, feedMs, &after);
        if (kill) {
            ++kills;
            std::printf("  cycles %d-%d, killed %d ms into the feed of cycle %d\n", first, first + count - 1, after,
                        first + count - 1);
        } else if (!out.contains(QStringLiteral("block done"))) {
            std::printf("  cycles %d-%d: the child failed: %s\n", first, first + count - 1,
                        qPrintable(out.join(QLatin1String(" | "))));
            return 1;
        }
        std::fflush(stdout);
    }
    int unused = 0;
    const QStringList settled = runChild(self, {QStringLiteral("--settle")}, -1, feedMs, &unused);
    if (!settled.contains(QStringLiteral("settled"))) {
        std::printf("the last opening did not settle: %s\n", qPrintable(settled.filter(QStringLiteral("settle")).join(QLatin1Char(' '))));
        return 1;
    }

    // The log: inputs sent, and the stretches without an open race.
    QVector<Sent> sent;
    QVector<Window> noRace;
    QFile logFile(homeFile("cycles.log"));
    if (!logFile.open(QIODevice::ReadOnly))
        return 1;
    qint64 closing = -1;
    for (const QByteArray &raw : logFile.readAll().split('\n')) {
        const QList<QByteArray> words = raw.split(' ');
        if (words.value(0) == "S" && words.size() == 4)
            sent.append({words.at(1).toLongLong(), words.at(2).toInt(), QString::fromLatin1(words.at(3))});
        else if (words.value(0) == "C")
            closing = words.value(1).toLongLong();
        else if (words.value(0) == "P" && closing >= 0) {
            noRace.append({closing, words.value(1).toLongLong()});
            closing = -1;
        }
    }
    // Stored events by journal id, and by (ticks, line) for any without one.
    QHash<QString, int> storedById;
    QHash<QPair<qint64, int>, int> storedByInput;
    for (const QString &line : settled) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) != QLatin1String("E") || words.size() != 4)
            continue;
        ++storedById[words.at(1)];
        ++storedByInput[qMakePair(words.at(2).toLongLong(), words.at(3).toInt())];
    }
    int journaled = 0;
    int stored = 0;
    int refusedNoRace = 0;
    int lost = 0;
    int duplicated = 0;
    QSet<QPair<qint64, int>> sentInputs;
    for (const Sent &input : qAsConst(sent)) {
        const QPair<qint64, int> key(input.ticks, input.line);
        sentInputs.insert(key);
        journaled += input.journalId != QLatin1String("-") ? 1 : 0;
        const int times = storedByInput.value(key);
        if (times > 0) {
            ++stored;
            duplicated += times - 1;
            continue;
        }
        const bool inNoRace = std::any_of(noRace.cbegin(), noRace.cend(), [&](const Window &window) {
            return input.ticks >= window.from && input.ticks <= window.to;
        });
        if (inNoRace)
            ++refusedNoRace;
        else
            ++lost;
    }
    int unlogged = 0;
    for (auto it = storedByInput.cbegin(); it != storedByInput.cend(); ++it) {
        if (!sentInputs.contains(it.key()))
            ++unlogged;
    }
    std::printf("  inputs sent        %7d\n", sent.size());
    std::printf("  journaled          %7d  (the generator's take wrote their row)\n", journaled);
    std::printf("  stored             %7d\n", stored);
    std::printf("  refused            %7d  no race open: handled between a close and the next opening\n",
                refusedNoRace);
    std::printf("  duplicated         %7d\n", duplicated);
    std::printf("  lost               %7d\n", lost);
    std::printf("  stored, not logged %7d  (taken in the instant a kill cut their log line)\n", unlogged);
    std::printf("  %d kills, %d stretches without an open race\n", kills, noRace.size());
    return lost == 0 && duplicated == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Wenlo::Vek3::UI::prepareProcessWideSettings();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString mode = arguments.value(0);
    // The children work in the parent's home.
    QTemporaryDir home;
    if (mode != QLatin1String("--block") && mode != QLatin1String("--settle"))
        useBenchHome(home);
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
    if (mode == QLatin1String("--block"))
        return childBlock(arguments.value(1).toInt(), arguments.value(2).toInt(), arguments.value(3).toInt());
    if (mode == QLatin1String("--settle"))
        return childSettle();
    const int cycles = arguments.value(0, QStringLiteral("200")).toInt();
    const int killEvery = std::max(1, arguments.value(1, QStringLiteral("20")).toInt());
    const int feedMs = std::max(10, arguments.value(2, QStringLiteral("500")).toInt());
    return parentRun(argv[0], cycles, killEvery, feedMs);
}
