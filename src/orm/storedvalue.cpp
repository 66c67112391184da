#include "storedvalue.h"

#include "datetimetext.h"

#include <cstring>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

namespace {

// What SQLite stores for a bound value, for the types QtSql binds as
// integers; every other type keeps its own.
QVariant storedForm(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QVariant(value.toLongLong());
    default:
        return value;
    }
}

} // namespace

QVariant StoredValue::bindable(const QVariant &value)
{
    if (value.userType() == QMetaType::QDateTime) {
        const QString text = DateTimeText::toText(value.toDateTime());
        return text.isNull() ? QVariant(QVariant::String) : QVariant(text);
    }
    return value;
}

bool StoredValue::holds(const QVariant &cell, const QVariant &value)
{
    const QVariant bound = storedForm(bindable(value));
    if (cell.isNull() || bound.isNull())
        return cell.isNull() && bound.isNull();
    if (cell.userType() != bound.userType())
        return false;
    switch (bound.userType()) {
    case QMetaType::LongLong:
        return cell.toLongLong() == bound.toLongLong();
    case QMetaType::Double: {
        // Bit for bit: NaN is never the same, -0.0 is not 0.0.
        const double a = cell.toDouble();
        const double b = bound.toDouble();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    case QMetaType::QString:
        return cell.toString() == bound.toString();
    case QMetaType::QByteArray:
        return cell.toByteArray() == bound.toByteArray();
    default:
        return false;
    }
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
