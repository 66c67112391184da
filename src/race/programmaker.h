#pragma once
// The open race makes its program through the one maker that the programs'
// folder installs when the library loads, so the race never names a
// program class.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class TimingProgram;

namespace ProgramMaker {

// Makes the program of the given RunningRace::ProgramType for the race,
// sets the race's typed view of it and publishes it to QML; null for a type
// that has no program.
using Make = TimingProgram *(*)(RunningRace &race, int programType);

// Returns the maker it replaces (tests put theirs in and back).
Make install(Make make);
// Null while no maker is installed.
TimingProgram *make(RunningRace &race, int programType);

} // namespace ProgramMaker

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
