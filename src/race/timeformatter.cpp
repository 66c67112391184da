// DateTime's fixed-width formatter and the placeholder of each of its layouts.
// Displayboard drivers call timeFormatter many times a second with their own
// buffers: it allocates nothing and makes one snprintf.

#include "race/datetime.h"

#include "race/racelogging.h"

#include <cstdio>
#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int MIN_BUFFER_SIZE = 15;
// The longest text: the fourteenth character is position 13.
constexpr int TEXT_WIDTH = 14;
// While the fields keep their widths, every layout puts its four decimals at positions 9 to 12,
// with or without a dot before them, so cutting needs no case per layout.
constexpr int LAST_DECIMAL = 12;
// Keeps 13 - cut, the position where a text is ended, from going below 0.
constexpr int MAX_CUT = 13;
constexpr uint CUT_MASK = 0x1F;
constexpr uint LEAD_SHIFT = 8;
constexpr uint LEAD_MASK = 0x1F;
constexpr char BLANK = ' ';
constexpr char CUT_MARKER = '_';

enum class Layout {
    SignedSeconds,
    SignedCompactSeconds,
    SignedCompactClock,
    SignedClock,
    CronoCompact,
    Crono,
    PlainSeconds,
    PlainClock
};

// A running or gap format takes a signed layout even with the chronometer flag, which then merely
// rules out the seconds layouts. The plain layouts ignore noDots.
Layout chooseLayout(uint format, bool onlySeconds, bool noDots)
{
    const bool crono = format & Vek3Enum::QFMT_CRONO;
    if (format & (Vek3Enum::QFMT_RUNNING | Vek3Enum::QFMT_GAP)) {
        if (onlySeconds && !crono)
            return noDots ? Layout::SignedCompactSeconds : Layout::SignedSeconds;
        return noDots ? Layout::SignedCompactClock : Layout::SignedClock;
    }
    if (crono)
        return noDots ? Layout::CronoCompact : Layout::Crono;
    return onlySeconds ? Layout::PlainSeconds : Layout::PlainClock;
}

bool isSigned(Layout layout)
{
    return layout == Layout::SignedSeconds || layout == Layout::SignedCompactSeconds
        || layout == Layout::SignedCompactClock || layout == Layout::SignedClock;
}

bool isCrono(Layout layout)
{
    return layout == Layout::CronoCompact || layout == Layout::Crono;
}

// What the layouts have in common after the text is written.
struct Shape
{
    Layout layout;
    int cut;
    int lead;
    uint format;
};

Shape shapeOf(uint format, bool onlySeconds, bool noDots)
{
    // Bits 0 to 4 of format count the cut decimals and bits 8 to 12 the forced blanks at the left:
    // 0x203 means cut 3, lead 2.
    const int cut = qMin(int(format & CUT_MASK), MAX_CUT);
    const int lead = int((format >> LEAD_SHIFT) & LEAD_MASK);
    return {chooseLayout(format, onlySeconds, noDots), cut, lead, format};
}

// Signed layouts: forced blanks, then leading '0' and ':' up to zeroLimit.
void blankSigned(char *buf, const Shape &shape, int zeroLimit)
{
    const int length = int(std::strlen(buf));
    for (int i = 0; i < length; ++i) {
        // The limit matters once forced blanks cover the leading digit: 01:00:05 with lead 2 has
        // limit 1, so blanking stops at the ':' and the zeros of the minutes stay.
        const bool blankable = i < zeroLimit && (buf[i] == '0' || buf[i] == ':');
        if (i >= shape.lead && !blankable)
            break;
        buf[i] = BLANK;
    }
    // QRIGHT_SPACES leaves one decimal whatever the cut is. Without QRIGHT_OVERWRITE the text then
    // ends at the cut; with it the full width stays, so blanks can cover older characters.
    if (shape.format & Vek3Enum::QRIGHT_SPACES) {
        buf[10] = buf[11] = buf[12] = BLANK;
    } else {
        for (int i = 0; i < shape.cut; ++i)
            buf[LAST_DECIMAL - i] = BLANK;
    }
    if (!(shape.format & Vek3Enum::QRIGHT_OVERWRITE))
        buf[13 - shape.cut] = '\0';
}

// Chronometer and plain layouts: forced blanks and a ':' right after them.
void blankLead(char *buf, int lead)
{
    const int length = int(std::strlen(buf));
    for (int i = 0; i < lead && i < length; ++i)
        buf[i] = BLANK;
    // With lead 2, 00:05:03 would start with a ':' that separates nothing; blanking it leaves
    // 05:03.
    if (lead < length && buf[lead] == ':')
        buf[lead] = BLANK;
}

void blankCrono(char *buf, const Shape &shape, bool pcOnline)
{
    blankLead(buf, shape.lead);
    // Here QRIGHT_OVERWRITE ends the text at the cut, whereas in blankSigned it keeps the full
    // width. The pcOnline branch shows all four decimals and ignores the cut.
    if (shape.format & Vek3Enum::QRIGHT_OVERWRITE) {
        buf[13 - shape.cut] = '\0';
    } else if (pcOnline) {
        buf[13] = '\0';
    } else if (shape.cut > 0) {
        // The cut digits stay, behind a marker; the trailing blank goes.
        const int first = 13 - shape.cut;
        // With cut 2, 00:01:02.3456 becomes 00:01:02.34_56. The ranges overlap, which memmove
        // allows, and the marker takes the room of the trailing blank, so the text still fits in
        // 15 bytes.
        std::memmove(buf + first + 1, buf + first, size_t(shape.cut));
        buf[first] = CUT_MARKER;
        buf[TEXT_WIDTH] = '\0';
    }
}

void blankPlain(char *buf, const Shape &shape)
{
    blankLead(buf, shape.lead);
    if (shape.format & Vek3Enum::QRIGHT_SPACES) {
        for (int i = 0; i < shape.cut; ++i)
            buf[LAST_DECIMAL - i] = BLANK;
    } else {
        buf[13 - shape.cut] = '\0';
    }
}

// How many leading positions may lose their zeros and colons: 00:05:03 has limit 4 and becomes
// 5:03, while below a minute limit 7 keeps the units digit, so zero still shows a 0.
int signedClockZeroLimit(const TimeFields &fields)
{
    if (fields.hours >= 10)
        return 0;
    if (fields.hours >= 1)
        return 1;
    if (fields.minutes >= 10)
        return 3;
    if (fields.minutes >= 1)
        return 4;
    return 7;
}

// The seconds layouts fold hours and minutes in: 1:02:03 is written as 00003723. No layout writes
// a sign; writeSignAndPrefix takes it from the ticks.
int writeLayout(char *buf, int size, Layout layout, const TimeFields &f)
{
    const long long s = (long long)f.hours * 3600 + f.minutes * 60 + f.seconds;
    switch (layout) {
    case Layout::SignedSeconds:
    case Layout::PlainSeconds:
        return std::snprintf(buf, size_t(size), "%08lld.%04u ", s, f.tenThousandths);
    case Layout::SignedCompactSeconds:
        return std::snprintf(buf, size_t(size), " %08lld%04u ", s, f.tenThousandths);
    case Layout::SignedCompactClock:
    case Layout::CronoCompact:
        return std::snprintf(buf, size_t(size), "   %02u%02u%02u%04u ", f.hours, f.minutes, f.seconds,
                             f.tenThousandths);
    case Layout::SignedClock:
    case Layout::Crono:
        return std::snprintf(buf, size_t(size), "%02u:%02u:%02u.%04u ", f.hours, f.minutes, f.seconds,
                             f.tenThousandths);
    case Layout::PlainClock:
        break;
    }
    return std::snprintf(buf, size_t(size), "%02u:%02u:%02u.%04u", f.hours, f.minutes, f.seconds, f.tenThousandths);
}

int firstNonBlank(const char *buf, int from)
{
    const int length = int(std::strlen(buf));
    int p = qMin(from, length);
    while (p < length && buf[p] == BLANK)
        ++p;
    return p;
}

// Step 8 of the formatter: the sign and the caller's prefix, where there is room.
void writeSignAndPrefix(char *buf, const Shape &shape, qint64 ticks, char prefix, bool proportionalFont, int start)
{
    const bool negative = ticks < 0;
    // Zero gets no sign, and a positive time gets its '+' only in the gap format.
    const bool signedPositive = ticks > 0 && (shape.format & Vek3Enum::QFMT_GAP);
    const bool showsSign = negative || signedPositive;
    const char sign = negative ? '-' : '+';
    if ((prefix == '+' || prefix == '-') && showsSign)
        prefix = 0;
    int p = firstNonBlank(buf, start);
    const bool narrowsDigits = shape.layout == Layout::SignedClock || !isSigned(shape.layout);
    // In HH:MM:SS.dddd positions 3, 6 and 9 follow a separator. The text then counts as starting
    // at the separator's blanked position, which puts the sign one place further left.
    if (proportionalFont && narrowsDigits && (p == 3 || p == 6 || p == 9))
        --p;
    const bool room = p >= 2 || (p == 1 && buf[0] == BLANK);
    if (prefix == 0) {
        if (!room)
            return;
        if (showsSign)
            buf[p - 1] = sign;
    } else if (showsSign) {
        // Prefix and sign together need two positions before the text. With fewer, the prefix goes
        // to position 0 and the sign is left out.
        if (p < 2) {
            buf[0] = prefix;
            p = 1;
        } else {
            buf[p - 2] = prefix;
            buf[p - 1] = sign;
        }
    } else {
        if (!room)
            return;
        buf[p - 1] = prefix;
    }
    if (buf[p] == ':')
        buf[p] = BLANK;
}

// Step 9: the first position that differs from the caller's copy, which is
// brought up to date to there.
uint detectChange(const char *buf, char *updateCheck, int start)
{
    // TEXT_WIDTH as the result means no change. Copying stops at the first difference, so a
    // further call with the same text reports the next differing position, if there is one.
    for (int i = start; i < TEXT_WIDTH; ++i) {
        const char now = buf[i];
        const char before = updateCheck[i];
        updateCheck[i] = now;
        if (now != before)
            return uint(i);
        if (now == '\0')
            break;
    }
    return TEXT_WIDTH;
}

} // namespace

uint DateTime::timeFormatter(qint64 ticks, char *buf, int size, uint format, bool onlySeconds, bool noDots,
                             char prefix, bool proportionalFont, char *updateCheck)
{
    // Only this branch accepts a null buf; from 15 bytes on, buf must be valid. updateCheck stays
    // as it was.
    if (size < MIN_BUFFER_SIZE) {
        if (buf && size > 0)
            buf[0] = '\0';
        qCDebug(lcRace) << "timeFormatter size < 15";
        return 0;
    }
    const Shape shape = shapeOf(format, onlySeconds, noDots);
    TimeFields fields;
    ticksToTimeFields(ticks, fields, 0);
    writeLayout(buf, size, shape.layout, fields);

    // Blanking has to come before the sign, which is written into the positions it frees: a gap of
    // 5 s with cut 2 ends up as +5.00.
    if (isSigned(shape.layout)) {
        int zeroLimit = 8;
        if (shape.layout == Layout::SignedSeconds)
            zeroLimit = 7;
        else if (shape.layout == Layout::SignedClock)
            zeroLimit = signedClockZeroLimit(fields);
        blankSigned(buf, shape, zeroLimit);
    } else if (isCrono(shape.layout)) {
        blankCrono(buf, shape, raceShowsEveryDecimal());
    } else {
        blankPlain(buf, shape);
    }

    const int start = (format & Vek3Enum::QLEFT_OVERWRITE) ? 0 : shape.lead;
    // Without a prefix, the chronometer and plain layouts show a negative time with no minus.
    if (isSigned(shape.layout) || prefix != 0)
        writeSignAndPrefix(buf, shape, ticks, prefix, proportionalFont, start);

    if (!updateCheck)
        return uint(start);
    // lead can be as high as 31, past the end of updateCheck.
    if (start >= TEXT_WIDTH)
        return TEXT_WIDTH;
    return detectChange(buf, updateCheck, start);
}

uint DateTime::formatOptionalTime(const boost::optional<qint64> &ticks, char *buf, int size, uint format,
                                  bool onlySeconds, bool noDots, char prefix, bool proportionalFont,
                                  char *updateCheck)
{
    // updateCheck is not touched here, so the next time shown is compared with the text from
    // before the gap.
    if (!ticks) {
        if (buf && size > 0)
            buf[0] = '\0';
        return 0;
    }
    return timeFormatter(*ticks, buf, size, format, onlySeconds, noDots, prefix, proportionalFont, updateCheck);
}

QString DateTime::emptyTimeString(uint format, bool onlySeconds, bool noDots)
{
    const Shape shape = shapeOf(format, onlySeconds, noDots);
    char buf[MIN_BUFFER_SIZE + 3] = {};
    // The placeholders have the widths of writeLayout's texts, so the same blanking applies.
    // Dashes are not blankable, so zeroLimit can only reach a ':' right after the forced blanks.
    const char *placeholder = "--:--:--.---- ";
    int zeroLimit = 4;
    switch (shape.layout) {
    case Layout::SignedSeconds:
    case Layout::PlainSeconds:
        placeholder = "--------.---- ";
        zeroLimit = 7;
        break;
    case Layout::SignedCompactSeconds:
        placeholder = " ------------ ";
        zeroLimit = 8;
        break;
    case Layout::SignedCompactClock:
    case Layout::CronoCompact:
        placeholder = "   ---------- ";
        zeroLimit = 8;
        break;
    case Layout::PlainClock:
        placeholder = "--:--:--.----";
        break;
    case Layout::SignedClock:
    case Layout::Crono:
        break;
    }
    std::strcpy(buf, placeholder);
    if (isSigned(shape.layout))
        blankSigned(buf, shape, zeroLimit);
    else if (isCrono(shape.layout))
        blankCrono(buf, shape, raceShowsEveryDecimal());
    else
        blankPlain(buf, shape);
    return QString::fromLatin1(buf);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
