// The time and name fields of the board layouts and the look-ups of ranks,
// show-jumping times and the winning swimming lane.

#include "boards/functiondisplayboard.h"
#include "boards/boardprogram.h"

#include "boards/swimminglanes.h"

#include "app/utils.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/result.h"
#include "printouts/printfformat.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Stands in for a time of kind 4 or of a kind outside 0 to 5. The spaces overwrite what the field
// showed before; drawing nothing would leave the old time standing.
const char *const NINE_BLANKS = "         ";
constexpr int NO_LAP_GIVEN = 0xFFFF;
// The highest channel number that still counts as a lap. NO_LAP_GIVEN (65535) and ANY_CHANNEL
// (65531) both lie above it, so a range test against this limit also rules those two markers out.
constexpr int LAP_LIMIT = 61440;
// The same number as DisplayboardCommand::NO_LOGICAL_CHANNEL, 65531. A rankings model that reports
// it matches a lap of whatever number.
constexpr int ANY_CHANNEL = 0xFFFB;

// Whether the rankings model ranks the start group's athletes in the lap
// (logical channel).
bool rankingApplies(BoardDataSource *rankings, const BoardProgram &answers, int startGroup, int lap)
{
    // The callers use rankings without another null test once the answer is true, so this test has
    // to come before every other way out.
    if (!rankings || !rankings->isRankingValid() || rankings->rankingRowCount() <= 0)
        return false;
    // For a lane program a filled, valid model is enough: neither its group nor its channel is
    // compared.
    if (answers.showsLanes())
        return true;
    // A model without a group reads as 0, which matches every start group.
    const int filterGroup = rankings->rankingGroup().value_or(0);
    bool groupMatches = filterGroup == 0 || filterGroup == startGroup;
    // With penalties shown, groups 99 apart count as the same one, in either direction: start
    // group 1 matches a model filtered to 100, and start group 100 matches a model filtered to 1.
    // The lower of the two must be below 100.
    if (!groupMatches && answers.showsPenalties())
        groupMatches = (startGroup < 100 && filterGroup == startGroup + 99)
            || (filterGroup < 100 && startGroup == filterGroup + 99);
    const int channel = int(rankings->rankLogicalChannel());
    return groupMatches && (channel == ANY_CHANNEL || channel == lap);
}

} // namespace

char FunctionDisplayboard::signOf(qint64 value)
{
    // Zero gives the null character, not a sign character, so a difference of exactly zero is
    // neither plus nor minus.
    return value < 0 ? '-' : value > 0 ? '+' : char(0);
}

// Turns the kind into format bits for writeTimeLine and may move the start one place to the right.
// With a width code the bits are a base less that code; without one they are the plain kind
// number. The bases are multiples of 256 plus the kind, for example 3073 = 12 * 256 + 1 for kind
// 1.
void FunctionDisplayboard::writeTimeField(uint address, const boost::optional<qint64> &time,
                                          const boost::optional<uint> &widthCode, int kind, char sign,
                                          const boost::optional<bool> &onlySeconds,
                                          const boost::optional<uint> &flags, bool centre)
{
    if (boardProgram().takesPartnerTimes())
        kind = Vek3Enum::TIME_PRECISION_SEC;
    // Flags given by the caller replace the visualization mode altogether; they are not merged
    // with it.
    const uint base = flags ? *flags : visualizationMode.load();
    const bool hasWidth = bool(widthCode);
    const uint p = widthCode.value_or(0);
    uint bits = 0;
    uint at = address;
    switch (kind) {
    case 0:
        bits = hasWidth ? 3328 - p : 0;
        break;
    case 1:
        bits = hasWidth ? 3073 - p : 1;
        break;
    case 2:
        // A non-negative time starts one place further right behind a written blank, and its base
        // is 256 higher than in the other branch (3074 against 2818). A negative or missing time,
        // a field without width or one with only seconds starts at the address itself.
        if (!device().onlySecondsFor(onlySeconds) && hasWidth && time && *time >= 0) {
            device().writeLine(address, " ");
            bits = 3074 - p;
            at = address + 1;
        } else {
            bits = hasWidth ? 2818 - p : 2;
        }
        break;
    case 3:
        bits = hasWidth ? 2563 - p : 3;
        break;
    case 5:
        // The shift by one place is used only for a time with a point and a given width. The bits
        // are 2309 less the width code with or without the shift.
        if (device().isTimeWithoutPoint || !hasWidth) {
            bits = hasWidth ? 2309 - p : 5;
        } else {
            device().writeLine(address, " ");
            bits = 2309 - p;
            at = address + 1;
        }
        break;
    default:
        device().writeLine(address, "%s", NINE_BLANKS);
        return;
    }
    device().writeTimeLine(at, base | bits, 0, time, nullptr, sign, onlySeconds, centre);
}

// The counterpart of writeTimeField for a running time. Kinds 0 to 3 share the low part 3 + d, and
// the pad carries the difference between them: pad + kind is 3 + d. With d = 0, kind 1 gives base
// 3075 and pad 2, kind 3 gives base 2563 and pad 0.
void FunctionDisplayboard::writeRunningTimeField(uint address, const boost::optional<qint64> &time,
                                                 const boost::optional<uint> &widthCode, int kind, char sign,
                                                 const boost::optional<bool> &onlySeconds)
{
    if (boardProgram().takesPartnerTimes())
        kind = Vek3Enum::TIME_PRECISION_SEC;
    const uint d = uint(runningTimeDecimalDrop());
    const bool hasWidth = bool(widthCode);
    const uint p = widthCode.value_or(0);
    uint bits = 0;
    uint pad = 0;
    uint at = address;
    switch (kind) {
    case 0:
        bits = hasWidth ? 3331 + d - p : 3 + d;
        pad = 3 + d;
        break;
    case 1:
        bits = hasWidth ? 3075 + d - p : 3 + d;
        pad = 2 + d;
        break;
    case 2:
        pad = 1 + d;
        // The start moves under the same condition as in writeTimeField, but no blank is written
        // here, so the place at address keeps what it shows.
        if (!device().onlySecondsFor(onlySeconds) && hasWidth && time && *time >= 0) {
            bits = 3075 + d - p;
            at = address + 1;
        } else {
            bits = hasWidth ? 2819 + d - p : 3 + d;
        }
        break;
    case 3:
        bits = hasWidth ? 2563 + d - p : 3 + d;
        pad = d;
        break;
    // Kind 5 takes no part in the decimal drop: its bits ignore d and its pad stays 0.
    case 5:
        bits = hasWidth ? 2309 - p : 5;
        if (hasWidth && !device().isTimeWithoutPoint)
            at = address + 1;
        break;
    default:
        device().writeLine(address, "%s", NINE_BLANKS);
        return;
    }
    device().writeTimeLine(at, visualizationMode | bits, pad, time, nullptr, sign, onlySeconds, false);
}

void FunctionDisplayboard::drawTimeGraphic(int boardType, uint x, uint y, uint operation, int kind, uint font,
                                           int width, const boost::optional<qint64> &time, char sign,
                                           const boost::optional<bool> &onlySeconds)
{
    // The conversion changes x and y in place. Callers that already have pixels must use
    // drawTimeField directly, or the position would be converted twice.
    DeviceDisplayboard::textUnitsToPixels(x, y);
    drawTimeField(boardType, x, y, operation, kind, font, width, time, sign, onlySeconds);
}

void FunctionDisplayboard::drawTimeField(int boardType, uint x, uint y, uint operation, int kind, uint font,
                                         int width, const boost::optional<qint64> &time, char sign,
                                         const boost::optional<bool> &onlySeconds)
{
    if (boardProgram().takesPartnerTimes())
        kind = Vek3Enum::TIME_PRECISION_SEC;
    // In font 2 a field with only seconds begins 4 pixels further left. The shift comes before the
    // test of the kind, so the blanks for an unknown kind cover the same place as the time.
    if (font == 2 && device().onlySecondsFor(onlySeconds))
        x -= 4;
    if (kind < 0 || kind == 4 || kind > 5) {
        device().drawGraphicText(boardType, x, y, operation, font, "%s", NINE_BLANKS);
        return;
    }
    device().drawTimeText(boardType, x, y, operation, font, width, visualizationMode | uint(kind), 0, time, nullptr,
                          sign, onlySeconds);
}

void FunctionDisplayboard::drawRunningTimeGraphic(int boardType, uint x, uint y, uint operation, int kind,
                                                  uint font, int width, const boost::optional<qint64> &time,
                                                  char sign, const boost::optional<bool> &onlySeconds)
{
    DeviceDisplayboard::textUnitsToPixels(x, y);
    drawRunningTimeField(boardType, x, y, operation, kind, font, width, time, sign, onlySeconds);
}

void FunctionDisplayboard::drawRunningTimeField(int boardType, uint x, uint y, uint operation, int kind,
                                                uint font, int width, const boost::optional<qint64> &time,
                                                char sign, const boost::optional<bool> &onlySeconds)
{
    if (boardProgram().takesPartnerTimes())
        kind = Vek3Enum::TIME_PRECISION_SEC;
    const uint d = uint(runningTimeDecimalDrop());
    const uint o = (font == 2 && device().onlySecondsFor(onlySeconds)) ? 4 : 0;
    // This return also guards the look-up in pads below: past it the kind is 0 to 3 or 5, which
    // stays within the six entries. The entry for kind 4 only fills the gap.
    if (kind < 0 || kind == 4 || kind > 5) {
        device().drawGraphicText(boardType, x - o, y, operation, font, "%s", NINE_BLANKS);
        return;
    }
    const uint bits = kind == 5 ? 5 : 3 + d;
    // The same pads as in writeRunningTimeField, indexed by kind. With d = 0 they are 3, 2, 1 and
    // 0 for kinds 0 to 3.
    const uint pads[] = {3 + d, 2 + d, 1 + d, d, 0, 0};
    device().drawTimeText(boardType, x - o, y, operation, font, width, visualizationMode | bits, pads[kind], time,
                          nullptr, sign, onlySeconds);
}

// Looks up a name, skips the drawing if the row already shows it, and otherwise clears the field,
// fits the name and hands it to drawName. For board types other than 0, 1 and 13 the text goes to
// output and nothing is cached.
void FunctionDisplayboard::athleteNameText(int displayMode, const boost::optional<int> &bib, int value, int rowKey,
                                           uint font, int boardType, uint x, uint y, uint x2, int width,
                                           int width2, bool clear, int clearWidth, uint operation, QString *output,
                                           bool groupName)
{
    BoardDataSource *race = boardData();
    QString name;
    QString second;
    if (!groupName) {
        if (displayMode == Vek3Enum::SHOW_FORERUNNER) {
            name = QCoreApplication::translate("FunctionDisplayboard", "Forerunner");
        } else if (bib && displayMode != Vek3Enum::SHOW_GROUP && race) {
            race->getNameByBibNumber(bib, value, name, second);
        }
    } else if (displayMode != Vek3Enum::SHOW_FORERUNNER && bib && *bib != 0) {
        // In the group display mode the bib is a group number counted from 1, so group 3 is looked
        // up at index 2. The test for a non-zero bib above keeps the unsigned index from wrapping
        // around.
        if (GroupsListModelEx *groups = m_groupsModel)
            name = displayMode == Vek3Enum::SHOW_GROUP ? groups->getGroupName(uint(value), uint(*bib - 1))
                                                       : groups->getGroupNameByBibNumber(uint(*bib), uint(value));
    }
    name = boardText(name);
    second = boardText(second);
    const bool cached = boardType == 0 || boardType == 1 || boardType == 13;
    const bool graphic = boardType == 1 || boardType == 13;
    QMutexLocker locker(&m_displayboardMutex);
    // An empty name never counts as already shown, so it always goes on to the clearing below. On
    // a match the lock is released early; on the other path it is held until the function ends, so
    // that cache and board change together.
    if (cached && !name.isEmpty() && m_nameCache.value(rowKey) == name) {
        locker.unlock();
    } else {
        const uint line = uint(rowKey / 3);
        int height = 24;
        if (graphic && font == 1) {
            height = 8;
            width *= 6;
            width2 *= 6;
        } else if (graphic && (font == 2 || font == 5)) {
            height = 12;
        }
        // Clearing comes before the drawing, since a shorter name would otherwise leave the end of
        // a longer one visible. It also happens when no name follows.
        if (clear) {
            if (graphic)
                device().clearRectInTextUnits(boardType, x, y + 24 * line, uint(clearWidth), uint(height), 0x80);
            else if (boardType == 0)
                device().writeLine(lineAddress(int(line), int(x)), "%s",
                                   QString(clearWidth, QLatin1Char(' ')).toLatin1().constData());
            else if (output)
                *output = QString(clearWidth, QLatin1Char(' '));
        }
        const SwimmingLanes::Heats swimming = SwimmingLanes::program(race);
        const bool notReady = SwimmingLanes::hasFirstArrival(swimming);
        // Nothing is drawn in these cases, so the cache entry has to go as well. If it stayed, the
        // same name would later be taken as still on the board and be skipped.
        if (name.isEmpty() || displayMode == Vek3Enum::SHOW_GROUP || notReady) {
            if (cached)
                m_nameCache.remove(rowKey);
        } else {
            const bool twoFields = isNationVisible && width2 != 0;
            QString fitted;
            int fitWidth = twoFields ? width2 : width;
            fitNameText(name, &fitted, &fitWidth, boardType, int(font), displayMode == Vek3Enum::SHOW_FORERUNNER);
            // The full name is stored, not the fitted one, because the comparison above is made
            // before fitting.
            if (cached)
                m_nameCache.insert(rowKey, name);
            drawName(boardType, x, y, x2, line, font, twoFields ? width : width, twoFields ? width2 : width, fitted,
                     second, twoFields, output);
        }
    }
    // The name itself is drawn with 0x80. Unless the caller passes that bit too, an empty text
    // with operation 0 closes the sequence.
    if (graphic && !(operation & 0x80))
        device().drawGraphicText(boardType, 0, 0, 0, 0, "");
}

// Draws a fitted name, and in two-field mode the second text beside it. Graphic boards place the
// two at x and x2; board type 0 joins them with a space or places two bitmaps. The remaining types
// only fill output.
void FunctionDisplayboard::drawName(int boardType, uint x, uint y, uint x2, uint line, uint font, int width,
                                    int width2, const QString &name, const QString &second, bool twoFields,
                                    QString *output)
{
    const uint row = y + 24 * line;
    if (boardType == 1 || boardType == 13) {
        // With both fields at the same place they would cover each other, so neither is drawn.
        if (twoFields && x == x2)
            return;
        if (isShowUnicodeText) {
            if (isUnicodeTextDefaultDisplayboardFont)
                device().drawUnicodeTextInTextUnits(boardType, x, row, 0x80, font, name);
            else
                device().tab_g_unicode(boardType, x, row, 0x80, font, name, isShowUnicodeTextAccent, uint(width2));
        } else {
            device().drawGraphicTextInTextUnits(boardType, x, row, 0x80, font, "%s", name.toUtf8().constData());
        }
        if (twoFields)
            device().drawGraphicTextInTextUnits(boardType, x2, row, 0x80, font, "%s", second.toUtf8().constData());
        return;
    }
    const QString whole = twoFields ? name + QLatin1Char(' ') + second : name;
    if (boardType != 0) {
        if (output)
            *output = whole;
        return;
    }
    const uint address = lineAddress(int(line), int(x));
    if (!isShowUnicodeText) {
        device().writeLine(address, "%s", whole.toUtf8().constData());
    } else if (!isUnicodeTextDefaultDisplayboardFont) {
        // Board type 0 takes ten units for each text column here. With x = 2 and width2 = 12 the
        // name starts at 20 with a bitmap 120 wide, and the second text follows directly at 140.
        const uint bitmapWidth = uint(twoFields ? width2 : width) * 10;
        device().tab_g_unicode(0, x * 10, 16 * line + y, 0x80, 2, name, isShowUnicodeTextAccent, bitmapWidth);
        if (twoFields)
            device().drawUnicodeTextInTextUnits(0, x * 10 + uint(width2) * 10, 16 * line + y, 0x80, font, second);
    } else {
        device().writeUnicodeLine(address, "%ls", reinterpret_cast<const wchar_t *>(whole.utf16()));
    }
}

// Answers a lap number or a rank, and reportsLap tells which: true only when the answer is the lap
// itself. The ranking row is filled only for lap 0 or a lap above the limit, outside stopwatch
// programs; otherwise it comes back null.
int FunctionDisplayboard::resolveLapAndNames(int run, int lap, int startGroup, const boost::optional<int> &bib,
                                             const boost::optional<int> &givenLap, bool *reportsLap,
                                             Entities::EntityPtr<Entities::Ranking> *rankingRow)
{
    bool flag = false;
    auto finish = [&](int answer) {
        if (reportsLap)
            *reportsLap = flag;
        return answer;
    };
    const BoardProgram &answers = boardProgram();
    if (rankingRow)
        rankingRow->reset();
    if (answers.runsStopwatch()) {
        int answer = lap;
        // This test has to precede the limit test, because 65535 is above the limit too and would
        // give 0 instead of the given lap or 1.
        if (lap == NO_LAP_GIVEN)
            answer = givenLap.value_or(1);
        else if (lap > LAP_LIMIT)
            answer = 0;
        else if (lap != 0)
            flag = true;
        return finish(answer);
    }
    BoardDataSource *rankings = rankingSource();
    const bool conditions = rankingApplies(rankings, answers, startGroup, lap);
    if (lap == 0 || lap > LAP_LIMIT) {
        if (conditions && rankingRow) {
            BoardDataSource::RankingPtr row;
            // Without a bib the first row of the ranking is taken. With one the rows are searched
            // in order, and a bib that is not ranked leaves the row null.
            if (!bib) {
                rankings->getRankData(0, row);
            } else {
                const int count = rankings->rankingRowCount();
                for (int position = 0; position < count; ++position) {
                    BoardDataSource::RankingPtr candidate;
                    if (rankings->getRankData(position, candidate) && candidate
                        && candidate->getBibNumber() == *bib) {
                        row = candidate;
                        break;
                    }
                }
            }
            *rankingRow = row;
        }
        return finish(0);
    }
    if (conditions)
        return finish(rankings->rankingPosition(bib.value_or(0), run, lap, startGroup));
    flag = true;
    return finish(lap);
}

// Answers like resolveLapAndNames, with kind 1 for a lap number and 0 for a rank or no answer, and
// also gives the neighbouring rows. They are reset first, so paths without a ranking leave no rows
// of an earlier call behind.
int FunctionDisplayboard::resolveRankAndRows(const boost::optional<int> &bib, int logicalChannel, int run,
                                             const boost::optional<uint> &startGroup, int *kind, RankingPtr *own,
                                             RankingPtr *leader, RankingPtr *ahead, RankingPtr *after)
{
    for (RankingPtr *row : {own, leader, ahead, after}) {
        if (row)
            row->reset();
    }
    int answerKind = 0;
    int answer = 0;
    const BoardProgram &answers = boardProgram();
    const int group = startGroup ? int(*startGroup) : 0;
    BoardDataSource *rankings = rankingSource();
    if (answers.runsStopwatch()) {
        bool reportsLap = false;
        answer = resolveLapAndNames(run, logicalChannel, group, bib, boost::none, &reportsLap, nullptr);
        answerKind = reportsLap ? 1 : 0;
    } else if (bib && rankingApplies(rankings, answers, group, logicalChannel)) {
        // Held locally because own and leader may be null, while the start line still needs the
        // leader's row to replace the bib's.
        RankingPtr ownRow;
        RankingPtr leaderRow;
        const boost::optional<int> ofGroup = group ? boost::optional<int>(group) : boost::none;
        answer = rankings->rankingPosition(*bib, run, logicalChannel, ofGroup, &ownRow, &leaderRow, ahead, after);
        // The start line ranks nobody: the group's leader stands for the bib.
        if (logicalChannel == 0)
            ownRow = leaderRow;
        if (own)
            *own = ownRow;
        if (leader)
            *leader = leaderRow;
    } else if (logicalChannel >= 1 && logicalChannel <= LAP_LIMIT) {
        answer = logicalChannel;
        answerKind = 1;
    }
    if (kind)
        *kind = answerKind;
    return answer;
}

void FunctionDisplayboard::showJumpingTimes(Result &result, int code, int bib, int run, int logicalChannel,
                                            int penaltyCode, boost::optional<qint64> &time, qint64 *penaltyTime,
                                            int *timePrecision, double *extraValue, double *extra2, double *extra3)
{
    BoardDataSource *race = boardData();
    BoardDataSource *events = eventSource();
    const ProgramHold program = race ? race->program() : ProgramHold();
    const boost::optional<ShowJumpingRun> jumping = program ? program->showJumpingRun(run) : boost::none;
    // Without events or a show-jumping run the caller's time and other outputs stay as they were,
    // so callers must set them beforehand.
    if (!events || !jumping)
        return;
    const bool correction = jumping->addTimeCorrectionAtEnd && code != 129 && code != 138;
    boost::optional<qint64> resultTime;
    double points = 0;
    events->calcShowJumpingResult(uint(bib), uint(run), uint(logicalChannel), result, &resultTime, &points,
                                  jumping->addPreviousRuns, correction, penaltyCode);
    // The base time is added only when both times exist; a missing result stays missing instead of
    // turning into the base time alone.
    if (jumping->concourseType == 2 && jumping->phaseRankType == 1) {
        boost::optional<qint64> base;
        events->calcBaseTime(bib, uint(run), base);
        if (base && resultTime)
            *resultTime += *base;
    }
    double penalty = result.PhasePenalty.value_or(0);
    // For code 129 without addPenaltyTableC the penalty is dropped in every run below 100, and
    // from run 100 on only if tableFISE2 is C. So run 2 shows 0, while run 101 with another table
    // keeps its penalty.
    if (code == 129 && jumping->addPenaltyTableC == 0
        && (run < 100 || (run >= 100 ? jumping->tableFISE2 : jumping->tableFISE) == QLatin1String("C")))
        penalty = 0;
    time = resultTime;
    // The points go out as a tick time, as every penalty field reads it.
    if (penaltyTime)
        *penaltyTime = Utils::secondsToTicks(penalty);
    if (extraValue)
        *extraValue = penalty;
    if (timePrecision && race)
        *timePrecision = int(race->timePrecision());
    if (extra2)
        *extra2 = result.PhaseTimePenalty.value_or(0);
    if (extra3)
        *extra3 = result.FinalTimePenalty.value_or(0);
}

void FunctionDisplayboard::showWinnerLane(const DisplayboardCommand &command)
{
    BoardDataSource *race = boardData();
    const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
    if (!swimming)
        return;
    const SwimmingHeats::HeatLanes lanes = SwimmingLanes::heat(swimming, command.run);
    for (const SwimmingHeats::HeatLane &lane : lanes) {
        // The last digit decides, so places 1, 11 and 21 all count as a win. The first such lane
        // in the heat's order is shown and the search ends there.
        if (lane.place == 0 || lane.place % 10 != 1)
            continue;
        // The work is done on a copy because a queued command must not change. Copying leaves the
        // event empty, which is why it is set from the lane afterwards.
        DisplayboardCommand winner = command;
        winner.bibNumber = uint(lane.bib);
        winner.event = lane.lastEvent;
        boost::optional<qint64> time;
        Result result;
        const boost::optional<int> board = 0;
        collectDisplayData(winner, time, 0, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
        return;
    }
}

QByteArray FunctionDisplayboard::boardFormat(const char *context, const char *source, const char *disambiguation)
{
    return checkedFormat(QCoreApplication::translate(context, source, disambiguation), source);
}

void FunctionDisplayboard::resetStateBlock()
{
    // Entries are zeroed one by one from 0 to 8; an entry from 9 on would keep its value.
    for (int i = 0; i < 9; ++i)
        groupState.at(std::size_t(i)) = 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
