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

// The number, none when the value does not convert (an edit refuses it).
inline boost::optional<qint64> strictNumber(const QVariant &value)
{
    bool ok = false;
    const qint64 result = value.toLongLong(&ok);
    return ok ? boost::optional<qint64>(result) : boost::none;
}

inline boost::optional<double> strictReal(const QVariant &value)
{
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok ? boost::optional<double>(result) : boost::none;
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

// The setters of an edit that refuses what does not convert: each answers
// whether it wrote; null clears an optional number.
template <class Setter> bool setNumber(Setter set, const QVariant &value)
{
    const auto converted = strictNumber(value);
    if (converted)
        set(qlonglong(*converted));
    return bool(converted);
}

template <class Setter> bool setOptionalNumber(Setter set, const QVariant &value)
{
    if (value.isNull()) {
        set(boost::optional<qint64>());
        return true;
    }
    const auto converted = strictNumber(value);
    if (converted)
        set(converted);
    return bool(converted);
}

template <class Setter> bool setReal(Setter set, const QVariant &value)
{
    const auto converted = strictReal(value);
    if (converted)
        set(*converted);
    return bool(converted);
}

} // namespace EntityFields
} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
