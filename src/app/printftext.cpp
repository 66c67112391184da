/*
 * Walks a printf format from left to right, copying literal runs and formatting one conversion at
 * a time. printfText gathers flags, width, precision, length and letter into a Conversion, then
 * appendConversion writes plain integers, characters and texts itself and leaves the rest to
 * appendOther, which rebuilds a small format for QString::asprintf. They share one argument list
 * through a pointer, so a branch must read the value with its promoted type before the next
 * conversion starts. printfConversions scans the same grammar but touches no arguments.
 */
#include "app/printftext.h"

#include <QByteArray>

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\'';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// strchr also finds the terminating zero, so without the first test a scan over modifiers would
// run past the end of the format.
bool isLengthModifier(char c)
{
    return c != '\0' && std::strchr("hlLqjzt", c) != nullptr;
}

// One conversion of a format, its '*' values already read.
struct Conversion
{
    bool leftAdjusted = false;
    bool zeroPadded = false;
    bool plusSign = false;
    bool blankSign = false;
    // '#' or '\'': only QString::asprintf writes those.
    bool otherFlags = false;
    // Flags as they were written, repeats included, so that format() can put them back.
    QByteArray flags;
    // -1 means not given, which differs from 0: a precision of 0 can suppress a digit, a missing
    // one cannot.
    int width = -1;
    int precision = -1;
    // The length modifier, inside the format.
    const char *length = "";
    // The modifier is not terminated inside the format, so this size bounds each use of length.
    int lengthSize = 0;
    char letter = 0;

    void addFlag(char c)
    {
        flags += c;
        leftAdjusted |= c == '-';
        zeroPadded |= c == '0';
        plusSign |= c == '+';
        blankSign |= c == ' ';
        otherFlags |= c == '#' || c == '\'';
    }
    bool hasLength(const char *modifier) const
    {
        // Comparing the sizes first keeps "l" from matching "ll".
        return int(std::strlen(modifier)) == lengthSize && std::strncmp(length, modifier, size_t(lengthSize)) == 0;
    }
    // Reading 'z' and 't' as long relies on size_t and ptrdiff_t being as wide as long, as on
    // Linux.
    bool isLong() const { return hasLength("l") || hasLength("z") || hasLength("t"); }
    bool isLongLong() const { return hasLength("ll") || hasLength("q") || hasLength("j"); }
    // "h" and "hh" are not counted here, so such integers go to appendOther and QString::asprintf
    // does the narrowing.
    bool isInt() const { return lengthSize == 0; }

    // The conversion with its numbers written out, for QString::asprintf.
    QByteArray format(bool withLength = true) const
    {
        // For "%*.2f" with a width argument of -8, printfText has added '-' and stored 8, so the
        // text built here is "%-8.2f".
        QByteArray text = '%' + flags;
        if (width >= 0)
            text += QByteArray::number(width);
        if (precision >= 0)
            text += '.' + QByteArray::number(precision);
        if (withLength)
            text += QByteArray(length, lengthSize);
        return text + letter;
    }
};

// A width or a precision: digits, or '*', which reads an argument.
const char *skipNumber(const char *p, QByteArray &reads)
{
    // Without digits or '*' the pointer comes back unchanged, which is what "%d" and "%.d" need.
    if (*p == '*') {
        reads += '*';
        return p + 1;
    }
    while (isDigit(*p))
        ++p;
    return p;
}

// Reads a width or a precision: digits, or '*', which takes an int argument.
// False when there is none.
bool readNumber(const char *&p, va_list *arguments, int &value)
{
    if (*p == '*') {
        ++p;
        // The list is reached through a pointer so that the caller's next read starts after this
        // argument.
        value = va_arg(*arguments, int);
        return true;
    }
    if (!isDigit(*p))
        return false;
    value = 0;
    while (isDigit(*p))
        value = value * 10 + (*p++ - '0');
    return true;
}

void appendPadding(QString &text, int count, char fill)
{
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(fill);
}

// The field written into text from start, blanks added up to the width on
// the side the conversion asks.
void justify(QString &text, int start, const Conversion &conversion)
{
    // With "ab12", start 2 and width 5, three blanks are missing: "ab   12", or "ab12   " when
    // left-adjusted. A width of -1 gives a negative count and adds nothing.
    const int missing = conversion.width - (text.size() - start);
    if (missing <= 0)
        return;
    if (conversion.leftAdjusted)
        appendPadding(text, missing, ' ');
    else
        text.insert(start, QString(missing, QLatin1Char(' ')));
}

// A decimal integer as QString::asprintf writes it: precision is the least
// number of digits (0 still writes "0"), '0' pads to the width only without
// '-' and without a precision, and the sign goes before the zeros.
void appendDecimal(QString &text, const Conversion &conversion, unsigned long long magnitude, bool negative,
                   bool withDigits)
{
    // Room enough for the 20 digits of the largest 64-bit value. They are stored last digit first
    // and read backwards below.
    char digits[24];
    int count = 0;
    if (withDigits) {
        // The body runs before the test so that zero still yields one digit.
        do {
            digits[count++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
    }
    const char sign = negative ? '-' : conversion.plusSign ? '+' : conversion.blankSign ? ' ' : '\0';
    // Precision 5 with the value 42 has two digits and gets three zeros: "00042".
    int zeros = conversion.precision > count ? conversion.precision - count : 0;
    // For "%06d" and -42 the padding is 6 - 2 - 1 = 3, giving "-00042"; the width is then filled
    // and justify adds nothing.
    if (conversion.zeroPadded && !conversion.leftAdjusted && conversion.precision < 0) {
        const int padding = conversion.width - count - (sign ? 1 : 0);
        zeros = padding > 0 ? padding : 0;
    }
    const int start = text.size();
    if (sign)
        text += QLatin1Char(sign);
    appendPadding(text, zeros, '0');
    while (count > 0)
        text += QLatin1Char(digits[--count]);
    justify(text, start, conversion);
}

// A '%s' text: UTF-8, its width counted in characters, its precision in
// characters or, as QString::asprintf has it, in bytes (no "(null)" then).
void appendText(QString &text, const Conversion &conversion, const char *value, TextPrecision rule)
{
    const int start = text.size();
    if (rule == TextPrecision::Bytes) {
        // qstrnlen stops at the precision, so a value that long needs no terminator. Precision 2
        // on "éa" keeps only "é" here, as it takes two bytes, but both characters under the other
        // rule.
        const int size = !value ? 0 : conversion.precision >= 0 ? int(qstrnlen(value, uint(conversion.precision)))
                                                                : int(qstrlen(value));
        text += QString::fromUtf8(value, size);
    } else {
        text += QString::fromUtf8(value ? value : "(null)");
        if (conversion.precision >= 0 && text.size() - start > conversion.precision)
            text.truncate(start + conversion.precision);
    }
    justify(text, start, conversion);
}

// Formats what appendConversion did not take, whose value is still unread. The type given to
// va_arg must be the promoted one: char and short arrive as int, float as double.
void appendOther(QString &text, const Conversion &conversion, va_list *arguments)
{
    const QByteArray format = conversion.format();
    switch (conversion.letter) {
    case 'd':
    case 'i':
        if (conversion.isLongLong())
            text += QString::asprintf(format.constData(), va_arg(*arguments, long long));
        else if (conversion.isLong())
            text += QString::asprintf(format.constData(), va_arg(*arguments, long));
        else
            text += QString::asprintf(format.constData(), va_arg(*arguments, int));
        return;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (conversion.isLongLong())
            text += QString::asprintf(format.constData(), va_arg(*arguments, unsigned long long));
        else if (conversion.isLong())
            text += QString::asprintf(format.constData(), va_arg(*arguments, unsigned long));
        else
            text += QString::asprintf(format.constData(), va_arg(*arguments, unsigned int));
        return;
    case 'c':
        text += QString::asprintf(format.constData(), va_arg(*arguments, int));
        return;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
        // A long double has to be read as one to keep the list in step. It is then narrowed to
        // double, so the format passed on must leave out the 'L'.
        const double value =
            conversion.hasLength("L") ? double(va_arg(*arguments, long double)) : va_arg(*arguments, double);
        text += QString::asprintf(conversion.format(false).constData(), value);
        return;
    }
    case 'p':
        text += QString::asprintf("%p", va_arg(*arguments, void *));
        return;
    // The pointer is still read, so that the arguments after it stay in step.
    case 'n':
        // A count written through an argument: never.
        va_arg(*arguments, void *);
        return;
    // An unknown letter prints its conversion back and reads no value, since its type cannot be
    // known.
    default:
        text += QString::fromLatin1(format);
        return;
    }
}

void appendConversion(QString &text, const Conversion &conversion, va_list *arguments, TextPrecision rule)
{
    const bool plain = !conversion.otherFlags;
    switch (conversion.letter) {
    case 'd':
    case 'i':
        // The test comes before any va_arg: a conversion that fails it must reach appendOther with
        // its argument unread.
        if (plain && (conversion.isInt() || conversion.isLong() || conversion.isLongLong())) {
            const long long value = conversion.isLongLong() ? va_arg(*arguments, long long)
                : conversion.isLong()                       ? va_arg(*arguments, long)
                                                            : va_arg(*arguments, int);
            // Negating in unsigned arithmetic avoids the overflow that -value has for the smallest
            // long long; its magnitude, 9223372036854775808, fits.
            const unsigned long long magnitude =
                value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
            // Qt writes no digit for a zero of precision 0, but does for an unsigned one.
            appendDecimal(text, conversion, magnitude, value < 0, conversion.precision != 0 || value != 0);
            return;
        }
        break;
    case 'u':
        // '+' and ' ' on an unsigned conversion are left to QString::asprintf, as appendDecimal
        // would write a sign for them.
        if (plain && !conversion.plusSign && !conversion.blankSign
            && (conversion.isInt() || conversion.isLong() || conversion.isLongLong())) {
            const unsigned long long value = conversion.isLongLong() ? va_arg(*arguments, unsigned long long)
                : conversion.isLong()                                ? va_arg(*arguments, unsigned long)
                                                                     : va_arg(*arguments, unsigned int);
            appendDecimal(text, conversion, value, false, true);
            return;
        }
        break;
    case 'c':
        if (conversion.isInt()) {
            const int start = text.size();
            // The argument is cut to one byte and taken as Latin-1, so 0xE9 gives "é" whatever the
            // signedness of char.
            text += QLatin1Char(char(static_cast<unsigned char>(va_arg(*arguments, int))));
            justify(text, start, conversion);
            return;
        }
        break;
    case 's':
        appendText(text, conversion, va_arg(*arguments, const char *), rule);
        return;
    default:
        break;
    }
    appendOther(text, conversion, arguments);
}

// Pure ASCII is appended without decoding; the first byte from 0x80 up sends the whole run through
// UTF-8. Runs end at '%' or at the end of the format, so they never split a multi-byte character.
void appendLiteral(QString &text, const char *from, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(from[i]) >= 0x80) {
            text += QString::fromUtf8(from, size);
            return;
        }
    }
    text += QLatin1String(from, size);
}

} // namespace

QString printfText(const char *format, va_list arguments, TextPrecision precision)
{
    if (!format)
        return QString();
    // Where va_list is an array type, a parameter of it is really a pointer and its address is no
    // va_list *. The local copy gives an address of the right type on every platform.
    va_list copy;
    va_copy(copy, arguments);
    va_list *next = &copy;
    QString text;
    text.reserve(int(std::strlen(format)) + 16);
    const char *p = format;
    while (*p) {
        const char *percent = std::strchr(p, '%');
        if (!percent) {
            appendLiteral(text, p, int(std::strlen(p)));
            break;
        }
        appendLiteral(text, p, int(percent - p));
        p = percent + 1;
        if (*p == '%') {
            text += QLatin1Char('%');
            ++p;
            continue;
        }
        Conversion conversion;
        // Flags go first, so in "%08d" the '0' is a flag and only the 8 is read as width.
        while (isFlag(*p))
            conversion.addFlag(*p++);
        int number = 0;
        if (readNumber(p, next, number)) {
            // A negative width read through '*' is a left-justified one.
            if (number < 0)
                conversion.addFlag('-');
            conversion.width = qAbs(number);
        }
        if (*p == '.') {
            ++p;
            // A negative precision read through '*' is none; "." alone is 0.
            conversion.precision = readNumber(p, next, number) ? (number < 0 ? -1 : number) : 0;
        }
        // Points into the caller's format, which must stay alive while this conversion is used.
        conversion.length = p;
        while (isLengthModifier(*p))
            ++p;
        conversion.lengthSize = int(p - conversion.length);
        if (!*p) {
            // An unfinished conversion at the end prints as it stands.
            appendLiteral(text, percent, int(std::strlen(percent)));
            // Leaves the loop rather than the function, because va_end must still run.
            break;
        }
        conversion.letter = *p++;
        appendConversion(text, conversion, next, precision);
    }
    va_end(copy);
    return text;
}

// Must accept the same grammar as printfText, or the reads listed here no longer match the
// arguments taken there. "%-*.2lf of %d%%" gives "*lf" and "d": flags and written numbers read
// nothing.
QVector<QByteArray> printfConversions(const char *format)
{
    QVector<QByteArray> conversions;
    if (!format)
        return conversions;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        QByteArray reads;
        while (isFlag(*p))
            ++p;
        p = skipNumber(p, reads);
        if (*p == '.')
            p = skipNumber(p + 1, reads);
        while (isLengthModifier(*p))
            reads += *p++;
        // Stopping here matters: the loop's own ++p would step over the terminator.
        if (!*p) {
            conversions.append(QByteArrayLiteral("%"));
            break;
        }
        reads += *p;
        conversions.append(reads);
    }
    return conversions;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
