#pragma once
// What the Bluetooth link needs to know of the race's program, asked by the
// program type code (see ProgramAnswers). Each program answers in its own
// folder; a type with nothing installed (no program) answers the defaults
// below.

#include "race/programanswers.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BluetoothProgram : public ProgramAnswers<BluetoothProgram>
{
public:
    virtual ~BluetoothProgram() = default;

    // An event without a bib goes to the partner too.
    virtual bool sendsEventsWithoutBib() const { return true; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
