// The two-track layouts of the Crandel graphic boards. A board row is the
// 24-unit band y = 24 x board index; layouts 30 and 31 give each track a
// half of 90 units.

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/twotrackprogram.h"

#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace TwoTrack;
using namespace AthleteGraphic;

namespace {

// When a time is shown, the steps that have more to follow pass HOLD and the last one passes 0.
// Where the last step depends on the data, all pass HOLD and an empty text with zeros comes after
// them.
constexpr uint HOLD = 128;
constexpr uint HALF = 90;
constexpr uint MAX_SHOWN_BIB = 999;
const char CONTEXT[] = "AvailableDisplayboards";

// The format found for source must take exactly two strings. The UTF-8 buffers are temporaries
// that live until the end of the return statement, so their pointers must not be kept longer.
QString twoTexts(const char *source, const QString &first, const QString &second)
{
    const QByteArray format = FunctionDisplayboard::boardFormat(CONTEXT, source);
    return QString::asprintf(format.constData(), first.toUtf8().constData(), second.toUtf8().constData());
}

// The group's half: track 1's for group 0, track 2's otherwise.
struct Halves
{
    // The second half follows from the first: 0 gives 90 and 90 gives 0. firstX must not exceed
    // HALF, since the subtraction is unsigned and would wrap.
    explicit Halves(uint firstX) : first(firstX), second(HALF - firstX) {}
    uint first;
    uint second;
    uint of(int group) const { return group == 0 ? first : second; }
};

} // namespace

// Left edge of track 1's half. It is 0 only when both program values are present and the current
// one is QPISTA_R; a missing value puts track 1 at half, so track 2 goes to the left.
uint AvailableDisplayboards::firstTrackX(const DisplayboardCommand &command, uint half)
{
    const bool first = command.programValue1 && command.programValue2
        && uint(currentProgramValue(command.programValue1, command.programValue2)) == uint(Vek3Enum::QPISTA_R);
    return first ? 0 : half;
}

// Fills the 12 units below the names by the first case that fits: the result of a finished couple,
// a comparison of two times if compared is set, or the time of the command's own group. False
// means that no time was drawn and the caller has to end the drawing itself.
bool AvailableDisplayboards::drawTwoTrackLowerLine(const DisplayboardCommand &command, uint boardIndex, int type,
                                                   uint x1, uint x2, bool compared)
{
    const TwoTrackProgram program(boardData());
    const uint y = 24 * boardIndex;
    const auto drawTime = [&](uint x, uint mode, const boost::optional<qint64> &time, char sign) {
        drawTimeGraphic(type, x + 8, y + 12, mode, program.precision, 2, 0, time, sign);
    };
    const auto drawWinner = [&](uint x, uint mode) {
        drawLabel(*this, type, x + 8, y + 12, mode, 2, text(" Winner  "));
    };
    const auto clearLower = [&](uint width) { device().clearRectInTextUnits(type, 0, y + 12, width, 12, HOLD); };
    auto times = twoTrackTimes(command, boardIndex);
    boost::optional<qint64> gap;
    if (finishedCouple(command) && times.first && times.second) {
        // This comes before the comparison, so the winner and the gap are judged on the times as
        // the call leaves them.
        program.addCarriedTimes(command.run, *times.first, *times.second);
        clearLower(2 * HALF);
        // A negative order means track 1 is ahead. With 500 and 530 ticks, x1 gets the winner text
        // and x2 gets +30; with the times swapped, the two halves swap too. The gap is made
        // absolute because the sign is drawn separately.
        const int order = DateTime::compareOptionalTicks(times.first, times.second, &gap);
        if (order != 0) {
            drawWinner(order < 0 ? x1 : x2, HOLD);
            drawTime(order < 0 ? x2 : x1, 0, qAbs(*gap), '+');
        } else if (program.withoutStart) {
            clearLower(2 * HALF);
            drawLabel(*this, type, x2 + 8, y + 12, 0, 2, text("SAMETIME"));
        } else {
            drawTime(x1, HOLD, times.first, 0);
            drawTime(x2, 0, times.second, 0);
        }
        return true;
    }
    // Unlike the finished result above, the leading track keeps its own time here and only the
    // other one shows the gap: 500 and 530 ticks give 500 at x1 and +30 at x2.
    if (compared && times.first && times.second) {
        const int order = DateTime::compareOptionalTicks(times.first, times.second, &gap);
        if (order != 0) {
            drawTime(order < 0 ? x1 : x2, HOLD, order < 0 ? times.first : times.second, 0);
            drawTime(order < 0 ? x2 : x1, 0, qAbs(*gap), '+');
        } else {
            clearLower(HALF);
            drawTime(x1, HOLD, times.first, 0);
            drawTime(x2, 0, times.second, 0);
        }
        return true;
    }
    // Reached when a time is missing or the two are not to be compared. The whole lower line is
    // wiped first, so it stays blank if the group has no time.
    clearLower(2 * HALF);
    const auto winnerOrTime = [&](uint x, const boost::optional<qint64> &time) {
        // A time of exactly 0 stands for a win without a time and is shown as the winner text. The
        // callers below have checked that the time is present.
        if (*time == 0)
            drawWinner(x, 0);
        else
            drawTime(x, 0, time, 0);
    };
    if (command.group == 0 && times.first)
        winnerOrTime(x1, times.first);
    else if (command.group == 1 && times.second)
        winnerOrTime(x2, times.second);
    else
        return false;
    return true;
}

bool AvailableDisplayboards::trackEventsWaiting(int group) const
{
    Q_UNUSED(group)
    return false;
}

// Both halves' names and times: run a command of a race whose program
// stays in its first run, or whose bracket has no base run, as code 129.
QVariant AvailableDisplayboards::crandelTwoTrackNumberNameTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    // Done before the query test, so even a query invalidates both names of this row in a rally
    // program.
    if (program.rally)
        invalidateRowNames(int(boardIndex), true, true, false);
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return sampleTime(14, program.precision, false) + sampleTime(14, program.precision, false);
        return characterLayoutAnswer(command.code, withLetters("Number Name %c  Number Name %c", program), 180);
    }
    const Halves halves(firstTrackX(command, HALF));
    if (program.dual) {
        // The integer division drops the last digit to get the base run: run 12 gives 10, while
        // runs 0 to 9 give 0, which means no base run.
        const bool noBaseRun = program.dual->usesPhaseBrackets() && program.currentRun / 10 * 10 == 0;
        // The code has to change before the clears and the switch read it. From here these three
        // commands show both times without names or comparison, and the second variant also skips
        // its tests on display mode and earlier runs.
        if ((noBaseRun || program.currentRun == 0)
            && (command.code == DisplayboardCommand::SHOW_TIME || command.code == DisplayboardCommand::SPLIT_SECOND_HALF
                || command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT))
            command.code = DisplayboardCommand::SHOW_TIME_VARIANT;
    }
    const auto endDrawing = [&] { device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, ""); };
    const auto drawTime = [&](uint x, uint mode, const boost::optional<qint64> &time, char sign) {
        drawTimeGraphic(type, x + 8, y + 12, mode, program.precision, 2, 0, time, sign);
    };
    const auto clearLower = [&](uint x, uint width, uint colour) {
        device().clearRectInTextUnits(type, x, y + 12, width, 12, colour);
    };
    const auto drawNames = [&] {
        program.forShownTracks(command, halves.first, halves.second, boardIndex,
                               [&](const boost::optional<int> &bib, uint x, int line) {
                                   // The number keeps its width in every case: bib 7 becomes two
                                   // blanks and a 7, and a missing bib, an empty track or a bib
                                   // above 999 becomes three blanks. The cast turns a negative bib
                                   // into a large number, which also ends up blank.
                                   QString number = text("N", "Number") + QChar(0xFF);
                                   number += bib && uint(*bib) != EMPTY_TRACK && uint(*bib) <= MAX_SHOWN_BIB
                                       ? QString::asprintf("%3.1u", uint(*bib))
                                       : QStringLiteral("   ");
                                   drawLabel(*this, type, x, y, HOLD, 2, number);
                                   athleteNameText(command.displayMode, bib, command.run, line, 2, type, x + 40, 0,
                                                   x + 64, 50, 20, true, 50, HOLD, nullptr, false);
                               });
    };
    // Shows each time that exists without comparing them. The full lower line is cleared first, so
    // a track without a time leaves its half blank.
    const auto drawBothTimes = [&] {
        const auto times = twoTrackTimes(command, boardIndex);
        clearLower(0, 2 * HALF, HOLD);
        if (times.first)
            drawTime(halves.first, HOLD, times.first, 0);
        if (times.second)
            drawTime(halves.second, HOLD, times.second, 0);
        endDrawing();
    };
    // Wipes both lines of the group's half, name included, and therefore invalidates that track's
    // name but not the other's.
    const auto clearHalf = [&] {
        device().clearRectInTextUnits(type, halves.of(command.group), y, HALF, 24, 0);
        invalidateRowNames(int(boardIndex), command.group == 0, command.group != 0, false);
    };
    // Runs ahead of the switch, which has no cases for the codes handled here. CLEAR_TRACK_ROW is
    // not among them and is treated below.
    if (clearTwoTrackBand(command, clearHalf))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        drawNames();
        // The times are compared while software timers 10 and 11 are both counting. A true result
        // means that the lower line has already ended the drawing.
        if (!drawTwoTrackLowerLine(command, boardIndex, type, halves.first, halves.second,
                                   softwareTimerCounting(11) && softwareTimerCounting(10)))
            endDrawing();
        break;
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        drawBothTimes();
        break;
    case DisplayboardCommand::SHOW_BIB:
        // With both program values present, drawing needs both to be 0 and the command to be the
        // last of the pair: group 1, or group 0 when track 2 is empty. So a full pair is drawn
        // once, on group 1's command. If either value is missing, the test does not apply and the
        // pair is drawn.
        if (command.programValue1 && command.programValue2
            && (*command.programValue1 != 0 || *command.programValue2 != 0
                || !(command.group == 1 || (command.group == 0 && command.secondTrackBib == EMPTY_TRACK))))
            break;
        drawNames();
        drawBothTimes();
        break;
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT: {
        if (command.displayMode == 0 || command.displayMode == Vek3Enum::SHOW_FORERUNNER)
            break;
        const BoardDataSource *race = boardData();
        bool counts = false;
        // Looks for an earlier run that counts for the total and stops at the first. For run 3 it
        // asks about runs 1 and 2; for run 1 there is nothing to ask, so counts stays false and
        // the command is ignored below. Without race data it stays false as well.
        for (int run = 1; race && run < command.run && !counts; ++run)
            counts = race->getRunsForTotal(run);
        if (command.run >= 1 && !counts)
            break;
        // drawBothTimes captures command by reference, so the times are collected with display
        // mode 0. The caller's command is untouched, as this is a copy.
        command.displayMode = 0;
        drawBothTimes();
        break;
    }
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearLower(0, 2 * HALF, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        const int answer = runningTimeRefresh().startRunningTimeTask(
            command, type, boardIndex, [this](uint i) { runningTimePage59(i); }, 0, 0, RunningTimeRefresh::GROUP_0_TASK,
            true);
        // Group 0 looks at timer 10 and group 1 at timer 11. While that timer counts, only the
        // group's half of the lower line is cleared; otherwise the full line is.
        clearTwoTrackRunning(command, answer, softwareTimerCounting(command.group == 0 ? 10 : 11), clearHalf,
                             [&](bool wholeRow) {
                                 if (wholeRow)
                                     clearLower(0, 2 * HALF, HOLD);
                                 else
                                     clearLower(halves.of(command.group), HALF, HOLD);
                             });
        // Names come after the clearing, because clearHalf may just have wiped the upper line too.
        drawNames();
        break;
    }
    default:
        break;
    }
    return QVariant();
}

// Track 1's time, track 2's time and their gap on three 8-unit lines of the
// left half.
QVariant AvailableDisplayboards::crandelTwoTrackGapLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return withLetters("%c&%c&Gap", program);
        return characterLayoutAnswer(command.code,
                                     formatted("T %s", sampleTime(11, program.precision, false), "Tempo"), 113);
    }
    const auto drawLabels = [&] {
        drawLabel(*this, type, 0, y, HOLD, 1, QString(program.letter(0)));
        drawLabel(*this, type, 0, y + 8, HOLD, 1, QString(program.letter(1)));
        drawLabel(*this, type, 0, y + 16, HOLD, 1, text("G", "Gap"));
    };
    const auto clearFirstTime = [&] { device().clearRectInTextUnits(type, 10, y, 80, 8, 0); };
    const auto drawTime = [&](uint line, const boost::optional<qint64> &time, char sign) {
        drawTimeGraphic(type, 10, y + line, HOLD, program.precision, 1, 0, time, sign);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        drawLabels();
        const auto times = twoTrackTimes(command, boardIndex);
        // Each time has its fixed line, so track 2's time stays on the second one even when track
        // 1 has none. The gap needs both times.
        if (times.first) {
            drawTime(0, times.first, 0);
            if (times.second) {
                drawTime(8, times.second, 0);
                // Without a dual program the gap is always wanted; with one, the program decides
                // by run.
                if (!program.dual || program.isShowGap(command.run)) {
                    boost::optional<qint64> gap;
                    DateTime::compareOptionalTicks(times.first, times.second, &gap);
                    // The gap is absolute and always marked '+', so it does not tell which track
                    // leads; the two lines above it do.
                    drawTime(16, qAbs(*gap), '+');
                }
            }
        } else if (times.second) {
            drawTime(8, times.second, 0);
        }
        device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
        break;
    }
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearFirstTime();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Pages are ended only if the other track's program value is present and is not 1. Group 0
        // then ends its own pages, while group 1 ends those of both groups.
        if (command.group == 0 && command.programValue2 && *command.programValue2 != 1) {
            clearPages(0);
        } else if (command.group == 1 && command.programValue1 && *command.programValue1 != 1) {
            if (command.code == DisplayboardCommand::STOP_RUNNING_TIME) {
                clearPages(0);
                clearPages(1);
            } else {
                clearPages(1);
                clearPages(0);
            }
        }
        // A stop leaves the time on the board; the two clear codes wipe it even if the pages above
        // were kept.
        if (command.code != DisplayboardCommand::STOP_RUNNING_TIME && (command.group == 0 || command.group == 1))
            clearFirstTime();
        break;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        clearPages(command.group);
        device().clearRectInTextUnits(type, command.group == 0 ? 0 : HALF, y, HALF, 24, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // Only answer 0 clears the time. The clearing starts at x 10, to the right of the letters,
        // and the labels are drawn whatever the answer was.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint i) { runningTimePage59(i); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0)
            clearFirstTime();
        drawLabels();
        break;
    default:
        break;
    }
    return QVariant();
}

// Each half: the rank or lap and the track's name above, the time below.
QVariant AvailableDisplayboards::crandelTwoTrackLapLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    if (isLayoutQuery(command.code)) {
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return sampleTime(14, program.precision, false) + sampleTime(14, program.precision, false);
        return characterLayoutAnswer(
            command.code, twoTexts("Lap %5.5s Track & Lap %5.5s Track", program.name(0), program.name(1)), 114);
    }
    const Halves halves(firstTrackX(command, HALF));
    // The command's own half. The subtraction below gives the opposite one: 0 pairs with 90.
    const uint gx = halves.of(command.group);
    const uint other = HALF - gx;
    // Exactly five characters: a shorter name is padded on the left and a longer one is cut, so
    // "Red" gets two leading blanks and "Yellow" becomes "Yello".
    const QString trackName = QString::asprintf("%5.5s", program.name(command.group == 0 ? 0 : 1).toUtf8().constData());
    const auto drawLabels = [&] {
        drawLabel(*this, type, gx, y, HOLD, 2, text("L", "Lap") + QChar(0xFF));
        drawLabel(*this, type, gx + 40, y, 0, 2, trackName);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME: {
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, DisplayboardCommand::BOARD_TYPE_NOT_SET,
                                                         boardIndex, result, nullptr, nullptr);
        // Without a time the hold is ended and the number and name cells are wiped, together with
        // the line below. The two 8-unit strips at gx and gx + 40 are left as they are.
        if (!time) {
            endDisplayHold(0);
            device().clearRectInTextUnits(type, gx + 8, y, 32, 12, HOLD);
            device().clearRectInTextUnits(type, gx + 48, y, 42, 12, HOLD);
            device().clearRectInTextUnits(type, gx, y + 12, HALF, 12, 0);
            break;
        }
        drawLabel(*this, type, gx + 40, y, HOLD, 2, trackName);
        drawTimeGraphic(type, gx + 10, y + 12, HOLD, program.precision, 2, 0, time, 0);
        // Reads the bib without a test, so both calls below check first that it is present. Only
        // the rank and its kind are used; the four rankings are dropped.
        const auto rankOf = [&](const boost::optional<uint> &bib, int *kind) {
            RankingPtr own, leader, ahead, after;
            return resolveRankAndRows(boost::optional<int>(int(*bib)), command.logicalChannel, command.run,
                                      command.groupIndex, kind, &own, &leader, &ahead, &after);
        };
        // A missing bib or bib 0 leaves the rank cell as it was.
        if (command.bibNumber && *command.bibNumber != 0) {
            int kind = 0;
            const int number = rankOf(command.bibNumber, &kind);
            drawRankCell(type, y, HOLD, kind, number, CONTEXT, gx);
        }
        const boost::optional<uint> &otherBib = command.group == 0 ? command.secondTrackBib : command.firstTrackBib;
        const boost::optional<int> &otherStatus = command.group == 0 ? command.programValue2 : command.programValue1;
        // An unset status is not equal to 2, so the other half is then left alone. With status 2
        // its rank cell is drawn again along with this track's.
        if (otherStatus == 2) {
            int kind = 0;
            int number = 0;
            // If the other track is empty or optionFlag is off, number and kind both stay 0 and
            // the cell is drawn with these.
            if (otherBib && *otherBib != EMPTY_TRACK && command.optionFlag)
                number = rankOf(otherBib, &kind);
            drawRankCell(type, y, HOLD, kind == 0 ? 0 : -1, number, CONTEXT, other);
        }
        device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
        break;
    }
    case DisplayboardCommand::SHOW_BIB:
        // Wipes the old number and the old time before the labels are drawn. The track name comes
        // last, with mode 0, and ends the drawing.
        device().clearRectInTextUnits(type, gx + 8, y, 32, 12, HOLD);
        device().clearRectInTextUnits(type, gx, y + 12, HALF, 12, HOLD);
        drawLabels();
        break;
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        device().clearRectInTextUnits(type, 0, y + 12, 2 * HALF, 12, 0);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, gx, y, HALF, 24, 0);
        break;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        // Ends the pages of the command's group only, but wipes the full row with both halves.
        clearPages(command.group);
        device().clearRectInTextUnits(type, 0, y, 2 * HALF, 24, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        drawLabels();
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
