#pragma once
// How a received network document's members are read, for every document
// the PC-to-PC and serial links hand to a list model: a member counts only
// when it is neither null nor undefined; integers go through a signed 32-bit
// conversion; a text member that is not a string reads as an empty text; a
// key is a UUID in its canonical form (36 lower-case hexadecimal characters
// without braces), the nil UUID for a text that is not one, and a new one
// when the member is missing.
//
// Thread rules: none; pure functions.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class NetDocumentReader
{
public:
    // The member is there and neither null nor undefined.
    static bool isPresent(const QJsonObject &object, const QString &key);
    // An integral number within the signed 32-bit range; anything else gives
    // fallback.
    static int toInt32(const QJsonValue &value, int fallback = 0);
    // A string as it is; anything else an empty (not null) text.
    static QString toText(const QJsonValue &value);
    // A boolean as it is; anything else false.
    static bool toBool(const QJsonValue &value);
    // The member's UUID in canonical form (nil for a text that is not a
    // UUID, braces allowed), or a new UUID when the member is not present.
    static QString toKey(const QJsonObject &object, const QString &key);
    // A new UUID in canonical form.
    static QString newKey();

    // An optional field from its member: none when the member is not
    // present, else the member read as above.
    static boost::optional<qint64> number(const QJsonObject &object, const QString &key);
    static boost::optional<QString> text(const QJsonObject &object, const QString &key);
    // In DATE_TIME_PATTERN, local time; a text that does not match gives an
    // invalid date-time.
    static boost::optional<QDateTime> dateTime(const QJsonObject &object, const QString &key);

    // How the documents write a date-time.
    static const QString DATE_TIME_PATTERN;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
