/*
 * Converts a synchronisation record to JSON text and back. restore first reads the known members
 * into locals and checks them, and begins to set fields once all have passed. Members under other
 * keys are ignored.
 */
#include "app/synchronizationjson.h"

#include "app/jsontext.h"
#include "entities/synchronizatione.h"
#include "entities/vek3enum.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

#include <cmath>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString KEY_OFFSET = QStringLiteral("Offset");
const QString KEY_ORIGIN = QStringLiteral("Origin");
const QString KEY_SOURCE_ORIGIN = QStringLiteral("SourceOrigin");
const QString KEY_TIMESTAMP = QStringLiteral("Timestamp");

// Ticks stay below 2^53, so a JSON number carries them exactly; a number
// beyond that, or not whole, was never written by toText.
constexpr double MAX_EXACT = 9007199254740992.0; // 2^53

// A key the object lacks yields an undefined value, which is not a double, so a missing required
// member fails here as well. out is written on success alone.
bool readWhole(const QJsonValue &value, qint64 &out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range test must come before the cast, since converting a double that does not fit qint64
    // is undefined. 1.5 fails the trunc comparison; 2^53 itself still passes.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > MAX_EXACT)
        return false;
    out = static_cast<qint64>(number);
    return true;
}

// A member the text lacks stays unset; one that is there must be readable.
bool readOptional(const QJsonObject &object, const QString &key, boost::optional<qint64> &out)
{
    // A key that is present with a JSON null does not count as lacking: it goes on to readWhole
    // and is refused.
    if (!object.contains(key))
        return true;
    qint64 value = 0;
    if (!readWhole(object.value(key), value))
        return false;
    out = value;
    return true;
}

bool isOrigin(qint64 value)
{
    // valueToKey takes an int, so the range is checked first: 4294967296 would otherwise be cut to
    // 0 and could pass as another origin. A null key means the enum has no such value.
    return value >= 0 && value <= std::numeric_limits<int>::max()
        && QMetaEnum::fromType<Vek3Enum::SynchronizationOrigin>().valueToKey(static_cast<int>(value)) != nullptr;
}

} // namespace

// A record with origin 2, timestamp 100 and neither optional field set gives
// {"Origin":2,"Timestamp":100}.
QString SynchronizationJson::toText(const Entities::Synchronizatione &record)
{
    QJsonObject object;
    object.insert(KEY_ORIGIN, static_cast<double>(record.getOrigin()));
    object.insert(KEY_TIMESTAMP, static_cast<double>(record.getTimestamp()));
    if (record.getOffset())
        object.insert(KEY_OFFSET, static_cast<double>(*record.getOffset()));
    if (record.getSourceOrigin())
        object.insert(KEY_SOURCE_ORIGIN, static_cast<double>(*record.getSourceOrigin()));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool SynchronizationJson::restore(const QString &text, Entities::Synchronizatione &record)
{
    const QJsonDocument document = JsonText::read(text.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    qint64 origin = 0;
    qint64 timestamp = 0;
    boost::optional<qint64> offset;
    boost::optional<qint64> sourceOrigin;
    if (!readWhole(object.value(KEY_ORIGIN), origin) || !isOrigin(origin) || !readWhole(object.value(KEY_TIMESTAMP), timestamp)
        || !readOptional(object, KEY_OFFSET, offset) || !readOptional(object, KEY_SOURCE_ORIGIN, sourceOrigin))
        return false;
    record.setOrigin(origin);
    record.setTimestamp(timestamp);
    if (offset)
        record.setOffset(offset);
    if (sourceOrigin)
        record.setSourceOrigin(sourceOrigin);
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
