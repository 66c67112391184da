/*
 * Turns single JSON members into plain values, optionals or UUID keys, so that a malformed member
 * becomes a default and not an error. The optional readers and toKey first ask isPresent and then
 * convert. Absence and a wrong type therefore stay apart: absence gives none or a new key, while a
 * wrong type gives 0, an empty text, an invalid date-time or the nil UUID.
 */
#include "models/netdocumentreader.h"

#include "app/utils.h"

#include <QUuid>

#include <cmath>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

bool NetDocumentReader::isPresent(const QJsonObject &object, const QString &key)
{
    return Utils::isJsonValueValid(object.value(key));
}

int NetDocumentReader::toInt32(const QJsonValue &value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The whole-number and range tests come before the cast, since casting a double outside int's
    // range is undefined: 2.5 and 2147483648 both give the fallback.
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return int(number);
}

QString NetDocumentReader::toText(const QJsonValue &value)
{
    // A null QString would be stored as SQL NULL.
    return value.isString() ? value.toString() : QString(QLatin1String(""));
}

bool NetDocumentReader::toBool(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

QString NetDocumentReader::toKey(const QJsonObject &object, const QString &key)
{
    if (!isPresent(object, key))
        return newKey();
    return QUuid(object.value(key).toString()).toString(QUuid::WithoutBraces);
}

const QString NetDocumentReader::DATE_TIME_PATTERN = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");

boost::optional<qint64> NetDocumentReader::number(const QJsonObject &object, const QString &key)
{
    if (!isPresent(object, key))
        return boost::none;
    // A text such as "12" is present but not a number, so it gives 0 and not none.
    return qint64(toInt32(object.value(key)));
}

boost::optional<QString> NetDocumentReader::text(const QJsonObject &object, const QString &key)
{
    if (!isPresent(object, key))
        return boost::none;
    return toText(object.value(key));
}

boost::optional<QDateTime> NetDocumentReader::dateTime(const QJsonObject &object, const QString &key)
{
    if (!isPresent(object, key))
        return boost::none;
    return QDateTime::fromString(toText(object.value(key)), DATE_TIME_PATTERN);
}

QString NetDocumentReader::newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
