// The program sections of the configuration printout: the settings of one
// timing program, or one group of race settings. Each piece takes the
// printer mutex on its own. Without a bound race, or for a race without
// that program, a section prints nothing.

#include "boards/runningdisplayboard.h"
#include "entities/psenum.h"
#include "entities/ssenum.h"
#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "programs/pconline/prgpconline.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/traininglight/prgtraininglight.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;
constexpr qint64 TICKS_PER_TENTH = 5000;
constexpr int HUNDREDTHS_PER_SECOND = 100;
constexpr int LAST_RUN = 999;

const Printer::FormatText EVENTS_TO_STOP_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Number of events (Lap>>Stop)", "");
const Printer::FormatText CONFIRM_TIME_FORMAT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Confirm time", "");
const Printer::FormatText MAX_PASSAGE_FORMAT =
    QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Printer", "Max passage time [s]", "");

} // namespace

// --- the blocks several sections share

void Printer::printShowModeRows(bool withLap)
{
    const RunningRace *race = runningRace;
    if (!race)
        return;
    printText(1, 2, tr("Show net Times") + QStringLiteral(":"));
    // Any other mode leaves the line open.
    switch (race->displayMode()) {
    case Vek3Enum::SHOW_MANCHE:
        printText(0, 2, tr("Run") + LINE_END);
        break;
    case Vek3Enum::SHOW_TOTAL:
        printText(0, 2, tr("Total") + LINE_END);
        break;
    case Vek3Enum::SHOW_LAP:
        if (withLap)
            printText(0, 2, tr("Lap") + LINE_END);
        break;
    default:
        break;
    }
}

void Printer::printTimesOfDayRow()
{
    printText(0, 2, tr("Times of Day printout") + QStringLiteral(":") + yesNoLine(isPrintCrono));
}

void Printer::printIntermediatesRow(bool atArrival)
{
    printText(1, 2,
              tr("Print intermed.") + QStringLiteral(":") + LINE_END + (atArrival ? tr("at arrival") : tr("every event"))
                  + LINE_END);
}

void Printer::printLinesBlockRow(bool breakLine)
{
    printText(0, 2, tr("Auto lines block after every event") + QStringLiteral(": ") + yesNoLine(breakLine));
}

// --- the sections

void Printer::printTotalTimesShowMode()
{
    printShowModeRows(true);
}

void Printer::printConfigSoftwarePseg()
{
    const RunningRace *race = runningRace;
    const PrgSingleStart *program = race ? race->prgPsegStart : nullptr;
    if (!program)
        return;
    printText(1, 2, tr("Auto Research mode") + LINE_END);
    printText(0, 2, tr("next start") + QStringLiteral(":"));
    printText(0, 2, yesNoLine(program->getIsStartAutoSearch()));
    printText(0, 2, tr("Auto Research arriv.") + QStringLiteral(":"));
    printText(0, 2, yesNoLine(program->getIsStopAutoSearch()));
    printText(0, 2, tr("Auto Assign arrivals") + QStringLiteral(":"));
    printText(0, 2, yesNoLine(program->getIsStopAutoStore()));
    printText(1, 2, tr("Last lap Relay") + QStringLiteral(":") + LINE_END);
    if (race->lapToBeStop() != 0)
        printFormattedText(0, 0, "%u\r\n", race->lapToBeStop());
    else
        printText(0, 2, tr("Disabled") + LINE_END);
    printText(1, 2, tr("'LCK' Keys activity") + QStringLiteral(":") + LINE_END);
    printText(0, 2, (program->getIsLockKeyDeleteEvent() ? tr("Delete event") : tr("Keep events")) + LINE_END);
    printShowModeRows(true);
    printTimesOfDayRow();
    printIntermediatesRow(program->getIsPrintAllNetTimesAtStop());
    if (program->getLastLapsMode() == Vek3Enum::TAKE_LAPS)
        printText(0, 2, tr("Take previous laps:Yes") + LINE_END);
    printLinesBlockRow(program->getIsBreakLineAfterEvent());
}

void Printer::printEnableNamePrintout()
{
    printText(1, 2, tr("Names printout") + QStringLiteral(":"));
    if (!isNamePrintoutEnabled) {
        printText(0, 2, QStringLiteral(" ") + tr("No") + LINE_END);
        return;
    }
    printText(1, 2, QStringLiteral(" ") + tr("Yes") + LINE_END);
    printText(1, 2, tr("Nation printout") + QStringLiteral(":") + LINE_END);
    printText(0, 2, QStringLiteral(" ") + (isNationPrintoutEnabled ? tr("Yes") : tr("No")) + LINE_END);
}

void Printer::printRunForTotalTime()
{
    const RunningRace *race = runningRace;
    if (!race)
        return;
    printText(1, 2, tr("Runs excluded for") + LINE_END);
    printText(1, 2, tr("Total time calculation") + LINE_END);
    bool anyExcluded = false;
    int rangeStart = 0;
    const auto closeRange = [&](int last) {
        if (rangeStart == last)
            printText(1, 2, tr("Run") + QLatin1Char(' ') + QString::number(last) + LINE_END);
        else
            printText(1, 2,
                      tr("Runs") + QLatin1Char(' ') + QString::number(rangeStart) + QStringLiteral("..")
                          + QString::number(last) + LINE_END);
        rangeStart = 0;
    };
    for (int run = 1; run <= LAST_RUN; ++run) {
        const bool excluded = !race->getRunsForTotal(run);
        if (excluded && rangeStart == 0)
            rangeStart = run;
        else if (!excluded && rangeStart != 0)
            closeRange(run - 1);
        anyExcluded = anyExcluded || excluded;
    }
    if (rangeStart != 0)
        closeRange(LAST_RUN);
    if (!anyExcluded)
        printText(1, 2, tr("No runs excluded") + LINE_END);
    printLineFeed(1);
}

void Printer::printConfigDualTimer()
{
    const RunningRace *race = runningRace;
    const PrgDualTimer *program = race ? race->prgDualTimer : nullptr;
    if (!program)
        return;
    printTotalTimesShowMode();
    printTimesOfDayRow();
    printText(0, 2, tr("Discard half turn") + QStringLiteral(":") + yesNoLine(program->isHandleHalfTurn));
    printText(1, 2, tr("Holdoff time") + QStringLiteral(":") + LINE_END);
    printFormattedText(0, 0, "%ds\r\n", program->timeLapBlocked);
    printFormattedText(1, 2, (trFormat(EVENTS_TO_STOP_FORMAT) + ":%3.1u\r\n").constData(), race->lapToBeStop());
}

void Printer::printConfigParallelSlalom()
{
    const RunningRace *race = runningRace;
    const PrgParallelSlalom *program = race ? race->prgParallelSlalom : nullptr;
    if (!program)
        return;
    printTimesOfDayRow();
    printIntermediatesRow(program->isPrintAllNetTimesAtStop);
    printFormattedText(1, 2, "\r\n");
    printText(0, 2, tr("Set auto max gap") + QStringLiteral(":") + yesNoLine(program->isAutoMaxGap));
    printText(0, 2,
              tr("Max gap") + QStringLiteral("[1/10s]:") + QString::number(program->maxGap / TICKS_PER_TENTH)
                  + LINE_END);
    printLinesBlockRow(program->isBreakLineAfterEvent);
    if (program->startMode == PSEnum::START_SDOPPIATO)
        printText(1, 2,
                  tr("START like STOP event") + QStringLiteral(":") + LINE_END + yesNoLine(program->isStartLikeStop));
    printText(1, 2, tr("START Setup") + QStringLiteral(":") + LINE_END);
    switch (program->startMode) {
    case PSEnum::START_SDOPPIATO:
        printText(0, 2, tr("Divided"));
        break;
    case PSEnum::START_UNICO:
        printText(0, 2, tr("Unique"));
        break;
    case PSEnum::START_NON_PRESENTE:
        printText(0, 2, tr("Not present"));
        break;
    default:
        break;
    }
    printLineFeed(1);
}

void Printer::printConfigPcOnline()
{
    const RunningRace *race = runningRace;
    const PrgPcOnline *program = race ? race->prgPcOnline : nullptr;
    if (!program)
        return;
    const QByteArray label = trFormat(race->isVintageCarsPcOnline() ? MAX_PASSAGE_FORMAT : CONFIRM_TIME_FORMAT);
    printFormattedText(1, 2, (label + ":%ds\r\n").constData(), program->timeToConfirm);
}

void Printer::printConfigSimpleStopwatch()
{
    const RunningRace *race = runningRace;
    const PrgSimpleStopwatch *program = race ? race->prgSimpleStopwatch : nullptr;
    if (!program)
        return;
    const int configuration = program->configuration;
    const qint64 baseTime = program->countdownBaseTime;
    if (baseTime > 0) {
        printText(1, 2, tr("Start time") + QStringLiteral(":") + LINE_END);
        // The formatted time is data: it is emitted as it stands.
        printText(0, 0,
                  timeField(baseTime, race->timePrecision() | Vek3Enum::QFMT_RUNNING, race->isOnlySeconds())
                      + LINE_END);
    }
    const bool countsDown = configuration == SSEnum::COUNTDOWN || configuration == SSEnum::STOPCOUNTDOWN;
    const bool gameClock = configuration == SSEnum::CRONO_BASE_PARTITA;
    if (!countsDown && !gameClock) {
        printText(1, 2, tr("Holdoff time") + QStringLiteral(":") + LINE_END);
        printFormattedText(0, 0, "%ds\r\n", program->timeLapBlocked / HUNDREDTHS_PER_SECOND);
        printText(1, 2, tr("Stop chrono after arrival number") + QStringLiteral(":") + LINE_END);
        if (program->stopTimeAfterArrival != 0)
            printFormattedText(0, 0, "%u", uint(program->stopTimeAfterArrival));
        else
            printText(0, 2, tr("Disabled"));
        printLineFeed(1);
        printText(1, 2, tr("Stop Displayboard after first") + QStringLiteral(":"));
        const RunningDisplayboard *board = race->displayboard;
        printText(0, 2, board && board->isStopAfterFirstArrival() ? tr("Enabled") : tr("Disabled"));
        printLineFeed(1);
    }
    printText(1, 2, tr("Print only split time") + QStringLiteral(":") + yesNoLine(program->isPrintOnlySplit));
    if (!gameClock) {
        printText(1, 2, tr("START like STOP event") + QStringLiteral(":") + yesNoLine(program->isStartLikeStop));
        printText(1, 2, tr("Auto confirm after STOP") + QStringLiteral(":") + yesNoLine(program->isNewRaceAfterStop));
    }
    printShowModeRows(true);
    if (!gameClock)
        printText(1, 2,
                  tr("Print net times") + QStringLiteral(":") + LINE_END
                      + (program->isPrintAllNetTimesAtStop ? tr("at new race") : tr("every event")) + LINE_END);
}

void Printer::printConfigTrainingLight()
{
    const RunningRace *race = runningRace;
    const PrgTrainingLight *program = race ? race->prgTrainingLight : nullptr;
    if (!program)
        return;
    printShowModeRows(false);
    printTimesOfDayRow();
    printIntermediatesRow(program->isPrintAllNetTimesAtStop);
    const auto confirmRow = [this](const QString &label, int ticks) {
        printText(1, 2, label + QStringLiteral("[s]:") + QString::number(qint64(ticks) / TICKS_PER_SECOND) + LINE_END);
    };
    confirmRow(tr("Start Confirm Time"), program->confirmTimeStart);
    confirmRow(tr("Lap Confirm Time"), program->confirmTimeLap);
    confirmRow(tr("Stop Confirm Time"), program->confirmTimeStop);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
