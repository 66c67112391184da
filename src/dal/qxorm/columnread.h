#pragma once
// The cells of a hand-written SELECT read into an entity's values the way the
// generic conversion reads them (orm/membervalue.h), for the listings that
// fill entities column by column because the generic conversion costs several
// times the SELECT on thousands of rows:
// - NULL is an empty optional, so NULL, 0 and empty text stay apart;
// - a date-time reads through DateTimeText; text it cannot read is empty.
// The same readings of a row streamed by Orm::forEachRow (orm/rowreader.h).

#include "orm/datetimetext.h"
#include "orm/membervalue.h"
#include "orm/query.h"
#include "orm/rowreader.h"

#include <QDateTime>
#include <QString>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {
namespace ColumnRead {

inline boost::optional<qint64> number(const Orm::Query &query, int row, int column)
{
    return Orm::MemberValue<boost::optional<qint64>>::fromVariant(query.value(row, column));
}

inline boost::optional<QString> text(const Orm::Query &query, int row, int column)
{
    return Orm::MemberValue<boost::optional<QString>>::fromVariant(query.value(row, column));
}

inline boost::optional<QDateTime> dateTime(const QVariant &value)
{
    const QDateTime read = value.isNull() ? QDateTime() : Orm::DateTimeText::fromValue(value);
    return read.isValid() ? boost::optional<QDateTime>(read) : boost::none;
}

inline boost::optional<QDateTime> dateTime(const Orm::Query &query, int row, int column)
{
    return dateTime(query.value(row, column));
}

inline boost::optional<QDateTime> dateTime(const Orm::RowReader &row, int column)
{
    return dateTime(row.value(column));
}

} // namespace ColumnRead
} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
