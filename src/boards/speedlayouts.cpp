// The average-speed layouts: bib, name and speed on a Crandel band, the big
// speed with its unit down the edge, and bib and speed on a vNix Pix line.

#include "boards/showjumpinglayouts.h"

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/characterboardlayouts.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ShowJumping;
using AthleteGraphic::boardTypeOf;
using AthleteGraphic::text;

namespace {

// Counts as one more speed code in isSpeedCode, beside the named ones.
constexpr int SHOW_TIME_FINAL = 138;
constexpr int SUPPRESSED = 255;
// Counted in characters of the finished line. Bib, gap, three digits, separator and hundredths
// take 3 + 1 + 3 + 1 + 2 = 10, which leaves 13 for the unit before the cut.
constexpr int LINE_LENGTH = 23;
constexpr int UNIT_LETTERS = 3;
const char SPEED_BLANKS[] = "               ";

// Both Crandel layouts ask this after their switch, so a code with its own case never gets here;
// the vNix line asks it in its default case.
bool isSpeedCode(int code)
{
    return code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME
        || code == DisplayboardCommand::SHOW_TIME_VARIANT || code == SHOW_TIME_FINAL;
}

// Gives an empty string without a race, so the formats below can take the result as it is.
QString speedUnit(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    return race ? race->getSpeedString() : QString();
}

// The average speed of the command's time; none without a time.
boost::optional<double> shownAverageSpeed(AvailableDisplayboards &board, const DisplayboardCommand &command, int type,
                                          uint boardIndex)
{
    Result result;
    // The answer of collectTime decides, not the content of the result: without a time the filled
    // result is dropped.
    if (!AthleteGraphic::collectTime(board, command, type, boardIndex, result, nullptr, nullptr))
        return boost::none;
    return result.AverageSpeedStSp;
}

} // namespace

QVariant AvailableDisplayboards::crandelNumberNameSpeedLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const int i = int(boardIndex);
    // The calls in here pass HOLD, and both users follow with the speed line, which passes 0. Keep
    // that line last when adding to the band.
    const auto drawBibAndNames = [&](int nationClearWidth) {
        // Bibs up to 998 are printed, padded to three places so that a short one covers a longer
        // one before it; a missing bib or a higher one shows dashes.
        if (command.bibNumber && *command.bibNumber < 999)
            device().drawGraphicTextInTextUnits(type, 0, y, HOLD, 1, "%3.1u", *command.bibNumber);
        else
            device().drawGraphicTextInTextUnits(type, 0, y, HOLD, 1, "%s", "---");
        const boost::optional<int> bib = AthleteGraphic::bibOf(command);
        // Each band owns three row keys from 3 * i on: band 2 uses key 6 for the name and key 7
        // for the nation. A key shared with another band would mix up their names.
        athleteNameText(command.displayMode, bib, command.run, 3 * i, 1, type, 24, 0, 0, 66, 0, true, 66, HOLD,
                        nullptr, false);
        if (isNationVisible)
            athleteNameText(command.displayMode, bib, command.run, 3 * i + 1, 1, type, 0, 8, 0, 90, 90, true,
                            nationClearWidth, HOLD, nullptr, false);
    };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Num Name");
    case LayoutQuery::SAMPLE_ROW2:
        return text("Average Speed");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(80, 80);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        // The speed line is blanked rather than computed here, so the speed of the previous start
        // does not stay beside the new bib.
        drawBibAndNames(85);
        device().drawGraphicTextInTextUnits(type, 0, y + 16, 0, 1, "%s", SPEED_BLANKS);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
        // The band has just been blanked, so its names must count as gone. The last flag is false
        // because this layout draws names in two of the three rows only.
        invalidateRowNames(i, true, true, false);
        return QVariant();
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    default:
        break;
    }
    if (!isSpeedCode(command.code))
        return QVariant();
    const boost::optional<double> speed = shownAverageSpeed(*this, command, type, boardIndex);
    drawBibAndNames(90);
    // Six places with three decimals: 45.5 is written as "Speed45.500" and 5.25 as "Speed 5.250",
    // so the unit keeps its column below 100. The UTF-8 temporary lives until the call ends, which
    // is why its pointer can be passed directly.
    if (speed)
        device().drawGraphicTextInTextUnits(type, 0, y + 16, 0, 1, "Speed%6.3f%s", *speed,
                                            speedUnit(*this).toUtf8().constData());
    else
        device().drawGraphicTextInTextUnits(type, 0, y + 16, 0, 1, "%s", SPEED_BLANKS);
    return QVariant();
}

// Fills the whole band with the speed alone. It draws no names, so there are no row names to
// invalidate, and the start of a running time is handled like a clear.
QVariant AvailableDisplayboards::crandelSpeedLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Average Speed");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(40, 40);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::START_RUNNING_TIME:
        AthleteGraphic::clearBand(*this, type, boardIndex, 90, 0, false);
        return QVariant();
    case DisplayboardCommand::CLEAR_TRACKS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    default:
        break;
    }
    if (!isSpeedCode(command.code))
        return QVariant();
    const boost::optional<double> speed = shownAverageSpeed(*this, command, type, boardIndex);
    if (!speed) {
        device().clearRectInTextUnits(type, 0, y + 12, 90, 12, 0);
        return QVariant();
    }
    // The large digits and the unit letters do not cover the full 90 by 24 units, so the band is
    // emptied first, with HOLD because more drawing follows.
    device().clearRectInTextUnits(type, 0, y, 90, 24, HOLD);
    device().drawGraphicTextInTextUnits(type, 0, y, HOLD, 6, "%6.3f", *speed);
    // One letter of the unit a line down the right edge; a unit shorter
    // than three letters leaves blanks, never a NUL, in the frame.
    const QString unit = boardText(speedUnit(*this)).toUpper().leftJustified(UNIT_LETTERS, QLatin1Char(' '));
    // The letters stand at y, y + 8 and y + 16. The first two pass HOLD and the third passes 0 as
    // the last call for the band; a unit longer than three letters shows its first three.
    for (int line = 0; line < UNIT_LETTERS; ++line)
        device().drawGraphicTextInTextUnits(type, 83, y + 8 * uint(line), line < 2 ? HOLD : 0, 1, "%s",
                                            QString(unit.at(line)).toUtf8().constData());
    return QVariant();
}

// Builds one text line instead of drawing in a band. Start of running time and the speed codes
// share the collection at the end; the other handled codes return from the switch.
QVariant AvailableDisplayboards::vNixPixNumberSpeedLayout(DisplayboardCommand command, uint boardIndex)
{
    using namespace CharacterLayouts;
    if (!staticLineCommand(command))
        return QVariant();
    const int i = int(boardIndex);
    const uint bib = bibToShow(command.bibNumber);
    // Padding to three characters keeps the speed in a fixed column: bib 7 becomes "7" and two
    // blanks.
    const QString bibText = bib <= 999 ? QString::number(bib).leftJustified(3, QLatin1Char(' ')) : QStringLiteral("---");
    const auto writeSpeed = [&](const boost::optional<double> &speed) {
        QString line = bibText;
        if (speed) {
            // Both parts are cut, not rounded, so they agree: 45.678 gives 45 and 4567 % 100 = 67,
            // and 45.999 stays 45 and 99 instead of carrying into the whole part. The casts to
            // uint need a speed that is not negative.
            const uint whole = uint(*speed);
            const uint hundredths = uint(*speed * 100) % 100;
            line += QString::asprintf(" %3u", whole) + QChar(0xFD) + QString::asprintf("%02u", hundredths)
                + boardText(speedUnit(*this));
        } else {
            line += QStringLiteral("          ");
        }
        device().writeLine(lineAddress(i, 0), "%s", line.left(LINE_LENGTH).toUtf8().constData());
    };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return QStringLiteral("123 123.4");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(19, 19);
        return QVariant();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(0);
        clearRowLong(i);
        return QVariant();
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        // Without an event for the bib there is nothing to collect, so the line shows the bib and
        // a blank speed.
        if (!findBibEvent(command)) {
            writeSpeed(boost::none);
            return QVariant();
        }
        break;
    default:
        if (!isSpeedCode(command.code))
            return QVariant();
        break;
    }
    boost::optional<qint64> time;
    Result result;
    // The call takes a pointer to an optional, so the row index needs a variable that lives
    // through it.
    const boost::optional<int> board = i;
    collectDisplayData(command, time, SUPPRESSED, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
    // The collected time is not shown; the line takes only the speed from the result.
    writeSpeed(result.AverageSpeedStSp);
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
