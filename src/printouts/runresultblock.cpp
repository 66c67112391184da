/*
 * Turns the timed events of a bib into printed lines: a bib line, lap, run and total times, and
 * speeds. The work is split in two: the gathering methods read the race and its models into plain
 * records, and the printing methods take the mutex and write those records out. A run result
 * passes through gatherRunResult as a list of steps, which printRunResultBlock later hands to
 * printBibLine and printTimeBlock, so a caller can gather several blocks before it locks the
 * printer. Printing methods call one another with the mutex held, so it has to be recursive.
 * printBibNumberLine, printTimeResult and printRunResult emit their signals whether or not
 * something was printed.
 */
#include "printouts/runresultblock.h"

#include "app/utils.h"
#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "printouts/printedoutputs.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "printouts/printprogram.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace EventBits;

// The events a run result leaves out.
constexpr qint64 EXCLUDED_FLAGS = SPEED_BIT_FLAG | ANN_FLAG | SQ_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
// Combined with the race's precision for lap, run and total times, but used alone for the
// time-speed line, whose form does not follow that precision.
constexpr uint RUNNING_TIME_FORMAT = 8192;
// The time-speed line's time starts at most this far into the formatted text.
constexpr int TIME_SPEED_LEAD = 7;
// Upper end, inclusive, of the channels named as laps or trials; split numbers are counted from
// here.
constexpr uint LAST_LAP_CHANNEL = 61440;
// Upper end, inclusive, of the splits, which leaves room for 65280 - 61440 = 3840 of them.
// Channels above it are looked up one by one.
constexpr uint LAST_SPLIT_CHANNEL = 65280;
constexpr uint MISSED_GATE_CHANNEL = 65521;
constexpr uint COUNTDOWN_CHANNEL = 65524;
// Subtracted from larger runs when the program runs in phases, see shownRunOf.
constexpr uint SHOW_JUMPING_SECOND_PHASE = 99;
constexpr int BIB_NAME_WIDTH = 15;
// Three characters of nation, a blank and these 11 make up the 15 of a name printed alone.
constexpr int BIB_NAME_WITH_NATION_WIDTH = 11;
constexpr int ATHLETE_LINE_WIDTH = 24;
// With nation and blank this gives 3 + 1 + 20 = 24, the full line.
constexpr int ATHLETE_NAME_WITH_NATION_WIDTH = 20;
constexpr int NATION_WIDTH = 3;

const Printer::FormatText NUMBER_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "N %-5.1u ", "Number");
const Printer::FormatText FORERUNNER_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "F %-5.1u ", "Forerunner");
const Printer::FormatText RUN_NUMBER_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", " Run   N.%-3u", "");
const Printer::FormatText RUN_LABEL_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%sR ", "R is Run");
const Printer::FormatText NEGATIVE_RUN_LABEL_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%sR-", "R is Run");
const Printer::FormatText TOTAL_LABEL_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%sT ", "T is Total");
const Printer::FormatText NEGATIVE_TOTAL_LABEL_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "%sT-", "T is Total");
// Holds a %1 for QString::arg, unlike the printf formats above, so it is translated with tr and
// must not go through printFormattedText as a format.
const Printer::FormatText SPLIT_RUN_LABEL = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   SLR%1 ", "SPLIT RUN");
const Printer::FormatText NEGATIVE_SPLIT_RUN_LABEL =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   SLR%1-", "SPLIT RUN");
const Printer::FormatText SPLIT_TOTAL_LABEL =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   SLT%1 ", "SPLIT TOTAL");
const Printer::FormatText NEGATIVE_SPLIT_TOTAL_LABEL =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   SLT%1-", "SPLIT TOTAL");
const Printer::FormatText TIME_SPEED_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "   Ts%6.6s      ", "Ts is Time speed");

// Tests whether a value is present, not its size, so a time of 0 counts. AverageSpeedStSp is left
// out: a result with that value alone prints no block.
bool hasTimes(const Result &result)
{
    return result.RunTime || result.TotalTime || result.LapTime || result.EventRadioSpeed || result.AverageSpeed;
}

// The athlete's name and nation; both empty when the bib has none.
void athleteOf(const RunningRace *race, uint bib, uint run, QString &name, QString &nation)
{
    // Cleared first so that a caller's old text does not survive when there is no race or no
    // athletes model.
    name.clear();
    nation.clear();
    if (AthletesListModelEx *athletes = race ? race->athletesModel : nullptr)
        athletes->getNameByBibNumber(int(bib), int(run), name, nation);
}

QString fitted(const QString &text, int width)
{
    QString out;
    Utils::formatBibNumberText(text, out, width, false);
    return out;
}

// In a program with phases, run 101 is shown as 101 - 99 = 2, while runs up to 99 keep their
// number. Other programs show the run as it is.
uint shownRunOf(const RunningRace *race, uint run)
{
    return PrintProgram::of(race).runsInPhases() && run > SHOW_JUMPING_SECOND_PHASE
        ? run - SHOW_JUMPING_SECOND_PHASE
        : run;
}

} // namespace

// The two ranges are tested before the switch, so only channels above the last split get there. A
// channel that fits nowhere gives an empty name.
QString Printer::resultChannelName(uint logicalChannel) const
{
    const RunningRace *race = runningRace;
    // This mode names every channel by parity and returns before the start, lap and stop names are
    // considered. Odd channels are manual; channel 4 gives 4 / 2 + 1 = 3, so T3, and channel 18
    // gives 10, whose last digit makes T0.
    if (race && race->isVintageCarsPcOnline()) {
        if (logicalChannel % 2 != 0)
            return tr("M", "Manual");
        return tr("T%1", "Tube").arg((logicalChannel / 2 + 1) % 10);
    }
    const auto numbered = [](const QString &word, uint number) {
        return word + QString::asprintf("%3u", number);
    };
    if (logicalChannel == Vek3Enum::QSTART)
        return tr("START");
    if (logicalChannel <= LAST_LAP_CHANNEL) {
        if (PrintProgram::of(race).callsLapsTrials())
            return numbered(tr("TR", "Trial"), logicalChannel);
        return numbered(tr("LAP"), logicalChannel);
    }
    // Channel 61443 becomes split 3.
    if (logicalChannel <= LAST_SPLIT_CHANNEL)
        return numbered(tr("SPLIT"), logicalChannel - LAST_LAP_CHANNEL);
    switch (logicalChannel) {
    case Vek3Enum::QSWIMMING_BALANCE:
        return tr("SPD", "StartPad");
    case Vek3Enum::QSWIMMING_LAP_REMOVED:
        return QStringLiteral("-");
    case Vek3Enum::QSWIMMING_LAP_ADDED:
        return QStringLiteral("+");
    case MISSED_GATE_CHANNEL:
        return tr("MISS G");
    case COUNTDOWN_CHANNEL:
        return tr("COUNTD", "Countdown");
    case Vek3Enum::QMANUAL:
        return tr("MANUAL");
    case Vek3Enum::QLAP_GENERIC:
        return tr("LAP G");
    case Vek3Enum::QAUX:
        return tr("AUX");
    case Vek3Enum::QSTOP:
        return tr("STOP");
    default:
        return QString();
    }
}

// --- bib and athlete lines

BibLineText Printer::gatherBibLine(uint bib, uint run, bool isForerunner, const EntityPtr<Event> &event,
                                   bool printName) const
{
    BibLineText line;
    line.bib = bib;
    // Bib 0 leaves the record at its defaults, and printBibLine takes that as nothing to print.
    if (bib == 0)
        return line;
    const RunningRace *race = runningRace;
    // The converted run is used for the athlete lookup below as well as for the printed number.
    line.shownRun = shownRunOf(race, run);
    line.isForerunner = isForerunner;
    line.withName = isNamePrintoutEnabled && printName;
    if (line.withName) {
        if (isForerunner) {
            line.name = tr("Forerunner");
        } else {
            QString name;
            QString nation;
            athleteOf(race, bib, line.shownRun, name, nation);
            line.name = isNationPrintoutEnabled
                ? QStringLiteral("%1 %2").arg(nation, NATION_WIDTH).arg(fitted(name, BIB_NAME_WITH_NATION_WIDTH))
                : fitted(name, BIB_NAME_WIDTH);
        }
    }
    // Held in a local so that the check for a program and the question put to it concern the same
    // one.
    const ProgramHold program = race ? race->program() : nullptr;
    line.withInfo = program && program->sendsStartInfo();
    if (line.withInfo)
        line.info = EventsListModelEx::getExtraInfo(event);
    return line;
}

// Prints a record from gatherBibLine and reads no model. Bib 0 prints nothing and returns false. A
// lineEnd of 1 adds a line feed and 2 an empty line; other values add nothing.
bool Printer::printBibLine(const BibLineText &line, uint lineEnd)
{
    if (line.bib == 0)
        return false;
    QMutexLocker lock(&mutex);
    printFormattedText(0, 0, trFormat(line.isForerunner ? FORERUNNER_FORMAT : NUMBER_FORMAT).constData(), line.bib);
    const QByteArray runFormat = trFormat(RUN_NUMBER_FORMAT) + "\r\n";
    // A name takes up the rest of the bib's line, so the run moves to the next one. Without a name
    // the run shares the bib's line, and with neither the line is just closed.
    if (line.withName) {
        printText(1, 2, line.name);
        printFormattedText(1, 2, "\r\n");
        if (line.shownRun != 0)
            printFormattedText(1, 2, runFormat.constData(), line.shownRun);
    } else if (line.shownRun != 0) {
        printFormattedText(1, 2, runFormat.constData(), line.shownRun);
    } else {
        printFormattedText(1, 2, "\r\n");
    }
    if (line.withInfo)
        printText(1, 2, tr("Info") + QLatin1String(": ") + line.info + QLatin1String("\r\n"));
    if (lineEnd == 1)
        printLineFeed(1);
    else if (lineEnd == 2)
        printFormattedText(1, 2, "\r\n");
    return true;
}

bool Printer::printBibNumberLine(uint bib, uint run, bool isForerunner, uint lineEnd, const EntityPtr<Event> &event,
                                 bool printName)
{
    // Short-circuits without a race, so nothing is gathered then and the result is false.
    const bool printed =
        runningRace && printBibLine(gatherBibLine(bib, run, isForerunner, event, printName), lineEnd);
    emit bibNumberLinePrinted(int(bib), int(run));
    return printed;
}

bool Printer::printAthleteName(uint bib, uint run, uint lineEnd)
{
    if (!runningRace || !isNamePrintoutEnabled || bib == 0)
        return false;
    QString name;
    QString nation;
    athleteOf(runningRace, bib, shownRunOf(runningRace, run), name, nation);
    const QString text = isNationPrintoutEnabled
        ? QStringLiteral("%1 %2").arg(nation, NATION_WIDTH).arg(fitted(name, ATHLETE_NAME_WITH_NATION_WIDTH))
        : fitted(name, ATHLETE_LINE_WIDTH);
    // Taken only after the name has been looked up and fitted, so the model is not read under the
    // lock.
    QMutexLocker lock(&mutex);
    printText(1, 2, text);
    // A text of exactly 24 characters gets one step less at its end: a plain line end in place of
    // the line feed for 1, and nothing for 2.
    const bool fullLine = text.size() == ATHLETE_LINE_WIDTH;
    if (lineEnd == 1) {
        if (fullLine)
            printFormattedText(1, 2, "\r\n");
        else
            printLineFeed(1);
    } else if (lineEnd == 2 && !fullLine) {
        printFormattedText(1, 2, "\r\n");
    }
    return true;
}

// --- time blocks

void Printer::printSpeedLine(const QString &label, double speed)
{
    const RunningRace *race = runningRace;
    // The label becomes part of a printf format, where a bare percent sign in a translation would
    // start a conversion, hence formatLiteral.
    const QByteArray format = "   " + formatLiteral(label) + " = %6.3f %s\r\n";
    printFormattedText(1, 2, format.constData(), speed, race->getSpeedString().toUtf8().constData());
}

// Needs a running race, which the callers test first. A null bibLine leaves out the bib line and
// the closing feed, as printRunResultBlock wants. The lines go out as lap, radio speed, lap speed,
// run, total and average speed, each only if chosen and present.
void Printer::printTimeBlock(const BibLineText *bibLine, uint isStop, const Result &result)
{
    const RunningRace *race = runningRace;
    QMutexLocker lock(&mutex);
    // Put in front of the R or T of the run and total labels. Untranslated, these labels, the
    // split labels and the lap labels are all ten characters wide, so the times stand in one
    // column.
    const QByteArray header = (isStop == 0 ? tr("   SPLT ") : tr("   STOP ")).toUtf8();
    if (bibLine)
        printBibLine(*bibLine, 0);
    printFormattedText(16385, 2, "%s", "");

    const bool onlySeconds = race->isOnlySeconds();
    const uint channel = uint(result.LogicalChannel);
    const bool showTotal = race->displayMode() == Vek3Enum::SHOW_TOTAL;
    bool lapChosen = false;
    bool runChosen = false;
    bool totalChosen = false;
    // A split on channel 1 shows the lap and never the run. In run 2 with SHOW_TOTAL it shows lap
    // and total; in run 1 the lap alone.
    if (!onlySeconds && isStop == 0 && channel == 1) {
        lapChosen = true;
        totalChosen = result.Run != 1 && showTotal;
    } else {
        // In run 1 the total line is printed in place of the run line, whatever the display mode.
        // From run 2 on the run is shown, and the total joins it under SHOW_TOTAL.
        runChosen = result.Run != 1;
        totalChosen = showTotal || result.Run == 1;
        lapChosen = channel != 1;
    }
    const uint runningFormat = race->timePrecision() | RUNNING_TIME_FORMAT;
    const auto printTimeField = [&](const boost::optional<qint64> &time) {
        printText(1, 2, timeField(time, runningFormat, onlySeconds));
        printDayOffsetAndLineEnd(time, 2);
    };

    // A lap time of exactly 0 is suppressed like a missing one, and a race in whole seconds has no
    // lap line at all.
    if (!onlySeconds && lapChosen && result.LapTime && *result.LapTime != 0 && channel != Vek3Enum::QSTART) {
        if (channel == Vek3Enum::QSTOP)
            printText(0, 0, tr("   LAP  F "));
        else
            printFormattedText(0, 0, "   %6.6s ", resultChannelName(channel).toUtf8().constData());
        printTimeField(result.LapTime);
    }
    if (!onlySeconds && result.EventRadioSpeed) {
        // EventRadioSpeed decides that a line is printed; RadioSpeed decides its form, a speed
        // with its unit or, without it, the measured time.
        if (result.RadioSpeed) {
            printSpeedLine(tr("RSpe", "RSpe is Radio speed"), *result.RadioSpeed);
        } else {
            printFormattedText(0, 0, trFormat(TIME_SPEED_FORMAT).constData(),
                               resultChannelName(channel).toUtf8().constData());
            // Seconds and four decimals. The label leaves room for seven
            // characters: a time of ten seconds or more keeps its tens and
            // its sign rather than losing them to a blanked lead.
            const QString time = timeField(result.EventRadioSpeed, RUNNING_TIME_FORMAT, onlySeconds);
            int from = 0;
            while (from < TIME_SPEED_LEAD && from < time.size() && time.at(from) == QLatin1Char(' '))
                ++from;
            printFormattedText(0, 0, "%s\r\n", time.mid(from).toLatin1().constData());
        }
    }
    if (lapChosen && result.AverageSpeed && channel != Vek3Enum::QSTART)
        printSpeedLine(tr("LSpe", "LSpe is lap speed"), *result.AverageSpeed);

    // The run and total lines: the label ends in "-" for a negative time.
    const auto printSplitLine = [&](const boost::optional<qint64> &time, const FormatText &split,
                                    const FormatText &negativeSplit, const FormatText &label,
                                    const FormatText &negativeLabel) {
        // Dereferenced without a test, so the callers below check that the time is present.
        const bool negative = *time < 0;
        // Splits carry their channel number: a negative run time on channel 2 gets the label "
        // SLR  2-". The stop uses the header text instead.
        if (channel != Vek3Enum::QSTOP && isStop == 0) {
            const FormatText &word = negative ? negativeSplit : split;
            const QString text = tr(word.source, word.disambiguation).arg(QString::asprintf("%3u", channel));
            printFormattedText(0, 0, "%s", text.toUtf8().constData());
        } else {
            printFormattedText(0, 0, trFormat(negative ? negativeLabel : label).constData(), header.constData());
        }
        printTimeField(time);
    };
    if (runChosen && result.RunTime)
        printSplitLine(result.RunTime, SPLIT_RUN_LABEL, NEGATIVE_SPLIT_RUN_LABEL, RUN_LABEL_FORMAT,
                       NEGATIVE_RUN_LABEL_FORMAT);
    if (totalChosen && result.TotalTime)
        printSplitLine(result.TotalTime, SPLIT_TOTAL_LABEL, NEGATIVE_SPLIT_TOTAL_LABEL, TOTAL_LABEL_FORMAT,
                       NEGATIVE_TOTAL_LABEL_FORMAT);
    if (result.AverageSpeedStSp && channel != 1)
        printSpeedLine(tr("ASpe", "ASpe is Average speed"), *result.AverageSpeedStSp);

    if (const Clima *weather = clima)
        PrintedOutputs::installed().printWeather(*weather, int(result.BibNumber), int(result.Run), channel,
                                                 result.event);
    printFormattedText(16385, 16, "%s", "");
    // Only a block with a bib line of its own ends in a feed; within a run result the whole block
    // is closed once at its end.
    if (bibLine && bibLine->bib != 0)
        printLineFeed(1);
}

// Prints one result with its bib line, gathered before printTimeBlock takes the lock. The signal
// carries -1 when there is no total time.
bool Printer::printTimeResult(uint bib, uint isStop, const Result &result)
{
    bool printed = false;
    if (runningRace && hasTimes(result)) {
        const BibLineText line =
            gatherBibLine(bib, uint(result.Run), (result.Flag & Vek3Enum::QRANK_FORERUNNER) != 0, result.startEvent, true);
        printTimeBlock(&line, isStop, result);
        printed = true;
    }
    emit timeResultPrinted(int(bib), int(isStop), result.TotalTime ? *result.TotalTime : -1);
    return printed;
}

// --- the run result block

RunResultBlock Printer::gatherRunResult(uint bib, uint run, bool printBibLine) const
{
    // Filled in printing order: start, laps, stop. Nothing is printed here, so the printed flag
    // has to be worked out from what the steps will put out. Without a race or events the block
    // stays empty.
    RunResultBlock block;
    const RunningRace *race = runningRace;
    EventsListModelEx *events = eventsModel;
    if (!race || !events)
        return block;
    // Applied twice, to the event search and to the time calculation, so that an event left out of
    // one does not count in the other.
    const qint64 swimmingMask = PrintProgram::of(race).timesLeaveOut();
    const bool totals = isTotalPrintingEnabled;
    const int bestTimeOfRuns = int(race->bestTimeOfRuns());
    // Laps get a total only when totals are on and no best-of-runs count is set. With a count of 3
    // the laps have none, and the 3 is passed on for the stop alone.
    const bool lapTotals = totals && bestTimeOfRuns == 0;

    const auto bibLineStep = [&](const EntityPtr<Event> &passage, const EntityPtr<Event> &infoEvent) {
        RunResultBlock::Step step;
        step.isBibLine = true;
        step.bibLine = gatherBibLine(bib, run, (passage->getFlag() & FORERUNNER_FLAG) != 0, infoEvent, true);
        return step;
    };
    const auto timesStep = [&](const EntityPtr<Event> &passage, bool withTotal, int bestRuns, uint isStop) {
        RunResultBlock::Step step;
        step.isStop = isStop;
        events->calcEventTimes(QVariant(), int(bib), int(run), int(passage->getLogicalChannel()), passage, withTotal,
                               step.result, nullptr, boost::optional<int>(bestRuns), swimmingMask, false, true);
        return step;
    };
    // The start's bib line comes always, a lap's or the stop's only when
    // nothing came before it.
    const auto add = [&](const EntityPtr<Event> &passage, const RunResultBlock::Step &times, bool alwaysBibLine) {
        // Here printBibLine is the bool parameter, which hides the method of the same name.
        if (printBibLine && (alwaysBibLine || !block.printed)) {
            block.steps << bibLineStep(passage, alwaysBibLine ? passage : times.result.startEvent);
            // Foretells what the method printBibLine will return for this step: false for bib 0,
            // true otherwise.
            block.printed = bib != 0;
        }
        block.steps << times;
        // A step without times is stored but prints nothing, so it must not turn the flag on, nor
        // may it turn off what an earlier step has set.
        block.printed = hasTimes(times.result) || block.printed;
    };

    // One search record serves all three searches, so each one changes only the fields that differ
    // and inherits the bib, the run and the excluded flags.
    EventInfo info;
    events->initSearch(info, false);
    info.bibNumber = bib;
    info.run = run;
    info.logicalChannel = Vek3Enum::QSTART;
    info.excludedFlags = EXCLUDED_FLAGS | swimmingMask;
    if (const EntityPtr<Event> start = events->findNext(info, false))
        add(start, timesStep(start, false, 0, 0), true);

    // From here the flag selects the events and no longer the channel, which lets laps of
    // differing channels through.
    info.logicalChannel = Vek3Enum::QNO_LOGICAL_CHANNEL;
    info.requiredFlags = LAP_BIT_FLAG;
    while (const EntityPtr<Event> lap = events->findNext(info, false)) {
        add(lap, timesStep(lap, lapTotals, 0, 0), false);
        // Moves the search one past the lap just handled, so that the next round goes on from
        // there.
        info.current = events->move(lap, 1);
        info.stop = events->getLast();
    }

    info.requiredFlags = STOP_BIT_FLAG;
    info.logicalChannel = Vek3Enum::QSTOP;
    // The best-of-runs count goes in only while totals are printed; otherwise 0 is passed. The
    // last argument marks the step as a stop, which gives it the STOP labels.
    if (const EntityPtr<Event> stop = events->findNext(info, true))
        add(stop, timesStep(stop, lapTotals, totals ? bestTimeOfRuns : 0, 1), false);
    return block;
}

bool Printer::printRunResultBlock(const RunResultBlock &block)
{
    if (!runningRace)
        return false;
    // Held over all steps so that the block stays in one piece; printBibLine and printTimeBlock
    // lock it again inside.
    QMutexLocker lock(&mutex);
    for (const RunResultBlock::Step &step : block.steps) {
        if (step.isBibLine)
            printBibLine(step.bibLine, 0);
        else if (hasTimes(step.result))
            printTimeBlock(nullptr, step.isStop, step.result);
    }
    // The closing empty line belongs to the block and is left out when no step put anything on
    // paper.
    if (block.printed)
        printFormattedText(1, 2, "\r\n");
    return block.printed;
}

// Gathers without the lock and then prints, for a single result outside a ranking. The signal is
// emitted even if the block was empty.
bool Printer::printRunResult(uint bib, uint run, bool printBibLine)
{
    const bool printed = printRunResultBlock(gatherRunResult(bib, run, printBibLine));
    emit runResultPrinted(int(bib), int(run));
    return printed;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
