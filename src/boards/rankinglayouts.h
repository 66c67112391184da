#pragma once
// What the ranking layouts share: their texts, the board type and the
// race's precision, the program they run in and the laps-behind rule.

#include "boards/athletegraphiclayouts.h"
#include "boards/boardline.h"
#include "boards/displayboardcommand.h"
#include "boards/functiondisplayboard.h"

#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AvailableDisplayboards;

namespace RankingLayouts {

constexpr uint HOLD = 128;
constexpr int CHARACTER_BOARD = 0;
constexpr int CRANDEL = 1;
constexpr int FINISH = DisplayboardCommand::STOP_CHANNEL;
// Ranking positions are held below it, so that no window position wraps.
constexpr uint MAX_ROLLING_POSITION = 2000000;

// Translated in the layouts' context.
QString text(const char *source);
// A translated printf format filled with values; a translation whose
// conversions differ from the source's is not used.
// Texts go in as const char * (Latin-1).
template <class... Values>
QString formatted(const char *source, Values... values);

// An unset board type is the Crandel board.
inline int graphicBoardType(const DisplayboardCommand &command)
{
    return AthleteGraphic::boardTypeOf(command);
}
using AthleteGraphic::bibOf;
using AthleteGraphic::precisionOf;
using AthleteGraphic::programOf;
boost::optional<int> groupOf(const DisplayboardCommand &command);
bool hasBib(const DisplayboardCommand &command);
// The single-start program takes laps behind into account.
bool lapsMode(const AvailableDisplayboards &board);
// The compared row's laps minus the own row's, when both exist and laps
// are taken into account; else 0.
int lapsBehind(const AvailableDisplayboards &board, const FunctionDisplayboard::RankingPtr &own,
               const FunctionDisplayboard::RankingPtr &compared);
// A sample time of width characters at the race's precision.
QString sample(const AvailableDisplayboards &board, int width, bool digitsOnly);
// Code 46: the smaller height, or the larger one in a show-jumping race
// whose run carries the penalty column.
void registerHeightOf(AvailableDisplayboards &board, int height, int jumpingHeight, int run);

template <class... Values>
QString formatted(const char *source, Values... values)
{
    const QByteArray format = FunctionDisplayboard::boardFormat("AvailableDisplayboards", source);
    return QString::fromLatin1(BoardLine::format(256, format.constData(), values...));
}

} // namespace RankingLayouts
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
