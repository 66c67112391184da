// The row builders of the board layouts: ranking and lane rows, running
// times by board type, blanking.
// A row the ranking or the heat does not hold is blanked and its cached
// name forgotten, so the next name is drawn again.

#include "boards/functiondisplayboard.h"
#include "boards/boardprogram.h"

#include "boards/boardline.h"
#include "boards/othermakerlines.h"
#include "boards/swimminglanes.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr uint TEXT_OPERATION = 0x80;
constexpr int COLUMN_WIDTH = 90;
constexpr int NAME_MODE = 8;
// Logical channels 1 to this one keep the number resolveLapAndNames returns; channel 0 and
// channels above it take the rank of the ranking row instead.
constexpr int LAP_LIMIT = 61440;

} // namespace

// Builds one nine-character cell of a character board, rank or lap first and bib or lane second.
// With labels and untranslated letters, rank 3 and bib 45 give "R 3 N 45". A rankValue of 0 has
// the rank resolved if withDetails is set and leaves it out otherwise. Without a bib nothing is
// written and the cell keeps its text.
void FunctionDisplayboard::drawRankLaneHeader(const boost::optional<int> &bib, int logicalChannel, int run,
                                              const boost::optional<int> *group, int boardIndex, int column,
                                              int rankValue, bool labels, bool withDetails)
{
    if (!bib)
        return;
    BoardDataSource *race = boardData();
    const bool swimming = race && BoardProgram::of(race->programType()).showsLanes();
    QByteArray label = BoardLine::trLatin1("Number", "N");
    boost::optional<int> x = bib;
    if (swimming) {
        x = laneOfBib(bib, run);
        label = BoardLine::trLatin1("Lane", "L");
    }
    int r = 0;
    bool isLap = false;
    if (rankValue != 0) {
        r = rankValue;
    } else if (withDetails) {
        // A finish (or the start) answers with the bib's ranking row, not a
        // number: the row's rank is what the operator expects beside it.
        Entities::EntityPtr<Entities::Ranking> row;
        r = resolveLapAndNames(run, logicalChannel, group && *group ? **group : 0, bib, boost::none, &isLap, &row);
        if (row && !isLap && (logicalChannel == 0 || logicalChannel > LAP_LIMIT))
            r = row->rank().toInt();
    }
    const QByteArray R = BoardLine::trLatin1("Rank", "R");
    const QByteArray L = BoardLine::trLatin1("Lap", "L");
    const QByteArray dashes = swimming ? BoardLine::trLatin1("Rank & Lane", "R-- L--- ") : BoardLine::trLatin1("Rank & Number", "R-- N--- ");
    // The casts to unsigned below need a value that is not negative, and the unlabelled form has
    // room for four digits. The labelled form has three, so it shows dashes from 1000 on.
    const bool xShown = x && *x >= 0 && *x <= 9999;
    // With labels the rank has two digits and stops at 98, without them it has three and stops at
    // 998; the next number up already counts as unranked.
    const bool ranked = !isLap && r >= 1 && (r <= 98 || (!labels && r <= 998));
    QByteArray text;
    if (ranked && xShown) {
        text = labels ? (*x < 1000 ? R + BoardLine::format(4, "%2.1u ", uint(r)) + label
                                          + BoardLine::format(3, "%3.1u", uint(*x))
                                    : R + BoardLine::format(4, "%2.1u ", uint(r)) + label + "--- ")
                      : BoardLine::format(9, "%-3.1u %4.1u ", uint(r), uint(*x));
    } else if (ranked) {
        text = labels ? R + BoardLine::format(4, "%2.1u ", uint(r)) + label + "--- "
                      : BoardLine::format(9, "%-3.1u ---- ", uint(r));
    } else if (labels && isLap && r < 99) {
        text = xShown && *x < 1000 ? L + BoardLine::format(4, "%2.1u ", uint(logicalChannel)) + label
                + BoardLine::format(3, "%3.1u", uint(*x))
                                   : L + BoardLine::format(4, "%2.1u ", uint(logicalChannel)) + label
                + "--- ";
    } else if (xShown) {
        text = labels ? (*x < 1000 ? R + "   " + label + BoardLine::format(3, "%3.1u", uint(*x))
                                   : dashes)
                      : BoardLine::format(9, "    %4.1u ", uint(*x));
    } else {
        text = labels ? dashes : QByteArray("    ---- ");
    }
    // Translated letters can be longer than one character; the cut keeps them out of the next
    // nine-character column.
    text.truncate(9);
    device().writeLine(lineAddress(boardIndex, column), "%s", text.constData());
}

namespace {

// Row offsets in the two- and three-row bands.
int rowOffset(int row, bool threeRows)
{
    // Either form fills a band of 24 units: row 2 of three starts at 16, row 1 of two at 12.
    return threeRows ? 8 * row : 12 * row;
}

} // namespace

namespace {

// The rank row at a position of the ranking and its gap to the leader.
struct RankedRow
{
    Entities::EntityPtr<Entities::Ranking> found;
    qint64 gap = 0;
    qint64 penalty = 0;
    int penaltyPrecision = 0;
    int lapGap = 0;
    char sign = 0;
};

// Looks up the row at a position within the group and has calcGap compare it with the group's
// first row. On false the callers blank the line.
bool findRankedRow(BoardDataSource *rankings, int position, const boost::optional<int> &group, bool inGap,
                   RankedRow *row)
{
    Entities::EntityPtr<Entities::Ranking> first;
    if (!rankings || !rankings->findRankInGroup(position, group, &row->found, &first) || !row->found)
        return false;
    rankings->calcGap(row->found, first, &row->gap, &row->penalty, &row->penaltyPrecision, &row->lapGap, inGap);
    // The sign follows the position, not the rank: of two rows sharing rank 1, the one at position
    // 2 still gets the plus in gap mode.
    row->sign = inGap && position != 1 ? '+' : 0;
    return true;
}

} // namespace

// The rows of the two-row band (12 units high) and of the three-row band
// (8 units high) differ only in their height and their laps-behind form.
bool FunctionDisplayboard::drawRankBandRow(bool threeRows, int boardType, int position, int boardIndex, int columns,
                                           const boost::optional<int> &group, int row, uint operation, int rankLimit)
{
    BoardDataSource *rankings = rankingSource();
    RankedRow r;
    // A rankLimit of 0 sets no limit; with 3, position 4 is blanked even if the ranking holds it.
    // The method answers true for a drawn row and false for a blanked one.
    if (rankings && rankings->isRankingValid() && (rankLimit == 0 || rankLimit >= position)
        && findRankedRow(rankings, position, group, isRankingTimeInGap, &r)) {
        const int bib = int(r.found->getBibNumber());
        const int run = int(r.found->getRun());
        const int rank = Entities::rankOf(r.found);
        if (threeRows)
            drawLapsBehind(boardType, bib, run, boardIndex, columns, row, rank, r.gap, r.lapGap, r.penalty,
                           r.penaltyPrecision, false, operation, r.sign);
        else
            drawLapsBehindColumn(boardType, bib, run, boardIndex, columns, row, rank, r.gap, r.lapGap, r.penalty,
                                 r.penaltyPrecision, false, operation, r.sign);
        return true;
    }
    const int y = 24 * boardIndex + rowOffset(row, threeRows);
    device().clearRectInTextUnits(boardType, 0, uint(y), uint(columns * COLUMN_WIDTH), threeRows ? 8 : 12, operation);
    invalidateRowNames(boardIndex, row == 0, row == 1, threeRows && row == 2);
    return false;
}

bool FunctionDisplayboard::drawRankColumn(int boardType, int position, int boardIndex, int columns,
                                          const boost::optional<int> &group, int row, uint operation, int rankLimit)
{
    return drawRankBandRow(false, boardType, position, boardIndex, columns, group, row, operation, rankLimit);
}

bool FunctionDisplayboard::drawRankingRow(int boardType, int position, int boardIndex, int columns,
                                          const boost::optional<int> &group, int row, uint operation, int rankLimit)
{
    return drawRankBandRow(true, boardType, position, boardIndex, columns, group, row, operation, rankLimit);
}

// The ranking position on a line of a character board. The number shown is the position asked for,
// where drawRankBandRow shows the row's rank.
bool FunctionDisplayboard::drawRankedEntry(int position, int boardIndex, int columns,
                                           const boost::optional<int> &group)
{
    BoardDataSource *rankings = rankingSource();
    RankedRow r;
    const bool valid = rankings && rankings->isRankingValid();
    if (valid && findRankedRow(rankings, position, group, isRankingTimeInGap, &r)) {
        drawLapsBehindShort(int(r.found->getBibNumber()), int(r.found->getRun()), boardIndex, columns, 0, position,
                            r.gap, r.lapGap, r.penalty, r.penaltyPrecision, false, r.sign, 0);
        return true;
    }
    if (valid && columns == 2)
        clearRowLong(boardIndex);
    else
        clearRowWide(boardIndex);
    invalidateRowNames(boardIndex, true, false, false);
    return false;
}

namespace {

struct LaneRowGeometry
{
    bool threeRows;
    uint font;
    int nameWidth;
    int nameWidth2;
};

} // namespace

static bool drawLaneRow(FunctionDisplayboard &board, BoardDataSource *race, BoardDataSource *rankings,
                        DisplayboardCommand command, int position, int boardIndex, int row, bool withName,
                        uint operation, int rankLimit, const LaneRowGeometry &g);

bool FunctionDisplayboard::drawLaneColumn(DisplayboardCommand command, int position, int boardIndex, int row,
                                          bool withName, uint operation, int rankLimit)
{
    return drawLaneRow(*this, boardData(), rankingSource(), std::move(command), position, boardIndex, row, withName,
                       operation, rankLimit, {false, 2, 85, 58});
}

bool FunctionDisplayboard::drawLaneColumnShort(DisplayboardCommand command, int position, int boardIndex, int row,
                                               bool withName, uint operation, int rankLimit)
{
    return drawLaneRow(*this, boardData(), rankingSource(), std::move(command), position, boardIndex, row, withName,
                       operation, rankLimit, {true, 1, 14, 10});
}

// Draws the swimmer at a place of the command's heat: it searches the lanes for the place, has
// collectDisplayData find the time for the bib there, and draws place, lane, time or gap and, if
// wanted, the name. False means the row was blanked by rankLimit or the lap check; every other way
// out answers true, also when no lane has the place and nothing is drawn.
static bool drawLaneRow(FunctionDisplayboard &board, BoardDataSource *race, BoardDataSource *rankings,
                        DisplayboardCommand command, int position, int boardIndex, int row, bool withName,
                        uint operation, int rankLimit, const LaneRowGeometry &g)
{
    const int offset = g.threeRows ? 8 * row : 12 * row;
    const uint height = g.threeRows ? 8 : 12;
    const uint y = uint(24 * boardIndex + offset);
    const int boardType = command.displayboardType;
    const auto blank = [&] {
        board.device().clearRectInTextUnits(boardType, 0, y, withName ? 180 : 90, height, operation);
        board.invalidateRowNames(boardIndex, row == 0, row == 1, row == 2);
    };
    if (!rankings || rankings->getRankingCount() < position) {
        blank();
        return true;
    }
    const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
    if (!swimming)
        return true;
    const SwimmingHeats::HeatLanes heat = SwimmingLanes::heat(swimming, command.run);
    // Folds a place above ten back into 1 to 10 and keeps 0 as no place: 13 becomes 3, 20 becomes
    // 10.
    const auto placeOf = [](int value) { return value == 0 ? 0 : (value % 10 == 0 ? 10 : value % 10); };
    boost::optional<qint64> reference;
    int lane = 0;
    for (int l = 1; l <= FunctionDisplayboard::SWIMMING_LANES; ++l) {
        const SwimmingHeats::HeatLane &entry = heat.at(std::size_t(l - 1));
        const int place = placeOf(entry.place);
        // In gap mode the winner's time is the reference, looked up through a copy so that the
        // command keeps its own bib. If two lanes share place 1, the first that yields a time
        // counts.
        if (place == 1 && board.isRankingTimeInGap && !reference) {
            DisplayboardCommand winner = command;
            winner.bibNumber = uint(entry.bib);
            Result result;
            board.collectDisplayData(winner, reference, boardType, nullptr, 0, boost::none, result, nullptr, nullptr,
                                     nullptr);
        }
        // The lowest lane wins when two share the place. The loop runs on after a match, since the
        // winner may swim in a higher lane.
        if (place != 0 && place == position && lane == 0)
            lane = l;
    }
    if (lane == 0)
        return true;
    const SwimmingHeats::HeatLane &entry = heat.at(std::size_t(lane - 1));
    const int placeValue = placeOf(entry.place);
    if (rankLimit != 0 && rankLimit < placeValue) {
        blank();
        return false;
    }
    // Where the heat counts laps, times compare only at the same lap, so a later place is blanked
    // unless its lap equals that of the ranking's first row.
    if (placeValue != 1 && swimming->countsHeatLaps()) {
        Entities::EntityPtr<Entities::Ranking> leader;
        if (!rankings->getRankData(0, leader) || !leader || leader->getLap() != entry.lap) {
            blank();
            return false;
        }
    }
    command.bibNumber = uint(entry.bib);
    if (entry.lastEvent)
        command.logicalChannel = int(entry.lastEvent->getLogicalChannel());
    const boost::optional<int> index = boardIndex;
    boost::optional<qint64> time;
    Result result;
    board.collectDisplayData(command, time, boardType, &index, 0, boost::none, result, nullptr, nullptr, nullptr);
    const int precision = race ? int(race->timePrecision()) : 2;
    if (time) {
        if (rankings->isRankingValid())
            board.device().drawGraphicTextInTextUnits(boardType, 0, y, TEXT_OPERATION, g.font, "%-2.1u\xFF%s%-2.1u",
                                                      uint(position), BoardLine::trLatin1("Lane", "L").constData(),
                                                      uint(swimming->shownLane(lane)));
        // Without the winner's time there is nothing to subtract, and the swimmer's own time is
        // shown even in gap mode.
        if (placeValue != 1 && board.isRankingTimeInGap && reference)
            board.drawTimeGraphic(boardType, 42, y, 0, precision, g.font, 48, *time - *reference, '+');
        else
            board.drawTimeField(boardType, 42, y, 0, precision, g.font, 48, time, 0);
    } else {
        // Without a time, place, lane and time go blank together, while the name below is still
        // drawn.
        board.device().clearRectInTextUnits(boardType, 0, y, 90, height, operation);
    }
    // The name takes its y within the board line, while the calls above take y over all lines.
    if (withName)
        board.athleteNameText(NAME_MODE, int(entry.bib), command.run, 3 * boardIndex + row, g.font, boardType, 95,
                              uint(offset), 165, g.nameWidth, g.nameWidth2, true, 90, operation, nullptr, false);
    return true;
}

// Shows a time on a board line by board type: 0 writes characters, 1 and 13 draw graphics one or
// two columns wide, 4 goes through the other maker's lines. Other types show nothing.
void FunctionDisplayboard::writeRunningTime(int boardIndex, int boardType, int columns, qint64 time, int kind,
                                            char sign, bool running)
{
    const BoardDataSource *race = boardData();
    if (boardType == 0) {
        const char s = signOf(time);
        const boost::optional<bool> onlySeconds = race && race->isOnlySeconds();
        if (running)
            writeRunningTimeField(lineAddress(boardIndex, 0), time, 2304u, kind, s, onlySeconds);
        else
            writeTimeField(lineAddress(boardIndex, 0), time, 2304u, kind, s, onlySeconds);
    } else if (boardType == 1 || boardType == 13) {
        if (columns != 1 && columns != 2)
            return;
        const char s = time < 0 ? '-' : time > 0 ? '+' : 0;
        const int width = columns == 1 ? 90 : 180;
        if (running)
            drawRunningTimeField(boardType, 0, uint(24 * boardIndex), 0, kind, 4, width, time, s);
        else
            drawTimeField(boardType, 0, uint(24 * boardIndex), 0, kind, 4, width, time, s);
    } else if (boardType == 4) {
        const char letter = running ? (isRunningTimeWithDecimal ? '2' : '1') : 'D';
        Q_UNUSED(sign)
        otherMakerLines().writeBoardType4TimeLine(boardIndex, boost::none, time, 0, letter, 7);
    }
}

void FunctionDisplayboard::drawLapCounter(int boardType, int boardIndex, const boost::optional<qint64> &time,
                                          uint lap, int precision, char sign, bool fill, char mark)
{
    BoardDataSource *race = boardData();
    if (!time) {
        if (boardType == 15)
            device().clearRectInTextUnits(boardType, 0, uint(16 * boardIndex), 96, 16, TEXT_OPERATION);
        else
            device().writeLine(lineAddress(boardIndex, 0), "         ");
        return;
    }
    Serial *serial = serialLink();
    // At a serial speed of 1200 the running decimal is dropped even if the setting asks for it.
    const bool decimals = isRunningTimeWithDecimal && !(serial && serial->getSerialSpeed(2) == SerialEnum::SER_SPEED_1200);
    const QByteArray lapText = lap < 1000 ? BoardLine::format(3, "%3u", lap) : QByteArray("---");
    // 5 drops the point and all four decimals, as in sampleTime, since partner times come in whole
    // seconds.
    const int l = race && BoardProgram::of(race->programType()).takesPartnerTimes() ? 5 : precision;
    // With sign 0, mark != sign holds just when there is a mark, so 0x4020 is used only with
    // neither sign nor mark.
    const uint flags = uint(l) | (sign || mark != sign ? 0x2020u : 0x4020u);
    char buffer[24] = {};
    const uint start = qMin<uint>(
        DateTime::formatOptionalTime(time, buffer, int(sizeof buffer), flags, race && race->isOnlySeconds(), false,
                                     sign, false, nullptr),
        sizeof buffer - 1);
    QByteArray text(buffer + start);
    text = text.leftJustified(13, ' ');
    // The start moves left as decimals are dropped, so that seven characters of the time remain.
    // In the layout of sampleTime, l = 2 gives 12:34:56.78, the start is 4 and 4:56.78 is kept; l
    // = 5 starts at 1 and keeps 2:34:56.
    const int from = qBound(0, 6 - l, 12);
    if (sign) {
        text[from] = DeviceDisplayboard::BLANK_DIGIT;
        if (l == 5)
            text[7 - l] = DeviceDisplayboard::BLANK_DIGIT;
    } else if (l <= 1) {
        text[from] = DeviceDisplayboard::BLANK_DIGIT;
    }
    for (int i = 0; i < from; ++i)
        text[i] = text.at(i) == ':' ? DeviceDisplayboard::BLANK_DIGIT : ' ';
    // Leading zeros and their colons go blank, but in an unsigned time the units of the seconds at
    // index 7 stay: 0:05.23, starting at index 4, is left with 5.23.
    for (int i = from; i <= (sign ? 7 : 6) && i < 13; ++i) {
        if (text.at(i) != '0' && text.at(i) != ':')
            break;
        text[i] = text.at(i) == ':' ? DeviceDisplayboard::BLANK_DIGIT : ' ';
    }
    bool afterPoint = false;
    bool firstDecimal = true;
    for (int i = from; i <= 12; ++i) {
        if (text.at(i) == ':') {
            text[i] = char(0xFE);
        } else if (text.at(i) == '.') {
            text[i] = char(0xFD);
            afterPoint = true;
        } else if (afterPoint && fill) {
            // In a filled time the digits after the point go blank, except the first if decimals
            // are wanted: 5.23 shows as 5.2, or as 5 and the point.
            if (!(firstDecimal && decimals))
                text[i] = ' ';
            firstDecimal = false;
        }
    }
    if (mark && !fill) {
        // From the last character the search goes left to the nearest blank, so the mark stands
        // right before the digits; if the time leaves no blank, the mark is left out.
        int right = 12;
        while (right >= from && text.at(right) == ' ')
            --right;
        for (int i = right; i >= from; --i)
            if (text.at(i) == ' ') {
                text[i] = mark;
                break;
            }
    }
    const QByteArray shown = text.mid(from, 13 - from);
    QByteArray line = BoardLine::format(3, "%-3s", lapText.constData());
    if (mark)
        line.append(DeviceDisplayboard::BLANK_DIGIT);
    else if (boardType == 15)
        line.append(' ').append(DeviceDisplayboard::BLANK_DIGIT);
    else
        line.append(DeviceDisplayboard::BLANK_DIGIT).append(DeviceDisplayboard::BLANK_DIGIT);
    line.append(shown);
    if (boardType == 15)
        device().drawGraphicText(boardType, 0, uint(16 * boardIndex), 0, 3, "%s",
                                 QString::fromLatin1(line).toUtf8().constData());
    else
        device().writeLine(lineAddress(boardIndex, 0), "%s", QString::fromLatin1(line).toUtf8().constData());
}

// A specimen time with the digits a precision leaves, fitted to width; a width of 0 or less gives
// it unfitted. Precision 2 gives 12:34:56.78; at width 9 its right end :34:56.78 remains, and the
// leading colon becomes a blank.
QString FunctionDisplayboard::sampleTime(int width, int precision, bool numeric)
{
    QString text = numeric ? QStringLiteral("1234567890") : QStringLiteral("12:34:56.7890");
    const int keep = (numeric ? 10 : 13) - (precision == int(Vek3Enum::TIME_PRECISION_SEC) ? 5 : precision);
    text.truncate(qMax(0, keep));
    if (width <= 0)
        return text;
    if (text.size() > width) {
        text = text.right(width);
        if (text.startsWith(QLatin1Char(':')))
            text[0] = QLatin1Char(' ');
        return text;
    }
    // Blanks go in front at even lengths and behind at odd ones: 12:34:56 at width 11 gets two in
    // front and one behind.
    while (text.size() < width) {
        if (text.size() % 2 == 0)
            text.prepend(QLatin1Char(' '));
        else
            text.append(QLatin1Char(' '));
    }
    return text;
}

// Blanks the first nine-character column. Like the two methods below it leaves the name cache
// alone, so a caller that wipes a name this way also has to call invalidateRowNames.
void FunctionDisplayboard::clearRowShort(int boardIndex)
{
    device().writeLine(lineAddress(boardIndex, 0), "%s", QByteArray(9, ' ').constData());
}

void FunctionDisplayboard::clearRowLong(int boardIndex)
{
    device().writeLine(lineAddress(boardIndex, 0), "%s", QByteArray(18, ' ').constData());
}

void FunctionDisplayboard::clearRowWide(int boardIndex)
{
    device().writeLine(lineAddress(boardIndex, 0), "%s", QByteArray(36, ' ').constData());
}

// Counterpart of writeRunningTime: the same board types and column counts are handled, and the
// rest is left as it is.
void FunctionDisplayboard::clearRowByType(int boardIndex, int boardType, int columns)
{
    if (boardType == 0)
        clearRowShort(boardIndex);
    else if ((boardType == 1 || boardType == 13) && (columns == 1 || columns == 2))
        device().clearRectInTextUnits(boardType, 0, uint(24 * boardIndex), uint(columns * COLUMN_WIDTH), 24, 0);
    else if (boardType == 4)
        otherMakerLines().writeBoardType4LineLetter(boardIndex);
}

void FunctionDisplayboard::invalidateRowNames(int boardIndex, bool first, bool second, bool third)
{
    QMutexLocker locker(&m_displayboardMutex);
    const bool flags[] = {first, second, third};
    for (int r = 0; r < 3; ++r)
        if (flags[r])
            m_nameCache.remove(3 * boardIndex + r);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int RANKING_LINE = 15;
// Penalties are held in the unit of times, 50000 to a point: 200000 is shown as 4 points.
constexpr qint64 POINT_UNIT = 50000;

} // namespace

// Writes one ranking entry as a text line of board type 4, in a form chosen by program, mode and
// bib. Without a race, a valid ranking or an entry it blanks the lane digit and answers false.
bool FunctionDisplayboard::drawRankingLine(int displayMode, int position, int line, const boost::optional<int> &group,
                                           int mode)
{
    BoardDataSource *race = boardData();
    BoardDataSource *rankings = rankingSource();
    // In mode 2 an entry takes two lines, the name at the odd position and the time at the even
    // one: positions 3 and 4 both show entry 2.
    const int entryPosition = mode == 2 ? (position - 1) / 2 + 1 : position;
    Entities::EntityPtr<Entities::Ranking> found;
    Entities::EntityPtr<Entities::Ranking> first;
    if (!race || !rankings || !rankings->isRankingValid()
        || !rankings->findRankInGroup(entryPosition, group, &found, &first) || !found) {
        otherMakerLines().blankBoardType4LaneDigit(line);
        return false;
    }
    qint64 g = 0;
    qint64 q = 0;
    int penaltyPrecision = 0;
    int lapGap = 0;
    rankings->calcGap(found, first, &g, &q, &penaltyPrecision, &lapGap, isRankingTimeInGap);
    const BoardProgram &answers = BoardProgram::of(race->programType());
    const int rank = found->rank().toInt();
    const qint64 bib = found->getBibNumber();
    const uint flags = race->timePrecision() | 0x20u | visualizationMode;
    const auto timeOf = [&](qint64 value) {
        return QString::fromLatin1(BoardLine::timeText(value, flags, race->isOnlySeconds(), 12).trimmed())
            .toUtf8();
    };
    const bool jumping = answers.showsPenalties();
    const ProgramHold program = jumping ? race->program() : ProgramHold();
    const boost::optional<ShowJumpingRun> run = program ? program->showJumpingRun(int(found->getRun())) : boost::none;
    // This bit of the run's table flags brings the penalty q into the show jumping lines;
    // hasPenaltyColumn tests the same bit.
    const bool table = run && (run->tableFlags & 0x2);
    // Penalties appear as points only with whole-point precision and the PEN display; otherwise
    // they are written like a time.
    const bool points = table && race->pointPrecision() == Vek3Enum::POINT_PRECISION_UNIT
        && race->penaltyPointVisualizationMode() == Vek3Enum::PEN;
    QByteArray text;
    if (answers.showsLanes()) {
        // Rank and bib keep their last digit only, so rank 10 appears as 0.
        text = BoardLine::format(RANKING_LINE, "%01d %01lld %s", rank % 10, bib % 10, timeOf(g).constData());
    } else if (mode == 2 && position % 2 == 1) {
        QString name;
        athleteNameText(displayMode, int(bib), int(found->getRun()), 3 * line, 0, 4, 0, 0, 0, 12, 0, false, 0, 0,
                        &name, false);
        text = BoardLine::format(RANKING_LINE, boardFormat("Ranking", "R%u %s").constData(), uint(rank),
                                 name.trimmed().toUtf8().constData());
    } else if (mode == 2) {
        if (jumping && points)
            text = BoardLine::format(RANKING_LINE, "%3lld %01lld %s", bib % 1000, (q / POINT_UNIT) % 10,
                                     timeOf(q).constData());
        else if (jumping)
            text = BoardLine::format(RANKING_LINE, "%3lld %s", bib % 1000, timeOf(table ? q : g).constData());
        else if (bib < 1000)
            text = BoardLine::format(RANKING_LINE, "%3lld %s", bib, timeOf(g).constData());
        else
            text = BoardLine::format(RANKING_LINE, "    %s", timeOf(g).constData());
    } else if (jumping && points) {
        // Rank 2, bib 45, 4 points and a time of 3000000 read "2N 45R4T 60" in the untranslated
        // format. A translation must keep the conversions and their order, since the arguments are
        // read by them.
        text = BoardLine::format(RANKING_LINE,
                                 boardFormat("Number & Ranking & Time", "%dN%3lldR%01lldT%3lld").constData(), rank,
                                 bib % 1000, q / POINT_UNIT, g / POINT_UNIT);
    } else if (jumping) {
        text = BoardLine::format(RANKING_LINE, boardFormat("Number", "%dN%3lld %s").constData(), rank, bib % 1000,
                                 timeOf(table ? q : g).constData());
    } else if (bib < 100) {
        text = BoardLine::format(RANKING_LINE, boardFormat("Number", "%dN%2lld %s").constData(), rank, bib,
                                 timeOf(g).constData());
    } else {
        // Three blanks stand for the two digits and the blank of the form above, so the time
        // starts at the same place for a bib from 100 on.
        text = BoardLine::format(RANKING_LINE, boardFormat("Number", "%dN   %s").constData(), rank,
                                 timeOf(g).constData());
    }
    otherMakerLines().writeBoardType4Line(line, text);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
