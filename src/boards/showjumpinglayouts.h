#pragma once
// What the show-jumping and speed layout files share.

#include "boards/displayboardcommand.h"

#include <QByteArray>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AvailableDisplayboards;

namespace ShowJumping {

// Whole seconds, the precision of the big penalty fields.
constexpr int WHOLE_SECONDS = 5;
constexpr uint HOLD = 128;

// A bib up to 999 left-aligned in three characters, else "---".
QByteArray leftBib(const DisplayboardCommand &command);
// The horse of a rider is the athlete stored under the rider's bib + 1000.
boost::optional<int> horseBib(const DisplayboardCommand &command);
// What a result command shows: its time, and the show-jumping penalty
// with the penalty's precision.
struct PenaltyResult
{
    boost::optional<qint64> time;
    qint64 penalty = 0;
    int precision = 0;
};
// Collected without drawing; suppress is the board type collectDisplayData
// is given.
PenaltyResult collectPenaltyResult(AvailableDisplayboards &board, const DisplayboardCommand &command, int suppress,
                                   uint boardIndex);
// The sample of the race's time precision (0 to 5) out of samples, the
// layouts' tr() texts when translated; an empty value where it has none.
QVariant samplePerPrecision(const AvailableDisplayboards &board, const char *const (&samples)[6], bool translated);

} // namespace ShowJumping
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
