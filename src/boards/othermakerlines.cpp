// The lines of other makers' boards and of the start clock. Each writer
// formats into a field of fixed width: a value wider than its field is cut
// to it, never written past it.

#include "boards/othermakerlines.h"
#include "boards/boardprogram.h"

#include "boards/boardline.h"
#include "boards/functiondisplayboard.h"
#include "boards/swimminglanes.h"
#include "entities/vek3enum.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/twolanes.h"

#include <array>
#include <cstdlib>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char EOT = 0x04;
constexpr char BS = 0x08;
constexpr char LF = 0x0A;
constexpr char DLE = 0x10;
constexpr char DC3 = 0x13;
constexpr char DC4 = 0x14;
// One tick is 20 microseconds, so 5 ticks make one ten-thousandth of a second and 617500 ticks are
// 12.35 s.
constexpr qint64 TICKS_PER_SECOND = 50000;
// Twelve characters hold "HH:MM:SS." and three decimals, for example "00:01:05.430".
constexpr int TIME_TEXT = 12;
// Lines 4 to 9 of an OSM6 or ARES board hold the ranking under the athlete.
constexpr int FIRST_RANKING_LINE = 4;
constexpr int RANKING_ROWS = 6;
// Compared with the whole visualization mode, not tested as a bit, so a mode with further flags
// set doesn't count as running.
constexpr uint RUNNING_MODE = Vek3Enum::QFMT_RUNNING;

// Trailing digits a type-4 time hides at a race precision.
int hiddenDigits(uint precision)
{
    // The count runs from the right end of the 12 characters and includes the point: 1 leaves
    // hundredths, 2 leaves tenths, 4 removes the three decimals and the point. Other precisions
    // keep all three decimals.
    switch (precision) {
    case Vek3Enum::TIME_PRECISION_CEN:
        return 1;
    case Vek3Enum::TIME_PRECISION_DEC:
        return 2;
    case Vek3Enum::TIME_PRECISION_SEC:
        return 4;
    default:
        return 0;
    }
}

// Digit pairs a Telecron time hides. Precisions 4 and above 5 show whole
// seconds, as the coarsest defined precision does.
int telecronHiddenDigits(uint precision)
{
    // writeTelecronTime blanks this many single digits from the end of "HHMMSScc": 1 leaves tenths
    // and 2 removes both hundredths digits.
    if (precision <= Vek3Enum::TIME_PRECISION_CEN)
        return 0;
    if (precision == Vek3Enum::TIME_PRECISION_DEC)
        return 1;
    return 2;
}

char nibble(char digit)
{
    // A blank becomes 0xA, a value no digit uses, so blanks survive the packing into half bytes.
    return digit == ' ' ? char(0xA) : char((digit - '0') & 0xF);
}

} // namespace

// Builds the time with four decimals, blanks leading places in running mode, then cuts it to 12
// characters and hides decimals. The letter matters here when it is '1' or '3', which force whole
// seconds, or '2', which forces tenths; with others the race precision decides. count limits how
// far the leading blanking may go.
QByteArray OtherMakerLines::formatBoardType4Time(char letter, qint64 time, int count) const
{
    const BoardDataSource *race = m_board.boardData();
    TimeFields fields;
    DateTime::ticksToTimeFields(time, fields, 0);
    QByteArray text;
    if (race && race->isOnlySeconds()) {
        // The total seconds are written as plain digits, not as minutes and hours: 3725 s gives
        // "00:37:25" or, without separators, "  003725". Both forms keep the point at index 8,
        // which the hiding of decimals below relies on.
        const qint64 s = std::llabs(time) / TICKS_PER_SECOND;
        if (m_board.device().isTimeWithoutPoint)
            text = BoardLine::format(14, "  %6.6u.%04u ", uint(s), fields.tenThousandths);
        else
            text = BoardLine::format(14, "%02u:%02u:%02u.%04u ", uint(s / 10000), uint((s / 100) % 100),
                                     uint(s % 100), fields.tenThousandths);
    } else {
        text = BoardLine::format(14, "%02u:%02u:%02u.%04u ", fields.hours, fields.minutes, fields.seconds,
                                 fields.tenThousandths);
    }
    if (m_board.visualizationMode == RUNNING_MODE) {
        const QByteArray source = text;
        int last = -1;
        // Leading blanks, zeros and colons are cleared up to the first other character. With a
        // count of 7 the units of the seconds at index 7 stay: 5.43 s becomes "       5.43" and 0
        // still shows "0.00".
        for (int i = 0; i < text.size() && i < count; ++i) {
            const char c = text.at(i);
            if (c != ' ' && c != '0' && c != ':')
                break;
            text[i] = ' ';
            last = i;
        }
        // The minus goes into the last cleared place: -5.43 s puts it at index 6, right before the
        // 5. If that place was a colon, it moves three to the left, so -12 s has it at index 2.
        // The uncleared copy is needed to tell which it was. With nothing cleared no minus is
        // written.
        if (time < 0 && last >= 0) {
            if (source.at(last) == ':' && last >= 3) {
                text[last - 3] = '-';
                text[last - 2] = ' ';
                text[last] = ' ';
            } else {
                text[last] = '-';
            }
        }
    }
    // Without a race the time is shown to hundredths.
    int hidden = hiddenDigits(race ? race->timePrecision() : uint(Vek3Enum::TIME_PRECISION_CEN));
    if (letter == '1' || letter == '3')
        hidden = 4;
    else if (letter == '2')
        hidden = 2;
    // The cut must come before the hiding, because the hidden places are counted back from index
    // 11.
    text.truncate(TIME_TEXT);
    for (int i = 0; i < hidden; ++i)
        text[TIME_TEXT - 1 - i] = ' ';
    return text;
}

QByteArray OtherMakerLines::packDigitPairs(const QByteArray &digits)
{
    QByteArray packed;
    // Each pair becomes one byte, first character in the high half: "12 5" gives 0x12 0xA5. An odd
    // last character is dropped.
    for (int i = 0; i + 1 < digits.size(); i += 2)
        packed.append(char((nibble(digits.at(i)) << 4) | nibble(digits.at(i + 1))));
    return packed;
}

QByteArray OtherMakerLines::reverseDigitPairs(const QByteArray &digits)
{
    QByteArray reversed;
    // The order of the pairs is reversed, not the digits inside them: "12345678" becomes
    // "78563412". With an odd length the first character is lost.
    for (int i = digits.size() - 2; i >= 0; i -= 2)
        reversed.append(digits.mid(i, 2));
    return reversed;
}

void OtherMakerLines::writeBoardType4Line(int line, const QByteArray &text)
{
    QByteArray frame;
    frame.append(SOH).append(DC4).append("S02").append(STX).append(BS);
    frame.append(QByteArray(qBound(0, line, 99), LF));
    frame.append(text.isEmpty() ? ' ' : text.at(0)).append(' ').append(STX);
    frame.append(BoardLine::format(11, "%-11.11s", text.mid(1).constData()));
    frame.append(' ').append(EOT);
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

void OtherMakerLines::writeBoardType4ShortTimeLine(int letterIndex, qint64 time, bool runningDecimals)
{
    // '2' gives tenths and '1' whole seconds, regardless of the race precision. Characters 3 to 9
    // are "MM:SS.t", so the hours are left out: 65.4 s gives "01:05.4", with the leading 0 blanked
    // in running mode.
    const QByteArray text = formatBoardType4Time(runningDecimals ? '2' : '1', time, 7).mid(3, 7);
    const QByteArray line = BoardLine::format(20, "%c   .       %7s\r", 'A' + letterIndex, text.constData());
    m_board.device().parseBoardInput(line.size(), line.constData());
}

void OtherMakerLines::writeBoardType4TimeLine(int line, const boost::optional<int> &bib, qint64 time, int place,
                                                   char letter, int count)
{
    const QByteArray text = formatBoardType4Time(letter == '0' ? 'A' : letter, time, count);
    const char *t = text.constData();
    // A bib outside 1 to 999 or a place outside 1 to 99 is treated as missing, since it wouldn't
    // fit its two or three columns.
    const bool hasBib = bib && *bib >= 1 && *bib <= 999;
    const bool hasPlace = place >= 1 && place <= 99;
    const uint b = hasBib ? uint(*bib) : 0;
    const uint f = uint(place);
    QByteArray out;
    if (line > 0) {
        const char a = char('A' + line - 1);
        if (hasBib)
            out = hasPlace ? BoardLine::format(24, "%c%03u     %12s%02u\r", a, b, t, f)
                           : BoardLine::format(24, "%c%03u     %12s  \r", a, b, t);
        else
            out = hasPlace ? BoardLine::format(24, "%c        %12s%02u\r", a, t, f)
                           : BoardLine::format(24, "%c        %12s  \r", a, t);
    } else {
        // Letters below 'A', such as '0' to '3', are printed as a point, and the place is then
        // left out even if it is valid. They can still choose the decimals in
        // formatBoardType4Time.
        const bool letterShown = letter >= 'A';
        const char c = letterShown ? letter : '.';
        if (hasBib)
            out = hasPlace && letterShown ? BoardLine::format(24, "%03u%c    %12s%02u \r", b, c, t, f)
                                          : BoardLine::format(24, "%03u%c    %12s   \r", b, c, t);
        else
            out = hasPlace && letterShown ? BoardLine::format(24, "   %c    %12s%02u \r", c, t, f)
                                          : BoardLine::format(24, "   %c    %12s   \r", c, t);
    }
    m_board.device().parseBoardInput(out.size(), out.constData());
}

void OtherMakerLines::writeBoardType4LaneTime(int letterIndex, int lane, qint64 time)
{
    // Nine characters from index 3 give "MM:SS" with the decimals the race precision allows; hours
    // are left out.
    const QByteArray text = formatBoardType4Time('C', time, 7).mid(3, 9);
    // The lane has one column: 0 is blank, 10 is shown as 0, and a lane above 10 shows its last
    // digit.
    const char laneChar = lane == 0 ? ' ' : lane == 10 ? '0' : char('0' + lane % 10);
    const QByteArray line =
        BoardLine::format(22, "%c   C     %c %9s\r", 'A' + letterIndex, laneChar, text.constData());
    m_board.device().parseBoardInput(line.size(), line.constData());
}

void OtherMakerLines::writeBoardType4ValueLine(uint bib, qint64 time, qint64 value, char letter)
{
    const QByteArray text = formatBoardType4Time(letter == '0' ? 'A' : letter, time, 7);
    // The columns that hold the place in writeBoardType4TimeLine carry value here, as whole
    // seconds without sign and modulo 100: 5250000 ticks are 105 s and show "05". The bib is
    // reduced modulo 1000.
    const QByteArray line = BoardLine::format(24, "%03u%c    %12s%02u \r", bib % 1000, letter >= 'A' ? letter : '.',
                                              text.constData(), uint(std::llabs(value / TICKS_PER_SECOND) % 100));
    m_board.device().parseBoardInput(line.size(), line.constData());
}

void OtherMakerLines::writeBoardType4TwoTimeLine(uint bib, qint64 time, qint64 secondTime, char letter,
                                                      int place, int programType)
{
    // Training programs override the letter with '3', which drops the decimals of the first time
    // and selects the single-line form below.
    char c = BoardProgram::of(programType).trains() ? '3'
                                                                                                            : letter;
    if (c == '0')
        c = 'A';
    const QByteArray text = formatBoardType4Time(c, time, 7);
    TimeFields fields;
    DateTime::ticksToTimeFields(secondTime, fields, 0);
    // The second time is split over the line: its whole seconds modulo 1000 go into the first
    // three columns and its hundredths after the first time. 12.35 s gives " 12" in front and "35"
    // at the end.
    const uint h = uint((std::llabs(secondTime) / TICKS_PER_SECOND) % 1000);
    const uint hundredths = fields.tenThousandths / 100;
    QByteArray line;
    if (c >= '1' && c <= '3') {
        line = BoardLine::format(23, "%3u%c    %12s%02u\r", h, '.', text.constData(), hundredths);
        line.append('\0');
    } else {
        // In this form the bib and place get a line of their own, headed A, and the two times
        // follow in a second line. Both go out in one call as 48 bytes, counting the closing NUL.
        const bool hasBib = bib >= 1 && bib <= 999;
        const bool hasPlace = place >= 1 && place <= 99;
        if (hasBib && hasPlace)
            line = BoardLine::format(24, "%c%03u                 %02u\r", 'A', bib, uint(place));
        else if (hasBib)
            line = BoardLine::format(24, "%c%03u                   \r", 'A', bib);
        else if (hasPlace)
            line = BoardLine::format(24, "%c                    %02u\r", 'A', uint(place));
        else
            line = BoardLine::format(24, "%c                      \r", 'A');
        line.append(BoardLine::format(23, "%3u     %12s%02u\r", h, text.constData(), hundredths));
        // The NUL is added after formatting and is part of the size passed on, so it is sent with
        // the line.
        line.append('\0');
    }
    m_board.device().parseBoardInput(line.size(), line.constData());
}

void OtherMakerLines::writeBoardType4TrackRecord(bool shortFlag, const TrackRecordEntry *first,
                                                      const TrackRecordEntry *second)
{
    // The lock guards m_trackRecord, which keeps its content between calls. A null entry, or a
    // value that isn't set, leaves the earlier text standing; the bib is the exception and is
    // blanked when missing.
    QMutexLocker locker(&m_board.displayboardMutex());
    const auto place = [this](int offset, const QByteArray &field) {
        // The replaced range is as long as the new field, so the record keeps its length and later
        // offsets stay valid.
        m_trackRecord.replace(offset, field.size(), field);
    };
    const TrackRecordEntry *entries[] = {first, second};
    // Two blocks of 20 characters, at 1 to 20 and 22 to 41. Within a block the bib is at 0, lane
    // at 2, running time at 4, gap at 10, lap time at 14 and lap count at 18.
    const int starts[] = {1, 22};
    for (int e = 0; e < 2; ++e) {
        const TrackRecordEntry *entry = entries[e];
        const int o = starts[e];
        if (!entry)
            continue;
        // The placeholder bib blanks the whole block, and the other values of the entry are
        // ignored.
        if (entry->bib && *entry->bib == uint(FunctionDisplayboard::TWO_LANE_PLACEHOLDER_BIB)) {
            place(o, QByteArray(20, ' '));
            continue;
        }
        place(o, entry->bib ? BoardLine::format(2, "%-2u", *entry->bib) : QByteArray(2, ' '));
        if (entry->lane)
            place(o + 2, *entry->lane == NO_LANE_VALUE ? QByteArray(2, ' ') : BoardLine::format(2, "%-2u", *entry->lane));
        if (entry->runningTime) {
            TimeFields f;
            DateTime::ticksToTimeFields(*entry->runningTime, f, 0);
            // Hours are not shown. 65.43 s gives " 10543", or " 105  " with shortFlag, which drops
            // the hundredths but keeps the six columns.
            const qint64 m = f.minutes, s = f.seconds, c = f.tenThousandths / 100;
            if (m != 0)
                place(o + 4, shortFlag ? BoardLine::format(6, "%2lld%02lld  ", m, s)
                                       : BoardLine::format(6, "%2lld%02lld%02lld", m, s, c));
            else
                place(o + 4, shortFlag ? BoardLine::format(6, "  %2lld  ", s) : BoardLine::format(6, "  %2lld%02lld", s, c));
        }
        if (entry->gap) {
            TimeFields f;
            DateTime::ticksToTimeFields(*entry->gap, f, 0);
            // The gap has no minutes field, so minutes are counted as seconds: 75.20 s gives
            // "7520". Below one second a 0 is written for the seconds, and 0.35 s gives " 035".
            const qint64 s = f.seconds + 60LL * f.minutes, c = f.tenThousandths / 100;
            place(o + 10, s != 0 ? BoardLine::format(4, "%2lld%02lld", s, c) : BoardLine::format(4, " 0%2lld", c));
        }
        if (entry->lapTime) {
            TimeFields f;
            DateTime::ticksToTimeFields(*entry->lapTime, f, 0);
            // Lap times show whole seconds: 65 s gives " 105" and 42 s gives "  42".
            const qint64 m = f.minutes, s = f.seconds;
            place(o + 14, m != 0 ? BoardLine::format(4, "%2lld%02lld", m, s) : BoardLine::format(4, "  %2lld", s));
        }
        if (entry->lapCount)
            place(o + 18, BoardLine::format(2, "%-2u", *entry->lapCount));
    }
    // The record is sent three times in one frame. The joined copy is made under the lock, which
    // is released before sending, so that other writers don't wait for the device.
    const QByteArray frame = m_trackRecord + m_trackRecord + m_trackRecord;
    locker.unlock();
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

// Writes nothing without a race. Two-lane programs get one combined line; other lane programs get
// none. Otherwise mode 0 writes number, time, names and ranking, mode 1 just the time, mode 3 the
// number and names, and other modes the number and time.
void OtherMakerLines::writeBoardType4NumberRanking(const NumberRankingEntry &entry, int mode)
{
    BoardDataSource *race = m_board.boardData();
    if (!race)
        return;
    const int kind = race->programType();
    const BoardProgram &answers = BoardProgram::of(kind);
    // Precision values below 2 are raised to 2 before they are combined with the mode flags.
    const uint precision = qMax<uint>(2, uint(race->timePrecision()));
    QByteArray time = entry.time ? BoardLine::timeText(*entry.time, m_board.visualizationMode | precision,
                                                       race->isOnlySeconds(), TIME_TEXT)
                                 : QByteArray(TIME_TEXT, ' ');
    if (FunctionDisplayboard::isTwoLane(kind)) {
        if (mode == 3)
            return;
        // Modes other than 0 blank the last four characters of the time; its width must stay 12
        // because its last 8 characters are taken below.
        if (mode != 0)
            time = time.left(TIME_TEXT - 4) + QByteArray(4, ' ');
        int lane = 0;
        if (const std::shared_ptr<TwoLanes> dual = FunctionDisplayboard::twoLaneProgram(race))
            for (int k = 0; k < TwoLanes::LANES; ++k)
                if (dual->laneBib(k) == entry.bib)
                    lane = k + 1;
        const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race);
        const uint laneValue = uint(swimming ? swimming->shownLane(lane + 1) : lane + 1);
        const QByteArray eight = time.right(8);
        // Two columns for the lane, two for the rank or blanks, and eight for the time fill the 12
        // characters of the line.
        writeBoardType4Line(entry.line, entry.rank ? BoardLine::format(12, "%-2u%-2u%8.8s", laneValue,
                                                                        uint(*entry.rank), eight.constData())
                                                   : BoardLine::format(12, "%-2u  %8.8s", laneValue, eight.constData()));
        return;
    }
    if (answers.showsLanes())
        return;
    if (mode != 1) {
        // The returned text is used as a printf format, so it has to take two unsigned values. The
        // form without a rank uses just the first, and the extra argument is ignored. Bib 12 with
        // rank 3 gives "N   12 R   3".
        const QByteArray format = entry.rank ? FunctionDisplayboard::boardFormat("Number & Ranking", "N %4u R %3u")
                                             : FunctionDisplayboard::boardFormat("Number & Ranking", "N %4u R    ");
        writeBoardType4Line(0, BoardLine::format(12, format.constData(), uint(entry.bib),
                                                 uint(entry.rank ? *entry.rank % 1000 : 0)));
    }
    if (mode != 3) {
        if (answers.showsPenalties() && entry.penalty) {
            // The time is trimmed because at its full 12 characters it would fill the line and
            // leave no room for the penalty. With 59.43 and a penalty of 200000 ticks the default
            // format gives "59.43 P   4".
            const QByteArray format = FunctionDisplayboard::boardFormat("Penalty", "%s P%c%3lld");
            const qint64 seconds = (std::llabs(*entry.penalty) / TICKS_PER_SECOND) % 1000;
            writeBoardType4Line(1, BoardLine::format(12, format.constData(), time.trimmed().constData(),
                                                     *entry.penalty < 0 ? '-' : ' ', seconds));
        } else {
            writeBoardType4Line(1, time);
        }
    }
    if (mode == 0 || mode == 3) {
        QString name;
        m_board.athleteNameText(0, entry.bib, entry.run, -1, 0, 4, 0, 0, 0, 12, 0, false, 0, 0, &name, false);
        writeBoardType4Line(2, name.left(12).toLatin1());
        if (answers.showsPenalties()) {
            QString horse;
            // The second name is looked up under the bib plus 1000, so it depends on that
            // numbering of the entries.
            m_board.athleteNameText(0, entry.bib + 1000, entry.run, -1, 0, 4, 0, 0, 0, 12, 0, false, 0, 0, &horse,
                                    false);
            writeBoardType4Line(3, horse.left(12).toLatin1());
        }
    }
    if (mode == 0 && entry.rankingRows != 0) {
        for (int position = 1; position <= RANKING_ROWS; ++position)
            m_board.drawRankingLine(entry.displayMode, position, FIRST_RANKING_LINE + position - 1, entry.group,
                            entry.rankingRows);
    }
}

void OtherMakerLines::writeGeminiTime(uint bib, qint64 time, int kindValue, char letter)
{
    const BoardDataSource *race = m_board.boardData();
    QByteArray text = BoardLine::leadingTimeText(time, 0x4020, race && race->isOnlySeconds(), TIME_TEXT);
    // For the letter R the last three of the 12 characters are blanked, and the length of the text
    // stays the same.
    if (letter == 'R')
        text.replace(9, 3, "   ");
    QByteArray frame;
    frame.append(SOH).append(DC4).append(letter);
    // Kinds 0 and 1 send "03", the others "02". The bib that follows is reduced to three digits.
    frame.append(BoardLine::format(2, "%02.2u", kindValue == 0 || kindValue == 1 ? 3u : 2u));
    frame.append(STX).append(BS).append(BoardLine::format(3, "%03.3u", bib % 1000)).append(STX);
    frame.append(text).append(EOT);
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

// Builds eight time digits and four bib characters, reverses the pairs of both and packs them into
// six bytes between a two-byte head and a closing 0xF0.
void OtherMakerLines::writeTelecronTime(uint bib, qint64 time, char letter)
{
    const BoardDataSource *race = m_board.boardData();
    TimeFields fields;
    DateTime::ticksToTimeFields(time, fields, 0);
    const uint hundredths = fields.tenThousandths / 100;
    QByteArray digits;
    if (race && race->isOnlySeconds()) {
        // Here too the total seconds replace hours, minutes and seconds: 3725 s gives "003725"
        // before the hundredths.
        const qint64 s = std::llabs(time) / TICKS_PER_SECOND;
        digits = BoardLine::format(8, "%02.2lu%02.2lu%02.2lu%02.2u", ulong(s / 10000), ulong((s / 100) % 100),
                                   ulong(s % 100), hundredths);
    } else {
        digits = BoardLine::format(8, "%02.2u%02.2u%02.2u%02.2u", fields.hours, fields.minutes, fields.seconds,
                                   hundredths);
    }
    if (m_board.visualizationMode == RUNNING_MODE)
        for (int i = 0; i < 5 && i < digits.size() && digits.at(i) == '0'; ++i)
            digits[i] = ' ';
    // The letter '0' hides both hundredths digits whatever the race precision. Without a race
    // precision 0 is used, which hides none.
    const int hidden = letter == '0' ? 2 : telecronHiddenDigits(race ? race->timePrecision() : 0u);
    for (int i = 0; i < hidden; ++i)
        digits[digits.size() - 1 - i] = ' ';
    // A bib above 999 is shown as blanks instead of being cut. Bib 7 gives "  7 " and, after
    // reversing and packing, 0x7A 0xAA.
    QByteArray bibText = bib > 999 ? QByteArray(4, ' ') : BoardLine::format(4, "%3u ", bib);
    const QByteArray packed = packDigitPairs(reverseDigitPairs(digits) + reverseDigitPairs(bibText));
    QByteArray frame;
    frame.append(char(0x1E)).append('\0').append(packed).append(char(0xF0));
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

void OtherMakerLines::clearTelecronTime()
{
    QByteArray frame;
    // Twelve blanks pack into six bytes of 0xAA, the same length as the data of writeTelecronTime.
    frame.append(char(0x1E)).append('\0').append(packDigitPairs(QByteArray(12, ' '))).append(char(0xF0));
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

namespace {

struct ShortTimeFlags
{
    uint flags;
    // Places to leave empty at the end. The callers shorten the time text by this number and add
    // as many blanks, so the line keeps its width.
    int blanks;
};

// The time flags of the HL975 and start-clock lines. fields holds the
// field bits of kinds 0, 1, 2 and the others, then the whole flags of kind
// 5. A short time shows whole seconds and blanks the places it drops.
ShortTimeFlags shortTimeFlags(int kind, bool shortFlag, const std::array<uint, 5> &fields)
{
    // Kind 5 takes its flags as they stand and ignores shortFlag.
    if (kind == 5)
        return {fields[4], 0};
    // Kinds outside 0 to 2 share index 3, which also serves as the low bits of the flags. With the
    // HL975 fields kind 1 gives 0x401; as a short time it gives 0x404 and 3 blanks.
    const int index = kind >= 0 && kind <= 2 ? kind : 3;
    if (shortFlag)
        return {fields[size_t(index)] | 4, 4 - index};
    return {fields[size_t(index)] | uint(index), 0};
}

} // namespace

void OtherMakerLines::clearHl975()
{
    QByteArray frame;
    frame.append(STX).append("13").append(QByteArray(8, ' ')).append(LF);
    // The frame is passed without its length, so it must not contain a 0 byte.
    m_board.device().sendRawFrame(frame.constData());
}

void OtherMakerLines::writeHl975Time(qint64 time, int kind, bool shortFlag, bool onlySeconds)
{
    const ShortTimeFlags f = shortTimeFlags(kind, shortFlag, {0x500, 0x400, 0x300, 0x200, 0x5});
    QByteArray frame;
    frame.append(STX).append("13");
    // Text and blanks together make 8 characters, the width clearHl975 overwrites.
    frame.append(BoardLine::timeText(time, f.flags | 0x2000, onlySeconds, 8 - f.blanks));
    frame.append(QByteArray(f.blanks, ' ')).append(LF);
    m_board.device().sendRawFrame(frame.constData());
}

void OtherMakerLines::clearStartClockDisplay()
{
    m_board.device().showOnStartClock(QString(6, QLatin1Char(' ')));
}

void OtherMakerLines::writeStartClockTime(qint64 time, int kind, bool shortFlag, bool onlySeconds)
{
    const ShortTimeFlags f = shortTimeFlags(kind, shortFlag, {0x700, 0x600, 0x400, 0x300, 0x105});
    const int blanks = f.blanks;
    QByteArray text = BoardLine::timeText(time, f.flags | 0x2000, onlySeconds, 6 - blanks);
    // Blanks at places 2 and 5 are replaced by the clock's own blank digit. The size check is
    // needed because a short time may have as few as 2 characters.
    for (int i : {2, 5})
        if (i < text.size() && text.at(i) == ' ')
            text[i] = DeviceDisplayboard::BLANK_DIGIT;
    m_board.device().showOnStartClock(QString::fromLatin1(text + QByteArray(blanks, ' ')));
}

namespace {

QByteArray longinesFrame(const QByteArray &text)
{
    QByteArray frame("$CST>");
    frame.append('\0').append(char(0x07)).append('D').append(text);
    // The sum covers the 'D' and the text, not the bytes before them, and its low byte closes the
    // frame. Six blanks give 68 + 192 = 260, so the byte is 4. The text has to be final before it
    // is passed in.
    uint sum = 'D';
    for (char c : text)
        sum += uchar(c);
    frame.append(char(sum & 0xFF));
    return frame;
}

} // namespace

void OtherMakerLines::clearLonginesDisplay()
{
    QByteArray frame = longinesFrame(QByteArray(6, ' '));
    m_board.device().sendData(frame, 0, nullptr, true);
}

void OtherMakerLines::writeLonginesTime(qint64 time, int kind, bool shortFlag, bool onlySeconds)
{
    uint flags = 0x202;
    int blanks = 0;
    // Kind 5, or a short time without running decimals, gives up two places; kind 3, or a short
    // time with decimals, gives up one. The freed places are filled with blanks to keep 6
    // characters.
    if (kind == 3 || kind == 5 || shortFlag) {
        const bool two = kind == 5 || (shortFlag && !m_board.isRunningTimeWithDecimal);
        flags = two ? 0x204 : 0x203;
        blanks = two ? 2 : 1;
    }
    QByteArray text = BoardLine::timeText(time, flags | 0x2000, onlySeconds, 6 - blanks, true);
    // The high bit is set on places 1, 2 and 4, so '5' becomes 0xB5. This must happen before
    // longinesFrame, or the sum wouldn't match the bytes sent.
    for (int i : {1, 2, 4})
        if (i < text.size() && (i != 4 || kind != 5))
            text[i] = char(text.at(i) | 0x80);
    QByteArray frame = longinesFrame(text + QByteArray(blanks, ' '));
    m_board.device().sendData(frame, 0, nullptr, false);
}

namespace {

// The callers pass 12 characters of text. State is 'R' for a running time and 'N' for a standing
// or cleared one.
QByteArray omegaFrame(char state, const QByteArray &text)
{
    QByteArray frame;
    frame.append(SOH).append(DC3).append(state).append(" F$").append(STX).append(DLE).append("0000");
    frame.append(text).append(EOT);
    return frame;
}

} // namespace

void OtherMakerLines::clearOmegaDisplay()
{
    QByteArray frame = omegaFrame('N', QByteArray(12, ' '));
    m_board.device().sendData(frame, 0, nullptr, true);
}

void OtherMakerLines::writeOmegaTime(qint64 time, int kind, bool running, bool onlySeconds)
{
    uint r = 2;
    int blanks = 1;
    if (kind == 3)
        r = 3, blanks = 2;
    else if (kind == 5)
        r = 4, blanks = 3;
    // For a running time the decimals setting overrides the kind, kind 5 excepted. blanks stays
    // one below r in each case, so without decimals r is 4 and 9 characters of time are followed
    // by 3 blanks.
    if (running && kind != 5) {
        r = m_board.isRunningTimeWithDecimal ? 3 : 4;
        blanks = m_board.isRunningTimeWithDecimal ? 2 : 3;
    }
    const QByteArray text = BoardLine::timeText(time, 0x2000 + r, onlySeconds, 12 - blanks);
    QByteArray frame = omegaFrame(running ? 'R' : 'N', text + QByteArray(blanks, ' '));
    m_board.device().sendData(frame, 0, nullptr, false);
}

void OtherMakerLines::blankBoardType4Line()
{
    QMutexLocker locker(&m_board.displayboardMutex());
    // Blanks the stored record except its last byte, not just the board. Otherwise the next
    // writeBoardType4TrackRecord would bring back old values in the fields it doesn't set.
    m_trackRecord.replace(0, TRACK_RECORD_SIZE - 1, QByteArray(TRACK_RECORD_SIZE - 1, ' '));
    const QByteArray frame = m_trackRecord;
    locker.unlock();
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

void OtherMakerLines::clearBoardType4Screen()
{
    const char frame[] = {0x01, 0x02, 0x0C, 0x04};
    // The length is given explicitly because the array has no closing NUL.
    m_board.device().parseBoardInput(4, frame);
}

void OtherMakerLines::writeBoardType4LineLetter(int line)
{
    const QByteArray frame = line > 0 ? BoardLine::format(24, "%c                      \r", 'A' + line - 1)
                                      : QByteArray(23, ' ') + '\r';
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

void OtherMakerLines::writeBoardType4Lane(const boost::optional<int> &lane)
{
    // The lane counts from 0 here, so 0 gives the letter A; without a lane the letter is L. The
    // columns match writeBoardType4LaneTime, with its lane digit and time left blank.
    const QByteArray frame = lane ? BoardLine::format(22, "%c   C                \r", 'A' + *lane)
                                  : QByteArray("L   C                \r");
    m_board.device().parseBoardInput(frame.size(), frame.constData());
}

void OtherMakerLines::blankBoardType4LaneDigit(int laneIndex)
{
    BoardDataSource *race = m_board.boardData();
    const SwimmingLanes::Heats swimming = SwimmingLanes::program(race);
    // Rows that belong to a race lane keep the lane digit and lose the rest. laneIndex counts from
    // 0 but shownLane from 1, and lane 10 shows as 0. Other rows, and races without swimming
    // heats, are blanked completely.
    if (swimming && laneIndex < swimming->raceLaneCount())
        writeBoardType4Line(laneIndex,
                            BoardLine::format(12, "%01u           ",
                                              uint(swimming->shownLane(laneIndex + 1) % 10)));
    else
        writeBoardType4Line(laneIndex, QByteArray(12, ' '));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
