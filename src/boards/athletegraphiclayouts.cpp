// Graphic layouts of the timed athlete: the members drawing them and the ids they are bound to.

#include "boards/athletegraphiclayouts.h"
#include "boards/boardprogram.h"

#include "boards/availabledisplayboards.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace AthleteGraphic {

// The context is fixed to "AvailableDisplayboards", so strings used by these free functions are
// looked up where that class's own strings are. A source without a translation comes back
// unchanged, and disambiguation separates equal sources such as a one-letter label.
QString text(const char *source, const char *disambiguation)
{
    return QCoreApplication::translate("AvailableDisplayboards", source, disambiguation);
}

// The looked-up string serves as the printf format itself, so source and translations alike must
// hold exactly one %s. The value goes in as UTF-8, which is how QString::asprintf reads %s. The
// format stays in a local because constData() points into it.
QString formatted(const char *source, const QString &value, const char *disambiguation)
{
    const QByteArray format = FunctionDisplayboard::boardFormat("AvailableDisplayboards", source, disambiguation);
    return QString::asprintf(format.constData(), value.toUtf8().constData());
}

// The letter passes through the variadic call as an int, so the format needs a character
// conversion such as %c here, not %s.
QString formatted(const char *source, QChar letter)
{
    const QByteArray format = FunctionDisplayboard::boardFormat("AvailableDisplayboards", source);
    return QString::asprintf(format.constData(), int(letter.unicode()));
}

bool isTwoTrack(int program)
{
    return BoardProgram::of(program).racesTwoTracks();
}

// Presence is tested, not the number: a command carrying bib 0 gives 0, and only one without a bib
// gives none.
boost::optional<int> bibOf(const DisplayboardCommand &command)
{
    return command.bibNumber ? boost::optional<int>(int(*command.bibNumber)) : boost::none;
}

// False without a race, for a program type that does not run the stopwatch, and when the race has
// no program object. The type is checked first, so the program is fetched only for stopwatch
// types.
bool isPointsDisplay(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    if (!race || !BoardProgram::of(race->programType()).runsStopwatch())
        return false;
    const ProgramHold program = race->program();
    return program && program->countsPoints();
}

uint pointValue(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    const ProgramHold program = race ? race->program() : ProgramHold();
    return program ? program->boardsPointValue() : 0u;
}

// An unset type is drawn as type 1. The layouts below pass this result to the device but compare
// the raw displayboardType when they answer FAMILY.
int boardTypeOf(const DisplayboardCommand &command)
{
    return command.displayboardType == DisplayboardCommand::BOARD_TYPE_NOT_SET ? 1 : command.displayboardType;
}

int precisionOf(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    return race ? int(race->timePrecision()) : int(Vek3Enum::TIME_PRECISION_CEN);
}

// -1 stands for no race; drawLapLine hands it on to BoardProgram::of as it is.
int programOf(const AvailableDisplayboards &board)
{
    const BoardDataSource *race = board.boardData();
    return race ? race->programType() : -1;
}

// The label is an argument to "%s" and never the format, so a percent sign in a translation is
// printed instead of interpreted.
void drawLabel(AvailableDisplayboards &board, int boardType, uint x, uint y, uint operation, uint font,
               const QString &label)
{
    board.device().drawGraphicTextInTextUnits(boardType, x, y, operation, font, "%s", label.toUtf8().constData());
}

// The returned time stays empty unless collectDisplayData sets it, and laps and speeds come back
// through result. penalty and precision are handed on as given, null included. The index lives in
// a local, so its address is good only during the call.
boost::optional<qint64> collectTime(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                                    uint boardIndex, Result &result, qint64 *penalty, int *precision)
{
    boost::optional<qint64> time;
    const boost::optional<int> index = int(boardIndex);
    board.collectDisplayData(command, time, boardType, &index, 0, boost::none, result, penalty, precision, nullptr);
    return time;
}

// Runs the full collection for the penalty alone and discards time and result. The penalty starts
// at 0, so that is the answer when the collection sets none.
qint64 collectPenalty(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                      uint boardIndex, int *precision)
{
    Result result;
    qint64 penalty = 0;
    collectTime(board, command, boardType, boardIndex, result, &penalty, precision);
    return penalty;
}

// Uses the lower half of the athlete's 24-unit band: index 0 draws at y 12, index 1 at y 36. The
// race's precision is the starting value, which the collection may replace through the pointer.
void drawPenaltyLine(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType,
                     uint boardIndex)
{
    const uint y = 24 * boardIndex + 12;
    int precision = precisionOf(board);
    const qint64 penalty = collectPenalty(board, command, boardType, boardIndex, &precision);
    // Clearing has to come before the draw, or it would wipe the new penalty.
    board.device().clearRectInTextUnits(boardType, 10, y, 90, 12, 128);
    const QString letter = text("P", "Penalty");
    // An empty translation would make at(0) invalid, hence the test. toLatin1() also yields 0 for
    // a letter outside Latin-1, so such a translation ends up like an empty one.
    board.drawTimeGraphic(boardType, 10, y, 0, precision, 2, 0, penalty,
                          letter.isEmpty() ? char(0) : letter.at(0).toLatin1());
}

} // namespace AthleteGraphic

using namespace AthleteGraphic;

namespace {

// Operation for steps that further drawing of the same band follows; the closing step passes 0
// instead. When lines are added or reordered, the 0 has to stay with the last one.
constexpr uint HOLD = 128;

// The lap line of the split layout: the gap in the stopwatch's gap mode,
// else the lap.
void drawLapLine(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType, uint y,
                 const boost::optional<qint64> &lapTime)
{
    // Fifteen blanks overwrite label and value of an earlier lap. Operation 0 is passed because
    // this row is the last of the band.
    if (!lapTime) {
        board.device().drawGraphicTextInTextUnits(boardType, 0, y, 0, 1, "%s", "               ");
        return;
    }
    // programValue1 is tested for presence before it is read. Value 2 outside a stopwatch program
    // still gives the lap label.
    const bool gap = BoardProgram::of(programOf(board)).runsStopwatch() && command.programValue1
        && *command.programValue1 == 2;
    drawLabel(board, boardType, 0, y, HOLD, 1, gap ? text("G", "Gap") : text("L", "Lap"));
    board.drawTimeGraphic(boardType, 12, y, 0, precisionOf(board), 1, 0, lapTime, 0);
}

} // namespace

// Each index owns a band of 24 units split into three rows of 8: index 2 has its rows at 48, 56
// and 64. Queries return their answer, while drawing commands return an invalid QVariant.
QVariant AvailableDisplayboards::crandelTimeSplitLapLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const int precision = precisionOf(*this);
    const uint y0 = 24 * boardIndex;
    const uint y1 = y0 + 8;
    const uint y2 = y0 + 16;
    // FAMILY is kept back because its answer depends on the board type and is given in the switch.
    // Other codes the catalogue recognises are answered under id 15 and never reach the switch.
    if (command.code != LayoutQuery::FAMILY && LayoutCatalogue::isCatalogueQuery(command.code))
        return catalogueAnswer(15, command);
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QString::fromLatin1(command.displayboardType == 13 ? "vCrandLED" : "Crandel");
    case LayoutQuery::SAMPLE_ROW1:
        return formatted("T %s", sampleTime(11, precision, false), "Time");
    case LayoutQuery::SAMPLE_ROW2:
        return text("Split and Lap");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(113, 113);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        Result result;
        // The collected time fills both the T and the S row. The two differ only while time runs,
        // when the S row alone takes a collected time.
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (time) {
            drawLabel(*this, type, 0, y0, HOLD, 1, text("T ", "Time"));
            drawLabel(*this, type, 0, y1, HOLD, 1, text("S", "Split"));
            drawTimeGraphic(type, 12, y0, HOLD, precision, 1, 0, time, 0);
            drawTimeGraphic(type, 12, y1, HOLD, precision, 1, 0, time, 0);
        } else {
            // The clear spans all three rows, so the lap row must be drawn after it.
            endDisplayHold(0);
            device().clearRectInTextUnits(type, 0, y0, 90, 24, 0);
        }
        drawLapLine(*this, command, type, y2, result.LapTime);
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The callback captures this, so the board must outlive the task. The band is cleared only
        // when the call returns 0, and that happens before the labels are drawn, which it would
        // otherwise erase.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage45(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearBand(*this, type, boardIndex, 90, 0, false);
        }
        // Group mode keeps only the top row: 16 units from y1 cover the split and lap rows, and
        // the labels are skipped.
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE) {
            device().clearRectInTextUnits(type, 0, y1, 90, 16, 0);
            return QVariant();
        }
        drawLabel(*this, type, 0, y0, HOLD, 1, text("T ", "Time"));
        drawLabel(*this, type, 0, y1, HOLD, 1, text("S", "Split"));
        drawLabel(*this, type, 0, y2, HOLD, 1, text("L", "Lap"));
        if (findBibEvent(command)) {
            Result result;
            const boost::optional<qint64> time =
                collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
            if (time)
                drawTimeGraphic(type, 12, y1, HOLD, precision, 1, 0, time, 0);
            else
                drawLabel(*this, type, 0, y1, HOLD, 1, text("S", "Split"));
            drawLapLine(*this, command, type, y2, result.LapTime);
        } else {
            drawLabel(*this, type, 0, y1, HOLD, 1, text("S", "Split"));
            drawLabel(*this, type, 0, y2, HOLD, 1, text("L", "Lap"));
            // Without an event for the bib, split and lap start from a drawn zero, not from
            // blanks. The lap's zero comes last and so carries operation 0.
            drawTimeGraphic(type, 12, y1, HOLD, precision, 1, 0, qint64(0), 0);
            drawTimeGraphic(type, 12, y2, 0, precision, 1, 0, qint64(0), 0);
        }
        return QVariant();
    }
    default:
        endBandCommand(*this, command.code, type, boardIndex, 90);
        return QVariant();
    }
}

namespace {

// Indexed by the race's speed unit, so the order m/s, kmh, mph, knt must match unit values 0 to 3,
// here and in LAP_SAMPLES. QT_TRANSLATE_NOOP only marks the strings; text() translates them on
// use.
const char *const AVERAGE_SAMPLES[] = {QT_TRANSLATE_NOOP("AvailableDisplayboards", "SAv 123.45m/s"),
                                       QT_TRANSLATE_NOOP("AvailableDisplayboards", "SAv 123.45kmh"),
                                       QT_TRANSLATE_NOOP("AvailableDisplayboards", "SAv 123.45mph"),
                                       QT_TRANSLATE_NOOP("AvailableDisplayboards", "SAv 123.45knt")};
const char *const LAP_SAMPLES[] = {QT_TRANSLATE_NOOP("AvailableDisplayboards", "SLap 123.45m/s"),
                                   QT_TRANSLATE_NOOP("AvailableDisplayboards", "SLap 123.45kmh"),
                                   QT_TRANSLATE_NOOP("AvailableDisplayboards", "SLap 123.45mph"),
                                   QT_TRANSLATE_NOOP("AvailableDisplayboards", "SLap 123.45knt")};

// Unit 1 picks the kmh sample. Without a race the unit becomes -1, and like a value above 3 it
// gives an invalid QVariant instead of reading past the four entries.
QVariant translatedSpeedSample(const AvailableDisplayboards &board, const char *const (&samples)[4])
{
    const BoardDataSource *race = board.boardData();
    const int unit = race ? int(race->speedUnit()) : -1;
    if (unit < 0 || unit > 3)
        return QVariant();
    return text(samples[unit]);
}

// One speed line: the value area is cleared first when the value differs
// from what the race's boards last showed.
void drawSpeedLine(AvailableDisplayboards &board, int boardType, uint y, const QString &label,
                   const boost::optional<double> &value, boost::optional<double> *shown, bool withValue,
                   uint unitOperation)
{
    // An empty value differs from a set one, so going from none to 45.5 clears the area and then
    // draws " 45.50", padded to six characters. An unchanged value is drawn over itself without a
    // clear.
    if (withValue && value != *shown)
        board.device().clearRectInTextUnits(boardType, 28, y, 38, 12, HOLD);
    // Without withValue the remembered value is left alone, though the area below is cleared.
    if (withValue)
        *shown = value;
    drawLabel(board, boardType, 0, y, HOLD, 2, label);
    if (withValue && value)
        board.device().drawGraphicTextInTextUnits(boardType, 28, y, HOLD, 2, "%6.2f", *value);
    else
        board.device().clearRectInTextUnits(boardType, 28, y, 38, 12, HOLD);
    const BoardDataSource *race = board.boardData();
    drawLabel(board, boardType, 66, y, unitOperation, 2, race ? race->getSpeedString() : QString());
}

} // namespace

// Two lines of 12 units share the 24-unit band: index 1 draws the average at y 24 and the lap at y
// 36.
QVariant AvailableDisplayboards::crandelSpeedsLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    if (command.code == LayoutQuery::FAMILY)
        return QString::fromLatin1(command.displayboardType == 13 || command.displayboardType == 15 ? "vCrandLED"
                                                                                                     : "Crandel");
    if (LayoutCatalogue::isCatalogueQuery(command.code))
        return catalogueAnswer(16, command);
    int code = command.code;
    // As long as lastCommands[0] is not in group mode, a group-mode command acts as CLEAR whatever
    // its code. Once it is, codes are obeyed again. FAMILY and catalogue queries have returned
    // before this point.
    if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE
        && lastCommands[0].displayMode != DisplayboardCommand::SHOW_GROUP_MODE)
        code = DisplayboardCommand::CLEAR;
    switch (code) {
    case LayoutQuery::SAMPLE_ROW1:
        return translatedSpeedSample(*this, AVERAGE_SAMPLES);
    case LayoutQuery::SAMPLE_ROW2:
        return translatedSpeedSample(*this, LAP_SAMPLES);
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(120, 120);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME: {
        // Only a running-time start depends on an event for the bib. Without one nothing is
        // collected, and both lines show label and unit with an empty value area.
        const bool found = code != DisplayboardCommand::START_RUNNING_TIME || findBibEvent(command);
        Result result;
        if (found)
            collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        // Held over both lines because each compares and then updates m_shownSpeeds. It is taken
        // after collectTime, so the collection runs without this lock.
        QMutexLocker locker(&m_shownSpeedsMutex);
        drawSpeedLine(*this, type, y, text("SAv", "Average speed"), result.AverageSpeedStSp, &m_shownSpeeds.average,
                      found, HOLD);
        drawSpeedLine(*this, type, y + 12, text("SLap", "Lap speed"), result.AverageSpeed, &m_shownSpeeds.lap,
                      found, 0);
        return QVariant();
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
        return QVariant();
    default:
        return QVariant();
    }
}

// Pairs each layout id with the member that draws it. Ids 15 and 16 are repeated in those members'
// catalogueAnswer calls, so a changed id must be changed in both places.
std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::athleteGraphicLayouts()
{
    return {
        {15, &AvailableDisplayboards::crandelTimeSplitLapLayout, true},
        {16, &AvailableDisplayboards::crandelSpeedsLayout, true},
        {28, &AvailableDisplayboards::crandelNameTimeLayout},
        {29, &AvailableDisplayboards::crandelSecondTrackNameTimeLayout},
        {93, &AvailableDisplayboards::crandelSplitAndLapLayout},
        {44, &AvailableDisplayboards::graphicTimeLayout},
        {114, &AvailableDisplayboards::graphicTimeLayoutBig},
        {228, &AvailableDisplayboards::secondTrackTimeLayout},
        {229, &AvailableDisplayboards::secondTrackTimeLayoutBig},
        {7, &AvailableDisplayboards::crandelRankTimeLayout},
        {13, &AvailableDisplayboards::crandelRankNameTimeLayout},
        {113, &AvailableDisplayboards::crandelRankNameTimeLayoutBig},
        {14, &AvailableDisplayboards::crandelWinnerTimeLayout},
        {76, &AvailableDisplayboards::crandelRankNumberNameGapTimeLayout},
        {77, &AvailableDisplayboards::crandelRankNumberGapTimeLayout},
        {96, &AvailableDisplayboards::crandelNameBestTimeLayout},
        {112, &AvailableDisplayboards::crandelRankNumberNameGapTimeWideLayout},
    };
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
