#pragma once
// The definitions of ProgramAnswers: included only by an interface's own
// .cpp, which instantiates them once (template class ProgramAnswers<X>;).

#include "race/programanswers.h"
#include "race/runningrace.h"

#include <array>
#include <cstddef>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace ProgramAnswersTable {

// Type codes run from 0 to 255 (no program).
constexpr int SIZE = 256;

template <class Interface>
std::array<const Interface *, SIZE> &installed()
{
    static std::array<const Interface *, SIZE> table{};
    return table;
}

constexpr bool inRange(int programType)
{
    return programType >= 0 && programType < SIZE;
}

} // namespace ProgramAnswersTable

template <class Interface>
const Interface &ProgramAnswers<Interface>::of(int programType)
{
    static const Interface none{};
    const Interface *answers = ProgramAnswersTable::inRange(programType)
        ? ProgramAnswersTable::installed<Interface>()[std::size_t(programType)]
        : nullptr;
    return answers ? *answers : none;
}

template <class Interface>
const Interface &ProgramAnswers<Interface>::of(const RunningRace *race)
{
    return of(race ? race->programType() : RunningRace::NO_PROGRAM);
}

template <class Interface>
const Interface *ProgramAnswers<Interface>::install(int programType, const Interface *answers)
{
    if (!ProgramAnswersTable::inRange(programType))
        return nullptr;
    const Interface *previous = ProgramAnswersTable::installed<Interface>()[std::size_t(programType)];
    ProgramAnswersTable::installed<Interface>()[std::size_t(programType)] = answers;
    return previous;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
