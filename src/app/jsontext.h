#pragma once
// JSON text from outside (a link peer, a settings file) read into a
// QJsonDocument, and JSON text for the links written with exact integers.
//
// Two kinds of text are refused before Qt's parser sees them, because Qt 5.15
// mishandles them and nothing Dravo writes holds them:
// - an object that repeats a key: the parser loses the memory of the value it
//   replaces when that is an object or array, so a peer repeating keys would
//   make Dravo grow without bound (keys compared with escapes resolved);
// - a string holding a raw control character (U+0000..U+001F), which JSON
//   forbids: the parser takes keys that differ after a raw NUL for one key,
//   a repeated key it would not be refused for;
// - nesting deeper than MAX_DEPTH: each open level costs the parser (and the
//   check) memory, so megabytes of '{' would cost gigabytes. Dravo's
//   documents nest a handful of levels.

#include <QByteArray>
#include <QJsonDocument>
#include <QPair>
#include <QString>
#include <QVector>

class QJsonObject;
class QJsonValue;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class JsonText
{
public:
    static constexpr int MAX_DEPTH = 64;

    // The document of utf8; a null document when it is not JSON or is refused.
    static QJsonDocument read(const QByteArray &utf8);

    // Empty when utf8 may go to the parser; else why not. Text that is not
    // JSON may pass (the parser refuses it).
    static QString refusal(const QByteArray &utf8);

    // Compact text of object as QJsonDocument::toJson writes it (keys in
    // ascending order), except that an integer is written digit for digit:
    // Qt writes every number through a double, which changes 64-bit values
    // above 2^53 (an event's Flag bits 58-63). read gives integers back
    // exactly.
    static QByteArray write(const QJsonObject &object);
    static void write(const QJsonValue &value, QByteArray &out);

    // An object of these integer members, each held exactly. Qt 5.15 keeps a
    // 64-bit integer exact inside a parsed object, but QJsonObject::insert
    // of a number passes it through a double: build such members here and
    // insert the others.
    static QJsonObject integers(const QVector<QPair<QString, qint64>> &members);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
