#pragma once
// How a QML value becomes an optional field of an entity, the way the list
// models' setData and QML maps write it: a null value (an invalid QVariant or
// a null string) unsets the field.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Biz {
namespace EntityFields {

// The number, 0 when the value does not convert.
inline qint64 number(const QVariant &value)
{
    return value.toLongLong();
}

inline boost::optional<qint64> optionalNumber(const QVariant &value)
{
    return value.isNull() ? boost::optional<qint64>() : boost::optional<qint64>(number(value));
}

inline boost::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() ? boost::optional<QString>() : boost::optional<QString>(value.toString());
}

inline boost::optional<QDateTime> optionalDateTime(const QVariant &value)
{
    return value.isNull() ? boost::optional<QDateTime>() : boost::optional<QDateTime>(value.toDateTime());
}

} // namespace EntityFields
} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
