// The show-jumping penalty layouts: the big penalty of a Crandel band, the
// penalty of a Nixel line and the penalty, number and time band.

#include "boards/showjumpinglayouts.h"

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/characterboardlayouts.h"
#include "models/result.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ShowJumping;
using AthleteGraphic::boardTypeOf;
using AthleteGraphic::drawLabel;
using AthleteGraphic::precisionOf;
using AthleteGraphic::text;

namespace {

// Accepted by the two layouts that show the penalty alone, in addition to the result codes.
constexpr int SHOW_PENALTY = 134;
// Accepted by the penalty, number and time band only; isPenaltyCode does not include it.
constexpr int SHOW_TIME_FINAL = 138;
// Given to collectPenaltyResult as the suppress argument by the two penalty-only layouts. The band
// with number and time passes its board type instead.
constexpr int SUPPRESSED = 255;
// Again the character count times 256: 9 * 256 = 2304.
constexpr uint NINE_CHARACTERS = 2304;

bool isPenaltyCode(int code)
{
    return code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME
        || code == DisplayboardCommand::SHOW_TIME_VARIANT || code == SHOW_PENALTY;
}

// The number cell of the penalty, number and time band: the translated
// letter, the blank digit and the bib, or three blanks without one.
void drawPenaltyNumberCell(AvailableDisplayboards &board, int boardType, uint y, const DisplayboardCommand &command)
{
    // The bytes are kept in a local variable because both branches take a pointer to them. Bib 0
    // is treated like a missing one. The 3 in the format is a minimum width: bib 12 is padded to
    // three places, while 1012 prints all four digits.
    const QByteArray letter = text("N", "Number").toUtf8();
    if (command.bibNumber && *command.bibNumber != 0)
        board.device().drawGraphicTextInTextUnits(boardType, 0, y, HOLD, 2, "%s\xFF%3.1u", letter.constData(),
                                                  *command.bibNumber);
    else
        board.device().drawGraphicTextInTextUnits(boardType, 0, y, HOLD, 2, "%s\xFF   ", letter.constData());
}

} // namespace

// Shows nothing but the penalty, in whole seconds, on a band 90 units wide. The second sample row
// has no text, so it is answered with an empty value.
QVariant AvailableDisplayboards::crandelPenaltyLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    if (AthleteGraphic::endBandCommand(*this, command.code, type, boardIndex, 90))
        return QVariant();
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Penalty");
    case LayoutQuery::SAMPLE_ROW2:
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(31, 31);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        // The page is filed for the group 0 task and redrawn from there. When nothing is running,
        // the 90 units are cleared instead.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage41(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0)
            AthleteGraphic::clearBand(*this, type, boardIndex, 90, HOLD, false);
        return QVariant();
    default:
        break;
    }
    if (!isPenaltyCode(command.code))
        return QVariant();
    const PenaltyResult shown = collectPenaltyResult(*this, command, SUPPRESSED, boardIndex);
    // The time itself is not shown, yet it decides: without one the penalty is not drawn and the
    // band stays as it was, so a default penalty of 0 does not appear as a result.
    if (shown.time)
        drawTimeGraphic(type, 0, y, 0, WHOLE_SECONDS, 4, 90, shown.penalty, 0);
    return QVariant();
}

QVariant AvailableDisplayboards::nixelPenaltyLayout(DisplayboardCommand command, uint boardIndex)
{
    using namespace CharacterLayouts;
    // For a command of another group the second operand is not evaluated, so endRunningLine cannot
    // act on this line. The short row clearing goes with this layout, here and when a start finds
    // nothing running.
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowShort))
        return QVariant();
    const int i = int(boardIndex);
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Penalty");
    case LayoutQuery::SAMPLE_ROW2:
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(33, 33);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!startCharacterRunningTime(command, boardIndex, &AvailableDisplayboards::runningTimePage8, 2, 0))
            clearRowShort(i);
        return QVariant();
    default:
        break;
    }
    if (!isPenaltyCode(command.code))
        return QVariant();
    const ShowJumping::PenaltyResult shown = ShowJumping::collectPenaltyResult(*this, command, SUPPRESSED, boardIndex);
    // The penalty keeps the precision it was collected with, unlike the Crandel penalty, and fills
    // nine characters from column 0.
    if (shown.time)
        writeTimeField(lineAddress(i, 0), shown.penalty, NINE_CHARACTERS, shown.precision, penaltyLetter());
    return QVariant();
}

// Splits a band of 90 by 24 units into two lines: number and penalty above, the time below from y
// + 12. Each part has its own draw step, so a change of one position has to be carried into the
// rectangles that blank it.
QVariant AvailableDisplayboards::crandelPenaltyNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    if (AthleteGraphic::endBandCommand(*this, command.code, type, boardIndex, 90))
        return QVariant();
    const auto drawPenaltyLetter = [&] { drawLabel(*this, type, 44, y, HOLD, 2, text("P", "Penalty")); };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("P 123 N 45678", "Penalty & Number");
    case LayoutQuery::SAMPLE_ROW2:
        return sampleTime(13, precisionOf(*this), false);
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(97, 97);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        // The clearing comes before the letter and the number cell, which are drawn for every
        // start command, whether or not a time is running.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage31(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0)
            AthleteGraphic::clearBand(*this, type, boardIndex, 90, HOLD, false);
        drawPenaltyLetter();
        drawPenaltyNumberCell(*this, type, y, command);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case SHOW_TIME_FINAL:
        break;
    default:
        return QVariant();
    }
    const PenaltyResult shown = collectPenaltyResult(*this, command, type, boardIndex);
    const boost::optional<qint64> &time = shown.time;
    // Unlike the other Crandel penalty bands, a missing time blanks the fields here. The display
    // hold is ended first, and of the three rectangles only the last passes 0.
    if (!time) {
        endDisplayHold(0);
        device().clearRectInTextUnits(type, 8, y, 22, 12, HOLD);
        device().clearRectInTextUnits(type, 38, y, 42, 12, HOLD);
        device().clearRectInTextUnits(type, 0, y + 12, 90, 12, 0);
        return QVariant();
    }
    drawPenaltyLetter();
    drawTimeGraphic(type, 54, y, HOLD, shown.precision, 2, 40, shown.penalty, 0);
    // Without a usable bib the number cell keeps its content. The start command differs: it calls
    // the cell's function regardless and so gets the blanks.
    if (command.bibNumber && *command.bibNumber != 0)
        drawPenaltyNumberCell(*this, type, y, command);
    // The lower line is cleared and takes the word in place of the time. The return keeps the time
    // from being drawn over it; number and penalty above stay visible.
    if (command.bibNumber && isEliminated(command)) {
        device().clearRectInTextUnits(type, 0, y + 12, 90, 12, HOLD);
        drawLabel(*this, type, 15, y + 12, 0, 2, text("Deleted  "));
        return QVariant();
    }
    // The time uses the race's precision, not the penalty's, and as the last draw passes 0.
    drawTimeGraphic(type, 10, y + 12, 0, precisionOf(*this), 2, 0, time, 0);
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
