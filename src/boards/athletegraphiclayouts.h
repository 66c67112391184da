#pragma once
// What the graphic layouts of the timed athlete share: their texts, the
// board type they draw on, the race's precision and program, and the time a
// command shows.

#include "boards/displayboardcommand.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AvailableDisplayboards;
struct Result;

namespace AthleteGraphic {

// Translated in the layouts' context.
QString text(const char *source, const char *disambiguation = nullptr);
// An unset board type is the Crandel board.
int boardTypeOf(const DisplayboardCommand &command);
int precisionOf(const AvailableDisplayboards &board);
// -1 without an open race.
int programOf(const AvailableDisplayboards &board);
// What the layout asked for its size (code 46).
void registerHeight(AvailableDisplayboards &board, int height);
void drawLabel(AvailableDisplayboards &board, int boardType, uint x, uint y, uint operation, uint font,
               const QString &label);
// The time the command shows, nothing drawn; fills result.
boost::optional<qint64> collectTime(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                                    uint boardIndex, Result &result, qint64 *penalty, int *precision);
// The group's next queued command is not held back any longer.
void endDisplayHold(int group);

} // namespace AthleteGraphic
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
