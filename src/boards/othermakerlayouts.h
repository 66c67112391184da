#pragma once
// Constants and small helpers the other makers' layout files share.

#include "race/swimmingheats.h"

#include <QByteArray>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BoardDataSource;

namespace OtherMakerLayouts {

// The board type of the ALGE lines.
constexpr int ALGE = 4;
// The line count the ALGE time texts are cut for.
constexpr int ALGE_LINES = 7;
// The height every ALGE line layout registers.
constexpr int ALGE_HEIGHT = 24;
// Logical channels above this are finish and total channels.
constexpr int LAP_LIMIT = 0xF000;
// Codes the layouts of other makers show a time on besides 128.
constexpr int SHOW_SECOND_TIME = 134;
constexpr int SHOW_RESULT_LINE = 138;

// The raw ALGE lines: 23 blanks, and the letter A with 22 blanks, each
// with its CR.
extern const char ALGE_BLANK_LINE[25];
extern const char ALGE_EMPTY_A_LINE[25];

// The 20-byte ALGE speed line: the unit digit (1 km/h, 2 m/s, 3 mph and
// knots), the hundreds of the speed and the rest below 100.
QByteArray algeSpeedLine(double speed, int speedUnit);

// The board place of a swimming lane's arrival order value: its remainder
// by 10, 10 for a remainder of 0; none (0) before the lane arrives.
inline int boardPlace(int order)
{
    if (order == 0)
        return 0;
    const int place = order % 10;
    return place == 0 ? 10 : place;
}

// The first lane (1 to 10) of the heat whose swimmer has the board place
// and, when bib is set and not 0, that bib; 0 for none.
int laneOfPlace(const SwimmingHeats::HeatLanes &lanes, int place, const boost::optional<uint> &bib);

// "123 4567 " and a 9-character time sample.
QString rankNumberTimeSample(const BoardDataSource *race);

} // namespace OtherMakerLayouts

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
