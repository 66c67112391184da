#pragma once
// What the race layer itself needs to know of the race's program, asked by
// the program type code (see ProgramAnswers). Each program answers in its
// own folder; a type with nothing installed answers the defaults below.

#include "race/programanswers.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RaceProgram : public ProgramAnswers<RaceProgram>
{
public:
    virtual ~RaceProgram() = default;

    // The stopwatch: its board is free again once the first board group is
    // idle, and a split's channel is named as a split.
    virtual bool runsStopwatch() const { return false; }
    // A time shows every decimal, with no marker before the digits beyond
    // the race's precision (the partner's times of day).
    virtual bool showsEveryDecimal() const { return false; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
