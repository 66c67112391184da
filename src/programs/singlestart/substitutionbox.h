#pragma once
// The box in which the operator gives the bib that replaces a line's bib.

#include <boost/optional.hpp>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class InputBox;

namespace SubstitutionBox {

// Asks until the answer is a bib from 1 to 59999; none when the operator
// cancels (Escape, Menu, F3, F5), no box could be shown, or quitRequested
// answers true once the box has closed.
boost::optional<int> ask(InputBox &box, int bib, const std::function<bool()> &quitRequested);

} // namespace SubstitutionBox
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
