// Show-jumping and speed layouts: the ids they are bound to, and the bib,
// time and penalty layouts of the horse on the course.

#include "boards/showjumpinglayouts.h"

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/characterboardlayouts.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace ShowJumping {

QByteArray leftBib(const DisplayboardCommand &command)
{
    // The text is three characters long in each case: bib 7 gives "7" and two blanks, bib 0 gives
    // "0" and two blanks, and both a missing bib and one of 1000 or more give the dashes.
    return command.bibNumber && *command.bibNumber <= 999 ? QByteArray::number(*command.bibNumber).leftJustified(3, ' ')
                                                          : QByteArrayLiteral("---");
}

boost::optional<int> horseBib(const DisplayboardCommand &command)
{
    // A missing bib stays missing rather than becoming horse 1000; rider 12 gives horse 1012.
    return command.bibNumber ? boost::optional<int>(int(*command.bibNumber) + 1000) : boost::none;
}

// Gathers time, penalty and penalty precision in one call, so that a layout can decide what to
// draw before it touches the board. The layouts test the returned time first: while it is unset,
// the Crandel bands draw no penalty and the Nixel lines write none.
PenaltyResult collectPenaltyResult(AvailableDisplayboards &board, const DisplayboardCommand &command, int suppress,
                                   uint boardIndex)
{
    PenaltyResult shown;
    Result result;
    // The race's precision goes in before the call because collectTime gets a pointer to this
    // field and may replace it. Callers therefore use shown.precision for the penalty and ask
    // precisionOf again for the time.
    shown.precision = AthleteGraphic::precisionOf(board);
    shown.time =
        AthleteGraphic::collectTime(board, command, suppress, boardIndex, result, &shown.penalty, &shown.precision);
    return shown;
}

// Both the range and the slot are checked, since a table may hold a null pointer for a precision
// without a sample. The tables in these layouts leave slot 4 null, so precision 4 yields an empty
// QVariant, as does a precision below 0 or above 5.
QVariant samplePerPrecision(const AvailableDisplayboards &board, const char *const (&samples)[6], bool translated)
{
    const int precision = AthleteGraphic::precisionOf(board);
    if (precision < 0 || precision > 5 || !samples[precision])
        return QVariant();
    // Untranslated samples are read as Latin-1, which suits the tables of digits and blanks; the
    // translated ones go through text() at the time of the query.
    return translated ? AthleteGraphic::text(samples[precision]) : QString::fromLatin1(samples[precision]);
}

} // namespace ShowJumping

using namespace ShowJumping;
using AthleteGraphic::boardTypeOf;
using AthleteGraphic::drawLabel;
using AthleteGraphic::precisionOf;
using AthleteGraphic::text;

// Pairs each layout id with the member function that serves it. The functions share one signature
// and do double duty: the command code decides whether a call returns a sample text, registers a
// height, starts a running time or draws. The ids have gaps, so an entry is identified by its id
// and not by its position.
std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::showJumpingLayouts()
{
    return {
        {38, &AvailableDisplayboards::crandelNumberTimePenaltyLayout},
        {39, &AvailableDisplayboards::nixelNumberTimePointLayout},
        {40, &AvailableDisplayboards::crandelNumberTimePenaltiesLayout},
        {79, &AvailableDisplayboards::crandelRiderHorseNameLayout},
        {80, &AvailableDisplayboards::crandelRiderHorseRankLayout},
        {81, &AvailableDisplayboards::nixelHorseNameLayout},
        {99, &AvailableDisplayboards::crandelNumberRiderHorseLayout},
        {100, &AvailableDisplayboards::crandelTimePenaltyLayout},
        {118, &AvailableDisplayboards::crandelRiderNameLayout},
        {119, &AvailableDisplayboards::crandelHorseNameLayout},
        {133, &AvailableDisplayboards::crandelNumberNameSpeedLayout},
        {134, &AvailableDisplayboards::crandelSpeedLayout},
        {135, &AvailableDisplayboards::vNixPixNumberSpeedLayout},
        {220, &AvailableDisplayboards::crandelPenaltyLayout},
        {221, &AvailableDisplayboards::nixelPenaltyLayout},
        {309, &AvailableDisplayboards::crandelPenaltyNumberTimeLayout},
    };
}

namespace {

// The codes that lead to a collected result in the time and penalty layouts of this file. They
// test it after their switch, so a code that neither the switch nor this test knows leaves the
// board unchanged.
bool isResultCode(int code)
{
    return code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME
        || code == DisplayboardCommand::SHOW_TIME_VARIANT;
}

// Passed as the suppress argument by the Nixel line, where the Crandel bands of this file pass
// their own board type.
constexpr int NIXEL_SUPPRESSED = 255;
// Field widths for writeTimeField hold the character count times 256: 6 * 256 = 1536 here and 8 *
// 256 = 2048 below.
constexpr uint SIX_CHARACTERS = 1536;
constexpr uint EIGHT_CHARACTERS = 2048;

} // namespace

void AvailableDisplayboards::drawShowJumpingBib(int boardType, uint boardIndex, const DisplayboardCommand &command)
{
    // Bands are 24 units high, so board 2 starts at y = 48. The temporary byte array lives until
    // the call has returned, which keeps the pointer valid while the text is drawn.
    device().drawGraphicTextInTextUnits(boardType, 0, 24 * boardIndex, HOLD, 4, "%s", leftBib(command).constData());
}

// The penalty label of layout 38 ("P" below) or of layout 40 (penalties or
// points, above).
void AvailableDisplayboards::drawShowJumpingPenaltyLabel(int boardType, uint boardIndex, bool wide)
{
    const uint y = 24 * boardIndex;
    if (!wide) {
        drawLabel(*this, boardType, 141, y + 12, HOLD, 2, text("P", "Penalty"));
        return;
    }
    // The data source may be null; the label then falls back to the penalties wording. The points
    // wording needs a source whose visualization mode is PTS.
    const BoardDataSource *race = boardData();
    const bool points = race && race->penaltyPointVisualizationMode() == Vek3Enum::PTS;
    drawLabel(*this, boardType, 153, y, HOLD, 2, points ? text("Pts", "Points") : text("Pen", "Penalties"));
}

// Shared body of layouts 38 (wide false) and 40 (wide true). The flag moves the time field, swaps
// the running-time page and places the penalty and its label; the command handling is the same for
// both. An empty QVariant is the answer to everything except the two sample queries.
QVariant AvailableDisplayboards::numberTimePenaltyBand(DisplayboardCommand command, uint boardIndex, bool wide)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    // Asked before the switch: when endBandCommand reports the code as dealt with, nothing further
    // may be drawn for it. The 180 is the width of the whole band.
    if (AthleteGraphic::endBandCommand(*this, command.code, type, boardIndex, 180))
        return QVariant();
    // The time field is 90 units wide, so it ends at 54 + 90 = 144 in the wide layout, before the
    // penalty at 147, and at 50 + 90 = 140 in the other, before the label at 141.
    const uint timeX = wide ? 54 : 50;
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return wide ? text("Number Time(Graphic) Pen.") : text("Number Time Pen. (Graphic)");
    case LayoutQuery::SAMPLE_ROW2:
        // The UTF-8 copy of the sample time is a temporary that lasts until asprintf has built its
        // string, so the pointer must not be kept beyond this statement.
        return QString::asprintf("678     %s      56.78", sampleTime(7, precisionOf(*this), false).toUtf8().constData());
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(wide ? 61 : 75, wide ? 61 : 75);
        return QVariant();
    // The callback captures this and is run later, by the group refresh, with the board index as
    // its argument. It must not capture the command or other locals by reference, as they are gone
    // by then.
    case DisplayboardCommand::START_RUNNING_TIME: {
        const PageCallback refresh = wide ? PageCallback([this](uint b) { runningTimePage35(b); })
                                          : PageCallback([this](uint b) { runningTimePage40(b); });
        // A result of 0 means that nothing is running, so the band is cleared of what it showed.
        // Results 1 and 2 both leave the band to the filed page. The bib and label are drawn after
        // this step, as an earlier drawing would be lost to the clearing.
        if (runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, refresh, 0, 0,
                                                      RunningTimeRefresh::GROUP_0_TASK, true)
            == 0)
            AthleteGraphic::clearBand(*this, type, boardIndex, 180, 0, false);
        if (wide) {
            drawShowJumpingPenaltyLabel(type, boardIndex, wide);
            drawShowJumpingBib(type, boardIndex, command);
        } else {
            drawShowJumpingBib(type, boardIndex, command);
            drawShowJumpingPenaltyLabel(type, boardIndex, wide);
        }
        return QVariant();
    }
    default:
        break;
    }
    if (!isResultCode(command.code))
        return QVariant();
    const PenaltyResult shown = collectPenaltyResult(*this, command, type, boardIndex);
    const boost::optional<qint64> &time = shown.time;
    // Without a time the band keeps what it shows: neither the bib nor the penalty is redrawn.
    if (!time)
        return QVariant();
    drawShowJumpingBib(type, boardIndex, command);
    // The bib is tested first, so isEliminated is asked only about a command that names one. The
    // word replaces the time alone, after its 90 by 24 field has been cleared; the penalty is
    // still drawn below.
    if (command.bibNumber && isEliminated(command)) {
        device().clearRectInTextUnits(type, timeX, y, 90, 24, HOLD);
        drawLabel(*this, type, timeX, y, HOLD, 3, text(" Elim."));
    } else {
        drawTimeGraphic(type, timeX, y, HOLD, precisionOf(*this), 4, 90, time, 0);
    }
    // The wide layout shows the penalty in the lower half of the band with the precision that came
    // with it, the other one in whole seconds from the top of the band. In both the penalty is the
    // last draw and the one that passes 0 instead of HOLD.
    if (wide) {
        drawShowJumpingPenaltyLabel(type, boardIndex, wide);
        drawTimeGraphic(type, 147, y + 12, 0, shown.precision, 2, 40, shown.penalty, 0);
    } else {
        drawShowJumpingPenaltyLabel(type, boardIndex, wide);
        drawTimeGraphic(type, 150, y, 0, WHOLE_SECONDS, 4, 30, shown.penalty, 0);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::crandelNumberTimePenaltyLayout(DisplayboardCommand command, uint boardIndex)
{
    return numberTimePenaltyBand(std::move(command), boardIndex, false);
}

QVariant AvailableDisplayboards::crandelNumberTimePenaltiesLayout(DisplayboardCommand command, uint boardIndex)
{
    return numberTimePenaltyBand(std::move(command), boardIndex, true);
}

// Uses an 18-column line: the bib from column 0, the time in the 8 columns from 4 and the penalty
// in the 6 columns from 12, so 12 + 6 = 18. The samples follow the same grid, with the P of
// "P45.67" in column 12.
QVariant AvailableDisplayboards::nixelNumberTimePointLayout(DisplayboardCommand command, uint boardIndex)
{
    using namespace CharacterLayouts;
    // The group test stands first so that a command for another group never reaches
    // endRunningLine, which is handed the row-clearing method to use for this kind of line.
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowLong))
        return QVariant();
    const int i = int(boardIndex);
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1: {
        // QT_TRANSLATE_NOOP only marks the literals for the translation tools and leaves them as
        // they are; the lookup happens in samplePerPrecision. A new sample needs the macro too, or
        // the tools will not pick it up.
        static const char *const samples[6] = {QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 4.5678 P45.67"),
                                               QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 34.567 P45.67"),
                                               QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 345.67 P45.67"),
                                               QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 2345.6 P45.67"),
                                               nullptr,
                                               QT_TRANSLATE_NOOP("AvailableDisplayboards", "N123 123456 P45.67")};
        return samplePerPrecision(*this, samples, true);
    }
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(33, 33);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        // The row is cleared when no running time was started. The bib is written afterwards in
        // either case, so the clearing cannot remove it.
        if (!startCharacterRunningTime(command, boardIndex, &AvailableDisplayboards::runningTimePage8, 2, 0))
            clearRowLong(i);
        device().writeLine(lineAddress(i, 0), "%s", threeDigitBib(command.bibNumber.value_or(NO_BIB)).constData());
        return QVariant();
    default:
        break;
    }
    if (!isResultCode(command.code))
        return QVariant();
    const ShowJumping::PenaltyResult shown = ShowJumping::collectPenaltyResult(*this, command, NIXEL_SUPPRESSED, boardIndex);
    // Unlike the Crandel bands, this line does not stop at a missing time: the unset value is
    // passed on to the time field and the bib is written all the same. Only the penalty depends on
    // a time being there.
    writeTimeField(lineAddress(i, 4), shown.time, EIGHT_CHARACTERS, precisionOf(*this), 0);
    device().writeLine(lineAddress(i, 0), "%s", threeDigitBib(command.bibNumber.value_or(NO_BIB)).constData());
    if (shown.time)
        writeTimeField(lineAddress(i, 12), shown.penalty, SIX_CHARACTERS, shown.precision, penaltyLetter());
    return QVariant();
}

// Time and penalty without a bib: the time takes the 88 units on the left, the label starts at 88
// in the lower half and the penalty at 108. A bib is still used, to find out whether the horse is
// eliminated.
QVariant AvailableDisplayboards::crandelTimePenaltyLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    if (AthleteGraphic::endBandCommand(*this, command.code, type, boardIndex, 180))
        return QVariant();
    // Shared by the running time and the result, so that the label sits in the same place when one
    // replaces the other.
    const auto drawPenaltyLabel = [&] { device().drawGraphicTextInTextUnits(type, 88, y + 12, HOLD, 2, "%s", "Pen."); };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Time Pen. (Graphic)");
    case LayoutQuery::SAMPLE_ROW2: {
        // These samples hold digits and blanks alone, so they are not marked for translation and
        // are fetched with translated set to false.
        static const char *const samples[6] = {"    56.7890          56.78", "    56.789           56.78",
                                               "    56.78            56.78", "    56.7             56.78",
                                               nullptr,                        "    56               56.78"};
        return samplePerPrecision(*this, samples, false);
    }
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(75, 75);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        // Only the result 0 clears the band, and the label follows the clearing so that it stays
        // visible beside an empty time field.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage41(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0)
            AthleteGraphic::clearBand(*this, type, boardIndex, 180, HOLD, false);
        drawPenaltyLabel();
        return QVariant();
    default:
        break;
    }
    if (!isResultCode(command.code))
        return QVariant();
    const PenaltyResult shown = collectPenaltyResult(*this, command, type, boardIndex);
    const boost::optional<qint64> &time = shown.time;
    if (!time)
        return QVariant();
    // The cleared area matches the time field, 88 by 24, so the label at 88 and the penalty to its
    // right are untouched by the switch to the word.
    if (command.bibNumber && isEliminated(command)) {
        device().clearRectInTextUnits(type, 0, y, 88, 24, HOLD);
        drawLabel(*this, type, 0, y, HOLD, 3, text(" Elim."));
    } else {
        drawTimeGraphic(type, 0, y, HOLD, precisionOf(*this), 6, 88, time, 0);
    }
    drawPenaltyLabel();
    drawTimeGraphic(type, 108, y, 0, shown.precision, 6, 72, shown.penalty, 0);
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
