#pragma once
// The timing programs' own fixed pauses: the close that lets in-flight board
// and cyclic work end before the running time stops, the settle after a
// running time is stopped, the gap between two beeps, the boards' automatic
// configuration steps. Each lasts what its caller asks. A test whose subject
// is not such a pause sets a limit for the whole process, so that it does
// not wait them out; a limited pause still gives up the core, so that the
// threads it leaves time for run.
//
// Not for a line's protocol pauses (a request's gap on a serial line, a
// modem's answer) nor for busy waits: those wait for a peer or a lock, not
// for the program's own work.
//
// Thread rules: pause may be called from any thread and blocks it; limit,
// setLimit and pausedNs from any thread, a new limit holding for the pauses
// that begin after it.

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace ProgramPause {

// The limit that leaves every pause its full length.
constexpr int NO_LIMIT = -1;

// Sleeps the calling thread for ms, or for the limit when that is shorter
// (at least a yield).
void pause(unsigned long ms);

// The longest a pause lasts, in ms; NO_LIMIT when pauses are not cut.
int limit();
// Returns the limit it replaces.
int setLimit(int ms);

// The time every thread of the process has spent in these pauses so far,
// in ns: what a measurement of a close or a run takes off as the programs'
// own.
unsigned long long pausedNs();

} // namespace ProgramPause
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
