// The ALGE lane ranking of a swimming heat: the line of board index r shows
// the swimmer who arrived in place r + 1, with the lane and the time.

#include "boards/availabledisplayboards.h"
#include "boards/boardline.h"
#include "boards/characterboardlayouts.h"
#include "boards/othermakerlayouts.h"
#include "boards/othermakerlines.h"
#include "boards/swimminglanes.h"

#include "entities/ranking.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;
using namespace OtherMakerLayouts;

namespace {

// Turns a heat's arrival order into ALGE lines, one place per board index. Questions about the
// layout are answered first; after that group 0 merely stops its own pages, and the other groups
// do the drawing. For a shown time, laneOfPlace finds the lane that came in at the board's place,
// the swimmer's bib replaces the one in the command, and the time collected for him is written
// with the printed lane number. Running times use page group 1.
constexpr uint LANE_LINES = 10;
constexpr int LANE_RANKING_HEIGHT = 28;

} // namespace

// Searches from lane 1 upwards and returns the first match, or 0 if there is none. Lanes count
// from 1, the vector from 0. The bib settles a tie: with lanes 3 and 5 both in place 2, no bib
// gives lane 3, and the bib of lane 5 gives lane 5.
int OtherMakerLayouts::laneOfPlace(const SwimmingHeats::HeatLanes &lanes, int place, const boost::optional<uint> &bib)
{
    for (int lane = 1; lane <= int(lanes.size()); ++lane) {
        const SwimmingHeats::HeatLane &heatLane = lanes[size_t(lane - 1)];
        if (boardPlace(heatLane.place) != place)
            continue;
        // A missing bib or bib 0 accepts whoever holds the place.
        if (bib && *bib != 0 && uint(heatLane.bib) != *bib)
            continue;
        return lane;
    }
    return 0;
}

QVariant AvailableDisplayboards::algeLaneRankingLayout(DisplayboardCommand command, uint boardIndex)
{
    // Comes before the questions, so an index from 10 on gets no name or sample either.
    if (boardIndex >= LANE_LINES)
        return QVariant();
    const BoardDataSource *race = boardData();
    const int group = command.group;
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("ALGE");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("1");
    case LayoutQuery::NAME:
        // The index is turned into a place: with the source format, index 0 is named "R 1 LLane
        // Time".
        return QString::fromLatin1(BoardLine::format(
            32, boardFormat("AvailableDisplayboards", "R%2.1u LLane Time", "Ranking").constData(), boardIndex + 1));
    case LayoutQuery::SAMPLE_ROW1: {
        // Held in a local, since the line below uses a pointer into it. The group 0 format has one
        // more space before the time.
        const QByteArray format = group == 0 ? boardFormat("AvailableDisplayboards", "R%2.1u L34  %s", "Ranking & Lane")
                                             : boardFormat("AvailableDisplayboards", "R%2.1u L34 %s", "Ranking & Lane");
        const QByteArray time = sampleTime(9, precisionOf(race), device().isTimeWithoutPoint).toLatin1();
        return QString::fromLatin1(BoardLine::format(64, format.constData(), boardIndex + 1, time.constData()));
    }
    case LayoutQuery::KIND:
        return QStringLiteral("Dynamic");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{int(RunningRace::SWIMMING)};
    case DisplayboardCommand::REGISTER_HEIGHT:
        // Registered for group 0 alone, so that a second group does not register the same board
        // again.
        return group == 0 ? characterLayoutAnswer(command.code, QVariant(), LANE_RANKING_HEIGHT) : QVariant();
    default:
        break;
    }
    if (group == 0) {
        // Group 0 ends here: it stops its pages but writes nothing, as the lines belong to the
        // other groups.
        if (command.code == DisplayboardCommand::CLEAR || command.code == DisplayboardCommand::CLEAR_NO_NAME
            || command.code == DisplayboardCommand::STOP_RUNNING_TIME)
            clearPages(0);
        return QVariant();
    }
    const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
    // Without swimming heats the lane count falls back to the ten lines of the board.
    const uint totalLanes = swimming ? uint(swimming->raceLaneCount()) : LANE_LINES;
    const int line = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        if (boardIndex > totalLanes)
            break;
        // The top line gets lane 0 and time 0, while the lines below it are reset.
        if (boardIndex == 0)
            otherMakerLines().writeBoardType4LaneTime(0, 0, 0);
        else
            otherMakerLines().writeBoardType4Lane(line);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        otherMakerLines().writeBoardType4Lane(line);
        break;
    case DisplayboardCommand::CLEAR_NO_NAME: {
        const bool isStatic = swimming && swimming->keepsStaticRanking();
        if (boardIndex > totalLanes || !isStatic) {
            otherMakerLines().writeBoardType4Lane(line);
            break;
        }
        // A static ranking survives this clear, except on the line whose place is already taken in
        // the heat, and by the command's bib if it names one.
        if (laneOfPlace(SwimmingLanes::heat(swimming, command.run), int(boardIndex) + 1, command.bibNumber) != 0)
            otherMakerLines().writeBoardType4Lane(line);
        break;
    }
    case DisplayboardCommand::SHOW_TIME: {
        BoardDataSource *rankings = rankingSource();
        if (!swimming || boardIndex > uint(rankings ? rankings->rankingRowCount() : 0))
            break;
        const SwimmingHeats::HeatLanes lanes = SwimmingLanes::heat(swimming, command.run);
        const int lane = laneOfPlace(lanes, int(boardIndex) + 1, command.bibNumber);
        // Every board index may get the same command, but a bib that came third matches place 3
        // alone, so just index 2 draws it. The others leave their line as it is.
        if (lane == 0)
            break;
        // From here on the command means the swimmer of this line, so the time collected below is
        // his.
        command.bibNumber = uint(lanes[size_t(lane - 1)].bib);
        // The heat keeps no channel of its own per lane: a static ranking
        // shows the finish.
        if (swimming->keepsStaticRanking())
            command.logicalChannel = DisplayboardCommand::STOP_CHANNEL;
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, ALGE, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        // The heat's lane is converted by printedLane before it is shown. A swimmer without a time
        // has his line reset, so no earlier result stays on it.
        if (time)
            otherMakerLines().writeBoardType4LaneTime(line, int(swimming->printedLane(uint(lane))), *time);
        else
            otherMakerLines().writeBoardType4Lane(line);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // The 1 is the page group that the stop below clears; group 0 has its own stop further up.
        startBoardRunningTime(command, command.displayboardType, boardIndex, &AvailableDisplayboards::runningTimePage22,
                              1);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(1);
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
