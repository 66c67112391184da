// The program sections of the configuration printout: the settings of one
// timing program, or one group of race settings. Each piece takes the
// printer mutex on its own. Without a bound race, or for a race without
// that program, a section prints nothing. A program prints its own section
// (TimingProgram::printConfigurationSection) with the rows shared here.

#include "entities/vek3enum.h"
#include "printouts/printer.h"
#include "printouts/printoutconstants.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace PrintoutConstants;
constexpr int LAST_RUN = 999;

// The bound race's program prints its section when it is of that kind.
void printProgramSection(Printer &printer, TimingProgram::PrintedSection section)
{
    const RunningRace *race = printer.runningRace;
    const ProgramHold program = race ? race->program() : nullptr;
    if (program && program->printedSection() == section)
        program->printConfigurationSection(printer);
}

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
    printProgramSection(*this, TimingProgram::PrintedSection::SingleStart);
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
    printProgramSection(*this, TimingProgram::PrintedSection::DualTimer);
}

void Printer::printConfigParallelSlalom()
{
    printProgramSection(*this, TimingProgram::PrintedSection::ParallelSlalom);
}

void Printer::printConfigPcOnline()
{
    printProgramSection(*this, TimingProgram::PrintedSection::PcOnline);
}

void Printer::printConfigSimpleStopwatch()
{
    printProgramSection(*this, TimingProgram::PrintedSection::SimpleStopwatch);
}

void Printer::printConfigTrainingLight()
{
    printProgramSection(*this, TimingProgram::PrintedSection::TrainingLight);
}

void Printer::printConfigShowJumping()
{
    printProgramSection(*this, TimingProgram::PrintedSection::ShowJumping);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
