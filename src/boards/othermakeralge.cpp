// The ALGE show-jumping lines (number, time and points; number, rank,
// penalty and time) and the ALGE boards of the two-track programs (speed
// track; gap, running time and gap).

#include "boards/availabledisplayboards.h"
#include "boards/boardline.h"
#include "boards/characterboardlayouts.h"
#include "boards/othermakerlayouts.h"
#include "boards/othermakerlines.h"
#include "boards/runningtimepage.h"

#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;
using namespace OtherMakerLayouts;

// Sends ALGE lines for show jumping and for the two-track programs. A shown result is collected
// from the command and handed to a line writer; a start registers a page tick, and when nothing
// can run the line is blanked or reset. The two show-jumping layouts share their clears, stop and
// samples through algeShowJumpingCommon, while the two-track layouts share stopTrackPages, which
// looks at a track status before stopping. Clears that stop pages do so before blanking, so that a
// tick does not refill the line.
const char OtherMakerLayouts::ALGE_BLANK_LINE[25] = "                       \r";
// Room for the 24 bytes sent as ALGE_LINE, carriage return included, plus the terminating zero.
// Changing the padding means changing ALGE_LINE with it.
const char OtherMakerLayouts::ALGE_EMPTY_A_LINE[25] = "A                      \r";

namespace {

constexpr int SHOW_JUMPING_HEIGHT = 48;
constexpr int TWO_TRACK_HEIGHT = 24;
// Board type given by the two-track starts, where the show-jumping starts name ALGE.
constexpr int ANY_BOARD = 255;
constexpr int ALGE_LINE = 24;
constexpr uint LARGEST_BIB = 999;

// The samples of the two show-jumping lines by time precision; none for a
// precision without one.
const char *const NUM_TIME_POINT_SAMPLES[6] = {
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 4.5678 P45.67"),
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 34.567 P45.67"),
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 345.67 P45.67"),
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 2345.6 P45.67"),
    nullptr,
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 123456 P45.67"),
};
// Indexed by precision, so the order matters and the null at index 4 has to stay to keep index 5
// in place.
const char *const NUM_RANK_PEN_TIME_SAMPLES[6] = {
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 R12 P45.67 4.5678"),
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 R12 P45.67 34.567"),
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 R12 P45.67 345.67"),
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 R12 P45.67 2345.6"),
    nullptr,
    QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 R12 P45.67 123456"),
};

// The array parameter is really a pointer, so its 6 is not enforced; the range test has to match
// the tables. Precision 4 is in range but has a null entry, and gives an empty answer as -1 or 6
// would.
QVariant precisionSample(int precision, const char *const samples[6])
{
    if (precision < 0 || precision > 5 || !samples[precision])
        return QVariant();
    return layoutText(samples[precision]);
}

} // namespace

// Handles what the two show-jumping layouts do not handle themselves. The caller picks the sample
// table, and emptyALine is set by the layout whose start sends an "A" line with the bib, so that a
// clear empties that line as well.
QVariant AvailableDisplayboards::algeShowJumpingCommon(const DisplayboardCommand &command,
                                                       const char *const samples[6], bool emptyALine)
{
    switch (command.code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // Stopped first, or a pending tick could write a time after the blank line.
        clearPages(0);
        device().parseBoardInput(ALGE_LINE, ALGE_BLANK_LINE);
        if (emptyALine)
            device().parseBoardInput(ALGE_LINE, ALGE_EMPTY_A_LINE);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    default:
        return characterLayoutAnswer(command.code, precisionSample(precisionOf(boardData()), samples),
                                     SHOW_JUMPING_HEIGHT);
    }
}

QVariant AvailableDisplayboards::algeNumTimePointLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT: {
        boost::optional<qint64> time;
        Result result;
        double points = 0;
        collectDisplayData(command, time, ALGE, nullptr, 0, boost::none, result, nullptr, nullptr, &points);
        // Without a time or a bib nothing is sent and the board keeps its last line. The points
        // travel as a qint64 scaled by QSEC1, like a time: 12 points are passed as 12 * QSEC1.
        if (time && command.bibNumber)
            otherMakerLines().writeBoardType4ValueLine(*command.bibNumber, *time, qint64(points) * DateTime::QSEC1,
                                                       'A');
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // A started task leaves the line to its ticks. Otherwise the local copy of the command is
        // turned into a clear and falls into the default branch, which must therefore stay
        // directly below this case.
        if (startBoardRunningTime(command, ALGE, boardIndex, &AvailableDisplayboards::runningTimePage20, 0))
            break;
        // Nothing to run: cleared as by code 64.
        command.code = DisplayboardCommand::CLEAR;
        Q_FALLTHROUGH();
    default:
        return algeShowJumpingCommon(command, NUM_TIME_POINT_SAMPLES, false);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::algeNumRankPenTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        collectDisplayData(command, time, ALGE, nullptr, 0, boost::none, result, &penalty, nullptr, nullptr);
        int lap = 0;
        // Bib 0 counts as no athlete, so the ranking is not asked and the rank sent stays 0.
        if (command.bibNumber && *command.bibNumber != 0) {
            int lapState = 0;
            lap = resolveRankAndRows(optionalInt(command.bibNumber), command.logicalChannel, command.run,
                                     command.groupIndex, &lapState, nullptr, nullptr, nullptr, nullptr);
            // A rank that comes with a state other than 0 is not shown as a place; 0 is sent in
            // its stead.
            if (lapState != 0)
                lap = 0;
        }
        // All three optionals are dereferenced in the call, so each has to be tested. If one is
        // missing the line stays as it was.
        if (time && command.bibNumber && command.programValue1)
            otherMakerLines().writeBoardType4TwoTimeLine(*command.bibNumber, *time, penalty, 'A', lap,
                                                         *command.programValue1);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // A failed start does not fall through to the common clear here, because the line with the
        // bib still has to be sent afterwards.
        if (!startBoardRunningTime(command, ALGE, boardIndex, &AvailableDisplayboards::runningTimePage21, 0)) {
            clearPages(0);
            device().parseBoardInput(ALGE_LINE, ALGE_BLANK_LINE);
        }
        // Bib 7 is sent as A007, 19 spaces and the carriage return, 24 bytes in all. A missing bib
        // or one above 999 sends the empty "A" line, so no earlier number stays on it.
        if (command.bibNumber && *command.bibNumber <= LARGEST_BIB) {
            const QByteArray line = BoardLine::format(ALGE_LINE, "A%03u                   \r", *command.bibNumber);
            device().parseBoardInput(line.size(), line.constData());
        } else {
            device().parseBoardInput(ALGE_LINE, ALGE_EMPTY_A_LINE);
        }
        break;
    }
    default:
        return algeShowJumpingCommon(command, NUM_RANK_PEN_TIME_SAMPLES, true);
    }
    return QVariant();
}

namespace {

// The two-track clears: a track whose status is set and not 1 stops its
// running time (group 1 stops both groups).
void stopTrackPages(AvailableDisplayboards &board, const DisplayboardCommand &command,
                    void (FunctionDisplayboard::*clearPages)(int))
{
    // A status that is not set does not stop anything, nor does 1; 0 or 2 does.
    const auto stops = [](const boost::optional<int> &status) { return status && *status != 1; };
    // Group 0 is judged by programValue2 and group 1 by programValue1. With group 1 and
    // programValue1 at 2 both page groups stop; with it at 1 or unset, neither does.
    if (stops(command.programValue2) && command.group == 0) {
        (board.*clearPages)(0);
    } else if (stops(command.programValue1) && command.group == 1) {
        (board.*clearPages)(0);
        (board.*clearPages)(1);
    }
}

} // namespace

QVariant AvailableDisplayboards::algeSpeedTrackLayout(DisplayboardCommand command, uint boardIndex)
{
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        drawTrackRecords(command, false);
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
        // Both tracks stop whatever their status, and the text on the line stays.
        clearPages(0);
        clearPages(1);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // The stop depends on the track's status, the blanking after it does not: both clears
        // blank the line even if the time runs on, while a plain stop keeps the last time
        // readable.
        stopTrackPages(*this, command, &FunctionDisplayboard::clearPages);
        if (command.code != DisplayboardCommand::STOP_RUNNING_TIME)
            otherMakerLines().blankBoardType4Line();
        break;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        clearPages(0);
        otherMakerLines().blankBoardType4Line();
        break;
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        // Blanks without stopping the pages, so a time that is still running can appear again with
        // its next tick.
        otherMakerLines().blankBoardType4Line();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!startBoardRunningTime(command, ANY_BOARD, boardIndex, &AvailableDisplayboards::runningTimePage58, 0))
            otherMakerLines().blankBoardType4Line();
        break;
    default:
        // The group is tested only here: the cases above serve both tracks, while samples and
        // registration are answered once, for group 0.
        if (command.group != 0)
            return QVariant();
        return characterLayoutAnswer(command.code, QStringLiteral("Speed Track"), TWO_TRACK_HEIGHT);
    }
    return QVariant();
}

// The gap of the command's track to the other track's time on line 1, the
// command's time on line 2, the other track's gap on line 3.
void AvailableDisplayboards::algeGapShow(DisplayboardCommand command, uint boardIndex)
{
    Q_UNUSED(boardIndex)
    const auto timeOfBib = [&](const boost::optional<uint> &bib) {
        // Stays empty for a missing bib or bib 0, which the callers below read as no time.
        boost::optional<qint64> time;
        if (!bib || *bib == 0)
            return time;
        // Works on a copy with just the bib exchanged, so both tracks are looked up with the same
        // run and channel and the caller's command keeps its own bib.
        DisplayboardCommand own = command;
        own.bibNumber = bib;
        Result result;
        collectDisplayData(own, time, ALGE, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        return time;
    };
    const boost::optional<qint64> time = timeOfBib(command.bibNumber);
    // Without the athlete's own time there is neither a gap nor a time to show; the lines stay as
    // they are.
    if (!time)
        return;
    // A bib equal to the first track's is compared with the second track; any other bib is
    // compared with the first.
    const boost::optional<uint> other =
        command.bibNumber == command.firstTrackBib ? command.secondTrackBib : command.firstTrackBib;
    const boost::optional<qint64> otherTime = timeOfBib(other);
    boost::optional<qint64> gap;
    boost::optional<qint64> otherGap;
    // The two gaps are the same difference with opposite signs: 61 s against 60 s gives a gap of 1
    // s and an other gap of -1 s. Until the other track has a time both stay empty and the time is
    // drawn without them.
    if (otherTime) {
        gap = *time - *otherTime;
        otherGap = *otherTime - *time;
    }
    drawGapRunningGap(optionalInt(command.bibNumber), gap, *time, otherGap);
}

// The running time of the board's bib on line 2.
void AvailableDisplayboards::algeGapTick(uint boardIndex)
{
    // A closed gate skips this tick and leaves the lines untouched.
    if (!RunningTimePage::gateOpen(*this, boardIndex, RunningTimePage::FLAG_1))
        return;
    const RunningTimePage::Time t = RunningTimePage::timeOf(*this, boardIndex);
    // A tick has no command, so the bib comes from the board's state. Both gaps are passed empty,
    // since they are known only once a time has been taken.
    drawGapRunningGap(boardState(boardIndex).bib, boost::none, t.time, boost::none);
}

QVariant AvailableDisplayboards::algeGapRunningGapLayout(DisplayboardCommand command, uint boardIndex)
{
    const int line = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        algeGapShow(command, boardIndex);
        break;
    // Showing a bib just resets the line, because this layout has no place for a number without a
    // time. The running time is not stopped.
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        otherMakerLines().writeBoardType4LineLetter(line);
        break;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        // Stops group 0 without looking at the track status, unlike the clears below.
        clearPages(0);
        otherMakerLines().writeBoardType4LineLetter(line);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // May leave the time running, depending on the status; the line is reset by the clears in
        // either case, but not by a stop.
        stopTrackPages(*this, command, &FunctionDisplayboard::clearPages);
        if (command.code != DisplayboardCommand::STOP_RUNNING_TIME)
            otherMakerLines().writeBoardType4LineLetter(line);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // The line is reset only if no task starts; otherwise the first open tick fills it.
        if (!startBoardRunningTime(command, ANY_BOARD, boardIndex, [this](uint i) { algeGapTick(i); }, 0))
            otherMakerLines().writeBoardType4LineLetter(line);
        break;
    default:
        if (command.group != 0)
            return QVariant();
        return characterLayoutAnswer(command.code, characterSampleTime(9), TWO_TRACK_HEIGHT);
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
