// Calls per second of DateTime::timeFormatter for each of its eight layouts,
// beside a bare snprintf of the same pattern into the same buffer in the same
// run: what the formatter's blanking, sign and layout choice cost on top of
// the one snprintf it makes. No race is open (the chronometer layouts then
// skip the race's program check).
//
// Run: build/bench/bench_time_formatter

#include "entities/vek3enum.h"
#include "race/datetime.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using Wenlo::Vek3::UI::DateTime;
using Wenlo::Vek3::UI::Vek3Enum;

namespace {

constexpr int CALLS = 2000000;
constexpr uint CEN = Vek3Enum::TIME_PRECISION_CEN;

struct Layout
{
    const char *name;
    uint format;
    bool onlySeconds;
    bool noDots;
    const char *pattern;
    bool seconds;
};

const Layout LAYOUTS[] = {
    {"signed seconds", Vek3Enum::QFMT_RUNNING | CEN, true, false, "%08lld.%04u ", true},
    {"signed compact seconds", Vek3Enum::QFMT_RUNNING | CEN, true, true, " %08lld%04u ", true},
    {"signed compact clock", Vek3Enum::QFMT_GAP | CEN, false, true, "   %02u%02u%02u%04u ", false},
    {"signed clock", Vek3Enum::QFMT_RUNNING | CEN, false, false, "%02u:%02u:%02u.%04u ", false},
    {"chronometer compact", Vek3Enum::QFMT_CRONO | CEN, false, true, "   %02u%02u%02u%04u ", false},
    {"chronometer", Vek3Enum::QFMT_CRONO | CEN, false, false, "%02u:%02u:%02u.%04u ", false},
    {"plain seconds", CEN, true, false, "%08lld.%04u ", true},
    {"plain clock", CEN, false, false, "%02u:%02u:%02u.%04u", false},
};

// Times from 0 to about 3 h in uneven steps, so every digit changes.
qint64 ticksOf(int i)
{
    return qint64(i) * 5437 - 20000;
}

double callsPerSecond(qint64 nanoseconds)
{
    return double(CALLS) * 1e9 / double(nanoseconds);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    char buf[16];
    unsigned sink = 0;
    std::printf("%-24s %18s %18s %8s\n", "layout", "timeFormatter/s", "snprintf/s", "ratio");
    for (const Layout &layout : LAYOUTS) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < CALLS; ++i) {
            sink += DateTime::timeFormatter(ticksOf(i), buf, sizeof buf, layout.format, layout.onlySeconds,
                                            layout.noDots, 0, false, nullptr);
            sink += unsigned(buf[9]);
        }
        const qint64 formatterNs = timer.nsecsElapsed();

        timer.restart();
        for (int i = 0; i < CALLS; ++i) {
            const unsigned t = unsigned(ticksOf(i) < 0 ? -ticksOf(i) : ticksOf(i));
            const unsigned decimals = (t / 5) % 10000;
            const unsigned seconds = t / 50000;
            if (layout.seconds)
                std::snprintf(buf, sizeof buf, layout.pattern, (long long)seconds, decimals);
            else
                std::snprintf(buf, sizeof buf, layout.pattern, seconds / 3600, seconds / 60 % 60, seconds % 60,
                              decimals);
            sink += unsigned(buf[9]);
        }
        const qint64 snprintfNs = timer.nsecsElapsed();

        std::printf("%-24s %16.2fM %16.2fM %8.2f\n", layout.name, callsPerSecond(formatterNs) / 1e6,
                    callsPerSecond(snprintfNs) / 1e6, double(formatterNs) / double(snprintfNs));
    }
    std::printf("(checksum %u)\n", sink);
    return 0;
}
