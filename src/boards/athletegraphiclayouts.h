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
// A translated format filled with one text (%s) or one letter (%c); a
// translation whose conversions differ from the source's is not used.
QString formatted(const char *source, const QString &value, const char *disambiguation = nullptr);
QString formatted(const char *source, QChar letter);
// Parallel slalom and dual timer.
bool isTwoTrack(int program);
boost::optional<int> bibOf(const DisplayboardCommand &command);
// The simple stopwatch's points display and the score it shows.
bool isPointsDisplay(const AvailableDisplayboards &board);
uint pointValue(const AvailableDisplayboards &board);
// An unset board type is the Crandel board.
int boardTypeOf(const DisplayboardCommand &command);
int precisionOf(const AvailableDisplayboards &board);
// -1 without an open race.
int programOf(const AvailableDisplayboards &board);
void drawLabel(AvailableDisplayboards &board, int boardType, uint x, uint y, uint operation, uint font,
               const QString &label);
// The time the command shows, nothing drawn; fills result.
boost::optional<qint64> collectTime(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                                    uint boardIndex, Result &result, qint64 *penalty, int *precision);
// The show-jumping penalty of the command; *precision takes its precision.
qint64 collectPenalty(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                      uint boardIndex, int *precision);
// Ends group 0's running time and clears the band of the board index from
// x 0, width wide; markFirst forgets the text of the band's first line.
void clearBand(AvailableDisplayboards &board, int boardType, uint boardIndex, uint width, uint colour,
               bool markFirst);
// Codes 64 and 66 clear the band as clearBand with colour 0; 513 ends group
// 0's running time. False for any other code.
bool endBandCommand(AvailableDisplayboards &board, int code, int boardType, uint boardIndex, uint width,
                    bool markFirst = false);
// The show-jumping penalty with its letter on the lower half of the row at
// x 10, font 2.
void drawPenaltyLine(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                     uint boardIndex);

} // namespace AthleteGraphic
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
