#pragma once
// The errors the engine raises on its own account, before or instead of a
// statement. Each is a SqlError of type StatementError whose databaseText()
// is the message, so callers handle them like a database's own errors.

#include "sqlerror.h"

#include <QString>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

class EngineError
{
public:
    // The key of an object to fetch, update or delete is not set.
    static SqlError invalidKey(const QString &table);
    // A fetch by key found no row.
    static SqlError noRow(const QString &table, const QString &key);
    static SqlError unknownColumn(const QString &table, const QString &column);
    static SqlError unknownRelation(const QString &table, const QString &relation);
    // A statement is run with placeholders that no value was bound to.
    static SqlError unboundPlaceholders(const QStringList &unbound, const QString &sql);
    static SqlError withText(const QString &message);
};

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
