#pragma once
// A value as the engine hands it to SQLite, and whether a cell read back
// already holds it.

#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class StoredValue
{
public:
    // value as it is bound: a QDateTime becomes the one stored date-time
    // text (DateTimeText); everything else is bound as it is.
    static QVariant bindable(const QVariant &value);
    // Whether cell (read from a column) already holds what binding value
    // would store there. Strict: a NULL and a 0, an integer and its text, a
    // 0.0 and a -0.0 differ, and so does anything whose stored form is not
    // plainly the same, since a false "same" would leave a value unwritten
    // while a false "differs" only writes it again.
    static bool holds(const QVariant &cell, const QVariant &value);
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
