#include "datetimetext.h"

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

const int DatePartLength = 10; // "yyyy-MM-dd"

bool isIntegerType(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool hasZoneDesignator(const QString &text)
{
    if (text.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive))
        return true;
    // An offset "+hh:mm" or "-hh:mm" after the time; the date's own hyphens
    // lie within the first ten characters.
    const int sign = qMax(text.lastIndexOf(QLatin1Char('+')), text.lastIndexOf(QLatin1Char('-')));
    return sign > DatePartLength;
}

// The digits at text[from, from + count) as a number; -1 when one is not a digit.
int digitsAt(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The stored format read by hand: QDateTime::fromString costs several times
// as much, and a list of thousands reads one or two per row. Exactly the
// date-time fromString gives (local time) or, for text of any other shape
// or with a value it treats specially (hour 24), a null one.
QDateTime fromStoredFormat(const QString &text)
{
    if (text.size() != 23 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':')
        || text.at(19) != QLatin1Char('.'))
        return QDateTime();
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    const int msec = digitsAt(text, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || msec < 0)
        return QDateTime();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::LocalTime);
}

QDateTime fromText(const QString &raw)
{
    const QDateTime stored = fromStoredFormat(raw);
    if (stored.isValid())
        return stored;

    const QString text = raw.trimmed();
    if (text.size() < DatePartLength)
        return QDateTime();
    if (text.size() == DatePartLength) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }

    const QChar separator = text.at(DatePartLength);
    if (separator != QLatin1Char('T') && separator != QLatin1Char('t') && separator != QLatin1Char(' '))
        return QDateTime();
    QString iso = text;
    iso[DatePartLength] = QLatin1Char('T');
    QDateTime value = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!value.isValid())
        return QDateTime();
    // SQLite's own date and time functions work in UTC.
    if (separator == QLatin1Char(' ') && !hasZoneDesignator(text))
        value.setTimeSpec(Qt::UTC);
    return value.toLocalTime();
}

} // namespace

QString DateTimeText::toText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime DateTimeText::fromValue(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.userType() == QMetaType::QDateTime)
        return value.toDateTime().toLocalTime();
    if (isIntegerType(value))
        return QDateTime::fromSecsSinceEpoch(value.toLongLong(), Qt::LocalTime);
    return fromText(value.toString());
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
