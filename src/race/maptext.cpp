#include "race/maptext.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace MapText {

namespace {

QString numberText(int value)
{
    return QString::number(value);
}

QString numberText(uint value)
{
    return QString::number(value);
}

QString numberText(qint64 value)
{
    return QString::number(value);
}

QString numberText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Written by hand: a JSON object of Qt's orders its members by name as text
// ("10" before "9"), the stored form by key.
template <class V>
QString writeMap(const QMap<int, V> &map, const boost::optional<V> &skip)
{
    QStringList members;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (skip && entry.value() == *skip)
            continue;
        members << QLatin1Char('"') + QString::number(entry.key()) + QStringLiteral("\":") + numberText(entry.value());
    }
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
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
