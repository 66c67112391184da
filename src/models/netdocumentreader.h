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

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
