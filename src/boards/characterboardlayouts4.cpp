// Number-and-time layouts of the vNix Pix and vNix LED boards and the wide
// Nixel number-and-time line.

#include "boards/availabledisplayboards.h"
#include "boards/characterboardlayouts.h"

#include "boards/runningdisplayboard.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;

namespace {

constexpr int SUPPRESSED = 255;
constexpr int SHOW_TIME_PENALTY = 134;
constexpr int SHOW_TIME_FINAL = 138;
constexpr uint BAND_WIDTH = 96;
constexpr uint BAND_HEIGHT = 16;
constexpr uint ELIM_X = 30;
constexpr uint FONT = 3;
constexpr uint CLEAR_OPERATION = 128;
constexpr int WIDE_COLUMNS = 27;

// Penalty code 134 is not among these codes. The layouts test it beside this call, because
// drawNumberTimeResult handles it on a branch of its own.
bool isShownTimeCode(int code)
{
    return code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME
        || code == DisplayboardCommand::SHOW_TIME_VARIANT || code == SHOW_TIME_FINAL;
}

// The running bib: blanks for a group, "---" above 999, else left-aligned.
QByteArray runningBib(const DisplayboardCommand &command)
{
    // Three blanks rather than an empty text, so that a number drawn earlier in these columns is
    // overwritten.
    if (command.displayMode == Vek3Enum::SHOW_GROUP)
        return QByteArrayLiteral("   ");
    const uint bib = bibToShow(command.bibNumber);
    return bib <= 999 ? QByteArray::number(bib).leftJustified(3, ' ') : QByteArrayLiteral("---");
}

} // namespace

void AvailableDisplayboards::registerSplitPause()
{
    // The cast gives null when this object is not a RunningDisplayboard, and the call then does
    // nothing.
    if (auto *board = qobject_cast<RunningDisplayboard *>(this))
        board->isSplitPause = true;
}

// The collected time (or the penalty of code 134) in the number-and-time
// row of boardType; an eliminated rider gets " Elim." instead.
void AvailableDisplayboards::drawNumberTimeResult(const DisplayboardCommand &command, int boardType, uint boardIndex,
                                               uint y)
{
    // Shared by the vNix Pix and vNix LED layouts. The y argument serves only the LED form of the
    // elimination text; drawLapCounter gets the board index instead.
    const BoardDataSource *race = boardData();
    const uint bib = bibToShow(command.bibNumber);
    boost::optional<qint64> time;
    Result result;
    const boost::optional<int> board = int(boardIndex);
    if (command.code == SHOW_TIME_PENALTY) {
        // Both are handed over by address, so a penalty of 0 and the race's own precision stand
        // unless collectDisplayData writes others.
        qint64 penalty = 0;
        int precision = precisionOf(race);
        collectDisplayData(command, time, command.displayboardType, &board, 0, boost::none, result, &penalty,
                           &precision, nullptr);
        drawLapCounter(boardType, int(boardIndex), penalty, bib, precision, 0, false, penaltyLetter());
        // A penalty ends here, before the elimination test, so it is drawn for an eliminated rider
        // too.
        return;
    }
    collectDisplayData(command, time, SUPPRESSED, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
    BoardDataSource *events = eventSource();
    // The test needs a bib and an event source; if either is missing, the time is drawn as usual.
    if (command.bibNumber && events && events->isEliminatedAtStart(int(*command.bibNumber), command.run)) {
        const QByteArray text = boardText(layoutText(" Elim.")).toUtf8();
        // The LED board is addressed in pixels, here x 30, and the text board by column, here 3.
        // Either way the text starts to the right of the bib's place.
        if (boardType == VNIX_LED)
            device().drawGraphicText(VNIX_LED, ELIM_X, y, 0, FONT, "%s", text.constData());
        else
            device().writeLine(lineAddress(int(boardIndex), 3), "%s", text.constData());
        return;
    }
    // With no time to show, the hold is ended first; the row is still drawn below with the empty
    // time.
    if (!time)
        endDisplayHold(0);
    drawLapCounter(boardType, int(boardIndex), time, bib, precisionOf(race), 0, false, 0);
}

QVariant AvailableDisplayboards::vNixPixNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    // A true result from endRunningLine means that the command is already dealt with. It is asked
    // only for group 0, since the group test comes first.
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowLong))
        return QVariant();
    const int i = int(boardIndex);
    if (isShownTimeCode(command.code) || command.code == SHOW_TIME_PENALTY) {
        drawNumberTimeResult(command, VNIX_PIX, boardIndex, 0);
        return QVariant();
    }
    switch (command.code) {
    case DisplayboardCommand::START_RUNNING_TIME: {
        const PageCallback refresh = [this](uint b) { runningTimePage14(b); };
        // A result of 0 means that nothing is running: the pages and the row are then cleared, so
        // no old time keeps being redrawn.
        if (runningTimeRefresh().startRunningTimeTask(command, VNIX_PIX, boardIndex, refresh, 0, 0,
                                                      RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            clearRowShort(i);
        }
        // The bib is written after the possible clear, which would otherwise wipe it, so it
        // appears even when no running time starts.
        device().writeLine(lineAddress(i, 0), "%s", runningBib(command).constData());
        break;
    }
    default:
        return numberTimeAnswer(command.code, false);
    }
    return QVariant();
}

// The line is split into the bib from column 0 and the time from column 3. Clears and empty
// results overwrite it with blanks across its full 27 columns.
QVariant AvailableDisplayboards::nixelNumberTimeWideLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    const QByteArray blanks(WIDE_COLUMNS, ' ');
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        boost::optional<qint64> time;
        Result result;
        const boost::optional<int> board = i;
        collectDisplayData(command, time, SUPPRESSED, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
        // Both a time and a bib are required. If one is missing the hold ends and the whole line
        // is blanked, so no half-filled line remains.
        if (!time || !command.bibNumber) {
            endDisplayHold(0);
            device().writeLine(lineAddress(i, 0), "%s", blanks.constData());
            break;
        }
        // Bib 7 is written as "7  ": the padding to three columns removes digits of a longer bib
        // before the time field begins at column 3.
        device().writeLine(lineAddress(i, 0), "%-3.1u", *command.bibNumber);
        writeTimeField(lineAddress(i, 3), time, boost::none, precisionOf(boardData()), 0);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // Leaves the line and its pages exactly as they are, so a result already shown is not
        // replaced by a new running time.
        if (stoppedAtFirstArrival())
            break;
        if (command.bibNumber && command.displayMode != Vek3Enum::SHOW_GROUP && *command.bibNumber <= 9999)
            device().writeLine(lineAddress(i, 0), "%-3.1u", *command.bibNumber);
        else
            device().writeLine(lineAddress(i, 0), "%s", "   ");
        // The bib is already on the line at this point, so a failed start blanks all the columns
        // and takes the bib away again.
        if (!startCharacterRunningTime(command, boardIndex, &AvailableDisplayboards::runningTimePage17, 0, 0))
            device().writeLine(lineAddress(i, 0), "%s", blanks.constData());
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        device().writeLine(lineAddress(i, 0), "%s", blanks.constData());
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Only the redrawing ends; the line keeps its last content, unlike with the clears above.
        clearPages(0);
        break;
    default:
        return characterLayoutAnswer(
            command.code, sampleWith(QStringLiteral("123 %s"), characterSampleTime(0)), 28);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::vNixLedNarrowNumberTimeRankLayout(DisplayboardCommand command, uint boardIndex)
{
    // The rank form fills the band at the board's origin, whatever its index.
    return vNixLedNumberTimeRow(std::move(command), boardIndex, 0, true);
}

QVariant AvailableDisplayboards::vNixLedNarrowNumTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    // Each board has its own band of 16 rows: board 0 starts at y 0, board 2 at y 32.
    return vNixLedNumberTimeRow(std::move(command), boardIndex, BAND_HEIGHT * boardIndex, false);
}

// Common body of the two narrow LED layouts. The caller chooses the top of the band through y, and
// rankForm adds the rank header and selects the matching sample answer.
QVariant AvailableDisplayboards::vNixLedNumberTimeRow(DisplayboardCommand command, uint boardIndex, uint y,
                                                      bool rankForm)
{
    if (command.group != 0)
        return QVariant();
    // Erases just this row's band of 96 by 16, so bands above and below on the same LED board are
    // left standing.
    const auto clearBand = [&](uint operation) {
        device().clearRect(VNIX_LED, 0, y, BAND_WIDTH, BAND_HEIGHT, operation);
    };
    if (isShownTimeCode(command.code) || command.code == SHOW_TIME_PENALTY) {
        drawNumberTimeResult(command, VNIX_LED, boardIndex, y);
        return QVariant();
    }
    switch (command.code) {
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        // Without the rank form the command is accepted but draws nothing. With it, the band is
        // cleared first so that the header does not mix with the old row.
        if (rankForm) {
            clearBand(CLEAR_OPERATION);
            const boost::optional<int> group = optionalInt(command.groupIndex);
            drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group,
                               int(boardIndex), 0, 0, true, command.optionFlag);
        }
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        const PageCallback refresh = [this](uint b) { runningTimePage15(b); };
        // As on the vNix Pix, 0 means no running time. The band clear has to precede the bib text
        // below, which lies inside that band.
        if (runningTimeRefresh().startRunningTimeTask(command, VNIX_LED, boardIndex, refresh, 0, 0,
                                                      RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            clearBand(0);
        }
        device().drawGraphicText(VNIX_LED, 0, y, 0, FONT, "%s", runningBib(command).constData());
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // Pages go first: a page still filed would be drawn again into the cleared band.
        clearPages(0);
        clearBand(0);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    default:
        return numberTimeAnswer(command.code, false, rankForm);
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
