// Character-board layouts of the bib with its time, rank or name, the places
// of the ranking, and the static split, lap and speed lines.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"
#include "boards/characterboardlayouts.h"

#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;

namespace {

// Draws lines that pair a bib with its time, rank or name, the first three places of the ranking,
// and the static split, lap, best-time and speed lines. Layouts that differ only in a flag are
// thin members forwarding to numberTimeLine, rankTimeLine, nameLine or nixelRankedPlace, which
// hold the shared switch. Running lines let endRunningLine take the clear and stop codes before
// their own switch, while the split, lap and speed lines first pass staticLineCommand, which may
// turn the command into a clear. Codes that no case draws are answered with a sample and a size.
constexpr int CLEAR_ROW_CODE = 65;
constexpr int SHOW_TIME_PENALTY = 134;
constexpr int SHOW_TIME_FINAL = 138;
constexpr int RANKING_SHOWN = 133;
constexpr int SHOW_LINE = 50;
// Layout id of place 1 in characterBoardLayouts; places 2 and 3 follow it directly.
constexpr int RANKED_PLACE_LAYOUT = 137;

} // namespace

QVariant AvailableDisplayboards::numberTimeAnswer(int code, bool digitsOnly, bool splits)
{
    // Caught ahead of characterLayoutAnswer, which knows no split registration and would return
    // without registering. Only the rank form passes splits as true.
    if (code == DisplayboardCommand::REGISTER_SPLIT) {
        if (splits)
            registerSplitPause();
        return QVariant();
    }
    // Three bib digits, a blank and a time of width 5 make up a 9-character line.
    return characterLayoutAnswer(
        code, sampleWith(QStringLiteral("123 %s"), sampleTime(5, precisionOf(boardData()), digitsOnly)), 19);
}

QVariant AvailableDisplayboards::nixelNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return numberTimeLine(std::move(command), boardIndex, false);
}

QVariant AvailableDisplayboards::nixelNumberTimeRankLayout(DisplayboardCommand command, uint boardIndex)
{
    return numberTimeLine(std::move(command), boardIndex, true);
}

// The bib at column 0 and the time beside it; the rank form also answers
// the split registration and draws the lettered rank header on code 131.
QVariant AvailableDisplayboards::numberTimeLine(DisplayboardCommand command, uint boardIndex, bool rankForm)
{
    // Only the plain form can hold a track's time; the rank form always ends its page on a clear
    // or stop.
    const bool keep = !rankForm && keepsTrackTime(boardData(), command.programValue2);
    // The group test must stand first: endRunningLine clears the pages of group 0, so a clear
    // meant for another group would otherwise take this line down.
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowShort, keep))
        return QVariant();
    const int precision = precisionOf(boardData());
    const bool cen = precision == int(Vek3Enum::TIME_PRECISION_CEN);
    // At TIME_PRECISION_CEN the time starts right behind the three bib digits, otherwise a blank
    // column separates them. The width code is picked by the same test and has to change together
    // with the column.
    const int column = cen ? 3 : 4;
    const uint widthCode = cen ? 0x600u : 0x500u;
    // No bib and bib 0 both become NO_BIB, which threeDigitBib draws as "---"; bib 45 comes out as
    // " 45".
    const uint bib = bibToShow(command.bibNumber);
    const int i = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case SHOW_TIME_FINAL: {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, NIXEL, nullptr, column, int(widthCode), result, nullptr, nullptr, nullptr);
        // The bib appears only together with a time. Without one the display hold ends and the row
        // is blanked before the time field is decided below.
        if (time) {
            device().writeLine(lineAddress(i, 0), "%s", threeDigitBib(bib).constData());
        } else {
            endDisplayHold(0);
            clearRowShort(i);
        }
        BoardDataSource *events = eventSource();
        // Elimination is tested before the time and wins over it. An eliminated bib 45 that has a
        // time reads " 45 Elim." in the untranslated text, 9 characters in all. Without an event
        // source the test is skipped.
        if (events && events->isEliminatedAtStart(int(bib), command.run)) {
            device().writeLine(lineAddress(i, 3), "%s", boardText(layoutText(" Elim.")).toLatin1().constData());
        } else if (time) {
            writeTimeField(lineAddress(i, column), time, widthCode, precision, 0);
        } else {
            endDisplayHold(0);
            device().writeLine(lineAddress(i, 3), "%s", "         ");
        }
        break;
    }
    case SHOW_TIME_PENALTY: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int penaltyPrecision = precision;
        // penaltyPrecision starts as the race's precision and goes in by pointer, so the penalty
        // is written with whatever collectDisplayData leaves there. The column and width code
        // still follow the race.
        collectDisplayData(command, time, NIXEL, nullptr, 0, boost::none, result, &penalty, &penaltyPrecision,
                           nullptr);
        writeTimeField(lineAddress(i, column), penalty, widthCode, penaltyPrecision, penaltyLetter(), true);
        break;
    }
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        // The plain form leaves here instead of reaching the default, so this code draws nothing
        // and gives no answer for it.
        if (!rankForm)
            break;
        // The header shares its columns with the bib and the time, so these are wiped before it is
        // drawn.
        device().writeLine(lineAddress(i, 0), "%s", "         ");
        {
            const boost::optional<int> group = optionalInt(command.groupIndex);
            drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group, i, 0, 0,
                               true, command.optionFlag);
        }
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // This has to run before the bib is written: when no task starts it blanks the short row,
        // which would erase a bib already there. In a group display three blanks hold the bib's
        // place.
        startShortRunningLine(command, boardIndex, &AvailableDisplayboards::runningTimePage7);
        device().writeLine(lineAddress(i, 0), "%s",
                           command.displayMode == Vek3Enum::SHOW_GROUP ? "   " : threeDigitBib(bib).constData());
        break;
    default:
        // The digits-only sample is reserved for the rank form, even when the device shows times
        // without a point.
        return numberTimeAnswer(command.code, device().isTimeWithoutPoint && rankForm, rankForm);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankNumberTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return rankTimeLine(std::move(command), boardIndex, false);
}

QVariant AvailableDisplayboards::nixelLetteredRankTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    return rankTimeLine(std::move(command), boardIndex, true);
}

// The rank-and-bib header on the first 9 characters and the time after it;
// the lettered form labels rank and bib (or lane in swimming).
QVariant AvailableDisplayboards::rankTimeLine(DisplayboardCommand command, uint boardIndex, bool lettered)
{
    // A 9-character header and the time at column 9 need the long row, so its clear is passed
    // here.
    if (command.group != 0 || endRunningLine(command.code, boardIndex, &FunctionDisplayboard::clearRowLong))
        return QVariant();
    const int i = int(boardIndex);
    // Decides between lane and bib labels, in the placeholder as well as in the sample.
    const bool swimming = BoardProgram::of(programKind()).showsLanes();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case SHOW_TIME_PENALTY:
    case SHOW_TIME_FINAL: {
        boost::optional<qint64> time;
        Result result;
        qint64 penalty = 0;
        int precision = 0;
        const boost::optional<int> board = i;
        collectDisplayData(command, time, NIXEL, &board, 9, boost::none, result, &penalty, &precision, nullptr);
        // These two codes leave the header columns alone, whether or not a time was collected.
        if (command.code == SHOW_TIME_PENALTY || command.code == SHOW_TIME_FINAL)
            break;
        // The header is drawn only for a collected time. Without one the lettered form falls back
        // to its bare labels and the plain form to an empty row.
        if (time) {
            const boost::optional<int> group = optionalInt(command.groupIndex);
            drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group, i, 0, 0,
                               lettered, command.optionFlag);
        } else if (lettered) {
            endDisplayHold(0);
            // The trailing blanks of the placeholder run on over the time field, so an old time is
            // overwritten together with the old rank and bib.
            const QString placeholder = swimming ? layoutText("R   L             ", "Ranking & Lane")
                                                 : layoutText("R   N             ", "Ranking & Number");
            device().writeLine(lineAddress(i, 0), "%s", boardText(placeholder).toLatin1().constData());
        } else {
            endDisplayHold(0);
            clearRowLong(i);
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // Only the plain form stands still after a first arrival; the lettered one goes on to
        // start its page.
        if (!lettered && stoppedAtFirstArrival())
            break;
        // Each form has its own page. No header is written in this case, so after a successful
        // start the row is left to the page, and after a failed one it is blanked.
        if (!startCharacterRunningTime(command, boardIndex,
                                       lettered ? &AvailableDisplayboards::runningTimePage6
                                                : &AvailableDisplayboards::runningTimePage5,
                                       9, 0)) {
            clearRowLong(i);
        }
        break;
    default: {
        const QString sample = !lettered ? QStringLiteral("123 4567 %s")
            : swimming                   ? layoutText("R12 L345 %s")
                                         : layoutText("R12 N345 %s");
        return characterLayoutAnswer(command.code, sampleWith(sample, characterSampleTime(9)), 28);
    }
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankNumberLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    // The translated letters are values, never part of a format.
    const auto writeBib = [&](bool dashed) {
        QString text;
        if (!dashed && command.bibNumber && *command.bibNumber <= 999)
            text = layoutText("R", "Rank") + QStringLiteral("   ") + layoutText("N", "Number")
                + QString::fromLatin1(QByteArray::number(*command.bibNumber).rightJustified(3, ' '));
        else
            text = layoutText("R   N--- ", "Ranking & Number");
        device().writeLine(lineAddress(i, 0), "%s", boardText(text).toLatin1().constData());
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        writeBib(false);
        break;
    // With a time the header function fills in rank and bib, using the lettered form so that the
    // labels match those of writeBib.
    case DisplayboardCommand::SHOW_TIME: {
        const boost::optional<int> group = optionalInt(command.groupIndex);
        drawRankLaneHeader(optionalInt(command.bibNumber), command.logicalChannel, command.run, &group, i, 0, 0, true,
                           command.optionFlag);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        // In a group display the dashes replace whatever bib the command carries.
        writeBib(command.displayMode == Vek3Enum::SHOW_GROUP);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(i);
        break;
    default:
        return characterLayoutAnswer(command.code, QStringLiteral("R12 N345"), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelAthleteNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return nameLine(std::move(command), boardIndex, false);
}

QVariant AvailableDisplayboards::nixelGroupNameLayout(DisplayboardCommand command, uint boardIndex)
{
    return nameLine(std::move(command), boardIndex, true);
}

// The athlete's name, or the name of its start group, over two modules.
QVariant AvailableDisplayboards::nameLine(DisplayboardCommand command, uint boardIndex, bool groupName)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    // The group form clears on code 65 in place of CLEAR_AFTER_STATUS, which then reaches its
    // default branch and leaves the name standing. The value is chosen at run time and cannot be a
    // case label, so the clears are tested before the switch.
    const int clearCode = groupName ? CLEAR_ROW_CODE : DisplayboardCommand::CLEAR_AFTER_STATUS;
    if (command.code == DisplayboardCommand::CLEAR || command.code == clearCode) {
        clearRowLong(i);
        // Goes with every blanking of a name row, as the name recorded for it is no longer on the
        // board.
        invalidateRowNames(i, true, false, false);
        return QVariant();
    }
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME:
        // The name gets 18 characters here, twice the field it has beside a time in
        // nixelNameTimeLayout. groupName as the last argument selects the start group's name.
        athleteNameText(command.displayMode, optionalInt(command.bibNumber), command.run, 3 * i, 1, NIXEL, 0, 0, 0,
                        18, 14, true, 18, 0, nullptr, groupName);
        break;
    default:
        return characterLayoutAnswer(command.code, groupName ? layoutText("Group") : layoutText("Name"), 23);
    }
    return QVariant();
}

// Finds the ranking entry whose time the best-time line shows. The result is null without a
// ranking source, without a bib or for bib 0, and nixelBestTimeLayout hands that null straight to
// drawRankEntryBlank.
AvailableDisplayboards::RankingPtr AvailableDisplayboards::bestTimeRow(const DisplayboardCommand &command)
{
    BoardDataSource *rankings = rankingSource();
    if (!rankings || !command.bibNumber || *command.bibNumber == 0)
        return RankingPtr();
    int channel = command.logicalChannel;
    // A command without a channel takes the one the ranking is set to.
    if (channel == DisplayboardCommand::NO_LOGICAL_CHANNEL)
        channel = int(rankings->rankLogicalChannel());
    // Only a single start that ranks its laps shows a lap's best time.
    const BoardDataSource *race = boardData();
    const bool oneByOne = race && BoardProgram::of(race->programType()).startsFromList()
        && !BoardProgram::of(race->programType()).startsInGroups();
    const ProgramHold program = oneByOne ? race->program() : ProgramHold();
    // This overrides a channel named by the command too: if it asks for channel 3 in a group
    // start, the lookup still uses STOP_CHANNEL. A missing race or program ends here as well,
    // since the hold is then empty.
    if (!program || !program->ranksLaps())
        channel = DisplayboardCommand::STOP_CHANNEL;
    RankingPtr leader;
    // Only the leader entry is wanted, so the other outputs are null. The run comes from the
    // ranking and not from the command.
    resolveRankAndRows(optionalInt(command.bibNumber), channel, int(rankings->rankRun()), command.groupIndex,
                       nullptr, nullptr, &leader, nullptr, nullptr);
    return leader;
}

QVariant AvailableDisplayboards::nixelBestTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::START_RUNNING_TIME:
        // A start draws the same entry as a time does, so the best time stays up while a new run
        // is on.
        drawRankEntryBlank(int(boardIndex), 0, bestTimeRow(command), NIXEL, 0, 0);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, layoutText("Time"), 24);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankedPlace(DisplayboardCommand command, uint boardIndex, int place)
{
    // Both groups draw; the catalogue answers group 0's questions, so group 1
    // asks them as group 0.
    if (command.group != 0 && isLayoutQuery(command.code)) {
        // The group must be 0 before the call. The catalogue may lead back to this function, and
        // with the group unchanged the same branch would be taken again without end.
        command.group = 0;
        // Place 3 asks for layout 137 + 3 - 1 = 139, which is nixelRankedPlaceLayout3 in the
        // table.
        return catalogueLayout(RANKED_PLACE_LAYOUT + place - 1)(command, boardIndex);
    }
    const int i = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case RANKING_SHOWN:
    case DisplayboardCommand::START_RUNNING_TIME:
        // The entry is chosen by place and group index; the command's bib plays no part, so each
        // of these codes just refreshes the line.
        drawRankedEntry(place, i, 4, optionalInt(command.groupIndex));
        break;
    case DisplayboardCommand::CLEAR:
    case CLEAR_ROW_CODE:
        // The temporary array lives until the end of the full statement, so its data pointer stays
        // valid during the write.
        device().writeLine(lineAddress(i, 0), "%s", QByteArray(36, ' ').constData());
        invalidateRowNames(i, true, false, false);
        break;
    default: {
        // The "%3u" is replaced as plain text and never used as a printf format. Place 2 turns it
        // into "  2", and sampleWith then fills the remaining %s with the time.
        const QString sample = QString(layoutText("%3u 45678 %s Name"))
                                   .replace(QLatin1String("%3u"), QString::number(place).rightJustified(3, QLatin1Char(' ')));
        // The size depends on the penalty column: 61 with it, 51 without.
        return characterLayoutAnswer(command.code, sampleWith(sample, characterSampleTime(9)),
                                     hasPenaltyColumn(0) ? 61 : 51);
    }
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRankedPlaceLayout1(DisplayboardCommand command, uint boardIndex)
{
    return nixelRankedPlace(std::move(command), boardIndex, 1);
}

QVariant AvailableDisplayboards::nixelRankedPlaceLayout2(DisplayboardCommand command, uint boardIndex)
{
    return nixelRankedPlace(std::move(command), boardIndex, 2);
}

QVariant AvailableDisplayboards::nixelRankedPlaceLayout3(DisplayboardCommand command, uint boardIndex)
{
    return nixelRankedPlace(std::move(command), boardIndex, 3);
}

// The static lines take a group display only while group 0 shows groups too.
bool AvailableDisplayboards::staticLineCommand(DisplayboardCommand &command)
{
    // The code is changed in the caller's own command, so this must run before its switch, where
    // the CLEAR case then blanks the line. The return value only says whether the command belongs
    // to group 0.
    if (command.displayMode == Vek3Enum::SHOW_GROUP && lastCommands[0].displayMode != Vek3Enum::SHOW_GROUP)
        command.code = DisplayboardCommand::CLEAR;
    return command.group == 0;
}

QVariant AvailableDisplayboards::nixelStaticSplitTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    switch (command.code) {
    case DisplayboardCommand::START_RUNNING_TIME:
        // A start shows a split only when an event is found for the bib; otherwise the row is
        // blanked. When one is found the case falls through and draws like a shown time.
        if (!findBibEvent(command)) {
            clearRowShort(int(boardIndex));
            break;
        }
        Q_FALLTHROUGH();
    case SHOW_LINE:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case 130:
        // Set only now because staticLineCommand has to see the mode the command came with.
        command.displayMode = Vek3Enum::SHOW_MANCHE;
        showCharacterTime(command, boardIndex, 0);
        break;
    // A newly shown bib blanks the line, so the split of the one before does not stay beside it.
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 28);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelStaticLapTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    // Where the split line goes blank, for a new bib or a start without an event, this line shows
    // a zero time. Only the clear codes empty it.
    const auto zeroTime = [&] {
        writeTimeField(lineAddress(int(boardIndex), 0), qint64(0), 0x900u, precisionOf(boardData()), 0);
    };
    switch (command.code) {
    case DisplayboardCommand::START_RUNNING_TIME:
        if (!findBibEvent(command)) {
            zeroTime();
            break;
        }
        Q_FALLTHROUGH();
    case SHOW_LINE:
    case DisplayboardCommand::SHOW_TIME:
        // Forces the lap whatever mode was asked for, after staticLineCommand has already dealt
        // with group displays.
        command.displayMode = Vek3Enum::SHOW_LAP;
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::SHOW_BIB:
        zeroTime();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 14);
    }
    return QVariant();
}

// The speed, the unit and the bib on one line; dashes without a speed,
// blanks without a bib.
void AvailableDisplayboards::writeSpeedLine(uint boardIndex, const boost::optional<double> &speed,
                                            const boost::optional<uint> &bib)
{
    const BoardDataSource *race = boardData();
    // Without a race the unit is empty and the rest of the text moves left by its length.
    const QString unit = race ? race->getSpeedString() : QString();
    // The unit and the translated letter are values, never part of a format.
    const QString value = speed ? QString::asprintf("%6.2f", *speed) : QStringLiteral("---.--");
    const QString bibText = bib ? QString::asprintf("%5u", *bib) : QStringLiteral("     ");
    const QString text = value + unit + QLatin1Char(' ') + layoutText("N", "Number") + QLatin1Char('.') + bibText;
    device().writeLine(lineAddress(int(boardIndex), 0), "%s", boardText(text).toLatin1().constData());
}

QVariant AvailableDisplayboards::speedSample() const
{
    static const char *const units[] = {"m/s", "kmh", "mph", "knt"};
    const BoardDataSource *race = boardData();
    // The race's speedUnit value is used as an index, so the order of the names must follow that
    // enumeration: value 2 gives "123.45mph". No race, or a value outside the table, gives an
    // invalid QVariant and so no sample.
    const int u = race ? int(race->speedUnit()) : -1;
    return u >= 0 && u < 4 ? QVariant(QStringLiteral("123.45") + QLatin1String(units[u])) : QVariant();
}

QVariant AvailableDisplayboards::nixelSpeedLapLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    // Collects for the result's AverageSpeed; the time itself is dropped. Without a bib the speed
    // is withheld too, which leaves dashes and a blank bib field.
    const auto showSpeed = [&] {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(command, time, NIXEL, nullptr, 0, boost::none, result, nullptr, nullptr, nullptr);
        writeSpeedLine(boardIndex, command.bibNumber ? result.AverageSpeed : boost::none, command.bibNumber);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        // A bib just called up has no speed yet, hence the dashes. Bib 0 is turned into no bib, so
        // the field shows five blanks and not "    0".
        writeSpeedLine(boardIndex, boost::none,
                       command.bibNumber && *command.bibNumber != 0 ? command.bibNumber : boost::optional<uint>());
        break;
    case DisplayboardCommand::SHOW_TIME:
        showSpeed();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // With an event the start shows that event's speed; without one, dashes replace the old
        // speed and the bib is still written.
        if (findBibEvent(command))
            showSpeed();
        else
            writeSpeedLine(boardIndex, boost::none, command.bibNumber);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        // Speed, unit and bib together are longer than the 9 characters of a time line, so the
        // long row is cleared.
        clearRowLong(int(boardIndex));
        break;
    default:
        return characterLayoutAnswer(command.code, speedSample(), 23);
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
