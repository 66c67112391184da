#pragma once
// Copies rows of one race into another race, of the same database (what
// every copyFromRace / copyToRace shares) or of another race file.

#include "dal/qxorm/rowkey.h"
#include "orm/collection.h"
#include "orm/connection.h"
#include "orm/fetch.h"
#include "orm/query.h"
#include "orm/write.h"
#include "ormtables/races.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

template <class OrmClass>
class RaceRowCopy
{
public:
    using Row = std::shared_ptr<OrmClass>;
    // The copies, each under the key of the row it was made from.
    using Copies = Orm::Collection<QVariant, Row>;

    // Inserts, on `on` (a session, so that the copy is one transaction), a
    // copy of every row query selects, in the query's order: a new key
    // (RowKey), the race toRace, every other column as it was. adjust, when
    // given, may change each copy before it is written. The rows are read
    // without relations, so no related row is copied.
    static Copies copy(const Orm::Query &query, const QVariant &toRace, Orm::Connection on,
                       const std::function<void(OrmClass &copy)> &adjust = {})
    {
        return copy(query, toRace, on, on, adjust);
    }

    // The same, reading the rows on from (another race file's connection)
    // and writing them on on.
    static Copies copy(const Orm::Query &query, const QVariant &toRace, Orm::Connection from, Orm::Connection on,
                       const std::function<void(OrmClass &copy)> &adjust)
    {
        Copies rows;
        Orm::fetchByQuery(query, rows, from);
        for (const auto &item : rows) {
            OrmClass &row = *item.second;
            Orm::Table<OrmClass>::instance().setKey(row, RowKey::create());
            row.setidRace(std::make_shared<Races>(toRace));
            if (adjust)
                adjust(row);
            Orm::insert(row, on);
        }
        return rows;
    }
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
