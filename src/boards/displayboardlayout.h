#pragma once
// A displayboard layout: a function that, given a command and a board index,
// answers what the layout shows; asked a query code it describes itself.
// An empty function stands for a layout id the table lacks; calling it throws
// std::bad_function_call.

#include "boards/displayboardcommand.h"

#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using DisplayboardLayoutFunction = std::function<QVariant(DisplayboardCommand, uint)>;

// The query codes every layout answers (a null QVariant: no answer).
namespace LayoutQuery {
constexpr int FAMILY = 32;             // board family name, "ALGE"
constexpr int BOARD_NUMBER = 33;       // the layout's board number as text, "1" to "5"
constexpr int NAME = 34;               // layout name
constexpr int SAMPLE_ROW1 = 35;        // a sample of the first row
constexpr int KIND = 36;               // "Static" or "Dynamic"
constexpr int SAMPLE_ROW2 = 38;        // a sample of the second row, empty for one row
constexpr int PROGRAM_TYPES = 40;      // the program type codes it is offered for (a list of ints)
constexpr int DATA_PROMPT = 48;        // the prompt for the number it needs
constexpr int NAME_WITH_DATA = 49;     // its name for a configured board, Data filled in
} // namespace LayoutQuery

// Asks a layout one query code with a default command; throws when function
// is empty.
inline QVariant askLayout(const DisplayboardLayoutFunction &function, int queryCode, uint boardIndex)
{
    DisplayboardCommand command;
    command.code = queryCode;
    return function(command, boardIndex);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
