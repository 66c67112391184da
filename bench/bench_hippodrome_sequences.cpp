// The hippodrome sequences, each figure beside its baseline in the same run:
// - assignHippodromeChannel (the intake's question, on a course of 50
//   passages, the input matching the last one) beside copying the 50
//   passages alone, which the question does once;
// - loading and saving 1,000 courses of 20 passages (the program's
//   loadHippodromeSequence and saveHippodromeSequence: the CSV reader and
//   writer, the file) beside a raw read and a raw write of the same bytes.
// The documents folder lies in a temporary home.
//
// Run: build/bench/bench_hippodrome_sequences

#include "entities/event.h"
#include "entities/ssenum.h"
#include "programs/simplestopwatch/hippodromesequence.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Enough calls to average out timer and scheduling noise, since one call is far too short to time
// by itself.
constexpr int QUESTIONS = 200000;
constexpr int PASSAGES = 50;
constexpr int COURSES = 1000;
constexpr int COURSE_PASSAGES = 20;
constexpr int ROUNDS = 10;
// Ticks in one second: the 490 s at which the last passage opens is 490 * 50000 = 24,500,000
// ticks, which still fits the int casts below.
constexpr qint64 SECOND = 50000;

// Builds the JSON text for count courses. Passage i opens at 10 * i s and closes 30 s later, and
// its channel cycles through 2, 3, 4. Neighbouring windows overlap, but those of one channel only
// meet end to end: channel 3 has passage 46 from 460 to 490 s and passage 49 from 490 to 520 s.
QString courses(int count, int passages)
{
    QJsonArray list;
    for (int c = 0; c < count; ++c) {
        QJsonArray items;
        for (int i = 0; i < passages; ++i)
            items.append(QJsonObject{{QStringLiteral("PhysicalChannel"), 2 + i % 3},
                                     {QStringLiteral("FromTime"), int(i * 10 * SECOND)},
                                     {QStringLiteral("ToTime"), int((i * 10 + 30) * SECOND)},
                                     {QStringLiteral("Distance"), (passages - 1 - i) * 100}});
        list.append(QJsonObject{{QStringLiteral("Code"), QStringLiteral("C%1").arg(c)},
                                {QStringLiteral("Name"), QStringLiteral("Course number %1").arg(c)},
                                {QStringLiteral("TotalDistance"), passages * 100},
                                {QStringLiteral("Items"), items}});
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Mean microseconds per call: 200,000,000 ns over 200,000 calls gives 1.0.
double perCall(qint64 nanoseconds, int calls)
{
    return double(nanoseconds) / 1000.0 / calls;
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first, so it is destroyed last and the folder outlives the program and worker that
    // use it.
    QTemporaryDir home;
    // Set before the application and the program exist, so that paths derived from the home folder
    // land in the temporary one.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QCoreApplication app(argc, argv);

    PrgSimpleStopwatch program;
    program.configuration = SSEnum::CRONO_IPPODROMI;
    SimpleStopwatchThread worker(&program);
    program.worker = &worker;
    if (!program.setListHippodromeSequence(courses(1, PASSAGES))) {
        std::fprintf(stderr, "the course was refused\n");
        return 1;
    }
    program.currentLapToBeStop = PASSAGES;
    auto start = Entities::EntityPtr<Entities::Event>::create();
    // With the start at tick 0, the ticks of the impulse are also its time since the start.
    start->setTicks(boost::optional<qint64>(0));
    auto latest = Entities::EntityPtr<Entities::Event>::create();
    latest->setLogicalChannel(PASSAGES - 1);
    worker.currentEvent = start;
    worker.latestEvent = latest;
    auto impulse = Entities::EntityPtr<Entities::Event>::create();
    // The last passage: input 2 + 49 % 3, from 490 s.
    impulse->setPhysicalChannel(2 + (PASSAGES - 1) % 3);
    // 500 s falls in the window of passage 49 (490 to 520 s) and past that of passage 46, the
    // previous one on the same channel.
    impulse->setTicks(boost::optional<qint64>(500 * SECOND));

    // Collects a result from every timed loop and is printed at the end, so the compiler cannot
    // drop the work as unused.
    unsigned sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < QUESTIONS; ++i)
        sink += worker.assignHippodromeChannel(impulse) ? 1 : 0;
    const qint64 askNs = timer.nsecsElapsed();
    const QVector<HippodromeSequenceItem> items = *program.currentHippodromeItems();
    timer.restart();
    for (int i = 0; i < QUESTIONS; ++i) {
        // A std::vector forces a real copy of the elements, with its allocation and release;
        // copying the QVector would only raise a reference count.
        const std::vector<HippodromeSequenceItem> copy(items.constBegin(), items.constEnd());
        sink += unsigned(copy.back().distance);
    }
    const qint64 copyNs = timer.nsecsElapsed();
    std::printf("%-44s %12s %12s %8s\n", "", "us/call", "baseline", "ratio");
    std::printf("%-44s %12.3f %12.3f %8.1f\n", "assignHippodromeChannel, 50 passages", perCall(askNs, QUESTIONS),
                perCall(copyNs, QUESTIONS), double(askNs) / double(copyNs));

    if (!program.setListHippodromeSequence(courses(COURSES, COURSE_PASSAGES))) {
        std::fprintf(stderr, "the courses were refused\n");
        return 1;
    }
    const QString path = PrgSimpleStopwatch::hippodromeSequencesPath();
    // The raw write uses the same bytes the program's writer produces, and their count is checked
    // against the saved file afterwards.
    const QByteArray bytes = HippodromeFormat::writeCsv(*program.hippodromeSequences());
    const QString raw = home.path() + QStringLiteral("/raw.csv");

    qint64 saveNs = 0;
    qint64 loadNs = 0;
    qint64 rawWriteNs = 0;
    qint64 rawReadNs = 0;
    // Saving comes before loading so that each load reads the file just written; the raw pair
    // keeps the same order.
    for (int round = 0; round < ROUNDS; ++round) {
        timer.restart();
        sink += program.saveHippodromeSequence() ? 1 : 0;
        saveNs += timer.nsecsElapsed();
        timer.restart();
        sink += program.loadHippodromeSequence() ? 1 : 0;
        loadNs += timer.nsecsElapsed();
        timer.restart();
        {
            // The inner scope closes the file before the timer is read, so flushing and closing
            // count in the raw figure.
            QFile file(raw);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                sink += unsigned(file.write(bytes));
        }
        rawWriteNs += timer.nsecsElapsed();
        timer.restart();
        {
            QFile file(raw);
            if (file.open(QIODevice::ReadOnly))
                sink += unsigned(file.readAll().size());
        }
        rawReadNs += timer.nsecsElapsed();
    }
    // Compares the number of courses and the file size, not the contents.
    if (program.getListHippodromeSequence().size() != COURSES || QFile(path).size() != bytes.size()) {
        std::fprintf(stderr, "the courses did not come back\n");
        return 1;
    }
    std::printf("%-44s %12s %12s %8s\n", "1,000 courses of 20 passages", "ms", "raw ms", "ratio");
    // Total nanoseconds to mean milliseconds per round: 50,000,000 ns over 10 rounds prints 5.00.
    // The ratio can use the totals because both sides ran the same rounds.
    std::printf("%-44s %12.2f %12.2f %8.1f\n", "saveHippodromeSequence", saveNs / 1e6 / ROUNDS,
                rawWriteNs / 1e6 / ROUNDS, double(saveNs) / double(rawWriteNs));
    std::printf("%-44s %12.2f %12.2f %8.1f\n", "loadHippodromeSequence", loadNs / 1e6 / ROUNDS,
                rawReadNs / 1e6 / ROUNDS, double(loadNs) / double(rawReadNs));
    std::printf("(%d bytes; sink %u)\n", int(bytes.size()), sink);
    return 0;
}
