#include "race/maptext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

#include <charconv>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace MapText {

namespace {

// Decimal digits straight into the text: a race's maps are written at every
// save of its parameters, and a string per number made that slow.
template <class N>
void appendNumber(QString &text, N value)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text.append(QLatin1String(digits, int(end.ptr - digits)));
}

void appendNumber(QString &text, bool value)
{
    text.append(value ? QLatin1Char('1') : QLatin1Char('0'));
}

// Written by hand: a JSON object of Qt's orders its members by name as text
// ("10" before "9"), the stored form by key.
template <class V>
QString writeMap(const QMap<int, V> &map, const boost::optional<V> &skip)
{
    QString text;
    text.reserve(2 + 16 * map.size());
    text.append(QLatin1Char('{'));
    bool first = true;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (skip && entry.value() == *skip)
            continue;
        if (!first)
            text.append(QLatin1Char(','));
        first = false;
        text.append(QLatin1Char('"'));
        appendNumber(text, entry.key());
        text.append(QLatin1String("\":"));
        appendNumber(text, entry.value());
    }
    text.append(QLatin1Char('}'));
    return text;
}

// A JSON number that is an integer; 0 for anything else.
qint64 toInt64(const QJsonValue &value)
{
    const QVariant number = value.toVariant();
    return number.type() == QVariant::LongLong ? number.toLongLong() : 0;
}

template <class V, class Convert>
void readMap(const QString &text, QMap<int, V> &map, Convert convert)
{
    if (text.isEmpty())
        return;
    map.clear();
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        map.insert(member.key().toInt(), convert(member.value()));
}

} // namespace

QString write(const QMap<int, int> &map, const boost::optional<int> &skip)
{
    return writeMap(map, skip);
}

QString write(const QMap<int, uint> &map, const boost::optional<uint> &skip)
{
    return writeMap(map, skip);
}

QString write(const QMap<int, qint64> &map, const boost::optional<qint64> &skip)
{
    return writeMap(map, skip);
}

QString write(const QMap<int, bool> &map, const boost::optional<bool> &skip)
{
    return writeMap(map, skip);
}

void read(const QString &text, QMap<int, int> &map)
{
    readMap(text, map, [](const QJsonValue &value) { return value.toInt(); });
}

void read(const QString &text, QMap<int, uint> &map)
{
    readMap(text, map, [](const QJsonValue &value) { return static_cast<uint>(value.toInt()); });
}

void read(const QString &text, QMap<int, qint64> &map)
{
    readMap(text, map, toInt64);
}

void read(const QString &text, QMap<int, bool> &map)
{
    readMap(text, map, [](const QJsonValue &value) { return value.toInt() != 0; });
}

} // namespace MapText
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
