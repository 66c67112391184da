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

QDateTime fromText(const QString &raw)
{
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
