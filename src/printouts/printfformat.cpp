#include "printouts/printfformat.h"

#include "printouts/printoutslogging.h"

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

bool isLengthModifier(char c)
{
    return c != '\0' && std::strchr("hlLqjzt", c) != nullptr;
}

// A width or a precision: digits, or '*', which reads an argument.
const char *skipNumber(const char *p, QByteArray &reads)
{
    if (*p == '*') {
        reads += '*';
        return p + 1;
    }
    while (isDigit(*p))
        ++p;
    return p;
}

// One conversion of a format, its '*' values already read.
struct Conversion
{
    QByteArray flags;
    int width = -1;
    int precision = -1;
    QByteArray length;
    char letter = 0;

    // The conversion with its numbers written out, for QString::asprintf.
    QByteArray format() const
    {
        QByteArray text = '%' + flags;
        if (width >= 0)
            text += QByteArray::number(width);
        if (precision >= 0)
            text += '.' + QByteArray::number(precision);
        return text + length + letter;
    }
};

// Reads a width or a precision: digits, or '*', which takes an int argument.
// False when there is none.
bool readNumber(const char *&p, va_list *arguments, int &value)
{
    if (*p == '*') {
        ++p;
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

QString formatText(const Conversion &conversion, const char *text)
{
    QString value = QString::fromUtf8(text ? text : "(null)");
    if (conversion.precision >= 0)
        value.truncate(conversion.precision);
    if (conversion.width > value.size()) {
        const QString blanks(conversion.width - value.size(), QLatin1Char(' '));
        value = conversion.flags.contains('-') ? value + blanks : blanks + value;
    }
    return value;
}

bool isLong(const QByteArray &length)
{
    return length == "l" || length == "z" || length == "t";
}

bool isLongLong(const QByteArray &length)
{
    return length == "ll" || length == "q" || length == "j";
}

QString formatConversion(const Conversion &conversion, va_list *arguments)
{
    const QByteArray format = conversion.format();
    const QByteArray &length = conversion.length;
    switch (conversion.letter) {
    case 'd':
    case 'i':
        if (isLongLong(length))
            return QString::asprintf(format.constData(), va_arg(*arguments, long long));
        if (isLong(length))
            return QString::asprintf(format.constData(), va_arg(*arguments, long));
        return QString::asprintf(format.constData(), va_arg(*arguments, int));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (isLongLong(length))
            return QString::asprintf(format.constData(), va_arg(*arguments, unsigned long long));
        if (isLong(length))
            return QString::asprintf(format.constData(), va_arg(*arguments, unsigned long));
        return QString::asprintf(format.constData(), va_arg(*arguments, unsigned int));
    case 'c':
        return QString::asprintf(format.constData(), va_arg(*arguments, int));
    case 's':
        return formatText(conversion, va_arg(*arguments, const char *));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
        Conversion asDouble = conversion;
        asDouble.length.clear();
        const double value =
            length == "L" ? double(va_arg(*arguments, long double)) : va_arg(*arguments, double);
        return QString::asprintf(asDouble.format().constData(), value);
    }
    case 'p':
        return QString::asprintf("%p", va_arg(*arguments, void *));
    case 'n':
        // A count written through an argument: never.
        va_arg(*arguments, void *);
        return QString();
    default:
        return QString::fromLatin1(format);
    }
}

QString formatFrom(const char *format, va_list *arguments)
{
    QString text;
    const char *p = format;
    while (*p) {
        const char *percent = std::strchr(p, '%');
        if (!percent) {
            text += QString::fromUtf8(p);
            break;
        }
        text += QString::fromUtf8(p, int(percent - p));
        p = percent + 1;
        if (*p == '%') {
            text += QLatin1Char('%');
            ++p;
            continue;
        }
        Conversion conversion;
        while (isFlag(*p))
            conversion.flags += *p++;
        int number = 0;
        if (readNumber(p, arguments, number)) {
            // A negative width read through '*' is a left-justified one.
            if (number < 0)
                conversion.flags += '-';
            conversion.width = qAbs(number);
        }
        if (*p == '.') {
            ++p;
            // A negative precision read through '*' is none; "." alone is 0.
            conversion.precision = readNumber(p, arguments, number) ? (number < 0 ? -1 : number) : 0;
        }
        while (isLengthModifier(*p))
            conversion.length += *p++;
        if (!*p) {
            // An unfinished conversion at the end prints as it stands.
            text += QString::fromUtf8(percent);
            break;
        }
        conversion.letter = *p++;
        text += formatConversion(conversion, arguments);
    }
    return text;
}

} // namespace

QString formatPrintf(const char *format, va_list arguments)
{
    if (!format)
        return QString();
    va_list copy;
    va_copy(copy, arguments);
    const QString text = formatFrom(format, &copy);
    va_end(copy);
    return text;
}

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
        if (!*p) {
            conversions.append(QByteArrayLiteral("%"));
            break;
        }
        reads += *p;
        conversions.append(reads);
    }
    return conversions;
}

QByteArray checkedFormat(const QString &translation, const char *source)
{
    const QByteArray translated = translation.toUtf8();
    if (printfConversions(translated.constData()) == printfConversions(source))
        return translated;
    qCWarning(lcPrintouts).nospace() << "The translation " << translation << " of " << source
                                     << " has other conversions than its source: the source is printed";
    return QByteArray(source);
}

QByteArray formatLiteral(const QString &text)
{
    return text.toUtf8().replace('%', "%%");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
