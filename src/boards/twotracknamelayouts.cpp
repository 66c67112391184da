// The track name layouts and the second track's number-and-time line of the
// Nixel boards in the two-track races.

#include "boards/availabledisplayboards.h"
#include "boards/characterboardlayouts.h"
#include "boards/twotrackprogram.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace TwoTrack;
using namespace CharacterLayouts;

namespace {

// Characters in one full-width name field. trackNamesLine also compares its width argument with
// this value to recognise the wide layout, so the two uses change together.
constexpr int LINE = 18;

// An absent bib and the empty-track bib 64999 both count as no athlete; any other value, 0
// included, passes.
bool hasAthlete(const boost::optional<uint> &bib)
{
    return bib && *bib != EMPTY_TRACK;
}

// The format gets a single argument, so source and whatever boardFormat returns for it must hold
// exactly one %c.
QString letterText(const char *source, const TwoTrackProgram &program, int track)
{
    const QByteArray format = FunctionDisplayboard::boardFormat("AvailableDisplayboards", source);
    return QString::asprintf(format.constData(), int(program.letter(track).unicode()));
}

} // namespace

// Nine characters for each track put both names on one line of 18.
QVariant AvailableDisplayboards::nixelTrackNamesLayout(DisplayboardCommand command, uint boardIndex)
{
    return trackNamesLine(std::move(command), boardIndex, 9);
}

// Each track gets 18 characters, so the pair takes 36 side by side.
QVariant AvailableDisplayboards::nixelTrackNamesWideLayout(DisplayboardCommand command, uint boardIndex)
{
    return trackNamesLine(std::move(command), boardIndex, LINE);
}

QVariant AvailableDisplayboards::nixelFirstTrackNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return trackNameLine(std::move(command), boardIndex, 0);
}

QVariant AvailableDisplayboards::nixelSecondTrackNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return trackNameLine(std::move(command), boardIndex, 1);
}

// Draws both tracks' names next to each other, each in a field of width characters. The width also
// selects the layout: 18 is the wide one, and other values take the narrow settings for the query
// answer, the name text and the clearing.
QVariant AvailableDisplayboards::trackNamesLine(DisplayboardCommand command, uint boardIndex, int width)
{
    const TwoTrackProgram program(boardData());
    // Outside a two-track race even a layout query gets an invalid QVariant, because this test
    // comes first.
    if (!program.twoTrack)
        return QVariant();
    const bool wide = width == LINE;
    if (isLayoutQuery(command.code)) {
        return characterLayoutAnswer(command.code, withLetters("Track Name %c|Track Name %c", program), wide ? 46 : 28);
    }
    const int b = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
    case DisplayboardCommand::START_RUNNING_TIME: {
        // Without a dual program this is false and track 1 goes to the right. At width 9, true
        // gives track 1 column 0 and track 2 column 9; false swaps them.
        const bool rTrackLeft = program.dual && program.dual->boardsLeftTrackFlag() == uint(Vek3Enum::QPISTA_R);
        const int first = rTrackLeft ? 0 : width;
        // Exactly one field long, so blanking an empty track leaves the neighbour's name standing.
        const QByteArray blanks(width, ' ');
        const auto writeTrack = [&](const boost::optional<uint> &bib, int column, int line, bool firstLine) {
            if (hasAthlete(bib)) {
                athleteNameText(command.displayMode, int(*bib), command.run, line, 1, NIXEL, uint(column), 0, 0, width,
                                wide ? 14 : 5, true, width, 0, nullptr, false);
            } else {
                device().writeLine(lineAddress(b, column), blanks.constData());
                // Just one of the two line flags is set, the one for the track blanked here, since
                // the other track's name may still be showing.
                invalidateRowNames(b, firstLine, !firstLine, false);
            }
        };
        writeTrack(command.firstTrackBib, first, 3 * b, true);
        writeTrack(command.secondTrackBib, width - first, 3 * b + 1, false);
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        if (wide)
            device().writeLine(lineAddress(b, 0), QByteArray(2 * LINE, ' ').constData());
        else
            clearRowLong(b);
        // The whole row is blank now, so both tracks' name lines are invalidated.
        invalidateRowNames(b, true, true, false);
        break;
    default:
        break;
    }
    return QVariant();
}

// Shows one track's name across the full 18 characters. The track index picks both the letter in
// the query answer and the bib taken from the command.
QVariant AvailableDisplayboards::trackNameLine(DisplayboardCommand command, uint boardIndex, int track)
{
    const TwoTrackProgram program(boardData());
    if (!program.twoTrack)
        return QVariant();
    if (isLayoutQuery(command.code))
        return characterLayoutAnswer(command.code, letterText("Track Name %c", program, track), 28);
    const int b = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
    case DisplayboardCommand::START_RUNNING_TIME: {
        const boost::optional<uint> &bib = track == 0 ? command.firstTrackBib : command.secondTrackBib;
        if (hasAthlete(bib))
            athleteNameText(command.displayMode, int(*bib), command.run, 3 * b, 1, NIXEL, 0, 0, 0, LINE, 14, true, LINE,
                            0, nullptr, false);
        else
            clearRowLong(b);
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearRowLong(b);
        // Matches the drawing above, which uses the first name line alone.
        invalidateRowNames(b, true, false, false);
        break;
    default:
        break;
    }
    return QVariant();
}

// Group 0 asks, group 1 draws.
QVariant AvailableDisplayboards::nixelSecondTrackNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (command.group == 0) {
        // The sample row puts a three-digit number and a space before a sample time in the race's
        // precision.
        if (command.code == LayoutQuery::SAMPLE_ROW1)
            return sampleWith(QStringLiteral("123 %s"), sampleTime(5, program.precision, false));
        return isLayoutQuery(command.code) ? characterLayoutAnswer(command.code, QVariant(), 14) : QVariant();
    }
    if (command.group != 1 || isLayoutQuery(command.code))
        return QVariant();
    const int b = int(boardIndex);
    const bool hundredths = program.precision == Vek3Enum::TIME_PRECISION_CEN;
    // Hundredths start one column earlier and take the larger width code. Column and code go to
    // both collectDisplayData and writeTimeField, so a change must reach both calls.
    const int column = hundredths ? 3 : 4;
    const uint widthCode = hundredths ? 0x600 : 0x500;
    const uint bib = bibToShow(command.bibNumber);
    const auto writeBib = [&] { device().writeLine(lineAddress(b, 0), "%s", threeDigitBib(bib).constData()); };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        boost::optional<qint64> time;
        Result result;
        const boost::optional<int> board = b;
        collectDisplayData(command, time, DisplayboardCommand::BOARD_TYPE_NOT_SET, &board, column, int(widthCode),
                           result, nullptr, nullptr, nullptr);
        // The bib is written only with a time; otherwise the hold is ended and the row cleared,
        // which also removes an earlier bib.
        if (time) {
            writeBib();
        } else {
            endDisplayHold(0);
            clearRowShort(b);
        }
        // Elimination is tested before the time, so the text replaces a time that was collected.
        // Without a time the row has just been cleared and the text stands there without a bib.
        if (isEliminated(command)) {
            device().writeLine(lineAddress(b, 3), "%s", layoutText(" Elim.").toLatin1().constData());
        } else if (time) {
            writeTimeField(lineAddress(b, column), time, widthCode, program.precision, 0);
        } else {
            endDisplayHold(1);
            // Nine blanks from column 3 cover either starting column, 3 or 4.
            device().writeLine(lineAddress(b, 3), "         ");
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // The row is cleared before the bib is written below; the other way round the bib would be
        // lost.
        if (!startCharacterRunningTime(command, boardIndex, &AvailableDisplayboards::runningTimePage3, 0, 1))
            clearRowShort(b);
        // Group mode blanks the three bib characters instead of showing a number.
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE)
            device().writeLine(lineAddress(b, 0), "   ");
        else
            writeBib();
        break;
    case DisplayboardCommand::CLEAR_TRACKS:
        clearPages(1);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        // An absent value or 1 leaves the pages alone, while 0 or 2 ends them. The row is cleared
        // in each case.
        if (command.programValue2 && *command.programValue2 != 1)
            clearPages(1);
        clearRowShort(b);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Stopping ends pages at most; the characters on the row stay.
        if (command.programValue1 && *command.programValue1 != 1)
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
