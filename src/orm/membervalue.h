#pragma once
// How each member type of a table class travels through a QVariant: to bind
// it into a statement and to set it from a result cell.
//
// - A plain member reads SQL NULL as its type's empty value (0, 0.0, false,
//   empty text, null date-time): a column that the class maps as plain can
//   still hold NULL in an upgraded file.
// - A boost::optional member is empty exactly when the cell is NULL, so NULL,
//   empty text and 0 stay three different things.
// - Text is bound as text even when empty: a null QString would reach SQLite
//   as NULL.
// - sqlType is the SQL type the metadata records for the member type.

#include "datetimetext.h"

#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

template <class M>
struct MemberValue;

template <>
struct MemberValue<long long>
{
    static QString sqlType() { return QStringLiteral("INTEGER"); }
    static QVariant toVariant(long long value) { return QVariant(static_cast<qlonglong>(value)); }
    static long long fromVariant(const QVariant &value) { return value.isNull() ? 0 : value.toLongLong(); }
};

template <>
struct MemberValue<double>
{
    static QString sqlType() { return QStringLiteral("FLOAT"); }
    static QVariant toVariant(double value) { return QVariant(value); }
    static double fromVariant(const QVariant &value) { return value.isNull() ? 0.0 : value.toDouble(); }
};

template <>
struct MemberValue<bool>
{
    static QString sqlType() { return QStringLiteral("SMALLINT"); }
    static QVariant toVariant(bool value) { return QVariant(value); }
    static bool fromVariant(const QVariant &value) { return value.isNull() ? false : value.toBool(); }
};

template <>
struct MemberValue<QString>
{
    static QString sqlType() { return QStringLiteral("TEXT"); }
    static QVariant toVariant(const QString &value) { return QVariant(value.isNull() ? QString(QLatin1String("")) : value); }
    static QString fromVariant(const QVariant &value) { return value.isNull() ? QString(QLatin1String("")) : value.toString(); }
};

template <>
struct MemberValue<QVariant>
{
    static QString sqlType() { return QStringLiteral("TEXT"); }
    static QVariant toVariant(const QVariant &value) { return value; }
    static QVariant fromVariant(const QVariant &value) { return value.isNull() ? QVariant() : value; }
};

template <>
struct MemberValue<QDateTime>
{
    static QString sqlType() { return QStringLiteral("TIMESTAMP"); }
    static QVariant toVariant(const QDateTime &value) { return value.isValid() ? QVariant(value) : QVariant(); }
    static QDateTime fromVariant(const QVariant &value) { return DateTimeText::fromValue(value); }
};

template <class V>
struct MemberValue<boost::optional<V>>
{
    static QString sqlType() { return MemberValue<V>::sqlType(); }
    static QVariant toVariant(const boost::optional<V> &value)
    {
        return value ? MemberValue<V>::toVariant(*value) : QVariant();
    }
    static boost::optional<V> fromVariant(const QVariant &value)
    {
        if (value.isNull())
            return boost::none;
        return MemberValue<V>::fromVariant(value);
    }
};

// Whether a member type stands for a nullable column.
template <class M>
struct IsOptionalMember
{
    static constexpr bool value = false;
};

template <class V>
struct IsOptionalMember<boost::optional<V>>
{
    static constexpr bool value = true;
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
