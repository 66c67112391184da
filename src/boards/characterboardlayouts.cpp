// Character-board layouts: the members drawing them and the ids they are
// bound to. The running times, the time and the point time on one line, the
// rank-and-bib header and the name with the time.

#include "boards/availabledisplayboards.h"
#include "boards/characterboardlayouts.h"
#include "boards/swimminglanes.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;

namespace {

// Draws character-board lines that carry a running time, a time with points, a rank-and-bib header
// or a name with a time. The table binds numeric layout ids to member functions, and each of those
// takes a command and a board index, ignores the commands of groups it does not draw for, and
// switches over the command code. Codes that no case draws end in characterLayoutAnswer, so the
// same member both draws and describes itself with a sample and a size. Running times are started
// through startCharacterRunningTime and taken down with clearPages, so start and stop must name
// the same group.
constexpr int NAME_LINE_WIDTH = 9;

} // namespace

std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::characterBoardLayouts()
{
    // The ids are sparse, but 137 to 139 must stay consecutive and in this order, because
    // nixelRankedPlace works out its own id from the place number.
    return {
        {0, &AvailableDisplayboards::nixelRunningTimeLayout},
        {1, &AvailableDisplayboards::nixelStaticRankNumLayout},
        {2, &AvailableDisplayboards::nixelRankNumberTimeLayout},
        {3, &AvailableDisplayboards::nixelAthleteNameLayout},
        {5, &AvailableDisplayboards::nixelRankNumberLayout},
        {6, &AvailableDisplayboards::nixelLetteredRankTimeLayout},
        {9, &AvailableDisplayboards::nixelStaticSplitTimeLayout},
        {10, &AvailableDisplayboards::nixelStaticLapTimeLayout},
        {12, &AvailableDisplayboards::nixelSpeedLapLayout},
        {21, &AvailableDisplayboards::nixelTimeSplitLapLayout},
        {23, &AvailableDisplayboards::nixelNameTimeLayout},
        {24, &AvailableDisplayboards::nixelPointTimeLayout},
        {26, &AvailableDisplayboards::nixelSecondTrackTimeLayout},
        {34, &AvailableDisplayboards::nixelNumberTimeLayout},
        {35, &AvailableDisplayboards::nixelLapAndNumberLayout},
        {37, &AvailableDisplayboards::nixelRadioSpeedLayout},
        {78, &AvailableDisplayboards::nixelDynamicLapTimeLayout},
        {82, &AvailableDisplayboards::vNixPixNumberTimeLayout},
        {103, &AvailableDisplayboards::nixelNumberTimeRankLayout},
        {124, &AvailableDisplayboards::nixelNumberTimeWideLayout},
        {137, &AvailableDisplayboards::nixelRankedPlaceLayout1},
        {138, &AvailableDisplayboards::nixelRankedPlaceLayout2},
        {139, &AvailableDisplayboards::nixelRankedPlaceLayout3},
        {224, &AvailableDisplayboards::nixelLapCounterLayout},
        {230, &AvailableDisplayboards::vNixLedNarrowNumTimeLayout},
        {299, &AvailableDisplayboards::vNixLedNarrowNumberTimeRankLayout},
        {302, &AvailableDisplayboards::nixelBestTimeLayout},
        {306, &AvailableDisplayboards::nixelGroupNameLayout},
    };
}

// Tells codes that ask about a layout from codes that draw, for the layouts that must answer
// before or in spite of their group check. Each value from FAMILY to KIND counts, so a new code
// placed between those two becomes a query as well; the others are tested one by one.
bool AvailableDisplayboards::isLayoutQuery(int code)
{
    return (code >= LayoutQuery::FAMILY && code <= LayoutQuery::KIND) || code == LayoutQuery::SAMPLE_ROW2
        || code == LayoutQuery::PROGRAM_TYPES || code == DisplayboardCommand::REGISTER_HEIGHT || code == QUERY_TAG
        || code == LayoutQuery::DATA_PROMPT || code == LayoutQuery::NAME_WITH_DATA;
}

// The shared end of the layout switches. It accepts whatever code a default branch passes on and
// returns an invalid QVariant for those it has no answer to, so callers need not filter first. The
// sample is built before the call even when the code does not use it.
QVariant AvailableDisplayboards::characterLayoutAnswer(int code, const QVariant &sample, int height)
{
    switch (code) {
    case LayoutQuery::SAMPLE_ROW1:
        return sample;
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case DisplayboardCommand::REGISTER_HEIGHT: {
        // The two totals grow differently: the width is a sum, the height a maximum. Starting from
        // zero, registrations of 14, 28 and 19 leave 61 in layoutWidth and 28 in layoutHeight. A
        // layout asked twice is added to the width twice.
        layoutWidth += height;
        int seen = layoutHeight;
        // A failed exchange reloads seen with the current value, so the loop compares again and
        // stops once the stored height is at least this one. A plain store could replace a larger
        // height written by another thread in between.
        while (seen < height && !layoutHeight.compare_exchange_weak(seen, height)) {
        }
        return QVariant();
    }
    default:
        return QVariant();
    }
}

// Without a race the precision falls back to TIME_PRECISION_CEN, so a sample can be given while
// boardData() is still null.
QString AvailableDisplayboards::characterSampleTime(int width) const
{
    const BoardDataSource *race = boardData();
    return sampleTime(width, race ? int(race->timePrecision()) : int(Vek3Enum::TIME_PRECISION_CEN),
                      device().isTimeWithoutPoint);
}

// Tells a start whether to leave the row as it stands. The flag is tested first, so the swimming
// program is looked up only when stopAfterFirstArrival is set.
bool AvailableDisplayboards::stoppedAtFirstArrival() const
{
    const BoardDataSource *race = boardData();
    if (!stopAfterFirstArrival)
        return false;
    const SwimmingLanes::Heats swimming = SwimmingLanes::program(race);
    return SwimmingLanes::hasFirstArrival(swimming);
}

// Returns true when a refresh task was started. On false the group's pages are already cleared,
// but the row is not: the caller must blank it with the clear that fits its line length. Lines
// whose time starts at column 9 pass 9 as value, the short ones 0.
bool AvailableDisplayboards::startCharacterRunningTime(const DisplayboardCommand &command, uint boardIndex,
                                                       void (AvailableDisplayboards::*page)(uint), int value, int group)
{
    // The callback holds a bare this pointer and is run later by the refresh, so this object has
    // to outlive the task.
    const PageCallback refresh = [this, page](uint i) { (this->*page)(i); };
    // A result of 0 means that no task runs. Group 0 has its own task kind, and every other group
    // number shares GROUP_1_TASK.
    if (runningTimeRefresh().startRunningTimeTask(
            command, NIXEL, boardIndex, refresh, value, group,
            group == 0 ? RunningTimeRefresh::GROUP_0_TASK : RunningTimeRefresh::GROUP_1_TASK, true)
        != 0)
        return true;
    clearPages(group);
    return false;
}

// For lines that fit the short row; layouts with a name or header before the time call
// startCharacterRunningTime themselves and use clearRowLong.
void AvailableDisplayboards::startShortRunningLine(const DisplayboardCommand &command, uint boardIndex,
                                                   void (AvailableDisplayboards::*page)(uint), int group)
{
    if (!startCharacterRunningTime(command, boardIndex, page, 0, group))
        clearRowShort(int(boardIndex));
}

// Takes the codes that end a running line and returns true when the caller has nothing left to do.
// With keep set, a clear still blanks the row but leaves the pages, and a stop changes nothing yet
// counts as handled. It clears the pages of group 0 only, so callers must have turned other groups
// away first. The member pointer selects the short or the long row.
bool AvailableDisplayboards::endRunningLine(int code, uint boardIndex, void (FunctionDisplayboard::*clearRow)(int),
                                            bool keep)
{
    switch (code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        if (!keep)
            clearPages(0);
        (this->*clearRow)(int(boardIndex));
        return true;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        if (!keep)
            clearPages(0);
        return true;
    default:
        return false;
    }
}

// The time of the command in the 9-character field at column, or blanks.
void AvailableDisplayboards::showCharacterTime(const DisplayboardCommand &command, uint boardIndex, int column)
{
    boost::optional<qint64> time;
    Result result;
    const boost::optional<int> board = int(boardIndex);
    // The collected time and result are dropped: the call is made for what it draws on the given
    // board and column.
    collectDisplayData(command, time, NIXEL, &board, column, boost::none, result, nullptr, nullptr, nullptr);
}

QVariant AvailableDisplayboards::nixelRunningTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    // Worked out ahead of the switch because both endRunningLine and the two-track clears below
    // depend on it.
    const bool keep = keepsTrackTime(boardData(), command.programValue2);
    if (endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowShort, keep))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    // Codes 134 and 138 are the ones characterboardlayouts2.cpp calls SHOW_TIME_PENALTY and
    // SHOW_TIME_FINAL; here they share the drawing of an ordinary time.
    case 134:
    case 138: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int precision = 0;
        const boost::optional<int> board = int(boardIndex);
        collectDisplayData(command, time, NIXEL, &board, 0, boost::none, result, &penalty, &precision, nullptr);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        startShortRunningLine(command, boardIndex, &AvailableDisplayboards::runningTimePage1);
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
        clearPages(0);
        if (!keep)
            clearPages(0);
        break;
    // Keeping the track's time spares only the pages; the row itself is blanked in either case.
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        if (!keep)
            clearPages(0);
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelSecondTrackTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    // Queries are answered on group 0 while drawing happens on group 1, so this test must come
    // before the group check. The other way round, the check would drop the question and the
    // layout would give no sample or size.
    if (isLayoutQuery(command.code))
        return command.group == 0 ? characterLayoutAnswer(command.code, characterSampleTime(9), 14) : QVariant();
    if (command.group != 1)
        return QVariant();
    // An absent status does not stop the page here, whereas keepsTrackTime treats an absent status
    // as no reason to keep. With no status, a clear therefore takes down the page of group 0 but
    // not that of group 1.
    const auto stops = [](const boost::optional<int> &status) { return status && *status != 1; };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        startShortRunningLine(command, boardIndex, &AvailableDisplayboards::runningTimePage2, 1);
        break;
    // A stop reads its status from programValue1, the clears below from programValue2. The row
    // text stays on the board.
    case DisplayboardCommand::STOP_RUNNING_TIME:
        if (stops(command.programValue1))
            clearPages(1);
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
        clearPages(1);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        if (stops(command.programValue2))
            clearPages(1);
        clearRowShort(int(boardIndex));
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelTimeSplitLapLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowShort))
        return QVariant();
    switch (command.code) {
    // The variant is turned into a lap display of an ordinary SHOW_TIME before drawing. The
    // command was passed by value, so the caller's copy keeps its code and mode.
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        command.displayMode = Vek3Enum::SHOW_LAP;
        command.code = DisplayboardCommand::SHOW_TIME;
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case 130:
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        startShortRunningLine(command, boardIndex, &AvailableDisplayboards::runningTimePage1);
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelPointTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowShort))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        // No board is passed here; this layout places the points and the time itself from the
        // values collected.
        collectDisplayData(command, time, NIXEL, nullptr, 0, boost::none, result, &penalty, nullptr, nullptr);
        const BoardDataSource *race = boardData();
        // Whole QSEC1 units, cut to two digits to fit columns 0 and 1: a penalty of 12 units gives
        // "12", one of 107 gives " 7". Column 2 stays free before the time at column 3, the same
        // shape as the sample in the default branch.
        const int points = int((penalty / DateTime::QSEC1) % 100);
        device().writeLine(lineAddress(int(boardIndex), 0), "%2d", points);
        writeTimeField(lineAddress(int(boardIndex), 3), time, 0x600u,
                       race ? int(race->timePrecision()) : int(Vek3Enum::TIME_PRECISION_CEN), 0);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        startShortRunningLine(command, boardIndex, &AvailableDisplayboards::runningTimePage16);
        break;
    // Needs its own case because endRunningLine does not take this code.
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        clearPages(0);
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, sampleWith(QStringLiteral("12 %s"), characterSampleTime(6)), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelStaticRankNumLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const uint address = lineAddress(int(boardIndex), 0);
    // Four blanks, the bib right-aligned in four places and one blank make 9 characters: bib 45
    // gives "      45 ". The digits land under the "4567" of the sample. No bib and bib 0 both
    // blank the row.
    const auto writeBib = [&] {
        if (command.bibNumber && *command.bibNumber != 0)
            device().writeLine(address, "    %4.1u ", *command.bibNumber);
        else
            clearRowShort(int(boardIndex));
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME: {
        const boost::optional<int> group =
            command.groupIndex ? boost::optional<int>(int(*command.groupIndex)) : boost::none;
        // The false is the lettered flag, the argument rankTimeLine sets for its labelled form.
        drawRankLaneHeader(command.bibNumber ? boost::optional<int>(int(*command.bibNumber)) : boost::none,
                           command.logicalChannel, command.run, &group, int(boardIndex), 0, 0, false,
                           command.optionFlag);
        break;
    }
    case DisplayboardCommand::SHOW_BIB:
        writeBib();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // In a group display the start blanks the row, whatever bib the command carries.
        if (command.displayMode == Vek3Enum::SHOW_GROUP)
            clearRowShort(int(boardIndex));
        else
            writeBib();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, QStringLiteral("123 4567"), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelNameTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    // The name fills the first NAME_LINE_WIDTH characters, and the time begins at column 9 right
    // behind it. A wider name would run into the time, so the width and that column must change
    // together.
    const auto writeName = [&] {
        athleteNameText(command.displayMode,
                        command.bibNumber ? boost::optional<int>(int(*command.bibNumber)) : boost::none, command.run,
                        3 * int(boardIndex), 1, NIXEL, 0, 0, 0, NAME_LINE_WIDTH, 0, true, NAME_LINE_WIDTH, 0,
                        nullptr, false);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
        showCharacterTime(command, boardIndex, 9);
        writeName();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // Leaves before anything is touched: the row, its pages and the name all stay as they are.
        if (stoppedAtFirstArrival())
            break;
        // Blanking the row wipes the name too, so the row's names are invalidated along with it.
        // Both steps must come before writeName, which then puts the name back beside the empty
        // time.
        if (!startCharacterRunningTime(command, boardIndex, &AvailableDisplayboards::runningTimePage4, 9, 0)) {
            clearRowLong(int(boardIndex));
            invalidateRowNames(int(boardIndex), true, false, false);
        }
        writeName();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        clearRowLong(int(boardIndex));
        invalidateRowNames(int(boardIndex), true, false, false);
        break;
    // Only the pages go; the name and the last time drawn stay readable.
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    default:
        return characterLayoutAnswer(command.code, sampleWith(layoutText("Name %s"), characterSampleTime(9)), 28);
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
