#include "app/synchronizationjson.h"

#include "entities/synchronizatione.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString KEY_OFFSET = QStringLiteral("Offset");
const QString KEY_ORIGIN = QStringLiteral("Origin");
const QString KEY_SOURCE_ORIGIN = QStringLiteral("SourceOrigin");
const QString KEY_TIMESTAMP = QStringLiteral("Timestamp");

// Ticks stay below 2^53, so a JSON number carries them exactly.
qint64 toInt64(const QJsonValue &value)
{
    return static_cast<qint64>(value.toDouble());
}

} // namespace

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
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (!object.contains(KEY_ORIGIN) || !object.contains(KEY_TIMESTAMP))
        return false;
    record.setOrigin(static_cast<qlonglong>(object.value(KEY_ORIGIN).toInt()));
    record.setTimestamp(toInt64(object.value(KEY_TIMESTAMP)));
    if (object.contains(KEY_OFFSET))
        record.setOffset(boost::optional<qint64>(toInt64(object.value(KEY_OFFSET))));
    if (object.contains(KEY_SOURCE_ORIGIN))
        record.setSourceOrigin(boost::optional<qint64>(object.value(KEY_SOURCE_ORIGIN).toInt()));
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
