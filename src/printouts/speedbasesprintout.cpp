// The speed bases of the race (average and radio) and the swimming
// program's special lap lengths. Consecutive channels of equal length are
// merged into one row; only the stored channels are walked, a channel
// without a base counting as length 0.

#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

#include <QMap>
#include <QMutexLocker>
#include <QVector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Indexes 0 to 9, printed as laps 1 to 10.
constexpr int SWIMMING_LENGTHS = 10;
// Speed base lengths are held in centimetres; these factors split them for printing.
constexpr uint CM_PER_M = 100;
constexpr uint CM_PER_KM = 100000;
constexpr uint M_PER_KM = 1000;

const Printer::FormatText START_STOP_LABEL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Start-Stop", "Length");
const Printer::FormatText TRIAL_LABEL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Tr", "Length Trial");
const Printer::FormatText LAP_LABEL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Lap", "Length Lap");
const Printer::FormatText FINAL_TRIAL_LABEL =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.TrF-Stop", "Length Final Trial");
const Printer::FormatText FINAL_LAP_LABEL =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.LapF-Stop", "Length Final Lap");
const Printer::FormatText SPLIT_LABEL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Split", "Length Split");
// Same source text as LAP_LABEL but without its disambiguation, so the two can be translated
// differently.
const Printer::FormatText SWIMMING_LAP_LABEL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Lap", "");
const Printer::FormatText RADIO_START_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Start:%um %ucm", "");
// The lap format takes %lu where start and stop take %u, so its arguments must be cast to ulong.
// Unlike the labels above, the radio formats already contain the value part.
const Printer::FormatText RADIO_LAP_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "L.Lap:%lum %lucm", "");
const Printer::FormatText RADIO_STOP_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Stop:%um %ucm", "");

// Channels first to last, both included; a single channel has first equal to last. The length is
// in centimetres for speed bases but in metres for swimming.
struct LengthRun
{
    int first;
    int last;
    uint length;
};

// The runs of consecutive channels from first to last with equal lengths,
// from the stored channels only; a run begins on lastStart at the latest.
QVector<LengthRun> lengthRuns(const QMap<int, uint> &lengths, int first, int last, int lastStart)
{
    QVector<LengthRun> runs;
    // The map is sorted by channel, so one pass is enough. Channels 1, 2 and 4 with 500 each give
    // the runs 1..2 and 4..4, since the missing channel 3 breaks the sequence. A stored 0 forms a
    // run like any other length.
    for (auto entry = lengths.lowerBound(first); entry != lengths.cend() && entry.key() <= last; ++entry) {
        // Extending is tried first, so a channel after lastStart can still lengthen a run but not
        // open one. Stopping at the first that does neither loses nothing: later channels are no
        // longer adjacent to the last run.
        if (!runs.isEmpty() && runs.last().last + 1 == entry.key() && runs.last().length == entry.value())
            runs.last().last = entry.key();
        else if (entry.key() <= lastStart)
            runs.append(LengthRun{entry.key(), entry.key(), entry.value()});
        else
            break;
    }
    return runs;
}

// The two parts of a length in the race's range: km and m, or m and cm.
// The metres of the metre range are not cut to the kilometre.
struct LengthParts
{
    uint major;
    uint minor;
};

LengthParts lengthParts(uint centimetres, bool kilometres)
{
    // 123456 cm gives 1 km and 234 m; the remaining 56 cm are dropped.
    if (kilometres)
        return {centimetres / CM_PER_KM, (centimetres / CM_PER_M) % M_PER_KM};
    // 123456 cm gives 1234 m and 56 cm.
    return {centimetres / CM_PER_M, centimetres % CM_PER_M};
}

// Starts with the colon because a label, or a label with lap numbers, is put in front. Both forms
// take two uint values, major then minor.
const char *valueFormat(bool kilometres)
{
    return kilometres ? ":%ukm %um\r\n" : ":%um %ucm\r\n";
}

} // namespace

// Prints the headings and then both tables. It takes no lock itself; printSpeedBases locks and
// reads runningRace anew for each table, so a race that has gone by then leaves that table out.
void Printer::printAllSpeedBases()
{
    const RunningRace *race = runningRace;
    if (!race)
        return;
    printText(0, 2, tr("SPEED BASE") + QStringLiteral("\r\n"));
    printText(1, 2, tr("Speed base range") + QStringLiteral(":\r\n"));
    printText(0, 2,
              (race->speedMaxRange() == Vek3Enum::KM_M ? tr("Kilometer/Meter") : tr("Meter/Centimeter"))
                  + QStringLiteral("\r\n"));
    printSpeedBases(false);
    printSpeedBases(true);
    printLineFeed(1);
}

void Printer::printSpeedBases(bool printRadioSpeed)
{
    // Taken before runningRace is read and held to the end of the table, so other holders of this
    // mutex wait until the whole table is out. The early return releases it too.
    QMutexLocker lock(&mutex);
    const RunningRace *race = runningRace;
    if (!race)
        return;
    if (printRadioSpeed)
        printRadioSpeedBases(*race);
    else
        printAverageSpeedBases(*race);
    printLineFeed(1);
}

void Printer::printAverageSpeedBases(const RunningRace &race)
{
    printText(1, 2, tr("AVERAGE SPEED BASE") + QStringLiteral("\r\n"));
    const bool kilometres = race.speedMaxRange() == Vek3Enum::KM_M;
    // A local map serves the whole table, so its rows all come from one reading.
    const QMap<int, uint> lengths = race.averageSpeedLength.get();
    // A channel that is not stored gives 0, which is treated below as having no base.
    const auto length = [&lengths](int channel) { return lengths.value(channel, 0); };
    const auto printValue = [&](const FormatText &label, uint centimetres) {
        const LengthParts parts = lengthParts(centimetres, kilometres);
        // Label and value format are joined into one format string: a lap base of 25000 cm in the
        // metre range prints as L.Lap:250m 0cm.
        printFormattedText(1, 2, (trFormat(label) + valueFormat(kilometres)).constData(), parts.major, parts.minor);
    };
    // Without multibase only the generic lap and the split channel count; the numbered laps, start
    // and stop are not looked at.
    if (!race.isMultibase()) {
        const uint lap = length(Vek3Enum::QLAP_GENERIC);
        const uint split = length(Vek3Enum::QAUX);
        if (lap != 0)
            printValue(LAP_LABEL, lap);
        if (split != 0)
            printValue(SPLIT_LABEL, split);
        if (lap == 0 && split == 0)
            printText(0, 2, tr("Nothing definited Base"));
        return;
    }
    // Remembers whether a start or lap row came out, so that the text for no base appears only if
    // the stop has none either.
    bool printed = false;
    if (length(Vek3Enum::QSTART) != 0) {
        printValue(START_STOP_LABEL, length(Vek3Enum::QSTART));
        printed = true;
    }
    const bool trials = PrintProgram::of(&race).callsLapsTrials();
    const QByteArray lapLabel = trFormat(trials ? TRIAL_LABEL : LAP_LABEL);
    // The lap number is joined directly to the label, so the arguments are the lap or laps first,
    // then the two parts of the length.
    const QByteArray oneLap = lapLabel + "%u" + valueFormat(kilometres);
    const QByteArray severalLaps = lapLabel + "%u..%u" + valueFormat(kilometres);
    // Both limits are the highest lap, so here the last lap may open a run of its own. Laps 1 to 3
    // with 40000 cm each print as one row, L.Lap1..3:400m 0cm.
    for (const LengthRun &run : lengthRuns(lengths, 1, Vek3Enum::QMAX_LAP_NUMBER, Vek3Enum::QMAX_LAP_NUMBER)) {
        const LengthParts parts = lengthParts(run.length, kilometres);
        if (run.first == run.last)
            printFormattedText(1, 2, oneLap.constData(), uint(run.first), parts.major, parts.minor);
        else
            printFormattedText(1, 2, severalLaps.constData(), uint(run.first), uint(run.last), parts.major,
                               parts.minor);
        printed = true;
    }
    if (length(Vek3Enum::QSTOP) != 0)
        printValue(trials ? FINAL_TRIAL_LABEL : FINAL_LAP_LABEL, length(Vek3Enum::QSTOP));
    else if (!printed)
        printText(0, 2, tr("Nothing definited Base"));
}

// Follows the average table but ignores the race's range: every length is split into metres and
// centimetres, hence the false passed to lengthParts.
void Printer::printRadioSpeedBases(const RunningRace &race)
{
    printText(1, 2, tr("RADIO SPEED BASE") + QStringLiteral("\r\n"));
    const QMap<int, uint> lengths = race.radioSpeedLength.get();
    const auto length = [&lengths](int channel) { return lengths.value(channel, 0); };
    bool printed = false;
    if (length(Vek3Enum::QSTART) != 0) {
        const LengthParts parts = lengthParts(length(Vek3Enum::QSTART), false);
        printFormattedText(1, 2, (trFormat(RADIO_START_FORMAT) + "\r\n").constData(), parts.major, parts.minor);
        printed = true;
    }
    if (race.isMultibase()) {
        const QByteArray lapLabel = trFormat(PrintProgram::of(&race).callsLapsTrials() ? TRIAL_LABEL : LAP_LABEL);
        // The last radio lap only ends a run: a base on it alone is not printed.
        for (const LengthRun &run : lengthRuns(lengths, 1, Vek3Enum::QMAX_LAP_RADIO, Vek3Enum::QMAX_LAP_RADIO - 1)) {
            const LengthParts parts = lengthParts(run.length, false);
            if (run.first == run.last)
                printFormattedText(1, 2, (lapLabel + "%u:%um %ucm\r\n").constData(), uint(run.first), parts.major,
                                   parts.minor);
            else
                printFormattedText(1, 2, (lapLabel + "%u..%u:%um %ucm\r\n").constData(), uint(run.first),
                                   uint(run.last), parts.major, parts.minor);
            printed = true;
        }
    } else if (length(1) != 0) {
        // Without multibase, channel 1 holds the one lap base, and its row carries no lap number.
        const LengthParts parts = lengthParts(length(1), false);
        printFormattedText(1, 2, (trFormat(RADIO_LAP_FORMAT) + "\r\n").constData(), ulong(parts.major),
                           ulong(parts.minor));
        printed = true;
    }
    // The stop row needs no note in printed, as nothing after it asks.
    if (length(Vek3Enum::QSTOP) != 0) {
        const LengthParts parts = lengthParts(length(Vek3Enum::QSTOP), false);
        printFormattedText(1, 2, (trFormat(RADIO_STOP_FORMAT) + "\r\n").constData(), parts.major, parts.minor);
    } else if (!printed) {
        printText(0, 2, tr("No defined basis"));
    }
}

void Printer::printSwimmingLengths()
{
    QMutexLocker lock(&mutex);
    const RunningRace *race = runningRace;
    const ProgramHold program = race ? race->program() : nullptr;
    // The first length decides for all: if the program has none at index 0, nothing is printed,
    // not even the heading.
    if (!program || !program->specialLapLength(0))
        return;
    printText(1, 2, tr("Special length") + QStringLiteral("\r\n"));
    QMap<int, uint> lengths;
    // All ten indexes are stored, a missing length as 0, so there are no gaps and the rows
    // together cover every lap from 1 to 10.
    for (int index = 0; index < SWIMMING_LENGTHS; ++index)
        lengths.insert(index, program->specialLapLength(index).value_or(0));
    const QByteArray label = trFormat(SWIMMING_LAP_LABEL);
    // Indexes count from 0 and laps from 1, hence the added 1. With 25 at indexes 0 to 3 and 50 at
    // 4 to 9 the rows are L.Lap1..4:25m and L.Lap5..10:50m. The length is printed as metres
    // without lengthParts.
    for (const LengthRun &run : lengthRuns(lengths, 0, SWIMMING_LENGTHS - 1, SWIMMING_LENGTHS - 1)) {
        if (run.first == run.last)
            printFormattedText(1, 2, (label + "%u:%um\r\n").constData(), uint(run.first + 1), run.length);
        else
            printFormattedText(1, 2, (label + "%u..%u:%um\r\n").constData(), uint(run.first + 1),
                               uint(run.last + 1), run.length);
    }
    printLineFeed(1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
