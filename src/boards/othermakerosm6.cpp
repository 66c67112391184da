// The OSM6 and ARES result boards: the timed athlete's line (result mode),
// and in swimming the places of the heat, one line each.

#include "boards/availabledisplayboards.h"
#include "boards/boardline.h"
#include "boards/boardprogram.h"
#include "boards/characterboardlayouts.h"
#include "boards/othermakerlayouts.h"
#include "boards/othermakerlines.h"
#include "boards/swimminglanes.h"

#include "entities/ranking.h"
#include "models/result.h"
#include "race/twolanes.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;
using namespace OtherMakerLayouts;

namespace {

// The place-mode loops run from 0 to 9 over lines or from 1 to 10 over places, so place p is drawn
// on line p - 1.
constexpr int PLACE_LINES = 10;
constexpr int RESULT_HEIGHT = 24;
// Tested in the flags of a heat lane when the running time looks for a lane to follow; a lane with
// this bit set is passed over.
constexpr int ARRIVED_FLAG = 0x10;
constexpr int LINE_FLAGS = 0x300;

// A missing bib counts as 0. A command without a bib therefore matches a lane whose bib is 0,
// while bib 7 matches only a lane that holds 7.
bool sameBib(const boost::optional<uint> &bib, int laneBib)
{
    const uint own = bib ? *bib : 0;
    return own == uint(laneBib);
}

} // namespace

// Shared by the ARES, ARES 2 and OSM6 layouts, which differ only in the two selectors. Catalogue
// and sample queries of group 0 are answered first. Group 1 outside two-track programs then draws
// the places of a heat, and what is left draws one athlete's line. Drawing commands return an
// empty QVariant, because their effect is the lines sent through otherMakerLines().
QVariant AvailableDisplayboards::osm6AresLayouts(DisplayboardCommand command, uint boardIndex, int rowSelector,
                                                 int boardSelector)
{
    // Without a race the program is looked up with type -1, so the queries below can still be
    // answered; race itself must be checked before it is used.
    BoardDataSource *race = boardData();
    const BoardProgram &answers = BoardProgram::of(race ? race->programType() : -1);
    const bool twoTrack = answers.racesTwoTracks();
    if (command.group == 0 && LayoutCatalogue::isCatalogueQuery(command.code)) {
        // Only the first board of a row is offered.
        if (command.code == LayoutQuery::PROGRAM_TYPES && boardIndex != 0)
            return QVariantList();
        // The board selector is tested before the row selector, because OSM6 passes 1 for both:
        // (1, 1) gives 222. ARES 2 with row selector 1 and board selector 0 gives 123, and ARES
        // with 2 and 0 gives 122.
        return catalogueAnswer(boardSelector == 1 ? 222 : rowSelector == 1 ? 123 : 122, command);
    }
    if (command.group == 0) {
        switch (command.code) {
        case LayoutQuery::SAMPLE_ROW1:
            if (boardSelector == 1)
                return QStringLiteral("TAB OSM6");
            // The ARES 2 name appears only in programs that do not show lanes; in the others both
            // ARES layouts give the same sample text.
            return rowSelector == 1 && !answers.showsLanes() ? QStringLiteral("TAB Ares2")
                                                                      : QStringLiteral("TAB Ares");
        case LayoutQuery::SAMPLE_ROW2:
        case DisplayboardCommand::REGISTER_HEIGHT:
            return characterLayoutAnswer(command.code, QVariant(), RESULT_HEIGHT);
        default:
            break;
        }
    }
    // Queries that got no answer above, such as those for another group, end here so that they
    // cannot reach the drawing code.
    if (isLayoutQuery(command.code) || command.code == LayoutQuery::SAMPLE_ROW1)
        return QVariant();

    if (command.group == 1 && !twoTrack) {
        // Swimming place mode: ten lines, one per place.
        const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
        if (!swimming)
            return QVariant();
        const uint flags = visualizationMode | uint(precisionOf(race)) | LINE_FLAGS;
        // The text is built 16 wide and then trimmed, so that the padding does not use up the
        // 12-character line. The four characters in front of the time leave it eight.
        const auto timeText = [&](qint64 time) {
            return BoardLine::timeText(time, flags, race->isOnlySeconds(), 16).trimmed();
        };
        const SwimmingHeats::HeatLanes lanes = SwimmingLanes::heat(swimming, command.run);
        const bool lapMode = swimming->countsHeatLaps();
        // Gives the lane on a place, counted from 1, or 0 when there is none. Callers must test
        // for 0 before they index lanes with lane - 1.
        const auto laneOf = [&](int place) { return laneOfPlace(lanes, place, command.bibNumber); };
        switch (command.code) {
        case DisplayboardCommand::SHOW_BIB:
            otherMakerLines().writeBoardType4Line(0, BoardLine::format(12, "1   %s", timeText(0).constData()));
            for (int line = 1; line < PLACE_LINES; ++line)
                otherMakerLines().blankBoardType4LaneDigit(line);
            break;
        case DisplayboardCommand::CLEAR:
        case DisplayboardCommand::CLEAR_AFTER_STATUS:
            for (int line = 0; line < PLACE_LINES; ++line)
                otherMakerLines().blankBoardType4LaneDigit(line);
            break;
        case DisplayboardCommand::CLEAR_NO_NAME:
            for (int place = 1; place <= PLACE_LINES; ++place) {
                if (!lapMode) {
                    otherMakerLines().blankBoardType4LaneDigit(place - 1);
                } else if (place > swimming->raceLaneCount()) {
                    otherMakerLines().blankBoardType4LaneDigit(place);
                } else if (laneOf(place) != 0) {
                    otherMakerLines().blankBoardType4LaneDigit(place - 1);
                }
            }
            break;
        case DisplayboardCommand::SHOW_TIME:
        case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT: {
            BoardDataSource *rankings = rankingSource();
            const int ranked = rankings ? rankings->rankingRowCount() : 0;
            for (int place = 1; place <= PLACE_LINES && place <= ranked; ++place) {
                const int lane = laneOf(place);
                // A place without a lane is skipped, so its line keeps what it showed; only a lane
                // without a time is blanked below.
                if (lane == 0)
                    continue;
                const SwimmingHeats::HeatLane &heatLane = lanes[size_t(lane - 1)];
                // Each place works on its own copy, so the bib and channel set for one lane do not
                // carry over to the next place.
                DisplayboardCommand shown = command;
                shown.bibNumber = uint(heatLane.bib);
                // When heat laps are counted, the lane's own lap selects the channel. Lap 0 keeps
                // the channel of the command.
                if (lapMode && heatLane.lap != 0)
                    shown.logicalChannel = heatLane.lap;
                boost::optional<qint64> time;
                Result result;
                collectDisplayData(shown, time, ALGE, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
                // Place and lane have one digit each, so both are taken modulo 10: place 10 in
                // shown lane 3 starts with "0 3 ", followed by the time.
                if (time)
                    otherMakerLines().writeBoardType4Line(place - 1,
                                                          BoardLine::format(12, "%01.1u %01.1u %s", uint(place % 10),
                                                                            uint(swimming->shownLane(lane)) % 10,
                                                                            timeText(*time).constData()));
                else
                    otherMakerLines().blankBoardType4LaneDigit(place - 1);
            }
            break;
        }
        case DisplayboardCommand::START_RUNNING_TIME: {
            BoardDataSource *rankings = rankingSource();
            // With ranking rows the bib of the command is replaced by that of the first placed
            // lane that has not arrived. If places 1 and 2 have the flag and place 3 has not, the
            // time runs for place 3. Without ranking rows the command's own bib is used.
            if (rankings && rankings->rankingRowCount() > 0) {
                int found = 0;
                // When heat laps are counted only place 1 is considered. The search passes no bib
                // to laneOfPlace, unlike laneOf, so the bib of the command has no influence on the
                // choice.
                for (int place = 1; place <= (lapMode ? 1 : PLACE_LINES) && found == 0; ++place) {
                    const int lane = laneOfPlace(lanes, place, boost::none);
                    if (lane != 0 && !(lanes[size_t(lane - 1)].flags & ARRIVED_FLAG))
                        found = lane;
                }
                // No lane qualifies, so no running time is started and the lines stay as they are.
                if (found == 0)
                    break;
                command.bibNumber = uint(lanes[size_t(found - 1)].bib);
            }
            startBoardRunningTime(command, command.displayboardType, boardIndex,
                                  &AvailableDisplayboards::runningTimePage23, 1);
            break;
        }
        case DisplayboardCommand::STOP_RUNNING_TIME:
            clearPages(command.group);
            break;
        default:
            break;
        }
        // Place mode ends here for each of its commands; the result mode below serves the other
        // groups and the two-track programs.
        return QVariant();
    }

    // Result mode.
    int line = int(boardIndex);
    if (twoTrack) {
        line = 0;
        const std::shared_ptr<TwoLanes> dual = twoLaneProgram(race);
        if (dual && sameBib(command.bibNumber, dual->laneBib(0)))
            line = 0;
        else if (dual && sameBib(command.bibNumber, dual->laneBib(1)))
            line = 1;
        else if (answers.decidesTrackByLaps() && dual && command.bibNumber) {
            // Items 2 and 3 are the further athletes of programs that decide the track by laps,
            // and the item number is also the line. Their bibs come as text, so an empty or
            // non-numeric one fails the conversion and is skipped.
            for (int item : {2, 3}) {
                bool ok = false;
                const uint bib = dual->extraLaneBibText(item).toUInt(&ok);
                if (ok && bib == *command.bibNumber) {
                    line = item;
                    break;
                }
            }
        }
    }
    // Programs that show lanes draw nothing in result mode; the return comes after the queries and
    // place mode, which must still work for them.
    if (answers.showsLanes())
        return QVariant();
    const int group = command.group;
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case SHOW_RESULT_LINE: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int precision = 0;
        collectDisplayData(command, time, ALGE, nullptr, 0, boost::none, result, &penalty, &precision, nullptr);
        int lap = 0;
        if (command.bibNumber && *command.bibNumber != 0) {
            int lapState = 0;
            // The returned value becomes the rank of the entry, with 0 meaning none. It is asked
            // for only with a non-zero bib.
            lap = resolveRankAndRows(optionalInt(command.bibNumber), command.logicalChannel, command.run,
                                     command.groupIndex, &lapState, nullptr, nullptr, nullptr, nullptr);
            // In two-track programs a lap state of 1 drops the rank, so the line goes out without
            // one.
            if (twoTrack && lapState == 1)
                lap = 0;
        }
        // Both a time and a bib are needed. If either is missing nothing is sent, and the line
        // keeps its former text instead of being blanked.
        if (time && command.bibNumber) {
            OtherMakerLines::NumberRankingEntry entry;
            entry.bib = int(*command.bibNumber);
            entry.run = command.run;
            if (lap != 0)
                entry.rank = lap;
            entry.time = time;
            // A penalty of 0 leaves the optional unset, just as a rank of 0 does above, so the
            // writer can tell "none" from a value.
            if (penalty != 0)
                entry.penalty = penalty;
            entry.line = line;
            entry.displayMode = command.displayMode;
            entry.group = optionalInt(command.groupIndex);
            // Passes on the layout's ranking form: 2 for ARES, 1 for ARES 2 and OSM6. The mode 0
            // given to the writer is the one that uses it.
            entry.rankingRows = rowSelector;
            otherMakerLines().writeBoardType4NumberRanking(entry, 0);
        }
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(group);
        otherMakerLines().blankBoardType4LaneDigit(line);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // The board type is 12 for both ARES layouts and 14 for OSM6 (12 + 2 * 1). The line worked
        // out above is passed in place of the board index, so the time runs on the athlete's own
        // track.
        if (!startBoardRunningTime(command, 12 + 2 * boardSelector, uint(line),
                                   &AvailableDisplayboards::runningTimePage23, group)) {
            clearPages(group);
            // The line of the athlete, as every other step clears.
            otherMakerLines().blankBoardType4LaneDigit(line);
        }
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Only the pages are cleared; unlike CLEAR, no blank line is sent, so the last text stays
        // on the board.
        clearPages(group);
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant AvailableDisplayboards::aresLayout(DisplayboardCommand command, uint boardIndex)
{
    return osm6AresLayouts(command, boardIndex, 2, 0);
}

QVariant AvailableDisplayboards::ares2Layout(DisplayboardCommand command, uint boardIndex)
{
    return osm6AresLayouts(command, boardIndex, 1, 0);
}

QVariant AvailableDisplayboards::osm6Layout(DisplayboardCommand command, uint boardIndex)
{
    return osm6AresLayouts(command, boardIndex, 1, 1);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
