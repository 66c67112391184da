// The average speed on one line of a Nixel board or of an ALGE board.

#include "boards/availabledisplayboards.h"
#include "boards/boardline.h"
#include "boards/characterboardlayouts.h"
#include "boards/othermakerlayouts.h"
#include "boards/othermakerlines.h"

#include "models/result.h"
#include "race/runningrace.h"

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;
using namespace OtherMakerLayouts;

namespace {

constexpr int SPEED_HEIGHT = 28;
// Length of the ALGE line including its carriage return: 14 characters up to the space after the
// hundreds, five for the rest of the speed and one for the return.
constexpr int SPEED_LINE = 20;
// Six characters of dashes and point, as wide as the "%6.2f" speed they stand in for, and three
// spaces that cover the unit.
const char *const NO_SPEED = "---.--   ";

} // namespace

// The hundreds and the rest of the speed go into separate fields. 123.45 in km/h gives unit 1,
// hundreds 1 and rest 23.45, so the line is "    S  1    1 23.45" and a carriage return. The
// single hundreds digit needs a speed from 0 to below 1000. A unit other than km/h or m/s is sent
// as 3.
QByteArray OtherMakerLayouts::algeSpeedLine(double speed, int speedUnit)
{
    int unit = 3;
    if (speedUnit == Vek3Enum::SPEED_UNIT_KMH)
        unit = 1;
    else if (speedUnit == Vek3Enum::SPEED_UNIT_MS)
        unit = 2;
    const double hundreds = std::trunc(speed / 100);
    return BoardLine::format(SPEED_LINE, "    S  %01.1d    %1.1u %05.2f\r", unit, uint(hundreds),
                             speed - 100 * hundreds);
}

// Both speed layouts come through here, and the selector picks the output: text for a Nixel line
// or the fixed ALGE line. Commands that staticLineCommand refuses, and other selectors, return
// empty before anything is sent.
QVariant AvailableDisplayboards::averageSpeedLayouts(DisplayboardCommand command, uint boardIndex, int selector)
{
    if (!staticLineCommand(command) || (selector != NIXEL && selector != ALGE))
        return QVariant();
    const int line = int(boardIndex);
    // The sign for "no speed" differs: Nixel gets dashes, while ALGE gets its bare line letter,
    // the same as on a clear.
    const auto noSpeed = [&] {
        if (selector == NIXEL)
            device().writeLine(lineAddress(line, 0), "%s", NO_SPEED);
        else
            otherMakerLines().writeBoardType4LineLetter(line);
    };
    const auto showSpeed = [&] {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, selector, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        const BoardDataSource *race = boardData();
        // The collected time is not used, only the average speed in the result. The race is needed
        // as well, since it supplies the unit.
        if (!result.AverageSpeedStSp || !race) {
            noSpeed();
            return;
        }
        const double speed = *result.AverageSpeedStSp;
        if (selector == NIXEL) {
            // The unit is a value, never part of the format; the board
            // takes its Latin-1 bytes.
            const QString text = QString::asprintf("%6.2f", speed) + race->getSpeedString();
            device().writeLine(lineAddress(line, 0), "%s", boardText(text).toLatin1().constData());
            return;
        }
        const QByteArray bytes = algeSpeedLine(speed, int(race->speedUnit()));
        // The line is handed over as bytes with their length, not through the format of writeLine.
        device().parseBoardInput(bytes.size(), bytes.constData());
    };
    switch (command.code) {
    case DisplayboardCommand::START_RUNNING_TIME:
        // A running time has no speed of its own: the speed is shown if the command's bib event is
        // found, otherwise the placeholder replaces what stood there.
        if (findBibEvent(command))
            showSpeed();
        else
            noSpeed();
        break;
    case DisplayboardCommand::SHOW_TIME:
        showSpeed();
        break;
    case DisplayboardCommand::SHOW_BIB:
        noSpeed();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // On a Nixel board a clear empties the row, whereas SHOW_BIB puts dashes there.
        if (selector == NIXEL)
            clearRowLong(line);
        else
            otherMakerLines().writeBoardType4LineLetter(line);
        break;
    default:
        // The remaining codes are passed on as layout questions, answered with a sample speed and
        // the height.
        return characterLayoutAnswer(command.code, speedSample(), SPEED_HEIGHT);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelAverageSpeedLayout(DisplayboardCommand command, uint boardIndex)
{
    return averageSpeedLayouts(command, boardIndex, NIXEL);
}

QVariant AvailableDisplayboards::algeAverageSpeedLayout(DisplayboardCommand command, uint boardIndex)
{
    return averageSpeedLayouts(command, boardIndex, ALGE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
