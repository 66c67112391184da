// Swimming layouts: the members drawing them and the ids they are bound to.
// This file: the Nixel lane and place boards of 1, 2 or 4 lines.

#include "boards/availabledisplayboards.h"
#include "boards/boardline.h"
#include "boards/swimminglanes.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/result.h"

#include <cstdarg>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SwimmingLanes;

// Draws the swimming boards of 1, 2 or 4 character lines and binds the swimming layout ids to the
// members that draw them. Each bound member for these boards only fixes the line count and hands
// the command to one of three dispatchers: the current swimmer's lane and time in group 0, a fixed
// lane with its rank in group 1, or a fixed place with its lane in group 1. The dispatchers share
// swimmingBoardAnswer for queries, swimmingBoardTime for the time and swimmingBoardName for the
// name of four-line boards. On the longer lines the lane and rank text starts at column 0, the
// time at column 9 and the name at column 18, so a partial clear depends on these offsets.
constexpr int NIXEL = 0;
enum Renderer { LANE = 0, LANE_RANK = 1, RANKING = 2 };

const QByteArray BLANKS9(9, ' ');
const QByteArray BLANKS18(18, ' ');
const QByteArray BLANKS27(27, ' ');
const QByteArray BLANKS36(36, ' ');

// Negative on purpose, since numberCell blanks negative values only; a 0 would be printed as a
// digit.
constexpr int NO_LANE = -1;

// A two-character number and a blank; blanks for none.
QByteArray numberCell(int value)
{
    // Both results are three characters wide, so the text after them keeps its column: 7 gives " 7
    // ", 12 gives "12 " and a negative value three blanks.
    return value < 0 ? QByteArray("   ") : BoardLine::format(3, "%2.1u ", uint(value));
}

int rankCell(uint rank)
{
    // Rank 0 means no rank. It must become negative here, as numberCell would print it as " 0 ".
    return rank == 0 ? NO_LANE : int(rank);
}

// "L" lane "R" rank: the lane and rank line of the lane boards; rank 0
// leaves the rank blank.
QByteArray laneRankText(int lane, uint rank)
{
    // With one-character labels the text is 1 + 3 + 1 + 3 + 1 = 9 characters and ends right before
    // the time at column 9. Lane 4 with rank 2 gives "L 4 R 2  "; with rank 0 it is "L 4 R    ",
    // which also wipes an older rank.
    return label("L", "Lane") + numberCell(lane) + label("R", "Rank") + numberCell(rankCell(rank)) + ' ';
}

// "R" rank "L" lane; rank 0 leaves the rank blank.
QByteArray placeLaneText(uint rank, int lane)
{
    // Rank 2 in lane 5 gives "R 2 L 5  " with one-character labels. NO_LANE keeps the rank and the
    // lane label but blanks the number, which is how a place is shown before it has a swimmer.
    QByteArray text = label("R", "Rank") + numberCell(rankCell(rank)) + label("L", "Lane");
    return lane == NO_LANE ? text + "   " : text + numberCell(lane) + ' ';
}

// Separates layout queries from drawing commands by their code range. SHOW_BIB and 39 are refused
// even if they lie between the bounds, so that in group 1 they go on to the dispatcher's own
// switch.
bool isAnswerCode(int code)
{
    return code >= LayoutQuery::FAMILY && code <= LayoutQuery::PROGRAM_TYPES && code != DisplayboardCommand::SHOW_BIB
        && code != 39;
}

} // namespace

// Looks up the board format for the source text and fills in the arguments. The arguments are not
// checked against the format, so a looked-up text must keep the conversions of the source in
// number, order and type, and callers must pass exactly those types, such as uint for %u and const
// char * for %s.
QString SwimmingLanes::answer(const char *source, const char *disambiguation, ...)
{
    // Kept in a local so that the pointer given to vasprintf stays valid during the call.
    const QByteArray format = FunctionDisplayboard::boardFormat("AvailableDisplayboards", source, disambiguation);
    va_list args;
    va_start(args, disambiguation);
    const QString text = QString::vasprintf(format.constData(), args);
    va_end(args);
    return text;
}

// Pairs each layout id with its member. The ids are not contiguous, so they are written out
// instead of being taken from the position. Ids 60 to 63 are repeated as numbers in the members
// they are bound to, and both places have to agree.
std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::swimmingLayouts()
{
    return {
        {41, &AvailableDisplayboards::laneRankLayout2},
        {42, &AvailableDisplayboards::rankingLayout2},
        {43, &AvailableDisplayboards::laneTimeLayout2},
        {45, &AvailableDisplayboards::crandelLaneRowLayout2},
        {46, &AvailableDisplayboards::crandelLaneGroupLayout2x3},
        {47, &AvailableDisplayboards::crandelLaneAndRankingLayout},
        {48, &AvailableDisplayboards::crandelRankingAndLaneLayout},
        {49, &AvailableDisplayboards::laneRankLayout4},
        {50, &AvailableDisplayboards::rankingLayout4},
        {51, &AvailableDisplayboards::laneTimeLayout4},
        {52, &AvailableDisplayboards::crandelRankingLayout2x3},
        {53, &AvailableDisplayboards::crandelLaneRowLayout1},
        {54, &AvailableDisplayboards::crandelLaneGroupLayout1x3},
        {55, &AvailableDisplayboards::crandelRankingLayout1x3},
        {56, &AvailableDisplayboards::crandelLaneGroupLayout2x2},
        {57, &AvailableDisplayboards::crandelRankingLayout2x2},
        {58, &AvailableDisplayboards::crandelLaneGroupLayout1x2},
        {59, &AvailableDisplayboards::crandelRankingLayout1x2},
        {60, &AvailableDisplayboards::crandelTimeRollingTwoRanksLayout},
        {61, &AvailableDisplayboards::crandelTimeRollingThreeRanksLayout},
        {62, &AvailableDisplayboards::crandelTimeRollingTwoRanksWideLayout},
        {63, &AvailableDisplayboards::crandelTimeRollingThreeRanksWideLayout},
        {115, &AvailableDisplayboards::laneRankLayout1},
        {116, &AvailableDisplayboards::rankingLayout1},
        {117, &AvailableDisplayboards::laneTimeLayout1},
    };
}

// The three lane time members differ only in the line count. Their board index is just the row to
// draw on; the lane comes from the command.
QVariant AvailableDisplayboards::laneTimeLayout1(DisplayboardCommand command, uint boardIndex)
{
    return charBoardLaneLayouts(std::move(command), boardIndex, 1);
}

QVariant AvailableDisplayboards::laneTimeLayout2(DisplayboardCommand command, uint boardIndex)
{
    return charBoardLaneLayouts(std::move(command), boardIndex, 2);
}

QVariant AvailableDisplayboards::laneTimeLayout4(DisplayboardCommand command, uint boardIndex)
{
    return charBoardLaneLayouts(std::move(command), boardIndex, 4);
}

// For the three lane rank members the board index is the lane itself, so board 3 stays with lane 3
// for the whole heat.
QVariant AvailableDisplayboards::laneRankLayout1(DisplayboardCommand command, uint boardIndex)
{
    return charBoardLaneRankLayouts(std::move(command), boardIndex, 1);
}

QVariant AvailableDisplayboards::laneRankLayout2(DisplayboardCommand command, uint boardIndex)
{
    return charBoardLaneRankLayouts(std::move(command), boardIndex, 2);
}

QVariant AvailableDisplayboards::laneRankLayout4(DisplayboardCommand command, uint boardIndex)
{
    return charBoardLaneRankLayouts(std::move(command), boardIndex, 4);
}

// For the three ranking members the board index is the place, so board 1 shows whoever is first.
QVariant AvailableDisplayboards::rankingLayout1(DisplayboardCommand command, uint boardIndex)
{
    return charBoardRankingLayouts(std::move(command), boardIndex, 1);
}

QVariant AvailableDisplayboards::rankingLayout2(DisplayboardCommand command, uint boardIndex)
{
    return charBoardRankingLayouts(std::move(command), boardIndex, 2);
}

QVariant AvailableDisplayboards::rankingLayout4(DisplayboardCommand command, uint boardIndex)
{
    return charBoardRankingLayouts(std::move(command), boardIndex, 4);
}

// Answers the layout queries and the height request for all three renderers. The board index is
// used only as the number shown in names and samples, and spaced only widens the gap before the
// time in the ranking samples of 2 and 4 lines.
QVariant AvailableDisplayboards::swimmingBoardAnswer(int code, uint boardIndex, int renderer, int lines, bool spaced)
{
    // Any other line count still gets an empty string for its name and first sample row, while the
    // remaining codes get an invalid QVariant.
    if (lines != 1 && lines != 2 && lines != 4)
        return code == LayoutQuery::NAME || code == LayoutQuery::SAMPLE_ROW1 ? QVariant(QString()) : QVariant();
    const uint n = boardIndex;
    const BoardDataSource *race = boardData();
    // Without a data source the samples fall back to TIME_PRECISION_CEN, so queries can be
    // answered before a race is there.
    const int precision = race ? int(race->timePrecision()) : int(Vek3Enum::TIME_PRECISION_CEN);
    // The longer lines follow the device's setting for the decimal point, while the one-line
    // sample is always made without it. Both are kept as byte arrays because their constData is
    // passed to %s below.
    const QByteArray wide = sampleTime(9, precision, device().isTimeWithoutPoint).toLatin1();
    const QByteArray narrow = sampleTime(6, precision, true).toLatin1();
    switch (code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Nixel");
    case LayoutQuery::BOARD_NUMBER:
        return QString::asprintf(" %u", uint(lines));
    case LayoutQuery::KIND:
        // Only the lane rank boards are static: their start command shows the lane but begins no
        // running time task, unlike the other two renderers.
        return renderer == LANE_RANK ? QStringLiteral("Static") : QStringLiteral("Dynamic");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{int(RunningRace::SWIMMING)};
    case LayoutQuery::NAME:
        switch (renderer) {
        case LANE:
            return text(lines == 1 ? "Lane Time" : lines == 2 ? "LLane RRank Time" : "Lane Rank Time Name");
        case LANE_RANK:
            return lines == 4 ? answer("Lane%2.1u Rank Time Name", nullptr, n)
                              : answer("Lane%2.1u RRank Time", nullptr, n);
        default:
            return lines == 4 ? answer("R%2.1u Lane Time Name", "Ranking", n)
                              : answer("R%2.1u LLane Time", "Ranking", n);
        }
    case LayoutQuery::SAMPLE_ROW1:
        // One-line samples have no labels. The lane renderer shows the fixed number 34, the others
        // their own board index, so index 3 gives " 3 " before the time.
        if (lines == 1)
            return renderer == LANE ? QString::asprintf("%2.1d %s", 34, narrow.constData())
                                    : QString::asprintf("%2.1u %s", n, narrow.constData());
        switch (renderer) {
        case LANE:
            return lines == 2 ? answer("L12 R%2.1d  %s", "Lane & Ranking", 34, wide.constData())
                              : answer("L%2.1d R34 %s Name", "Lane & Ranking", 12, wide.constData());
        case LANE_RANK:
            return lines == 2 ? answer("Lane%2.1u R34 %s", nullptr, n, wide.constData())
                              : answer("Lane%2.1u R34 %s Name", nullptr, n, wide.constData());
        default:
            // The same layout has two samples: the ranking dispatcher asks with spaced set outside
            // group 1, which puts two blanks before the time, and without it in group 1.
            if (spaced)
                return lines == 2 ? answer("R%2.1u L34  %s", "Ranking & Lane", n, wide.constData())
                                  : answer("R%2.1u L34  %s Name", "Ranking & Lane", n, wide.constData());
            return lines == 2 ? answer("R%2.1u L34 %s", "Ranking & Lane", n, wide.constData())
                              : answer("R%2.1u L34 %s Name", "Ranking & Lane", n, wide.constData());
        }
    case DisplayboardCommand::REGISTER_HEIGHT:
        // Four-line boards register 51; boards of one and two lines share 28.
        return characterLayoutAnswer(code, QVariant(), lines == 4 ? 51 : 28);
    default:
        return QVariant();
    }
}

// Puts the name at column 18, behind the time. The name index is 3 * boardIndex, so board 2 uses 6
// and board 3 uses 9. The bib is passed as a set value even when it is 0.
void AvailableDisplayboards::swimmingBoardName(int displayMode, int bib, int run, uint boardIndex)
{
    athleteNameText(displayMode, boost::optional<int>(bib), run, int(3 * boardIndex), 1, NIXEL, 18, 0, 0, 18, 14, true,
                    18, 0, nullptr, false);
}

// Collects the time for the command's bib and channel and tells only whether there was one.
// Callers rely on that result to write their own replacement text, so they must set the bib and
// channel in the command before the call.
bool AvailableDisplayboards::swimmingBoardTime(const DisplayboardCommand &command, uint boardIndex, int lines)
{
    boost::optional<qint64> time;
    Result result;
    const boost::optional<int> board = int(boardIndex);
    // The one-line board has just two characters in front, so its time goes to column 3 with the
    // extra 0x600 argument; the longer lines use column 9 without it.
    if (lines == 1)
        collectDisplayData(command, time, NIXEL, &board, 3, 0x600, result, nullptr, nullptr, nullptr);
    else
        collectDisplayData(command, time, NIXEL, &board, 9, boost::none, result, nullptr, nullptr, nullptr);
    return bool(time);
}

// Shows the swimmer named by the command, whatever his lane. Group 0 is the only group served,
// queries included; other groups get an empty answer.
QVariant AvailableDisplayboards::charBoardLaneLayouts(DisplayboardCommand command, uint boardIndex, int lines)
{
    if (command.group != 0)
        return QVariant();
    const int b = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        // The time is tried first. If there is none, the hold is ended, the first nine columns are
        // blanked, and neither lane, rank nor name is written.
        if (!swimmingBoardTime(command, boardIndex, lines)) {
            endDisplayHold(0);
            device().writeLine(lineAddress(b, 0), "%s", BLANKS9.constData());
            break;
        }
        const boost::optional<int> lane = currentLaneOf(command);
        const Heats swimming = program(boardData());
        uint rank = 0;
        uint shown = 0;
        // Without a lane or a swimming program, rank and shown both stay 0. The lane number on the
        // board comes from shownLane and can differ from the internal lane used to look up the
        // entry.
        if (lane && swimming) {
            rank = placeOf(entry(heat(swimming, command.run), *lane).rank);
            shown = uint(swimming->shownLane(*lane));
        }
        QByteArray text;
        // On one line the lane appears only once the swimmer has a rank, otherwise two blanks
        // replace the old number. Longer lines show the lane at once and leave just the rank
        // blank.
        if (lines == 1)
            text = lane && rank != 0 ? BoardLine::format(2, "%2.1u", shown) : QByteArray("  ");
        else
            text = laneRankText(lane ? int(shown) : NO_LANE, rank);
        device().writeLine(lineAddress(b, 0), "%s", text.constData());
        if (lines == 4)
            swimmingBoardName(command.displayMode, int(command.bibNumber.value_or(0)), command.run, boardIndex);
        break;
    }
    // Boards that have stopped at the first arrival ignore the start completely, so what they show
    // is left standing.
    case DisplayboardCommand::START_RUNNING_TIME: {
        if (stoppedAtFirstArrival())
            break;
        auto page = lines == 1 ? &AvailableDisplayboards::runningTimePage7 : &AvailableDisplayboards::runningTimePage4;
        // The page is captured by value, since the callback is kept by the running time task and
        // is called after this local is gone.
        const PageCallback refresh = [this, page](uint i) { (this->*page)(i); };
        const bool running = runningTimeRefresh().startRunningTimeTask(command, NIXEL, boardIndex, refresh, 9, 0,
                                                                       RunningTimeRefresh::GROUP_0_TASK, true)
            != 0;
        // The lane and rank of the previous swimmer go in either case, whether or not the task
        // started.
        device().writeLine(lineAddress(b, 0), "%s",
                           (lines == 1 ? QByteArray("  ") : laneRankText(NO_LANE, 0)).constData());
        // Without a running task no tick would overwrite the old time, so the pages and the row
        // are cleared here.
        if (!running) {
            clearPages(0);
            clearRowLong(b);
        }
        // The name columns 18 to 35 are blanked by a direct write, so the row's name is also
        // invalidated.
        device().writeLine(lineAddress(b, 18), "%s", BLANKS18.constData());
        invalidateRowNames(b, true, false, false);
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        clearPages(0);
        device().writeLine(lineAddress(b, 0), "%s", BLANKS36.constData());
        break;
    // Stopping ends the pages but writes nothing, so the last time stays readable; the clear codes
    // above also blank columns 0 to 35.
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    // Whatever is not a drawing command is taken as a query, and codes unknown there give an empty
    // answer.
    default:
        return swimmingBoardAnswer(command.code, boardIndex, LANE, lines, false);
    }
    return QVariant();
}

// Each board belongs to one lane. Group 1 draws, while the other groups only get queries and the
// height answered. Commands that concern another swimmer are dropped by comparing the bib with the
// one entered in this lane.
QVariant AvailableDisplayboards::charBoardLaneRankLayouts(DisplayboardCommand command, uint boardIndex, int lines)
{
    const int n = int(boardIndex);
    // The index is used as a lane number below, so 0 and anything above LANES is refused before
    // the heat is looked up, even for queries.
    if (n < 1 || n > LANES)
        return QVariant();
    if (command.group != 1) {
        if (isAnswerCode(command.code) || command.code == DisplayboardCommand::REGISTER_HEIGHT)
            return swimmingBoardAnswer(command.code, boardIndex, LANE_RANK, lines, false);
        return QVariant();
    }
    if (isAnswerCode(command.code))
        return swimmingBoardAnswer(command.code, boardIndex, LANE_RANK, lines, false);
    const Heats swimming = program(boardData());
    if (!swimming)
        return QVariant();
    const SwimmingHeats::HeatLanes lanes = heat(swimming, command.run);
    const SwimmingHeats::HeatLane &lane = entry(lanes, n);
    const uint laneBib = uint(lane.bib);
    const uint shown = uint(swimming->shownLane(n));
    // The mask leaves 0 or 1, the two valid indexes into the lane's side arrays.
    const int side = swimming->laneSideOf(command.run, n) & 1;
    const bool timed = isTimed(lane.sideFlags.at(std::size_t(side)));
    const bool lapMode = swimming->showsSideLaps();
    // A missing bib or bib 0 addresses every lane and does not count as another swimmer's. This
    // must be taken before SHOW_TIME overwrites the command's bib.
    const bool otherBib = command.bibNumber && *command.bibNumber != 0 && *command.bibNumber != laneBib;
    const QByteArray unranked = laneRankText(int(shown), 0);
    const auto clearBoard = [&] {
        device().writeLine(lineAddress(n, 0), "%s", BLANKS36.constData());
        invalidateRowNames(n, true, false, false);
    };
    // Prepares the lane before its time: lane number with blank rank, and the name on four lines.
    // One-line boards and untimed lanes are just blanked.
    const auto showLane = [&] {
        if (!timed || lines == 1) {
            device().writeLine(lineAddress(n, 0), "%s", BLANKS36.constData());
            return;
        }
        device().writeLine(lineAddress(n, 0), "%s", unranked.constData());
        if (lines == 4)
            swimmingBoardName(0, int(laneBib), command.run, boardIndex);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
    case DisplayboardCommand::SHOW_TIME:
    case 138: {
        // This variant takes the lane's own bib, so the check for another swimmer's bib below
        // always lets it pass.
        if (command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT)
            command.bibNumber = laneBib;
        // With side laps shown, a lane is updated only while its side is tested; otherwise the
        // command leaves the board as it is.
        if (lapMode && !swimming->isLaneSideTested(command.run, n))
            break;
        // Has to come before the assignment below, which makes the command's bib equal to the
        // lane's and would let every swimmer through.
        if (command.bibNumber && *command.bibNumber != 0 && *command.bibNumber != laneBib)
            break;
        command.bibNumber = laneBib;
        if (!timed) {
            clearBoard();
            break;
        }
        // Without side laps the lane must have reached the heat's current length and the ranking
        // must hold rows. With current length 4, a lane still at 3 keeps its old text. A side
        // marked as not ranked is shown at the finish only.
        if (!lapMode) {
            BoardDataSource *rankings = rankingSource();
            const bool notRanked = lane.sideFlags.at(std::size_t(side)) & SwimmingHeats::SIDE_NOT_RANKED;
            if (lane.sideLaps.at(std::size_t(side)) != lengths(swimming, command.run).current || !rankings
                || rankings->getRankingCount() == 0 || (notRanked && command.logicalChannel != FINISH))
                break;
        }
        BoardDataSource *rankings = rankingSource();
        // The rank is written only from a valid ranking; until then the text already on the board
        // stays.
        if (rankings && rankings->isRankingValid()) {
            const uint rank = placeOf(lane.rank);
            const QByteArray text = lines == 1 ? (rank == 0 ? QByteArray("  ") : BoardLine::format(2, "%2.1u", rank))
                                               : laneRankText(int(shown), rank);
            device().writeLine(lineAddress(n, 0), "%s", text.constData());
        }
        // When no time can be collected, the rank written just above is replaced by the unranked
        // text and the time columns 9 to 17 are blanked.
        if (!swimmingBoardTime(command, boardIndex, lines)) {
            device().writeLine(lineAddress(n, 0), "%s", unranked.constData());
            device().writeLine(lineAddress(n, 9), "%s", BLANKS9.constData());
        }
        if (lines == 4)
            swimmingBoardName(command.displayMode, int(laneBib), command.run, boardIndex);
        break;
    }
    case DisplayboardCommand::CLEAR_NO_NAME:
        // With side laps, a clear meant for another bib or arriving while the side is tested is
        // ignored, so a time being shown is not wiped.
        if (lapMode) {
            if (otherBib || swimming->isLaneSideTested(command.run, n))
                break;
            if (lines == 1) {
                device().writeLine(lineAddress(n, 0), "%s", BLANKS9.constData());
                break;
            }
        } else if (lines == 1) {
            device().writeLine(lineAddress(n, 0), "%s", BLANKS18.constData());
            break;
        }
        // Lane number and name stay; only rank and time are removed, which is why columns from 18
        // on are not touched.
        device().writeLine(lineAddress(n, 0), "%s", unranked.constData());
        device().writeLine(lineAddress(n, 9), "%s", BLANKS9.constData());
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearBoard();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // A lane whose side is being tested keeps its lap time although the clock is started
        // again.
        if (lapMode && swimming->isLaneSideTested(command.run, n))
            break;
        showLane();
        break;
    case DisplayboardCommand::SHOW_BIB:
        showLane();
        break;
    default:
        break;
    }
    return QVariant();
}

// Each board belongs to one place, and the lane filling it is searched anew with every time. Group
// 1 draws; other groups get queries answered and their own pages cleared.
QVariant AvailableDisplayboards::charBoardRankingLayouts(DisplayboardCommand command, uint boardIndex, int lines)
{
    const int n = int(boardIndex);
    if (n < 1 || n > LANES)
        return QVariant();
    if (command.group != 1) {
        // This range reaches up to the height request and has no exceptions, unlike isAnswerCode,
        // since nothing is drawn outside group 1.
        if (command.code >= LayoutQuery::FAMILY && command.code <= DisplayboardCommand::REGISTER_HEIGHT)
            return swimmingBoardAnswer(command.code, boardIndex, RANKING, lines, true);
        if (command.code == DisplayboardCommand::CLEAR || command.code == DisplayboardCommand::CLEAR_NO_NAME
            || command.code == DisplayboardCommand::STOP_RUNNING_TIME)
            clearPages(command.group);
        return QVariant();
    }
    if (isAnswerCode(command.code))
        return swimmingBoardAnswer(command.code, boardIndex, RANKING, lines, false);
    const Heats swimming = program(boardData());
    if (!swimming)
        return QVariant();
    const bool lapMode = swimming->showsSideLaps();
    // A heat with 6 lanes has no seventh place, so board 7 is kept blank instead of showing an
    // empty place number.
    const bool hasPlace = swimming->raceLaneCount() >= n;
    const QByteArray placeOnly = placeLaneText(uint(n), NO_LANE);
    // The place number stays on the longer lines as long as the place exists. The second write
    // covers columns 9 to 35, thus time and name together.
    const auto clearPlace = [&] {
        device().writeLine(lineAddress(n, 0), "%s", (lines == 1 || !hasPlace ? BLANKS9 : placeOnly).constData());
        device().writeLine(lineAddress(n, 9), "%s", BLANKS27.constData());
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME: {
        BoardDataSource *rankings = rankingSource();
        const SwimmingHeats::HeatLanes lanes = heat(swimming, command.run);
        // Finds the lane holding this place, with the ranking count taken as 0 when there is no
        // ranking source. A result of 0 means there is nothing to show, and the board keeps its
        // text.
        const int lane = rankedPlaceLane(rankings ? rankings->getRankingCount() : 0, lanes, n,
                                         command.bibNumber.value_or(0));
        if (lane == 0)
            break;
        const LaneState state = laneState(swimming, lanes, command.run, lane);
        const SwimmingHeats::HeatLane &e = state.entry;
        const int side = state.side;
        const SwimmingHeats::HeatLengths runLengths = lengths(swimming, command.run);
        if (!lapMode && (state.flags & SwimmingHeats::SIDE_NOT_RANKED) && command.logicalChannel != FINISH)
            break;
        // The command is rewritten to the swimmer found here, and its channel follows below. Both
        // must be done before swimmingBoardTime, which collects by them.
        command.bibNumber = uint(e.bib);
        const QByteArray noTime = SwimmingLanes::text("R   L             ", "Ranking & Lane").toLatin1();
        if (lapMode) {
            // With side laps the channel is the swimmer's own lap: with last length 8, lap 8
            // becomes FINISH and lap 4 stays 4. An unfinished lap whose side is not tested gets
            // the text without numbers and no time.
            const int lap = e.sideLaps.at(std::size_t(side));
            command.logicalChannel = lap == runLengths.last ? FINISH : lap;
            if (command.logicalChannel != FINISH && !state.sideTest) {
                device().writeLine(lineAddress(n, 0), "%s", noTime.constData());
                break;
            }
        } else {
            // Without side laps the whole heat shares one channel, its current length, which turns
            // into FINISH at the last one.
            command.logicalChannel = runLengths.current == runLengths.last ? FINISH : runLengths.current;
        }
        if (!swimmingBoardTime(command, boardIndex, lines)) {
            device().writeLine(lineAddress(n, 0), "%s", (lines == 1 ? QByteArray("  ") : noTime).constData());
        } else if (rankings->isRankingValid()) {
            const uint shown = uint(swimming->shownLane(lane));
            // One line shows only the lane, as the board's position already tells the place. The
            // longer lines print the entry's own rank instead of the board number.
            const QByteArray text =
                lines == 1 ? BoardLine::format(2, "%2.1u", shown) : placeLaneText(placeOf(e.rank), int(shown));
            device().writeLine(lineAddress(n, 0), "%s", text.constData());
        }
        if (lines == 4)
            swimmingBoardName(command.displayMode, e.bib, command.run, boardIndex);
        break;
    }
    case DisplayboardCommand::SHOW_BIB:
        if (!hasPlace)
            break;
        device().writeLine(lineAddress(n, 0), "%s", (lines == 1 ? QByteArray("  ") : placeOnly).constData());
        // Only the board of the first place collects a time here, and the result is not needed.
        if (n == 1)
            swimmingBoardTime(command, boardIndex, lines);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPlace();
        break;
    case DisplayboardCommand::CLEAR_NO_NAME: {
        if (!hasPlace) {
            device().writeLine(lineAddress(n, 0), "%s", BLANKS36.constData());
            invalidateRowNames(n, true, false, false);
            break;
        }
        if (!lapMode) {
            clearPlace();
            invalidateRowNames(n, true, false, false);
            break;
        }
        const SwimmingHeats::HeatLanes lanes = heat(swimming, command.run);
        const uint bib = command.bibNumber.value_or(0);
        // With side laps the place is cleared only for a swimmer who holds it, matches the bib if
        // one is given, and whose side is not tested. The loop goes on after a hit, since tied
        // swimmers can share a place; clearing again changes nothing.
        for (int lane = 1; lane <= LANES; ++lane) {
            const SwimmingHeats::HeatLane &e = entry(lanes, lane);
            if (e.place > LAST_RANKED_ORDER || placeOf(e.place) != uint(n) || (bib != 0 && uint(e.bib) != bib)
                || swimming->isLaneSideTested(command.run, lane))
                continue;
            clearPlace();
            invalidateRowNames(n, true, false, false);
        }
        break;
    }
    // The place number is put up first, then the running time task of group 1 is started. It uses
    // the board type of the command and a page that depends on the line count.
    case DisplayboardCommand::START_RUNNING_TIME: {
        if (lines != 1 && hasPlace)
            device().writeLine(lineAddress(n, 0), "%s", placeOnly.constData());
        auto page = lines == 1 ? &AvailableDisplayboards::runningTimePage3 : &AvailableDisplayboards::runningTimePage4;
        const PageCallback refresh = [this, page](uint i) { (this->*page)(i); };
        runningTimeRefresh().startRunningTimeTask(command, command.displayboardType, boardIndex, refresh, 9, 1,
                                                  RunningTimeRefresh::GROUP_1_TASK, true);
        break;
    }
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(command.group);
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
