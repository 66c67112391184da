#pragma once
// The lazy accessors of the table classes: load one relation member of an
// object from the database, on demand.
//
// With load false, nothing happens. Otherwise a new object carrying only this
// object's key is fetched with the relation text made of the member's name
// and appended ("->" is put between unless appended starts with "->" or
// ">>"), on db or the calling thread's connection when db is null; on success
// the member is copied from it, and nothing else of this object changes. A
// failure leaves the member as it was. error, when given, receives the
// fetch's error (an invalid QSqlError on success or without a load).

#include "fetch.h"

#include <QtSql/QSqlError>

namespace Wenlo {
namespace Vek3 {
namespace Orm {

// The relation text of a lazy load (see above).
QString lazyRelationText(const QString &memberName, const QString &appended);

template <class T, class M>
M &lazyFetch(T &self, M T::*member, const QString &memberName, bool load, const QString &appended, QSqlDatabase *db,
             QSqlError *error)
{
    if (error)
        *error = QSqlError();
    if (!load)
        return self.*member;
    const Table<T> &table = Table<T>::instance();
    T fetched;
    table.setKey(fetched, table.keyOf(self));
    try {
        fetchByIdWithRelation(lazyRelationText(memberName, appended), fetched, Connection(db));
        self.*member = fetched.*member;
    } catch (const SqlError &e) {
        if (error)
            *error = e.get();
    }
    return self.*member;
}

} // namespace Orm
} // namespace Vek3
} // namespace Wenlo
