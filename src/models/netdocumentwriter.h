#pragma once
// How the network documents write an entity's optional fields: an unset
// field leaves its member out, so a written document holds no JSON null;
// numbers as JSON numbers of the 64-bit value, date-times in the readers'
// pattern; the envelope of a list document.
//
// Thread rules: none; pure functions.

#include "app/utils.h"
#include "models/netdocumentreader.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace NetDocumentWriter {

// The envelope of a list document: an empty section and a new ID.
inline QString document(const QString &type, const QJsonArray &data, bool framed)
{
    return Utils::createJsonData(type, QString(QLatin1String("")), QString(), data, framed);
}

inline void put(QJsonObject &object, const QString &key, const boost::optional<qint64> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

inline void put(QJsonObject &object, const QString &key, const boost::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

inline void put(QJsonObject &object, const QString &key, const boost::optional<QDateTime> &value)
{
    if (value)
        object.insert(key, value->toString(NetDocumentReader::DATE_TIME_PATTERN));
}

inline void put(QJsonObject &object, const QString &key, const boost::optional<bool> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace NetDocumentWriter
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
