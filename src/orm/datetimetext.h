#pragma once
// How a date-time is stored in the race database, and read back.
//
// Stored format: local wall-clock time as "yyyy-MM-ddTHH:mm:ss.zzz", with no
// zone designator (what QtSql itself writes for a local QDateTime). Local,
// because the program reckons instants in local time and its SQL reads the
// text as it stands (a starting-list gap stored as a time on 1970-01-01 is
// taken by strftime('%s') as that many seconds).
//
// Reading is tolerant, so text written by SQLite itself reads as the same
// instant:
//   "yyyy-MM-ddTHH:mm:ss[.zzz]"          local time (our format);
//   "yyyy-MM-dd HH:mm:ss[.zzz]"          UTC: SQLite's own form, written by
//                                        CURRENT_TIMESTAMP and datetime('now');
//   either form ending in "Z" or "+hh:mm" at that offset;
//   "yyyy-MM-dd"                         local midnight;
//   an integer                           seconds since the epoch (SQLite's
//                                        'unixepoch').
// Anything else reads as a null QDateTime. The result is always in local time.

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class DateTimeText
{
public:
    // The stored text of value (converted to local time); a null QString for
    // an invalid value.
    static QString toText(const QDateTime &value);
    // value as read from a column (text, number or QDateTime); null when
    // the value is NULL or cannot be read.
    static QDateTime fromValue(const QVariant &value);
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
