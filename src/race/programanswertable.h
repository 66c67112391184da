#pragma once
// A table of one output's answers per program type code, filled as the
// programs' library loads and read only afterwards. Each owner keeps its one
// table in a function of its own library, so every library that installs or
// asks reaches the same table.

#include <array>
#include <cstddef>

namespace Wenlo {
namespace Vek3 {
namespace UI {

template <class Answers>
class ProgramAnswerTable
{
public:
    // The answers installed for the type; none for any other code.
    const Answers *of(int programType) const
    {
        return inRange(programType) ? m_answers[std::size_t(programType)] : nullptr;
    }
    // Returns the answers replaced.
    const Answers *install(int programType, const Answers *answers)
    {
        if (!inRange(programType))
            return nullptr;
        const Answers *previous = m_answers[std::size_t(programType)];
        m_answers[std::size_t(programType)] = answers;
        return previous;
    }

private:
    // Type codes run from 0 to 255 (no program).
    static bool inRange(int programType) { return programType >= 0 && programType < 256; }
    std::array<const Answers *, 256> m_answers{};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
