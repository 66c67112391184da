/*
 * Collects keys without duplicates and keeps each one already encoded as a JSON element, so json()
 * only has to join them; with no keys it gives "[]".
 */
#include "keylist.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

bool isInteger(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString jsonText(const QString &text)
{
    // QJsonDocument holds an array or an object, not a bare string, so the text is wrapped: a"b
    // becomes ["a\"b"], and cutting the brackets leaves "a\"b" with its quotes and escapes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[...]" around the one element.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

void KeyList::add(const QVariant &key)
{
    if (key.isNull())
        return;
    // Duplicates are found by text: after the integer 5 the text "5" is dropped, and the form that
    // came first stays in the list.
    const QString keyText = text(key);
    if (m_seen.contains(keyText))
        return;
    m_seen.insert(keyText);
    m_json.append(isInteger(key) ? keyText : jsonText(keyText));
}

QString KeyList::json() const
{
    return QLatin1Char('[') + m_json.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString KeyList::text(const QVariant &key)
{
    return key.toString();
}

bool KeyList::isSet(const QVariant &key)
{
    if (key.isNull())
        return false;
    if (isInteger(key))
        return key.toLongLong() != 0;
    if (key.userType() == QMetaType::QByteArray)
        return !key.toByteArray().isEmpty();
    if (key.userType() == QMetaType::QString)
        return !key.toString().isEmpty();
    return true;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
