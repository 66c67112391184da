// Other makers' layouts: the ids they are bound to, and the ALGE running
// time, best time and gap lines.

#include "boards/othermakerlayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"
#include "boards/characterboardlayouts.h"
#include "boards/othermakerlines.h"
#include "boards/runningdisplayboard.h"

#include "entities/ranking.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;
using namespace OtherMakerLayouts;

// Ids 120 and 121 are also written out in algeDynamicLayouts, which answers catalogue queries for
// the second track with them. Renumbering those two entries here means changing them there as
// well.
std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::otherMakerLayouts()
{
    return {
        {11, &AvailableDisplayboards::nixelAverageSpeedLayout},
        {83, &AvailableDisplayboards::algeRunningTimeLayout},
        {84, &AvailableDisplayboards::algeRankNumTimeLayout},
        {85, &AvailableDisplayboards::algeGapLayout},
        {86, &AvailableDisplayboards::algeGapLayout2},
        {87, &AvailableDisplayboards::algeBestTimeLayout},
        {88, &AvailableDisplayboards::algeBestTimeLayout2},
        {89, &AvailableDisplayboards::algeNumRankPenTimeLayout},
        {90, &AvailableDisplayboards::algeNumTimePointLayout},
        {108, &AvailableDisplayboards::algeGapRunningGapLayout},
        {120, &AvailableDisplayboards::algeSecondTrackRunningTimeLayout, true},
        {121, &AvailableDisplayboards::algeSecondTrackRankNumTimeLayout, true},
        {122, &AvailableDisplayboards::aresLayout, true},
        {123, &AvailableDisplayboards::ares2Layout, true},
        {136, &AvailableDisplayboards::algeSpeedTrackLayout},
        {222, &AvailableDisplayboards::osm6Layout, true},
        {227, &AvailableDisplayboards::algeAverageSpeedLayout},
        {300, &AvailableDisplayboards::tavixRunningTimeLayout},
        {301, &AvailableDisplayboards::hl975RunningTimeLayout},
        {308, &AvailableDisplayboards::algeLaneRankingLayout, true},
        {323, &AvailableDisplayboards::longinesRunningTimeLayout},
        {324, &AvailableDisplayboards::omegaTl5005RunningTimeLayout},
        {325, &AvailableDisplayboards::geminiRunningTimeLayout},
        {326, &AvailableDisplayboards::telecronRunningTimeLayout},
    };
}

// Wraps a page method in a callback and hands over to the overload below. The lambda holds the
// bare this pointer, so the board object has to outlive the running time task that calls it.
bool AvailableDisplayboards::startBoardRunningTime(const DisplayboardCommand &command, int boardType, uint boardIndex,
                                                   void (AvailableDisplayboards::*page)(uint), int group)
{
    return startBoardRunningTime(command, boardType, boardIndex, [this, page](uint i) { (this->*page)(i); }, group);
}

bool AvailableDisplayboards::startBoardRunningTime(const DisplayboardCommand &command, int boardType,
                                                   uint boardIndex, const PageCallback &refresh, int group)
{
    // A task result of 0 becomes false, on which algeDynamicLayouts clears its pages and line.
    // Group 0 has its own task id; other groups share GROUP_1_TASK.
    return runningTimeRefresh().startRunningTimeTask(
               command, boardType, boardIndex, refresh, 0, group,
               group == 0 ? RunningTimeRefresh::GROUP_0_TASK : RunningTimeRefresh::GROUP_1_TASK, true)
        != 0;
}

namespace OtherMakerLayouts {

QString rankNumberTimeSample(const BoardDataSource *race)
{
    // The number fills its three columns, so this part is 9 characters, "123 4567 ", and the whole
    // sample is 18 with the time.
    return QString::asprintf("%3d 4567 ", 123)
        + FunctionDisplayboard::sampleTime(9, precisionOf(race), false);
}

} // namespace OtherMakerLayouts

// --- ALGE running time

QVariant AvailableDisplayboards::algeDynamicLayouts(const DisplayboardCommand &command, uint boardIndex, int rows,
                                                    int track)
{
    const BoardDataSource *race = boardData();
    // Catalogue queries for the second track come with group 0, while its display commands come
    // with group 1. They must be answered here, because the group check further down would drop
    // them.
    if (track == 1 && command.group == 0 && LayoutCatalogue::isCatalogueQuery(command.code)) {
        // The second track's layouts are offered to the two-track races alone.
        const int program = race ? race->programType() : -1;
        // Without a race the program type is -1, and the decision is left to whatever BoardProgram
        // holds for that value.
        if (command.code == LayoutQuery::PROGRAM_TYPES && !BoardProgram::of(program).racesTwoTracks())
            return QVariantList();
        return catalogueAnswer(rows == 1 ? 120 : 121, command);
    }
    // Layout queries are answered before the group check, so they get a reply whichever group they
    // carry. The row count changes just the sample text; the height is the same for both.
    if (isLayoutQuery(command.code) || command.code == LayoutQuery::SAMPLE_ROW1)
        return characterLayoutAnswer(command.code,
                                     rows == 1 ? layoutText("Time") : rankNumberTimeSample(race), ALGE_HEIGHT);
    const int group = command.group;
    // The track number doubles as the group it listens to: layouts 83 and 84 act on group 0,
    // layouts 120 and 121 on group 1. Past this point group and track are equal.
    if (group != track)
        return QVariant();
    // The board index is used as the line number. Index 0 gives a line without a line letter,
    // index 1 the line lettered A, index 2 the line lettered B.
    const int line = int(boardIndex);
    // Shows the lane in swimming, else the bib; clears without either.
    const auto writeTime = [&](const boost::optional<qint64> &time, int rank, char letter) {
        boost::optional<int> number;
        // A lane program doesn't fall back to the bib when no lane is found; the line is then
        // cleared. A bib of 0 counts as no bib.
        if (race && BoardProgram::of(race->programType()).showsLanes())
            number = currentLaneOf(command);
        else if (command.bibNumber && *command.bibNumber != 0)
            number = int(*command.bibNumber);
        if (number && time)
            otherMakerLines().writeBoardType4TimeLine(line, number, *time, rank, letter, ALGE_LINES);
        else
            otherMakerLines().writeBoardType4LineLetter(line);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME: {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, ALGE, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        // Channel 1 gives A and later channels up to LAP_LIMIT give B, so channel 3 shows B. A
        // channel above the limit, such as 0xF001, gives D, or C when a manche or forerunner is
        // shown.
        char letter = 'B';
        if (command.logicalChannel == 1)
            letter = 'A';
        else if (command.logicalChannel > LAP_LIMIT)
            letter = command.displayMode == Vek3Enum::SHOW_MANCHE || command.displayMode == Vek3Enum::SHOW_FORERUNNER
                ? 'C'
                : 'D';
        int rank = 0;
        // The rank is looked up when the command has a bib and asks for it through optionFlag. A
        // result of kind 1 is turned into 0, which writeBoardType4TimeLine leaves blank because it
        // prints places from 1 to 99.
        if (command.bibNumber && command.optionFlag) {
            int kind = 0;
            const int number = resolveRankAndRows(optionalInt(command.bibNumber), command.logicalChannel, command.run,
                                                  command.groupIndex, &kind, nullptr, nullptr, nullptr, nullptr);
            rank = kind == 1 ? 0 : number;
        }
        // writeTime would also clear the line without a time, but this branch has to end the
        // display hold of the group first.
        if (!time) {
            endDisplayHold(group);
            otherMakerLines().writeBoardType4LineLetter(line);
            break;
        }
        writeTime(time, rank, letter);
        break;
    }
    case DisplayboardCommand::SHOW_BIB: {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, ALGE, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        // A bib command shows its time with the letter A and no place, whatever the channel. If no
        // time was collected the line is cleared, and the display hold is left as it is.
        writeTime(time, 0, 'A');
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // The two tracks refresh through different page methods. If no task starts, the pages are
        // cleared and the line is blanked, so an earlier time doesn't stay on the board as if it
        // were running.
        if (!startBoardRunningTime(command, ALGE, boardIndex,
                                   track == 0 ? &AvailableDisplayboards::runningTimePage19
                                              : &AvailableDisplayboards::runningTimePage18,
                                   group)) {
            clearPages(group);
            otherMakerLines().writeBoardType4LineLetter(line);
        }
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(group);
        otherMakerLines().writeBoardType4LineLetter(line);
        break;
    // Unlike the clear commands, stopping sends no blank line from here.
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(group);
        break;
    default:
        break;
    }
    // Display commands end with an invalid QVariant; just the queries above carry an answer back.
    return QVariant();
}

QVariant AvailableDisplayboards::algeRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return algeDynamicLayouts(command, boardIndex, 1, 0);
}

QVariant AvailableDisplayboards::algeRankNumTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return algeDynamicLayouts(command, boardIndex, 2, 0);
}

QVariant AvailableDisplayboards::algeSecondTrackRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return algeDynamicLayouts(command, boardIndex, 1, 1);
}

QVariant AvailableDisplayboards::algeSecondTrackRankNumTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return algeDynamicLayouts(command, boardIndex, 2, 1);
}

// --- ALGE best time

QVariant AvailableDisplayboards::algeStaticBestTimeLayouts(DisplayboardCommand command, uint boardIndex, int rows)
{
    // Here the group check comes before the queries, so a query with another group gets no answer.
    // algeDynamicLayouts does it the other way round.
    if (command.group != 0)
        return QVariant();
    const BoardDataSource *race = boardData();
    // The second sample row is 15 blanks for both row counts and doesn't depend on the race.
    if (command.code == LayoutQuery::SAMPLE_ROW2)
        return QString(15, QLatin1Char(' '));
    if (isLayoutQuery(command.code) || command.code == LayoutQuery::SAMPLE_ROW1)
        return characterLayoutAnswer(command.code,
                                     rows == 1 ? layoutText("Time") : rankNumberTimeSample(race), ALGE_HEIGHT);
    switch (command.code) {
    // The three commands redraw the same best time row. Starting the running time launches no task
    // here, since the line shows a standing time.
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME:
        drawRankEntryBlank(int(boardIndex), 0, bestTimeRow(command), ALGE, 0, 0);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        otherMakerLines().writeBoardType4LineLetter(int(boardIndex));
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant AvailableDisplayboards::algeBestTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return algeStaticBestTimeLayouts(command, boardIndex, 1);
}

QVariant AvailableDisplayboards::algeBestTimeLayout2(DisplayboardCommand command, uint boardIndex)
{
    return algeStaticBestTimeLayouts(command, boardIndex, 2);
}

// --- ALGE gap

QVariant AvailableDisplayboards::algeStaticTimeLayouts(const DisplayboardCommand &command, uint boardIndex, int rows)
{
    // This call comes before the group check, so dualLaneLayouts sees commands of other groups and
    // queries too. The drawing is left to it; the rest of this method handles registration and
    // answers.
    dualLaneLayouts(command, boardIndex, ALGE, 1);
    if (command.group != 0)
        return QVariant();
    if (command.code == DisplayboardCommand::REGISTER_SPLIT) {
        // Each registration adds one to the count, but just when this object is a
        // RunningDisplayboard. For other boards the cast gives null and the command has no effect.
        if (auto *board = dynamic_cast<RunningDisplayboard *>(this))
            ++board->timeToBeatBoardCount;
        return QVariant();
    }
    return characterLayoutAnswer(command.code, rows == 1 ? layoutText("Time") : rankNumberTimeSample(boardData()),
                                 ALGE_HEIGHT);
}

QVariant AvailableDisplayboards::algeGapLayout(DisplayboardCommand command, uint boardIndex)
{
    return algeStaticTimeLayouts(command, boardIndex, 1);
}

QVariant AvailableDisplayboards::algeGapLayout2(DisplayboardCommand command, uint boardIndex)
{
    return algeStaticTimeLayouts(command, boardIndex, 2);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
