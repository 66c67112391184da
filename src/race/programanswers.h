#pragma once
// What an output asks of the race's program, keyed by the program type
// code: an output's interface derives from ProgramAnswers<Interface>, each
// program installs its answers for its type when the programs' library
// loads, and a code with nothing installed (no program, out of range) gets
// the interface's own neutral answers.
//
// Keyed by the type code rather than by the program object: an output
// works for the race's type before its program is made and while it is
// replaced, and a table-driven test has a type and no program.
//
// The definitions are in race/programanswerstable.h, which only the
// interface's own .cpp includes, with an explicit instantiation: so there
// is one table, in the output's library, that every library reads.

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

template <class Interface>
class ProgramAnswers
{
public:
    // The answers installed for the type; the defaults for any other code.
    static const Interface &of(int programType);
    // The race's program's; the defaults without a race.
    static const Interface &of(const RunningRace *race);
    // Installed once, as the library loads (filled then, read only
    // afterwards); returns the answers replaced.
    static const Interface *install(int programType, const Interface *answers);

protected:
    ~ProgramAnswers() = default;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
