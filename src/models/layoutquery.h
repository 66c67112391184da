#pragma once
// The query codes every displayboard layout answers (a null QVariant: no
// answer), asked by the boards and by the lists that describe their layouts.

namespace Wenlo {
namespace Vek3 {
namespace UI {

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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
