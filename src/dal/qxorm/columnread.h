#pragma once
// A date-time cell of a row streamed by Orm::forEachRow (orm/rowreader.h)
// read the way the generic conversion reads it, for the listings that fill
// entities column by column because the generic conversion costs several
// times the SELECT on thousands of rows: NULL is an empty optional, and text
// DateTimeText cannot read is empty too.

#include "orm/datetimetext.h"
#include "orm/rowreader.h"

#include <QDateTime>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {
namespace ColumnRead {

inline boost::optional<QDateTime> dateTime(const QVariant &value)
{
    const QDateTime read = value.isNull() ? QDateTime() : Orm::DateTimeText::fromValue(value);
    return read.isValid() ? boost::optional<QDateTime>(read) : boost::none;
}

inline boost::optional<QDateTime> dateTime(const Orm::RowReader &row, int column)
{
    return dateTime(row.value(column));
}

} // namespace ColumnRead
} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
