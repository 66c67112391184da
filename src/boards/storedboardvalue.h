#pragma once
// The value an operator stores with a board row (its Data column) for the
// layouts that ask for one: a first ranking position, a position in the
// rolling pass or a count of arrivals.

#include <boost/optional.hpp>

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardDataSource;

// Values above it are held at it: far beyond any ranking or events list, and
// small enough that a window offset added to it cannot wrap.
constexpr uint MAX_STORED_BOARD_VALUE = 1000000;

// The stored value of the board row at boardIndex; none without a source, a
// row or a value, and for a value below 1, which means no value.
boost::optional<uint> storedBoardValue(const BoardDataSource *source, uint boardIndex);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
