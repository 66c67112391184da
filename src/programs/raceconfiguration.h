#pragma once
// What a program object does today when the open race applies its
// configuration and prints its header: the race parameters are stored for a
// new race and loaded for a recalled one, and the header is the
// configuration's name, then, while the printer prints configurations, the
// program's section, the accuracy and rounding and the main lines. The
// program objects' own presets come with their programs.
//
// Thread rules: GUI thread, while the race opens.

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

// The key of the race's configuration record ("PC_ST", "TL_TR", ...); empty
// without a race or a record.
QString configurationCode(const RunningRace *race);

// Saves the race parameters of a new race into its database, loads those of
// a recalled one. Nothing without a race.
void applyRaceParameters(RunningRace *race);
// The configuration's display name as a line of its own (when printName),
// on the Application's printer.
void printConfigurationName(RunningRace *race, bool printName);

// The section of the configuration printout a program header prints.
enum class ProgramSection { None, DualTimer, ParallelSlalom, PcOnline, SimpleStopwatch, TrainingLight };

// The configuration's name (when printName); then, only while the printer's
// isPrintConfiguration is set, the section, the net-times accuracy, the
// rounding digit and the main lines. True when that second part was printed.
bool printProgramHeader(RunningRace *race, bool printName, ProgramSection section);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
