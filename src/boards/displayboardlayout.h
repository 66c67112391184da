#pragma once
// A displayboard layout: a function that, given a command and a board index,
// answers what the layout shows; asked a query code it describes itself.
// An empty function stands for a layout id the table lacks; calling it throws
// std::bad_function_call.

#include "boards/displayboardcommand.h"
#include "models/layoutquery.h"

#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using DisplayboardLayoutFunction = std::function<QVariant(DisplayboardCommand, uint)>;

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
